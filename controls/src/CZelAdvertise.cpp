/*
 * Shows one line of text in a banner, either moving left by a pixel per timer tick or standing
 * still at the right edge. LoadResources takes colours, font and period from the skin and starts
 * the timer; OnTimer then moves m_nScrollX and repaints. Painting and scrolling both rely on
 * m_nTextWidth, so the text must be measured again whenever it or the font changes.
 */
#include "Controls/CZelAdvertise.h"

#include "SkinResources.h"
#include "TextUtil.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

CZelAdvertise::CZelAdvertise(QWidget* parent) : CControlBase(parent) {}

QFont CZelAdvertise::Font() const {
    QFont font(m_face);
    // Qt accepts only pixel sizes above 0 and weights from 1 to 1000, so skin values are forced
    // into those ranges.
    font.setPixelSize(std::max(1, controls::PointsToPixels(*this, m_nPoints)));
    font.setWeight(QFont::Weight(std::clamp(m_nWeight, 1, 1000)));
    font.setItalic(m_bItalic != 0);
    font.setUnderline(m_bUnderline != 0);
    return font;
}

void CZelAdvertise::LoadResources(SkinModule module, int id) {
    LoadSkinString(module, id);
    GetSkinColor(m_crBack, 1);
    GetSkinColor(m_crText, 2);
    QString face;
    if (HasSkinField(face, 3)) {
        m_face = face;
    }
    GetSkinPair(m_nPoints, m_nPeriod, 4);
    m_nPeriod = std::max(1, m_nPeriod);
    int a = 0;
    int b = 0;
    int c = 0;
    if (GetSkinInt3(a, b, c, 5)) {
        m_nWeight = a;
        m_bItalic = BYTE(b != 0);
        m_bUnderline = BYTE(c != 0);
    }
    GetSkinInt(m_nNoScroll, 6);
    m_rect = rect();
    if (m_rect.height() < m_nPoints) {
        m_nPoints = m_rect.height() - 1;
    }
    // Measured only now, since the fields above decide the font.
    MeasureText();
    m_nScrollX = m_rect.right() + 1;
    // SetTimer leaves a running timer as it is, so the old one is stopped for a new period to take
    // effect.
    KillTimer(kScrollTimer);
    SetTimer(kScrollTimer, UINT(m_nPeriod));
}

void CZelAdvertise::MeasureText() {
    m_nTextWidth = QFontMetrics(Font()).horizontalAdvance(m_text);
}

void CZelAdvertise::SetAdvertiseText(const QString& text) {
    m_text = controls::CutText(text, kMaxText);
    MeasureText();
}

void CZelAdvertise::SetAdvertiseString(SkinModule module, int id) {
    SetAdvertiseText(controls::LoadModuleString(module, id));
}

void CZelAdvertise::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    const QFont font = Font();
    const QFontMetrics metrics(font);
    const QRect banner = m_rect.isNull() ? rect() : m_rect;
    // Centres the line: a 20 pixel banner and 14 pixel text leave 3 above. The ascent is added
    // later because drawText expects the baseline.
    const int textY = (banner.bottom() + 1 - metrics.height() - banner.top()) / 2;
    dc.fillRect(banner, controls::ToQColor(m_crBack));
    dc.setFont(font);
    dc.setPen(controls::ToQColor(m_crText));
    // A banner that does not scroll shows its text ending at the right edge.
    const int x = m_nNoScroll != 0 ? banner.right() + 1 - m_nTextWidth : m_nScrollX;
    dc.drawText(QPoint(x, textY + metrics.ascent()), m_text);
}

void CZelAdvertise::OnTimer(UINT nIDEvent) {
    if (nIDEvent != kScrollTimer) {
        return;
    }
    if (m_nNoScroll != 0) {
        repaint(m_rect);
        return;
    }
    // The text has left completely: at width 50 it starts again from the right once x reaches -51.
    if (m_nScrollX < -m_nTextWidth) {
        m_nScrollX = m_rect.right() + 1;
    }
    // Covers the old and the new place together: x = 10 and width 50 repaint columns 9 to 59.
    const int from = std::max(0, m_nScrollX - 1);
    const QRect area(from, m_rect.top(), m_nScrollX + m_nTextWidth - from, m_rect.height());
    --m_nScrollX;
    repaint(area);
}

// Double-clicks reach this class as their own message, which it leaves alone.
void CZelAdvertise::OnLButtonDblClk(UINT, QPoint) {}
