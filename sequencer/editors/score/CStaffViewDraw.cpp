// The score pane's painting: rows of staves through the staff renderer, the track names and
// the play cursor.

#include "editors/score/CLyricEdit.h"
#include "editors/score/CStaffView.h"
#include "editors/score/ScoreCanvas.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/SongText.h"

#include <algorithm>

namespace {

const QColor kTrackNameColor(0, 0, 255);

} // namespace

void CStaffView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!LargeEnough() || !m_song || !m_font || !m_font->IsValid())
        return;
    if (m_rows.empty())
        LayoutRows();
    DrawRows(painter);
    DrawHighlights(painter);
    if (m_showTrackNames)
        DrawTrackNames(painter);
    PlaceLyricStrip();
    DrawPlayCursor(painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawBand(painter);
}

// The strip stands on its row right of the note area's edge, or out of sight without a row.
void CStaffView::PlaceLyricStrip() {
    if (!m_strip)
        return;
    const auto row = std::find_if(m_rows.begin(), m_rows.end(),
                                  [](const tagSTAFFROW& r) { return r.lyricRow != 0; });
    const QRect place = row == m_rows.end()
                            ? QRect(-3000, -3000, 1, 1)
                            : QRect(m_noteAreaX, row->origin,
                                    width() - m_scroll->width() - m_noteAreaX, CLyricEdit::kHeight);
    if (m_strip->geometry() != place)
        m_strip->setGeometry(place);
}

void CStaffView::SetVisibleItems(tagSTAFFROW& row, int staff) {
    const std::vector<tagNOTATIONITEM>& items = m_notation.Items(row.track, staff);
    const int count = int(items.size());
    const long right = GetRightTick();
    auto before = std::lower_bound(items.begin(), items.end(), m_startTick,
                                   [](const tagNOTATIONITEM& i, long t) { return i.start < t; });
    int first = int(before - items.begin()) - 1;
    while (first > 0 && items[std::size_t(first - 1)].start == items[std::size_t(first)].start)
        --first;
    first = std::clamp(first, 0, std::max(count - 1, 0));
    auto after = std::lower_bound(items.begin(), items.end(), right,
                                  [](const tagNOTATIONITEM& i, long t) { return i.start < t; });
    const int last = after == items.end() ? count - 1 : int(after - items.begin());
    (staff == 0 ? row.firstItem : row.firstItem2) = first;
    (staff == 0 ? row.lastItem : row.lastItem2) = last;
    if (row.kind != STAFF_GRAND && staff == 0) {
        row.firstItem2 = first;
        row.lastItem2 = last;
    }
}

void CStaffView::DrawRows(QPainter& painter) {
    QFont textFont = font();
    PainterCanvas canvas(painter, *m_font, textFont);
    StaffRenderer renderer(m_song, m_spelling, m_metrics, canvas);
    const int key = KeyAt(m_startTick);
    int numerator = 4, denominator = 4;
    if (const tagMETERSIGNATURE* meter = m_song->TickToMeter(m_startTick))
        numerator = meter->numerator, denominator = meter->denominator;
    const int right = width() - m_scroll->width();
    m_mapValid = false;
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (tagSTAFFROW& row : m_rows) {
        if (row.lyricRow)
            continue;
        const int staves = row.kind == STAFF_GRAND ? 2 : 1;
        if (staves == 2)
            for (int x = 3; x <= 6; ++x)
                painter.drawLine(x, row.top, x, row.bottom2);
        for (int staff = 0; staff < staves; ++staff) {
            const std::vector<tagNOTATIONITEM>& items = m_notation.Items(row.track, staff);
            if (items.empty())
                continue;
            const int clef = staves == 2 ? staff : (row.kind == STAFF_BASS ? 1 : 0);
            const qreal Y = staff == 0 ? row.origin : row.origin2;
            const int noteX =
                int(renderer.DrawHeader(Y, clef, 10, right, 15, key, numerator, denominator, true));
            if (noteX != m_noteAreaX || noteX != m_leftMargin) {
                m_noteAreaX = noteX;
                m_margin = short(noteX);
                m_leftMargin = short(noteX);
                m_controllerMargin = short(noteX);
                if (m_editWindow)
                    m_editWindow->UpdateTimeScrollRange();
            }
            SetVisibleItems(row, staff);
            StaffPlacement p;
            p.Y = Y;
            p.clef = clef;
            p.noteAreaX = m_noteAreaX;
            p.originTick = m_startTick;
            p.scale = m_zoom;
            p.padding = Padding();
            p.rightEdge = right;
            p.barExtendTo = staves == 2 && staff == 0 ? row.top2 : 0;
            p.measureNumbers = staff == 0;
            p.rowKey = key;
            p.rowNumerator = numerator;
            p.rowDenominator = denominator;
            painter.save();
            painter.setClipRect(QRect(m_noteAreaX, 0, right - m_noteAreaX, height()));
            renderer.DrawItems(items, staff == 0 ? row.firstItem : row.firstItem2,
                               staff == 0 ? row.lastItem : row.lastItem2,
                               m_song->GetEvents(BYTE(row.track)),
                               m_song->GetNumEvents(BYTE(row.track)), p);
            painter.restore();
            m_map = renderer.Map();
            m_mapValid = true;
        }
    }
    if (!m_rows.empty()) {
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(10, m_rows.front().top, 10, m_rows.back().bottom2);
    }
}

void CStaffView::DrawTrackNames(QPainter& painter) {
    painter.setPen(kTrackNameColor);
    painter.setFont(font());
    const int ascent = painter.fontMetrics().ascent();
    for (const tagSTAFFROW& row : m_rows) {
        if (row.lyricRow) {
            painter.fillRect(
                QRect(10, row.rowTop - 1, m_noteAreaX - 10, row.rowBottom - row.rowTop),
                CLyricEdit::kBackground);
            continue;
        }
        painter.drawText(10, row.rowTop + ascent, TrackLabel(row.track));
    }
}

QString CStaffView::TrackLabel(int track) const {
    char name[256] = {};
    if (CTrack* t = m_song != nullptr ? m_song->GetTrack(track) : nullptr)
        t->GetName(name);
    const QString text = platform::SongTextToString(name).trimmed();
    return text.isEmpty() ? QStringLiteral("Track %1").arg(track + 1) : text;
}
