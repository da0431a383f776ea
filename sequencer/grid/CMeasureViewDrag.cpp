// The measure grid as a mouse tool: a press in the body moves the song position and starts a
// rubber band (selecting a block at the release) or drags the block of selected events, which
// the release drops elsewhere as one undo step.
#include "CMeasureView.h"

#include "CTrackView.h"

#include "dialogs/DropModeDlg.h"
#include "shell/COstraDoc.h"

#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>
#include <memory>

namespace {

constexpr int kDragTimer = 104;
// The flags byte of a moved event until the drop deletes it: deselected, mark 1 only.
constexpr BYTE kMovedFlags = 2;

// Display commands keep their command number in the flags byte: no block ever carries them.
bool IsBlockEvent(const tagEVENT& e, BYTE flagsMask, BYTE flags) {
    return e.type != EVT_DISPLAY && (e.flags & flagsMask) == flags;
}

} // namespace

void CMeasureView::DrawDragBox(QPainter* dc) {
    GridDC own(this, dc);
    m_boxShown = !m_boxShown;
    QPainter* painter = own.Get();
    if (painter == nullptr)
        return;
    const QRect a = CellRect(m_box.firstRow, m_box.firstMeasure);
    const QRect b = CellRect(m_box.lastRow, m_box.lastMeasure);
    const QRect r = a.united(b);
    const int left = std::max(r.left(), int(m_rowHeaderWidth));
    const int right = std::max(r.right() + 1, int(m_rowHeaderWidth));
    const int top = std::max(r.top(), int(m_headerHeight));
    const int bottom = std::max(r.bottom() + 1, int(m_headerHeight));
    painter->save();
    painter->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter->setPen(QPen(Qt::black, 3));
    painter->drawLine(left, top, right, top);
    painter->drawLine(right, top + 2, right, bottom);
    painter->drawLine(right - 2, bottom, left, bottom);
    painter->drawLine(left, bottom - 2, left, top + 2);
    painter->restore();
}

void CMeasureView::CancelDrag() {
    if (!IsDragging())
        return;
    if (m_boxShown)
        DrawDragBox(nullptr);
    m_rubberBand = m_blockDrag = false;
}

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
        m_box = m_startBox = box;
    } else {
        m_rubberBand = true;
        m_box = {row, measure, row, measure};
    }
    DrawDragBox(nullptr);
}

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

void CMeasureView::ScrollForDrag() {
    const QPoint at = CursorPos();
    auto follow = [this, at] {
        int r = 0, m = 0;
        CellFromPoint(&r, &m, at.x(), at.y());
        MoveBoxTo(r, m);
    };
    auto scroll = [this, &follow](auto step, bool vertical) {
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
        const int rowDelta = m_box.firstRow - m_startBox.firstRow;
        const int measureDelta = m_box.firstMeasure - m_startBox.firstMeasure;
        if (rowDelta == 0 && measureDelta == 0) {
            SelectBlock(m_anchorRow, m_anchorMeasure, m_anchorRow, m_anchorMeasure, 0);
            RebuildSummaries(-1);
            RepaintCells();
            if (doc != nullptr)
                doc->UpdateAllViews(this, -3);
        } else if (doc != nullptr) {
            CDropModeDlg dialog(doc->Strings(), parentWidget());
            if (dialog.DoModal() == IDOK) {
                m_song->UpdateFromThru(1, 1);
                DropBlock(rowDelta, measureDelta, m_copy, dialog.m_mode);
                m_song->UpdateFromThru(1, 1);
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

BOOL CMeasureView::DropBlock(int rowDelta, int measureDelta, BOOL copy, int mode) {
    if (m_song == nullptr || (rowDelta == 0 && measureDelta == 0))
        return 0;
    // Sources: the selected events of every track, copied before anything changes.
    std::array<std::vector<tagEVENT>, kTrackSlots> copies;
    std::array<bool, kTrackSlots> recorded{};
    for (int i = 0; i < kTrackSlots; ++i) {
        CTrack* track = m_song->GetTrack(i);
        if (track == nullptr || track->GetNumEvents() == 0 || track->GetNumSelectEvents() <= 0)
            continue;
        const tagEVENT* events = track->GetEvents(1);
        for (long k = 0; k < track->GetNumEvents(); ++k) {
            if (IsBlockEvent(events[k], EVENT_SELECTED, EVENT_SELECTED))
                copies[std::size_t(i)].push_back(events[k]);
        }
    }
    // Every undo record is made before the song changes, so a record that cannot be made
    // leaves the song as it was.
    CMusicBackupData* chain = nullptr;
    auto record = [&](int t, bool add) {
        auto made = std::make_unique<CMusicBackupData>(m_song, kDropUndoCode);
        const int packed =
            add ? made->PackAddTrack(BYTE(t)) : made->PackChangeTrack(m_song->GetTrack(t));
        if (!packed || (chain != nullptr && !made->Link(chain, 0)))
            return false;
        chain = made.release();
        recorded[std::size_t(t)] = true;
        return true;
    };
    bool ok = true;
    for (int i = 0; i < kTrackSlots && ok; ++i) {
        if (!copy && !copies[std::size_t(i)].empty())
            ok = record(i, false);
    }
    for (int i = 0; i < kTrackSlots && ok; ++i) {
        const int t = i + rowDelta;
        if (copies[std::size_t(i)].empty() || t < 0 || t >= kTrackSlots || recorded[std::size_t(t)])
            continue;
        ok = record(t, m_song->GetTrack(t) == nullptr);
    }
    if (!ok || chain == nullptr) {
        delete chain;
        return 0;
    }

    if (measureDelta != 0) {
        const long delta =
            m_song->MeasureToTick(DWORD(std::max(m_anchorMeasure + measureDelta, 0))) -
            m_song->MeasureToTick(DWORD(m_anchorMeasure));
        for (auto& events : copies) {
            for (tagEVENT& e : events)
                e.tick = std::max(e.tick + std::int32_t(delta), std::int32_t(0));
        }
    }
    if (copy) {
        m_song->DeselectAll(1);
    } else {
        for (int i = 0; i < kTrackSlots; ++i) {
            CTrack* track = m_song->GetTrack(i);
            if (track == nullptr)
                continue;
            tagEVENT* events = track->GetEvents(1);
            for (long k = 0; k < track->GetNumEvents(); ++k) {
                if (IsBlockEvent(events[k], EVENT_SELECTED, EVENT_SELECTED))
                    events[k].flags = kMovedFlags;
            }
        }
    }
    const int from = std::max(m_startBox.firstMeasure + measureDelta, 0);
    const int to = std::max(m_startBox.lastMeasure + measureDelta, 0);
    const long fromTick = m_song->MeasureToTick(DWORD(from));
    const long toEnd = m_song->MeasureToTick(DWORD(to + 1));
    for (int i = 0; i < kTrackSlots; ++i) {
        std::vector<tagEVENT>& events = copies[std::size_t(i)];
        const int t = i + rowDelta;
        if (events.empty() || t < 0 || t >= kTrackSlots)
            continue;
        if (m_song->GetTrack(t) == nullptr)
            m_song->InsertTrack(t, 0, 0);
        CTrack* target = m_song->GetTrack(t);
        CTrack* source = m_song->GetTrack(i);
        if (target == nullptr || source == nullptr)
            continue;
        const tagEVENT* have = target->GetEvents(1);
        const long count = target->GetNumEvents();
        const long first =
            long(std::lower_bound(have, have + count, fromTick,
                                  [](const tagEVENT& e, long tick) { return e.tick < tick; }) -
                 have);
        if (mode == CDropModeDlg::REPLACE) {
            const long last =
                long(std::lower_bound(have, have + count, toEnd,
                                      [](const tagEVENT& e, long tick) { return e.tick < tick; }) -
                     have) -
                1;
            if (last >= first)
                target->DeleteMultiEvents(DWORD(first), DWORD(last));
        } else if (mode == CDropModeDlg::INSERT && first < count) {
            target->SlideEvents(DWORD(first), DWORD(count - 1), toEnd - fromTick);
        }
        for (tagEVENT& e : events)
            e.flags = EVENT_SELECTED;
        target->MergeEvents(source, DWORD(events.size()), events.data(), 0);
    }
    if (!copy) {
        for (int i = 0; i < kTrackSlots; ++i) {
            CTrack* track = m_song->GetTrack(i);
            if (track == nullptr || track->GetNumEvents() == 0)
                continue;
            // Runs of moved events go from the end, so the indexes before them hold.
            const tagEVENT* events = track->GetEvents(1);
            for (long k = track->GetNumEvents() - 1; k >= 0;) {
                if (!IsBlockEvent(events[k], 0xFF, kMovedFlags)) {
                    --k;
                    continue;
                }
                long start = k;
                while (start > 0 && IsBlockEvent(events[start - 1], 0xFF, kMovedFlags))
                    --start;
                track->DeleteMultiEvents(DWORD(start), DWORD(k));
                events = track->GetEvents(1);
                k = start - 1;
            }
            long selected = 0;
            for (long k = 0; k < track->GetNumEvents(); ++k)
                selected += IsBlockEvent(events[k], EVENT_SELECTED, EVENT_SELECTED) ? 1 : 0;
            track->SetNumSelectEvents(DWORD(selected), 0);
        }
    }
    m_song->Backup(chain);
    return 1;
}
