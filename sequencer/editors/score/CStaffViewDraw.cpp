// The score pane's painting: the laid-out rows of staves, the track names and the play cursor;
// and the layout of the rows' staves, which sets the pane's margins.

#include "editors/score/CLyricEdit.h"
#include "editors/score/CStaffView.h"
#include "editors/score/ScoreCanvas.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/SongText.h"

#include <algorithm>

namespace {

// Layout and painting are separate passes. LayOutStaves hands the song, notation, zoom and width
// to LayOutScoreRows and keeps the resulting marks in m_layout; paintEvent only replays those
// marks through a PainterCanvas and lays the names, the play cursor and the band over them. The
// layout also finds the left edge of the note area, which flows back into the view's margins, the
// edit window's time scroll range and the lyric strip's place.
const QColor kTrackNameColor(0, 0, 255);

} // namespace

void CStaffView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Filled before the checks, so a pane that is too small or has no song or font still comes out
    // white.
    painter.fillRect(rect(), Qt::white);
    if (!LargeEnough() || !m_song || !m_font || !m_font->IsValid())
        return;
    DrawRows(painter);
    DrawHighlights(painter);
    if (m_showTrackNames)
        DrawTrackNames(painter);
    DrawPlayCursor(painter);
    // Set again so that the band blends normally whatever mode the cursor drawing left on the
    // painter.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawBand(painter);
}

void CStaffView::LayOutStaves() {
    if (!LargeEnough() || !m_song || !m_font || !m_font->IsValid())
        return;
    ScoreRowsInput in;
    in.song = m_song;
    in.notation = &m_notation;
    in.spelling = &m_spelling;
    in.metrics = m_metrics;
    in.startTick = m_startTick;
    in.zoom = m_zoom;
    in.padding = Padding();
    in.width = width();
    in.right = width() - m_scroll->width();
    in.noteAreaX = m_noteAreaX;
    m_layout = LayOutScoreRows(in, QFontMetricsF(font(), this), m_rows);
    // The map is moved out of the layout, so later code has to read m_map and not m_layout.map.
    m_map = std::move(m_layout.map);
    m_mapValid = m_layout.mapValid;
    const int noteX = m_layout.noteAreaX;
    // The edge goes in as m_noteAreaX and may come back changed: 40 in and 52 out sets all four
    // fields to 52. m_leftMargin is compared as well, so a margin that has drifted from the edge
    // is brought back, and the scroll range is updated only on a change.
    if (m_mapValid && (noteX != m_noteAreaX || noteX != m_leftMargin)) {
        m_noteAreaX = noteX;
        m_margin = short(noteX);
        m_leftMargin = short(noteX);
        m_controllerMargin = short(noteX);
        if (m_editWindow)
            m_editWindow->UpdateTimeScrollRange();
    }
    PlaceLyricStrip();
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
    // Skipping an equal rectangle spares the strip needless geometry changes on each layout.
    if (m_strip->geometry() != place)
        m_strip->setGeometry(place);
}

void CStaffView::DrawRows(QPainter& painter) {
    QFont textFont = font();
    PainterCanvas canvas(painter, *m_font, textFont);
    const int right = width() - m_scroll->width();
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintMarks(m_layout.frame, canvas);
    for (const ScoreRowsLayout::Staff& staff : m_layout.staves) {
        PaintMarks(staff.header, canvas);
        painter.save();
        // The clip keeps notes from running into the header on the left or under the scroll bar.
        // It is undone for each staff because the next header lies outside it.
        painter.setClipRect(QRect(m_noteAreaX, 0, right - m_noteAreaX, height()));
        PaintMarks(staff.items, canvas, m_song->GetEvents(BYTE(staff.track)),
                   m_song->GetNumEvents(BYTE(staff.track)));
        painter.restore();
    }
}

void CStaffView::DrawTrackNames(QPainter& painter) {
    painter.setPen(kTrackNameColor);
    painter.setFont(font());
    const int ascent = painter.fontMetrics().ascent();
    for (const tagSTAFFROW& row : m_rows) {
        // A lyric row has no name of its own; its label area takes the strip's background instead.
        if (row.lyricRow) {
            painter.fillRect(
                QRect(10, row.rowTop - 1, m_noteAreaX - 10, row.rowBottom - row.rowTop),
                CLyricEdit::kBackground);
            continue;
        }
        // drawText expects the baseline, so the ascent puts the top of the text at rowTop.
        painter.drawText(10, row.rowTop + ascent, TrackLabel(row.track));
    }
}

QString CStaffView::TrackLabel(int track) const {
    char name[256] = {};
    // Without a song or track the buffer stays empty, and a name of blanks is trimmed to nothing;
    // both give the numbered label, "Track 1" for track 0.
    if (CTrack* t = m_song != nullptr ? m_song->GetTrack(track) : nullptr)
        t->GetName(name);
    const QString text = platform::SongTextToString(name).trimmed();
    return text.isEmpty() ? QStringLiteral("Track %1").arg(track + 1) : text;
}
