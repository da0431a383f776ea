#pragma once
// The right pane of a song's track window: one row per track slot, one column per measure. A
// cell shows what its track holds in that measure (a graph of the events or the instrument's
// picture), shaded when some event there is selected. Headers select whole tracks and measures,
// a press in the body moves the song position and drags a rubber band or a block of selected
// events to another place (CMeasureViewDrag.cpp). It works beside the track list (CTrackView):
// both show the same rows.
//
// Per-measure summaries of every track keep painting from scanning events: a track hint
// rebuilds that track's array, a change of the song's end rebuilds all.
//
// GUI thread.

#include "CGridView.h"

#include "TrackWindowPane.h"

#include <array>
#include <vector>

class CMusic;
class CTrack;
class CTrackView;
class COstraDoc;
struct tagEVENT;

// What one measure of one track holds.
struct MeasureSummary {
    WORD state; // 0 no event, 1 events, 2 some event selected
    WORD notes;
    WORD polyPressure;
    WORD controlChanges;
    WORD programChanges;
    WORD channelPressure;
    WORD pitchBends;
    BYTE iconCode; // program 0..127, 128 drums, 129 wave, 130 MCI, 131 lyric
};

inline constexpr int kTrackSlots = 256;
inline constexpr int kMarkedMeasures = 5000;
class CMeasureView : public CGridView, public TrackWindowPane {
public:
    enum ViewMode { GRAPH_STYLE = 0, ICON_STYLE = 1 };

    explicit CMeasureView(QWidget* parent = nullptr);
    ~CMeasureView() override;

    QWidget* Widget() override { return this; }
    void OnInitialUpdate() override;
    void OnUpdate(platform::View* sender, LPARAM hint, void* hintObject) override;
    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override;

    // The start of the focus measure.
    PasteProposal PasteStart() override;

    // Called by the child window and the track list.
    void SetPlayCursor(long tick);
    BOOL SetCurrentTrack(int track);
    void ResetScroll();
    void DrawRangeBar(long from, long thru, QPainter* dc);
    void SelectTrackRows(int rowA, int rowB, int mode);
    void SelectBlockInSelectedTracks(int rowA, int measureA, int rowB, int measureB, BOOL select);
    void SelectBlock(int rowA, int measureA, int rowB, int measureB, BOOL select);
    void SetMarks(int first, int last, BYTE value);
    // Drops the selected events rowDelta tracks and measureDelta measures away; mode 0 mix,
    // 1 replace the target measures, 2 insert space for the block. One undo step.
    BOOL DropBlock(int rowDelta, int measureDelta, BOOL copy, int mode);
    void RebuildSummaries(int hint);

    void SetTrackView(CTrackView* view) { m_trackView = view; }
    CTrackView* GetTrackView() const { return m_trackView; }
    int GetMeasureCount() const { return m_measureCount; }
    int GetCurrentMeasure() const { return GetFocusColumn(); }
    const std::vector<MeasureSummary>& Summary(int track) const {
        return m_summaries[std::size_t(track)];
    }
    bool IsMarked(int measure) const {
        return measure >= 0 && measure < kMarkedMeasures && m_marks[std::size_t(measure)] != 0;
    }
    int GetViewMode() const { return m_viewMode; }
    void SetViewMode(int mode);
    bool IsDragging() const { return m_rubberBand || m_blockDrag; }
    // Ends a rubber band or block drag without selecting or dropping.
    void CancelDrag();

    void OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) override;
    void OnMouseMove(QPoint point, Qt::KeyboardModifiers modifiers) override;
    void OnLButtonUp(QPoint point, Qt::KeyboardModifiers modifiers) override;
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void OnTimer(int id) override;
    // The track list's rows moved: the grid shows the same ones.
    void FollowRows(int firstRow);
    void OnHScroll(int code, int position) override;
    // The key handler without passing the vertical keys on to the track list.
    void OnLinkedKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Linked set-up, public for the track list.
    bool m_link = true;

protected:
    void OnDraw(QPainter& dc) override;
    void OnFirstRowChanged(int firstRow) override;
    void OnSongNotice(DWORD mask, MCBPARAM p1) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Box {
        int firstRow = 0, firstMeasure = 0, lastRow = 0, lastMeasure = 0;
    };

    int GridNotify(int code, LPARAM a, LPARAM b);
    int OnBandDoubleClick(int x);
    int OnCornerDoubleClick();
    void SelectColumns(int code, int first, int last);
    void SelectRange(const int* range, bool add);
    void RepaintCells();
    void BuildSummary(int track);
    void DrawCells(QPainter& dc, int firstRow, int firstMeasure, int lastRow, int lastMeasure);
    void DrawIconCell(QPainter& dc, const QRect& cell, const MeasureSummary& summary);
    void DrawTrackEvents(QPainter& dc, int row, int firstMeasure, int lastMeasure);
    void PaintEventMark(QPainter& dc, const tagEVENT& event, int row);
    void DrawPositionLine(QPainter* dc, long tick);
    void DrawDragBox(QPainter* dc);
    void MoveBoxTo(int row, int measure);
    void ScrollForDrag();
    void EndDragRelease(QPoint point);
    void SyncTrackList();
    void ApplySettings();

    CTrackView* m_trackView = nullptr;
    int m_viewMode = GRAPH_STYLE;
    int m_measureCount = 0;
    long m_endTick = -1;
    std::array<std::vector<MeasureSummary>, kTrackSlots> m_summaries;
    std::array<BYTE, kMarkedMeasures> m_marks{};

    int m_lineX = 0;
    long m_lineTick = 0;
    bool m_suppressLine = false;

    // Drag and drop state.
    bool m_rubberBand = false;
    bool m_blockDrag = false;
    bool m_copy = false;
    bool m_boxShown = false;
    Box m_box;
    Box m_startBox;
    int m_anchorRow = 0, m_anchorMeasure = 0;
    int m_lastRow = 0, m_lastMeasure = 0;
    int m_dragTimer = 0;
};
