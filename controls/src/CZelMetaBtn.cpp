/*
 * Draws a plain coloured button with an optional raised frame and sends ZN_PUSHED when it is
 * released. A press sets both flags: m_bTracking lasts until the release, while m_bPressed follows
 * whether the pointer is still over the button.
 */
#include "Controls/CZelMetaBtn.h"

#include "ControlsApp.h"
#include "SysColors.h"

#include <QPainter>

CZelMetaBtn::CZelMetaBtn(QWidget* parent)
    : CControlBase(parent),
      m_crBack(controls::ToColorRef(controls::GetSysColor(*this, controls::SysColor::BtnFace))) {
    setCursor(controls::HandCursor());
}

void CZelMetaBtn::SetBkColor(COLORREF color, BOOL redraw) {
    m_crBack = color;
    if (redraw) {
        update();
    }
}

void CZelMetaBtn::SetFrame(BOOL frame, BOOL redraw) {
    m_bFrame = frame;
    if (redraw) {
        update();
    }
}

void CZelMetaBtn::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    QRect inner = rect();
    if (m_bFrame) {
        QColor light = controls::GetSysColor(*this, controls::SysColor::BtnHighlight);
        QColor dark = controls::GetSysColor(*this, controls::SysColor::BtnShadow);
        if (m_bPressed) {
            // Dark edges at the top left make the frame look sunken.
            std::swap(light, dark);
        }
        DrawThickFrame(dc, 0, 0, width() - 1, height() - 1, light, dark);
        // Keeps the fill off the two-pixel frame.
        inner.adjust(2, 2, -2, -2);
    }
    dc.fillRect(inner, controls::ToQColor(m_crBack));
}

void CZelMetaBtn::OnLButtonDown(UINT nFlags, QPoint point) {
    m_bPressed = m_bTracking = TRUE;
    update();
    CControlBase::OnLButtonDown(nFlags, point);
}

void CZelMetaBtn::OnMouseMove(UINT nFlags, QPoint point) {
    if (m_bTracking) {
        const BOOL inside = rect().contains(point);
        if (inside != m_bPressed) {
            m_bPressed = inside;
            update();
        }
    }
    CControlBase::OnMouseMove(nFlags, point);
}

void CZelMetaBtn::OnLButtonUp(UINT, QPoint) {
    // The last move decides, not the release point, so dragging off the button cancels the push
    // and dragging back restores it.
    if (m_bPressed) {
        SendNotification(ZN_PUSHED, 0);
    }
    m_bPressed = m_bTracking = FALSE;
    update();
}
