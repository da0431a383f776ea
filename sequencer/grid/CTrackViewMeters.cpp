// The track list's level meters: a dark and a lit image of the meter cell in one of five looks,
// and the part of the lit image a level uncovers.
#include "CTrackView.h"

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <algorithm>
#include <cmath>

void CTrackView::RebuildMeters(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    m_barHeight = int(std::trunc(h * 3 * 0.2));
    m_barTop = (h - m_barHeight) / 2;
    m_darkMeter = QImage(w, h, QImage::Format_RGB32);
    m_litMeter = QImage(w, h, QImage::Format_RGB32);
    DrawMeterImage(m_darkMeter, w, h, false);
    DrawMeterImage(m_litMeter, w, h, true);
    for (int i = 0; i < 128; ++i)
        m_meterX[std::size_t(i)] = int(std::trunc((w - 2) * i / 128.0 + 0.5)) + 1;
    Invalidate();
}

void CTrackView::DrawMeterImage(QImage& image, int w, int h, bool lit) {
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor shadow = pal.color(QPalette::Dark);
    const QColor light = pal.color(QPalette::Light);
    QPainter dc(&image);
    dc.fillRect(0, 0, w, h, face);
    dc.setPen(shadow);
    dc.drawLine(0, 0, w - 1, 0);
    dc.drawLine(0, 0, 0, h - 1);
    dc.setPen(light);
    dc.drawLine(w - 1, 0, w - 1, h - 1);
    dc.drawLine(0, h - 1, w - 1, h - 1);
    const QColor lamp(lit ? 255 : 127, 0, 0);
    const int top = m_barTop, height = m_barHeight;
    if (m_meterType <= 1) {
        const QRect groove(1, top - 1, w - 3, height + 2);
        dc.setPen(m_meterType == 0 ? shadow : light);
        dc.drawLine(groove.topLeft(), groove.topRight());
        dc.drawLine(groove.topLeft(), groove.bottomLeft());
        dc.setPen(m_meterType == 0 ? light : shadow);
        dc.drawLine(groove.bottomLeft(), groove.bottomRight());
        dc.drawLine(groove.topRight(), groove.bottomRight());
    }
    if ((m_meterType <= 1 && lit) || m_meterType == 4) {
        const int n = std::max(w - 4, 0);
        const int p = std::max(int(std::trunc(n * 50 / 127.0 + 0.5)), 1);
        const int q = int(std::trunc(n * 100 / 127.0 + 0.5));
        const double scale = 255.0 / p;
        for (int i = 0; i < n; ++i) {
            QColor colour(255, 0, 0);
            if (i < p) {
                const int c = std::min(int(std::trunc(i * scale + 0.5)), 255);
                colour = QColor(0, 255 - c, c);
            } else if (i < q) {
                const int c = std::min(int(std::trunc((i - p) * scale + 0.5)), 255);
                colour = QColor(c, 0, 255 - c);
            }
            if (!lit)
                colour = colour.darker(200);
            dc.setPen(colour);
            dc.drawLine(i + 2, top, i + 2, top + height);
        }
        return;
    }
    if (m_meterType == 2 || m_meterType == 3) {
        const int count = w - 4 >= 0 ? (w - 4) / 4 : 0;
        for (int k = 0; k < count; ++k) {
            const int x = 2 + 4 * k;
            const int y0 = m_meterType == 3
                               ? top
                               : top + height / 2 - int(std::trunc(k * height * 0.5 / count));
            const int y1 = top + height;
            dc.setPen(light);
            dc.drawLine(x, y0, x + 3, y0);
            dc.drawLine(x, y0, x, y1);
            dc.fillRect(QRect(x + 1, y0 + 1, 2, std::max(y1 - y0 - 1, 0)), lamp);
            dc.setPen(shadow);
            dc.drawLine(x, y1, x + 3, y1);
            dc.drawLine(x + 3, y0, x + 3, y1);
        }
    }
}

void CTrackView::DrawMeter(QPainter* dc, int row, BYTE level, BOOL full) {
    (void)full;
    CTrack* track = m_song != nullptr ? m_song->GetTrack(row) : nullptr;
    if (track == nullptr || m_firstVisibleColumn != COL_METER || row < m_firstVisibleRow ||
        row > m_lastVisibleRow || IsBorderOrHeaderPressed())
        return;
    GridDC own(this, dc);
    QPainter* painter = own.Get();
    if (painter == nullptr)
        return;
    if (level & 0x80)
        level = 0;
    const QRect cell = CellRect(row, COL_METER);
    painter->drawImage(cell.left() + 1, cell.top() + 1, m_darkMeter);
    if (track->IsMute()) {
        const int areaWidth = cell.width() - 3;
        const int t = int(std::trunc(std::min(areaWidth, m_barHeight) * 5 / 9.0));
        const int cx = cell.left() + 2 + areaWidth / 2;
        const int cy = cell.top() + 1 + m_barTop + m_barHeight / 2;
        painter->setPen(QPen(Qt::black, 2));
        painter->drawLine(cx - t / 2, cy - t / 2, cx + t / 2, cy + t / 2);
        painter->drawLine(cx - t / 2, cy + t / 2, cx + t / 2, cy - t / 2);
        return;
    }
    const int lit = m_meterX[std::size_t(level)];
    painter->drawImage(QPoint(cell.left() + 2, cell.top() + 1 + m_barTop), m_litMeter,
                       QRect(1, m_barTop, lit, m_barHeight + 1));
}
