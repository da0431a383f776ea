/*
 * Moves four windows together by dragging outlines. BeginMove notes their rectangles, TrackMove
 * shifts these and shows them, and EndMove applies them to the windows. Attach must come first,
 * since BeginMove uses the window pointers unchecked.
 */
#include "panes/CPaneMover.h"

#include <QRubberBand>
#include <QWidget>

CPaneMover::CPaneMover() = default;

CPaneMover::~CPaneMover() = default;

void CPaneMover::Attach(QWidget* frame, QWidget* words, QWidget* title, QWidget* numbers) {
    m_windows = {words, title, numbers, frame};
    m_pressed = m_moving = false;
}

void CPaneMover::BeginMove(const QPoint& screenPoint) {
    m_pressed = true;
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        m_rects[i] = m_windows[i]->geometry();
    m_last = screenPoint;
}

void CPaneMover::TrackMove(const QPoint& screenPoint) {
    if (!m_pressed && !m_moving)
        return;
    // Each call adds only the step since the last point, so m_last has to advance with the
    // rectangles.
    for (QRect& rect : m_rects)
        rect = OffsetRectBy(rect, m_last, screenPoint);
    m_last = screenPoint;
    m_moving = true;
    m_pressed = false;
    ShowOutlines();
}

void CPaneMover::ShowOutlines() {
    for (std::size_t i = 0; i < m_rects.size(); ++i) {
        if (!m_outlines[i])
            m_outlines[i] = std::make_unique<QRubberBand>(QRubberBand::Rectangle);
        m_outlines[i]->setGeometry(m_rects[i]);
        m_outlines[i]->show();
    }
}

void CPaneMover::EndMove() {
    // Saved before the flags are cleared: a press without a move leaves the windows as they are.
    const bool moved = m_moving;
    m_pressed = m_moving = false;
    for (auto& outline : m_outlines)
        outline.reset();
    if (!moved)
        return;
    for (std::size_t i = 0; i < m_windows.size(); ++i) {
        m_windows[i]->setGeometry(m_rects[i]);
        m_windows[i]->update();
    }
}
