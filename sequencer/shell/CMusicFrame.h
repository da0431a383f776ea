#pragma once
// A song window: the window of one song document, with its menu, its child windows in an MDI
// area and its status bar. Commands go to the active view, the child window, the document, this
// window and the application, in that order.
//
// GUI thread.

#include "platform/CommandRouter.h"

#include <QMainWindow>

#include <memory>

class COstraDoc;
class CSequencerApp;
class QMdiArea;

class CMusicFrame : public QMainWindow, public platform::CommandTarget {
    Q_OBJECT
public:
    // Not valid (IsValid false) when its document could not make a song.
    CMusicFrame(CSequencerApp& app, int slot);
    ~CMusicFrame() override;

    bool IsValid() const;
    int Slot() const { return m_slot; }
    COstraDoc* GetDocument() const { return m_document.get(); }
    platform::CommandRouter& Router() { return *m_router; }
    QMdiArea* MdiArea() const { return m_mdi; }

    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override;
    void OnClose(UINT);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu();

    CSequencerApp& m_app;
    int m_slot;
    std::unique_ptr<COstraDoc> m_document;
    platform::CommandRouter* m_router = nullptr;
    QMdiArea* m_mdi = nullptr;
};
