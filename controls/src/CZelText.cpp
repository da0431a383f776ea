/*
 * Shows one right-aligned line of text, cut to a maximum length when it is stored, and reports
 * double clicks with the key flags as the value.
 */
#include "Controls/CZelText.h"

#include "TextUtil.h"

#include <QPainter>

CZelText::CZelText(QWidget* parent) : CControlBase(parent), m_font(QStringLiteral("Arial")) {
    m_font.setPixelSize(controls::PointsToPixels(*this, 10));
}

// Only stores the text; DrawString also repaints, at once and before it returns.
void CZelText::SetText(const QString& text) {
    m_text = controls::CutText(text, kMaxText);
}

void CZelText::DrawString(const QString& text) {
    SetText(text);
    repaint();
}

void CZelText::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    // The whole display is cleared, so a shorter text leaves nothing of a longer one.
    dc.fillRect(rect(), controls::ToQColor(m_crBack));
    dc.setFont(m_font);
    dc.setPen(controls::ToQColor(m_crFore));
    dc.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, m_text);
}

void CZelText::OnLButtonDblClk(UINT nFlags, QPoint) {
    SendNotification(ZN_CHANGED, LPARAM(nFlags));
}
