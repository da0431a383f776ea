/*
 * Builds a frame and its view from two factories, then ties the view to the document; a missing or
 * failing factory yields null.
 */
#include "platform/DocTemplate.h"

#include "platform/Document.h"

#include <QWidget>

namespace platform {

DocTemplate::DocTemplate(UINT resourceId, FrameFactory frame, ViewFactory view)
    : m_resourceId(resourceId), m_frame(std::move(frame)), m_view(std::move(view)) {}

QWidget* DocTemplate::CreateNewFrame(Document* document, QWidget* parent) const {
    QWidget* frame = m_frame ? m_frame(parent, document) : nullptr;
    if (frame == nullptr)
        return nullptr;
    const auto [widget, view] = m_view ? m_view(frame, document) : std::pair<QWidget*, View*>{};
    if (widget == nullptr || view == nullptr) {
        delete frame;
        return nullptr;
    }
    // Attaching comes first, so the view already has its document when OnInitialUpdate runs.
    document->AddView(view);
    view->OnInitialUpdate();
    return frame;
}

} // namespace platform
