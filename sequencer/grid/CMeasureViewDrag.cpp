// The measure grid as a mouse tool: a press in the body moves the song position and starts a
// rubber band (selecting a block at the release) or drags the block of selected events, which
// the release drops elsewhere as one undo step.
#include "CMeasureView.h"

#include "CTrackView.h"

#include "dialogs/DropModeDlg.h"
#include "document/COstraDoc.h"
#include "edits/BlockDrop.h"

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>

namespace {

// The number by which OnTimer knows the drag timer. Qt assigns its own id, kept in m_dragTimer,
// and timerEvent translates between the two.
constexpr int kDragTimer = 104;

// DropBlock casts the dialog's mode straight to BlockDropParams::Mode, so the two sets of values
// must stay equal.
static_assert(int(BlockDropParams::MIX) == CDropModeDlg::MIX &&
              int(BlockDropParams::REPLACE) == CDropModeDlg::REPLACE &&
              int(BlockDropParams::INSERT) == CDropModeDlg::INSERT);

} // namespace

// Toggles the frame around m_box: a first call shows it and a second with the same box and scroll
// position removes it. Whoever changes m_box or scrolls must therefore erase a shown frame first,
// or traces stay on the screen.
void CMeasureView::DrawDragBox(QPainter* dc) {
    GridDC own(this, dc);
    m_boxShown = !m_boxShown;
    QPainter* painter = own.Get();
    if (painter == nullptr)
        return;
    const QRect a = CellRect(m_box.firstRow, m_box.firstMeasure);
    const QRect b = CellRect(m_box.lastRow, m_box.lastMeasure);
    const QRect r = a.united(b);
    // Keeps the frame out of the row and column headers when part of the box is scrolled away.
    const int left = std::max(r.left(), int(m_rowHeaderWidth));
    const int right = std::max(r.right() + 1, int(m_rowHeaderWidth));
    const int top = std::max(r.top(), int(m_headerHeight));
    const int bottom = std::max(r.bottom() + 1, int(m_headerHeight));
    painter->save();
    // With a black pen this operation inverts the pixels below. Inverting twice restores them, so
    // the sides start 2 pixels away from the corners to limit the overlap.
    painter->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter->setPen(QPen(Qt::black, 3));
    painter->drawLine(left, top, right, top);
    painter->drawLine(right, top + 2, right, bottom);
    painter->drawLine(right - 2, bottom, left, bottom);
    painter->drawLine(left, bottom - 2, left, top + 2);
    painter->restore();
}

// The frame is erased while m_box still describes it. The timer may run on until the button is
// released, since OnTimer does nothing without a drag.
void CMeasureView::CancelDrag() {
    if (!IsDragging())
        return;
    if (m_boxShown)
        DrawDragBox(nullptr);
    m_rubberBand = m_blockDrag = false;
}

// The base class handles the press first, and the focus cell is read from it afterwards. A press
// on a cell with selected events starts a block drag, one elsewhere a rubber band. During playback
// the press still moves the song position but starts no drag.
void CMeasureView::OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) {
    CGridView::OnLButtonDown(point, modifiers);
    if (m_song == nullptr || point.y() < m_headerHeight || point.x() < m_rowHeaderWidth)
        return;
    m_song->SetActiveTrack(BYTE(GetFocusRow()), 1);
    if (m_song->GetNumTracks() == 0)
        return;
    m_song->SetPosition(m_song->MeasureToTick(DWORD(std::max(GetFocusColumn(), 0))), -1, 1);
    if (IsPlaying())
        return;
    if (m_dragTimer != 0)
        killTimer(m_dragTimer);
    m_dragTimer = startTimer(100);
    // Shift or Control has two uses: a block is copied instead of moved, and a rubber band adds to
    // the selection instead of replacing it.
    m_copy = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    DrawFocusFrame(nullptr, 1);
    EnableKeyNavigation(0);
    if (m_trackView != nullptr)
        m_trackView->EnableKeyNavigation(0);
    const int row = GetFocusRow(), measure = GetFocusColumn();
    const std::vector<MeasureSummary>& pressed = m_summaries[std::size_t(row)];
    if (measure < int(pressed.size()) && pressed[std::size_t(measure)].state == 2) {
        m_blockDrag = true;
        m_anchorRow = m_lastRow = row;
        m_anchorMeasure = m_lastMeasure = measure;
        // Starts inside out so that the first selected cell sets all four edges. Selected cells at
        // row 3, measure 4 and row 5, measure 2 give rows 3 to 5 and measures 2 to 4.
        Box box{kTrackSlots, m_measureCount, -1, -1};
        for (int t = 0; t < kTrackSlots; ++t) {
            const std::vector<MeasureSummary>& summary = m_summaries[std::size_t(t)];
            for (int m = 0; m < int(summary.size()) && m < m_measureCount; ++m) {
                if (summary[std::size_t(m)].state != 2)
                    continue;
                box.firstRow = std::min(box.firstRow, t);
                box.lastRow = std::max(box.lastRow, t);
                box.firstMeasure = std::min(box.firstMeasure, m);
                box.lastMeasure = std::max(box.lastMeasure, m);
            }
        }
        // m_startBox stays where the block began, and the release measures the drop distance from
        // it.
        m_box = m_startBox = box;
    } else {
        m_rubberBand = true;
        m_box = {row, measure, row, measure};
    }
    DrawDragBox(nullptr);
}

// Erases the frame, changes the box and draws it again. A rubber band moves only its far corner to
// the given cell, while a block moves by the step since the last call.
void CMeasureView::MoveBoxTo(int r, int m) {
    if (m_boxShown)
        DrawDragBox(nullptr);
    if (m_rubberBand) {
        m_box.lastRow = std::clamp(r, 0, kTrackSlots - 1);
        m_box.lastMeasure = std::max(m, 0);
    } else if (m_blockDrag) {
        const int dr = r - m_lastRow, dm = m - m_lastMeasure;
        if (m_box.firstRow + dr < 0) {
            m_box.firstRow = 0;
        } else if (m_box.lastRow + dr > kTrackSlots - 1) {
            m_box.lastRow = kTrackSlots - 1;
        } else {
            m_box.firstRow += dr;
            m_box.lastRow += dr;
        }
        if (m_box.firstMeasure + dm < 0) {
            m_box.firstMeasure = 0;
        } else {
            m_box.firstMeasure += dm;
            m_box.lastMeasure += dm;
        }
        m_lastRow = r;
        m_lastMeasure = m;
    }
    DrawDragBox(nullptr);
}

void CMeasureView::OnMouseMove(QPoint point, Qt::KeyboardModifiers modifiers) {
    if (IsDragging()) {
        int r = 0, m = 0;
        CellFromPoint(&r, &m, point.x(), point.y());
        MoveBoxTo(r, m);
    }
    CGridView::OnMouseMove(point, modifiers);
}

// Runs on each tick of the drag timer, so scrolling goes on while the mouse rests outside the
// cells. The directions are tested separately, so a pointer beyond a corner scrolls both ways.
void CMeasureView::ScrollForDrag() {
    const QPoint at = CursorPos();
    auto follow = [this, at] {
        int r = 0, m = 0;
        CellFromPoint(&r, &m, at.x(), at.y());
        MoveBoxTo(r, m);
    };
    auto scroll = [this, &follow](auto step, bool vertical) {
        // Scrolling shifts where cells lie, so the frame must go before the step; follow then
        // draws it for the cell now under the pointer.
        if (m_boxShown)
            DrawDragBox(nullptr);
        (this->*step)();
        if (vertical) {
            SetVScrollPos(GetFirstVisibleRow());
        } else {
            SetHScrollPos(GetFirstVisibleColumn());
        }
        follow();
    };
    if (at.y() < m_headerHeight)
        scroll(&CGridView::ScrollRowUp, true);
    if (at.y() > ClientHeight())
        scroll(&CGridView::ScrollRowDown, true);
    if (at.x() < m_rowHeaderWidth)
        scroll(&CGridView::ScrollColumnLeft, false);
    if (at.x() > ClientWidth())
        scroll(&CGridView::ScrollColumnRight, false);
}

void CMeasureView::OnTimer(int id) {
    if (id == kDragTimer) {
        if (IsDragging())
            ScrollForDrag();
        return;
    }
    CGridView::OnTimer(id);
}

void CMeasureView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_dragTimer && m_dragTimer != 0)
        OnTimer(kDragTimer);
    else
        CGridView::timerEvent(event);
}

// Finishes the drag and then resets the flags, the timer and key navigation in both panes, whether
// or not there was a drag.
void CMeasureView::OnLButtonUp(QPoint point, Qt::KeyboardModifiers modifiers) {
    CGridView::OnLButtonUp(point, modifiers);
    if (m_song != nullptr && m_song->GetNumTracks() > 0 && !IsPlaying() && IsDragging())
        EndDragRelease(point);
    if (!IsDragging())
        SyncTrackList();
    m_copy = m_rubberBand = m_blockDrag = false;
    if (m_dragTimer != 0)
        killTimer(m_dragTimer);
    m_dragTimer = 0;
    EnableKeyNavigation(1);
    if (m_trackView != nullptr)
        m_trackView->EnableKeyNavigation(1);
}

// Ends the drag by its kind. The timer and the drag flag are cleared first because the drop dialog
// runs its own event loop, in which a live drag would go on scrolling.
void CMeasureView::EndDragRelease(QPoint point) {
    if (m_dragTimer != 0)
        killTimer(m_dragTimer);
    m_dragTimer = 0;
    COstraDoc* doc = Document();
    if (m_rubberBand) {
        m_rubberBand = false;
        if (m_boxShown)
            DrawDragBox(nullptr);
        int r = 0, m = 0;
        CellFromPoint(&r, &m, point.x(), point.y());
        m_box.lastRow = std::clamp(r, 0, kTrackSlots - 1);
        m_box.lastMeasure = std::max(m, 0);
        if (!m_copy)
            m_song->DeselectAll(1);
        SelectBlock(m_box.firstRow, m_box.firstMeasure, m_box.lastRow, m_box.lastMeasure, 1);
        m_song->UpdateFromThru(1, 1);
        RebuildSummaries(-1);
        RepaintCells();
        if (doc != nullptr)
            doc->UpdateAllViews(this, -3);
    } else if (m_blockDrag) {
        m_blockDrag = false;
        if (m_boxShown)
            DrawDragBox(nullptr);
        // A block that began at row 3, measure 4 and now begins at row 5, measure 2 has moved by 2
        // rows and -2 measures.
        const int rowDelta = m_box.firstRow - m_startBox.firstRow;
        const int measureDelta = m_box.firstMeasure - m_startBox.firstMeasure;
        // A block released where it began counts as a click and deselects the pressed cell.
        if (rowDelta == 0 && measureDelta == 0) {
            SelectBlock(m_anchorRow, m_anchorMeasure, m_anchorRow, m_anchorMeasure, 0);
            RebuildSummaries(-1);
            RepaintCells();
            if (doc != nullptr)
                doc->UpdateAllViews(this, -3);
        } else if (doc != nullptr) {
            CDropModeDlg dialog(doc->Strings(), parentWidget());
            // Leaving the dialog any other way changes nothing in the song.
            if (dialog.DoModal() == IDOK) {
                m_song->UpdateFromThru(1, 1);
                DropBlock(rowDelta, measureDelta, m_copy, dialog.m_mode);
                m_song->UpdateFromThru(1, 1);
                // No sender is given, so this grid is updated as well and rebuilds its summaries
                // in OnUpdate.
                doc->UpdateAllViews(nullptr, -1);
            }
        }
    }
    DrawFocusFrame(nullptr, 1);
}

void CMeasureView::SyncTrackList() {
    if (m_trackView == nullptr)
        return;
    m_trackView->FollowFocusRow(GetFocusRow(), GetFirstVisibleRow(), GetLastVisibleRow());
}

// Besides its arguments this uses m_anchorMeasure and m_startBox as the last block press left
// them, so it belongs at the end of such a drag. The mode is cast without a check and must be 0, 1
// or 2.
BOOL CMeasureView::DropBlock(int rowDelta, int measureDelta, BOOL copy, int mode) {
    if (m_song == nullptr)
        return 0;
    BlockDropParams drop;
    drop.rowDelta = rowDelta;
    drop.measureDelta = measureDelta;
    drop.anchorMeasure = m_anchorMeasure;
    drop.firstMeasure = m_startBox.firstMeasure;
    drop.lastMeasure = m_startBox.lastMeasure;
    drop.copy = copy != 0;
    drop.mode = BlockDropParams::Mode(mode);
    // The leading colons pick the free function; without them the name would mean this method.
    return ::DropBlock(m_song, drop) ? 1 : 0;
}
