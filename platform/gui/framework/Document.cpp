/*
 * Keeps a document and its views linked both ways: the document lists its views and each listed
 * view points back. AddView and RemoveView change both sides together, and either destructor
 * breaks the link.
 */
#include "platform/Document.h"

#include <algorithm>

namespace platform {

View::~View() {
    if (m_document != nullptr)
        m_document->RemoveView(this);
}

void View::OnUpdate(View*, LPARAM, void*) {}

Document::~Document() {
    // Clearing the back pointers stops views that outlive the document from calling RemoveView on
    // it.
    for (View* view : m_views)
        view->m_document = nullptr;
}

void Document::AddView(View* view) {
    if (view->m_document == this)
        return;
    // A view belongs to one document at a time, so it leaves the old list first.
    if (view->m_document != nullptr)
        view->m_document->RemoveView(view);
    m_views.push_back(view);
    view->m_document = this;
}

void Document::RemoveView(View* view) {
    const auto found = std::find(m_views.begin(), m_views.end(), view);
    if (found == m_views.end())
        return;
    m_views.erase(found);
    view->m_document = nullptr;
}

void Document::UpdateAllViews(View* sender, LPARAM hint, void* hintObject) {
    // A view may close others while it updates: walk a copy and skip those that left.
    const std::vector<View*> views = m_views;
    for (View* view : views) {
        if (view != sender && view->m_document == this)
            view->OnUpdate(sender, hint, hintObject);
    }
}

void Document::SetTitle(const QString& title) {
    m_title = title;
    if (m_titleListener)
        m_titleListener(title);
}

} // namespace platform
