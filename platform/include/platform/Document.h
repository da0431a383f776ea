#pragma once
// Documents and their views: a document holds the data of one window's work and the list of
// views that show it; UpdateAllViews tells every view but the sender that something changed,
// with a hint that says what. A view is a mix-in beside a widget (class CTrackView : public
// QWidget, public platform::View).
//
// GUI thread. A view removes itself from its document when it is destroyed.

#include "platform/CommandRouter.h"

#include <records/WinTypes.h>

#include <QString>

#include <functional>
#include <vector>

namespace platform {

class Document;

class View : public CommandTarget {
public:
    View() = default;
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    Document* GetDocument() const { return m_document; }

    // Something in the document changed; sender is the view that changed it (null: none).
    virtual void OnUpdate(View* sender, LPARAM hint, void* hintObject);
    // After the view joined its document, before it is first shown.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    bool OnCmdMsg(UINT, CommandUI*) override { return false; }

private:
    friend class Document;
    Document* m_document = nullptr;
};

class Document : public CommandTarget {
public:
    Document() = default;
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    void AddView(View* view);
    void RemoveView(View* view);
    const std::vector<View*>& Views() const { return m_views; }

    // OnUpdate of every view but sender, in the order they joined.
    void UpdateAllViews(View* sender, LPARAM hint = 0, void* hintObject = nullptr);

    const QString& GetTitle() const { return m_title; }
    // Sets the title and tells the title listener (the frame's caption).
    virtual void SetTitle(const QString& title);
    void SetTitleListener(std::function<void(const QString&)> listener) {
        m_titleListener = std::move(listener);
    }

    bool OnCmdMsg(UINT, CommandUI*) override { return false; }

private:
    std::vector<View*> m_views;
    QString m_title;
    std::function<void(const QString&)> m_titleListener;
};

} // namespace platform
