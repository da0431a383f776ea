#pragma once
// A document template: how to make a child frame and its view for a document. The program
// keeps one per kind of view; a window opens a view of its document through the template.
//
// GUI thread.

#include <records/WinTypes.h>

#include <functional>
#include <utility>

class QWidget;

namespace platform {

class Document;
class View;

class DocTemplate {
public:
    // The frame is made under parent; the view inside the frame. The view factory returns the
    // view's widget and its View part, which the template joins to the document.
    using FrameFactory = std::function<QWidget*(QWidget* parent, Document* document)>;
    using ViewFactory =
        std::function<std::pair<QWidget*, View*>(QWidget* frame, Document* document)>;

    DocTemplate(UINT resourceId, FrameFactory frame, ViewFactory view);

    UINT ResourceId() const { return m_resourceId; }

    // A new frame with a view of document in it; the view has joined the document and had its
    // initial update. Null when either factory fails.
    QWidget* CreateNewFrame(Document* document, QWidget* parent) const;

private:
    UINT m_resourceId;
    FrameFactory m_frame;
    ViewFactory m_view;
};

} // namespace platform
