// The measure grid's drawing: cells as graphs or instrument pictures, the position line and the
// From..Thru bar.
#include "CMeasureView.h"

#include "app/CSequencerApp.h"
#include "common/InstrumentPictures.h"

#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <algorithm>

namespace {

// PaintEventMark chooses among these by the upper four bits of the event's status byte: 9 takes
// the note pen, 11 control, 12 program, 13 pressure and 14 bend.
const QColor kNotePen(0, 0, 0);
const QColor kControlPen(0, 255, 0);
const QColor kProgramPen(0, 255, 255);
const QColor kPressurePen(255, 0, 255);
const QColor kBendPen(255, 0, 0);

// Integer division that never divides by zero (a one-tick measure, a zero-width cell).
long SafeDiv(long a, long b) {
    // A zero divisor gives offset 0, which puts the mark at the left edge of its cell. A one-tick
    // measure gets here because its last tick minus its first is 0.
    return b != 0 ? a / b : 0;
}

} // namespace

void CMeasureView::OnDraw(QPainter& dc) {
    CGridView::OnDraw(dc);
    DrawFocusFrame(&dc, 1);
    DrawCells(dc, m_firstVisibleRow, m_firstVisibleColumn, m_lastVisibleRow, m_lastVisibleColumn);
    DrawFocusFrame(&dc, 1);
    // The line inverts what lies under it, so it has to follow the cells; a later fill would wipe
    // it out. Passing m_lineTick recomputes its x for the columns now visible.
    DrawPositionLine(&dc, m_lineTick);
    if (m_song != nullptr)
        DrawRangeBar(m_song->GetFrom(), m_song->GetThru(), &dc);
    if (m_boxShown) {
        m_boxShown = false;
        DrawDragBox(&dc);
    }
}

void CMeasureView::DrawCells(QPainter& dc, int firstRow, int firstMeasure, int lastRow,
                             int lastMeasure) {
    if (m_song == nullptr)
        return;
    lastRow = std::min(lastRow, kTrackSlots - 1);
    lastMeasure = std::min(lastMeasure, m_measureCount - 1);
    const QColor shadow = palette().color(QPalette::Dark);
    for (int row = std::max(firstRow, 0); row <= lastRow; ++row) {
        const std::vector<MeasureSummary>& summary = m_summaries[std::size_t(row)];
        // A row without a summary gets neither fills nor event marks. Any other summary must hold
        // at least m_measureCount records, because m is checked only against that count.
        if (summary.empty())
            continue;
        for (int m = std::max(firstMeasure, 0); m <= lastMeasure; ++m) {
            const MeasureSummary& record = summary[std::size_t(m)];
            if (record.state == 0)
                continue;
            const QRect cell = CellRect(row, m);
            if (m_viewMode == ICON_STYLE) {
                DrawIconCell(dc, cell, record);
                continue;
            }
            // Leaves a one-pixel border on all four sides: a 40 by 20 cell at (100, 50) is filled
            // with 38 by 18 pixels from (101, 51).
            dc.fillRect(QRect(cell.left() + 1, cell.top() + 1, cell.width() - 1, cell.height() - 1)
                            .adjusted(0, 0, -1, -1),
                        record.state == 2 ? shadow : m_bodyColor);
        }
        // Marks are drawn once the whole row is filled, since a note can run into later measures
        // and their fills would cover it.
        if (m_viewMode == GRAPH_STYLE)
            DrawTrackEvents(dc, row, std::max(firstMeasure, 0), lastMeasure);
    }
}

void CMeasureView::DrawIconCell(QPainter& dc, const QRect& cell, const MeasureSummary& record) {
    CSequencerApp* app = CSequencerApp::Instance();
    if (app == nullptr)
        return;
    const InstrumentPictures& pictures = app->Instruments();
    const QRect source = pictures.CellOf(record.iconCode);
    if (source.isEmpty())
        return;
    // QImage::copy makes a separate image, so the inversion for state 2 doesn't alter the shared
    // picture sheet.
    QImage picture = pictures.Cells().copy(source);
    if (record.state == 2)
        picture.invertPixels();
    dc.drawImage(QRect(cell.left() + 1, cell.top() + 1, cell.width() - 2, cell.height() - 2),
                 picture);
}

// Expects m_song to be set, which DrawCells has checked. The range is half open: it runs from the
// first tick of firstMeasure up to, but not including, the first tick after lastMeasure.
void CMeasureView::DrawTrackEvents(QPainter& dc, int row, int firstMeasure, int lastMeasure) {
    CTrack* track = m_song->GetTrack(row);
    if (track == nullptr || track->GetNumEvents() == 0 || lastMeasure < firstMeasure)
        return;
    const long start = m_song->MeasureToTick(DWORD(firstMeasure));
    const long end = m_song->MeasureToTick(DWORD(lastMeasure + 1));
    const tagEVENT* events = track->GetEvents(1);
    const long count = track->GetNumEvents();
    // A negative index becomes 0. The index may also land inside a group of events that share a
    // tick, so the loop steps back to the first event at or after start.
    long i = std::max(track->TickToEventIndex(start, 0), 0L);
    while (i > 0 && events[i - 1].tick >= start)
        --i;
    const QColor shadow = palette().color(QPalette::Dark);
    for (; i < count && events[i].tick < end; ++i) {
        const tagEVENT& e = events[i];
        if (e.tick < start)
            continue;
        if (e.type != EVT_CHANNEL) {
            const QRect cell = CellRect(row, int(m_song->TickToMeasure(e.tick)));
            // The box covers the middle half of the cell, and the extra -1 makes up for the pixel
            // Qt's outline adds. A 40-pixel cell gives qw 10, so the box spans pixels 10 to 29.
            const int qw = cell.width() / 4, qh = cell.height() / 4;
            dc.setPen(Qt::black);
            dc.setBrush(shadow);
            dc.drawRoundedRect(cell.adjusted(qw, qh, -qw - 1, -qh - 1), qw / 2.0, qh / 2.0);
            dc.setBrush(Qt::NoBrush);
            continue;
        }
        PaintEventMark(dc, e, row);
    }
}

void CMeasureView::PaintEventMark(QPainter& dc, const tagEVENT& e, int row) {
    const int kind = (e.msg >> 4) & 0x0F;
    if (kind != 9 && kind != 11 && kind != 12 && kind != 13 && kind != 14)
        return;
    const long tick = e.tick;
    // Only notes have a length. For the other kinds the end equals the start, so both measures are
    // the same.
    const long endTick = kind == 9 ? tick + e.duration : tick;
    const int mS = int(m_song->TickToMeasure(tick));
    const int mE = int(m_song->TickToMeasure(endTick));
    const long d = m_song->MeasureToTick(DWORD(mS));
    // Dividing by the distance to the measure's last tick makes that tick reach the full width.
    // With 1920 ticks and a width of 39, tick 960 lands at 960 * 39 / 1919 = 19.
    const long eLast = m_song->MeasureToTick(DWORD(mS + 1)) - 1;
    const long d2 = m_song->MeasureToTick(DWORD(mE));
    const long f = m_song->MeasureToTick(DWORD(mE + 1)) - 1;
    QRect s = CellRect(row, mS);
    QRect en = CellRect(row, mE);
    const int left = s.left() + 1, width = s.width() - 1;
    const int top = s.top(), height = s.height();
    const int data1 = MsgKey(e.msg), data2 = MsgVelocity(e.msg);
    if (kind == 9) {
        const int x1 = left + int(SafeDiv((tick - d) * width, eLast - d));
        // The end is scaled within its own measure, so a note may cross cells whose measures
        // differ in length.
        const int x2 = en.left() + 1 + int(SafeDiv((endTick - d2) * (en.width() - 1), f - d2));
        // High keys lie at the top: in a cell 20 pixels high, key 127 is at offset 0 and key 60 at
        // 67 * 20 / 127 = 10.
        const int y = top + (127 - data1) * height / 127;
        dc.setPen(kNotePen);
        // Stopping one pixel short separates a note from one that starts where it ends; the max
        // keeps very short notes at least a point wide.
        dc.drawLine(x1, y, std::max(x2 - 1, x1), y);
        return;
    }
    const int x = left + int(SafeDiv(long(width) * (tick - d), eLast - d));
    int from = top + height - 1, to = from;
    switch (kind) {
    case 11:
        dc.setPen(kControlPen);
        to = top + (127 - data2) * height / 127;
        break;
    case 12:
        dc.setPen(kProgramPen);
        to = top + (127 - data1) * height / 127;
        break;
    case 13:
        dc.setPen(kPressurePen);
        to = top + (127 - data1) * height / 127;
        break;
    default: {
        dc.setPen(kBendPen);
        // Two 7-bit halves form a value from 0 to 16383, drawn up or down from mid-height. At the
        // centre value 8192 and height 20, to is 9 and from is 10, which leaves a single pixel.
        const int v = data1 + data2 * 128;
        from = top + height / 2;
        to = top + (16382 - v) * height / 16382;
        break;
    }
    }
    // The far end is not part of the line.
    if (to != from)
        dc.drawLine(x, from, x, to + (to < from ? 1 : -1));
}

// A tick of -1 draws again at the stored m_lineX. As drawing inverts the pixels, a second call at
// the same x removes the line. With a null dc, GridDC has to supply the painter.
void CMeasureView::DrawPositionLine(QPainter* dc, long tick) {
    GridDC own(this, dc);
    QPainter* painter = own.Get();
    if (m_song == nullptr)
        return;
    if (tick != -1 && !m_suppressLine) {
        const int m = int(m_song->TickToMeasure(tick));
        const long s = m_song->MeasureToTick(DWORD(m));
        const long t = m_song->TickPerMeasure(s);
        m_lineX = CellRect(0, m).left();
        if (t > 0)
            m_lineX += int((tick - s) * m_uniformWidth / t);
        m_lineTick = tick;
    }
    if (painter == nullptr || m_lineX == m_rowHeaderWidth || m_lineX < m_rowHeaderWidth)
        return;
    painter->save();
    painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    painter->drawLine(m_lineX, m_headerHeight, m_lineX, ClientHeight());
    painter->restore();
}

void CMeasureView::DrawRangeBar(long from, long thru, QPainter* dc) {
    if (from == thru || m_song == nullptr)
        return;
    GridDC own(this, dc);
    QPainter* painter = own.Get();
    if (painter == nullptr)
        return;
    auto xOf = [this](long tick) {
        short m = 0, beat = 0, inBeat = 0;
        m_song->TickToMeasBeatTick(tick, &m, &beat, &inBeat);
        const long s = m_song->MeasBeatTickToTick(m, 0, 0);
        const long p = m_song->TickPerMeasure(tick);
        return m_rowHeaderWidth + (m - m_firstVisibleColumn) * m_uniformWidth +
               int(p != 0 ? (tick - s) * m_uniformWidth / p : 0);
    };
    // A start scrolled off to the left is held two pixels inside the grid, and the bar is left out
    // when its end doesn't reach that far either.
    const int xF = std::max(xOf(from), m_rowHeaderWidth + 2);
    const int xT = xOf(thru);
    if (xT > m_rowHeaderWidth + 1)
        painter->fillRect(QRect(xF, 1, xT - xF + 1, m_bandHeight - 2), QColor(0, 0, 255));
}

void CMeasureView::SetPlayCursor(long tick) {
    if (ColumnBorderState() != GRID_NO_BORDER || m_song == nullptr)
        return;
    const int m = int(m_song->TickToMeasure(tick));
    if (m != GetFocusColumn()) {
        if (m < m_firstVisibleColumn || m > m_lastVisibleColumn) {
            m_focusColumn = m;
            SetFirstColumn(m);
        } else {
            SetFocusCell(GetFocusRow(), m);
        }
        SetHScrollPos(m_firstVisibleColumn);
    }
    // The first call inverts the old line away and must precede the second, which overwrites
    // m_lineX.
    DrawPositionLine(nullptr, -1);
    DrawPositionLine(nullptr, tick);
    // Here the last visible column already counts as outside, unlike in the test above, so the
    // grid moves on as soon as play enters it.
    if (m < m_firstVisibleColumn || m >= m_lastVisibleColumn)
        SetFirstColumn(m);
}
