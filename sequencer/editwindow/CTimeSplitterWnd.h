#pragma once
// A static splitter of a child window's panes, in one row or one column. The edit window's inner
// splitter (score, piano roll, controller) also carries the song's time axis: a horizontal
// scroll bar in ticks whose moves place the song position and the panes' left-edge tick, and
// which pages along with the play position.
//
// GUI thread.

#include "EditPane.h"

#include <QWidget>

#include <vector>

class CChildFrame;
class CMusic;
class QScrollBar;
class QSplitter;

class CTimeSplitterWnd : public QWidget {
public:
    explicit CTimeSplitterWnd(QWidget* parent = nullptr);

    // Lays the panes out in rows (rows > 1) or in columns.
    void CreateStatic(int rows, int columns);
    // Makes the pane of kind at row, column with its ideal width and height and hands it back;
    // false when the pane cannot be made (its place stays empty).
    bool CreatePane(int row, int column, PaneKind kind, int width, int height, SongPane** pane);
    // Puts a widget (a nested splitter) at row, column.
    void AddWidget(int row, int column, QWidget* widget, int width, int height);
    void SetColumnInfo(int column, int idealWidth);
    void SetRowInfo(int row, int idealHeight);
    // Applies the ideal sizes.
    void RecalcLayout();
    // The sizes of the panes as laid out, in splitter order.
    std::vector<int> PaneSizes() const;

    void SetOwner(CChildFrame* owner) { m_owner = owner; }
    void SetMusic(CMusic* song) { m_song = song; }
    // Turns the time axis on (the edit window's inner splitter).
    void SetTimeAxis(bool on);
    bool IsTimeAxis() const { return m_timeAxis; }

    // Makes tick the first visible tick; nothing without a song, without the time axis or when
    // tick is the first visible tick already.
    void SetScrollTick(long tick);
    // Places the song position (not below 0) and brings the panes there.
    void SetSongPosition(long tick);
    // The time bar's range becomes 0..end of song.
    void UpdateScrollRange();
    // The time bar's thumb.
    void SetScrollPos(long tick);
    long GetScrollPos() const;
    QScrollBar* TimeBar() const { return m_timeBar; }

    long GetFirstTick() const { return m_firstTick; }
    long GetLastTick() const { return m_lastTick; }
    short GetLeftMargin() const { return m_leftMargin; }
    void SetLeftMargin(short margin);
    short GetZoom() const { return m_zoom; }
    void SetZoom(short zoom);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Place(int index, QWidget* widget);
    void OnScrollAction(int action);
    void ComputeLastTick();

    QSplitter* m_splitter = nullptr;
    QScrollBar* m_timeBar = nullptr;
    std::vector<int> m_ideal;
    CChildFrame* m_owner = nullptr;
    CMusic* m_song = nullptr;
    long m_firstTick = 0;
    long m_lastTick = 0;
    short m_leftMargin = 40;
    short m_visibleWidth = 0;
    short m_zoom = 240;
    bool m_timeAxis = false;
    bool m_laidOut = false; // RecalcLayout has run on the shown window
};
