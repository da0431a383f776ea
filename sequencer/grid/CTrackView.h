#pragma once
// The left pane of a song's track window: one row per track slot (256) and eleven columns of
// each track's set-up (level meter and mute, name, port, channel, program, key, velocity,
// volume, pan, melody mark, lyric mark), edited in place (CTrackViewEdit.cpp). It creates,
// deletes, mutes and solos tracks, keeps the song's active track on its focus row, selects whole
// tracks through its row header, and keeps the measure grid beside it on the same rows.
//
// GUI thread.

#include "CGridView.h"

#include "TrackWindowPane.h"

#include <QImage>

#include <array>
#include <cstdint>

class CMeasureView;
class CMusic;
class CTrack;
class COstraDoc;

class CTrackView : public CGridView, public TrackWindowPane {
public:
    enum Column {
        COL_METER,
        COL_NAME,
        COL_PORT,
        COL_CHANNEL,
        COL_PROGRAM,
        COL_KEY,
        COL_VELOCITY,
        COL_VOLUME,
        COL_PAN,
        COL_MELODY,
        COL_LYRIC,
        COL_COUNT
    };
    // A value that is not set (no channel override, no program, volume or pan).
    static constexpr BYTE kNotSet = 255;

    explicit CTrackView(QWidget* parent = nullptr);
    ~CTrackView() override;

    QWidget* Widget() override { return this; }
    void OnInitialUpdate() override;
    void OnUpdate(platform::View* sender, LPARAM hint, void* hintObject) override;
    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override;
    // The track commands on row, for both grids.
    bool OnTrackCommand(UINT id, platform::CommandUI* ui, int row);

    void SetMeasureView(CMeasureView* view) { m_measureView = view; }
    CMeasureView* GetMeasureView() const { return m_measureView; }

    void SetCurrentTrack(int track);
    void ResetScroll();
    // From the measure grid: its header and row height, its first visible row, its focus row.
    void TakeRowGeometry(short headerHeight, short rowHeight);
    void FollowRows(int firstRow);
    void FollowFocusRow(int focusRow, int firstRow, int lastRow);

    // Track operations; 0 when an undo record, the insertion or the deletion failed.
    BOOL AddTrack(int row);
    // Inserts a track at row (later tracks move down) as an undo step; both grids repaint.
    BOOL InsertTrack(int row);
    BOOL DeleteTrack(int row);
    void ToggleMute(int row);
    void SoloTrack(int row);
    void UnmuteAll();

    // In-place editing of the focus cell.
    void StartEdit();
    void StartTypedEdit(int c);
    int CommitText(const QString& text) override;
    int CommitChoice(int index) override;
    void StepValue(BOOL up, int step);
    void ToggleMark(int row, int column);
    // The text a cell shows.
    QString CellText(int row, int column) const;
    // Every text a column's cells can show (its list's choices, its marks).
    QStringList CellChoices(int column) const;

    void RebuildMeters(int w, int h);
    // Draws row's meter at level: full draws the whole cell and keeps the stored level, else
    // only the part between the stored level and level changes and level is stored. dc null
    // draws at once into the backing image.
    void DrawMeter(QPainter* dc, int row, BYTE level, BOOL full);
    // Advances the meters to tick while the song plays (levels from the notes the player has
    // passed, falling 40 per second in between); reset draws every meter at 0.
    void UpdateMeters(long tick, BOOL reset);
    // The decay counts from now (playback starts).
    void ResetMeterClock();
    int GetMeterLevel(int row) const { return m_levels[std::size_t(row)]; }
    // The width of the lit part of a meter at level.
    int GetMeterWidth(int level) const { return m_meterX[std::size_t(level)]; }

    void OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) override;
    void OnLButtonUp(QPoint point, Qt::KeyboardModifiers modifiers) override;
    void OnLButtonDblClk(QPoint point, Qt::KeyboardModifiers modifiers) override;
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void OnHScroll(int code, int position) override;
    // The key handler without passing the vertical keys on to the measure grid.
    void OnLinkedKeyDown(int key, Qt::KeyboardModifiers modifiers);

    bool m_link = true;
    int m_meterType = 0;

protected:
    void OnDraw(QPainter& dc) override;
    void OnFirstRowChanged(int firstRow) override;
    void OnSongNotice(DWORD mask, MCBPARAM p1) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int GridNotify(int code, LPARAM a, LPARAM b);
    void SelectRows(int a, int b, bool add);
    void ApplySettings();
    bool HandleTrackKey(int key, Qt::KeyboardModifiers modifiers);
    // Backs the set-up of row's track up as one undo step, then applies change.
    void ChangeTrackSet(int row, const std::function<void(CTrack*)>& change);
    void DrawMeterImage(QImage& image, int w, int h, bool lit);
    // "%d: %s" with the port's number from 1 and its device's name cut to 24 characters.
    QString PortText(short port) const;
    QStringList PortNames() const;

    CMeasureView* m_measureView = nullptr;
    int m_barHeight = 0;
    int m_barTop = 0;
    std::array<int, 128> m_meterX{};
    QImage m_darkMeter;
    QImage m_litMeter;
    std::array<signed char, 256> m_levels{};
    // Per track slot, the index of the first event the meters have not examined.
    std::array<long, 256> m_scanCursors{};
    // Per track slot, the level in thousandths, with the fraction its fall has reached.
    std::array<std::int64_t, 256> m_exactLevels{};
    long m_meterTick = 0;
    std::int64_t m_meterClock = 0;
    bool m_meterBusy = false;
};
