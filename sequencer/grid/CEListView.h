#pragma once
// The event list pane of an edit window: one row per event of the current track, in event
// order, with the event's time, position, channel, kind and three values. Cells are edited in
// place (typed or chosen from a list), values stepped with the keypad + and - keys, events
// inserted, deleted, selected, sounded and played from; every change is one undo step. The list
// follows the song: it scrolls with playback, and moves the other panes of its edit window to
// the focus event and highlights the focus note in the score and the piano roll.
//
// Rows are computed only for the rows on screen, so a track of any length draws at once.
//
// GUI thread.

#include "edits/EventListEdit.h"
#include "grid/CGridEditors.h"
#include "grid/CGridView.h"

#include "editwindow/EditPane.h"

#include <optional>

class COstraDoc;
namespace event_list {
struct EventRow;
}

class CEListView : public CGridView, public EventListPane {
public:
    explicit CEListView(QWidget* parent);
    ~CEListView() override;

    QWidget* Widget() override { return this; }
    void Repaint() override;
    void OnInitialUpdate() override;
    void OnUpdate(platform::View* sender, LPARAM hint, void* hintObject) override;
    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override;
    void SetPlayCursor(long tick) override;
    void ScrollToTick(long tick) override;
    void ResetVerticalScroll() override;

    // The document's event-list track becomes the shown one; erase repaints the whole view.
    void ResetRows(int track, BOOL erase);
    // ch: a typed character, or -1 for Enter or a double click (byDoubleClick: the lists).
    void BeginEdit(int ch, bool byDoubleClick = false);
    int CommitText(const QString& text) override;
    int CommitChoice(int index) override;

    // The focus event and its track, for the paste position.
    long CurrentEvent() const { return GetFocusRow(); }
    int CurrentTrack() const { return m_currentTrack; }
    // The tick of the focus event.
    PasteProposal PasteStart() override;

    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void OnKeyUp(int key, Qt::KeyboardModifiers modifiers) override;
    void OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers) override;
    void OnLButtonDblClk(QPoint point, Qt::KeyboardModifiers modifiers) override;
    void OnVScroll(int code, int position) override;

protected:
    void OnDraw(QPainter& dc) override;

private:
    COstraDoc* Document() const;
    BYTE TrackNumber() const { return BYTE(m_currentTrack); }
    long EventCount() const;
    bool IsEvent(long row) const { return row >= 0 && row < EventCount(); }
    bool IsPlaying() const;
    event_list::EventListEditor Editor() const;
    void SetUpColumns();
    void SaveGeometry() const;
    void UpdateScrollRange();
    void DrawRow(QPainter& dc, int row, int previewColumn, long previewDelta);
    // Tells every view but this one (all with self) of a change with hint.
    void Tell(LPARAM hint, bool self);
    void AfterChange(std::optional<DWORD> row);
    int OnGridNotify(int code, LPARAM a, LPARAM b);
    void SelectRows(long first, long last, bool clearOthers);
    void OnFromThruCommand(UINT id);
    void PageAndHighlight();
    bool OnEditKey(int key, Qt::KeyboardModifiers modifiers);
    void StartSounding();
    void StopSounding();
    QString PreviewText(int column, long delta) const;
    void BeginValueEdit(const tagEVENT& e, const event_list::EventRow& texts, int ch,
                        bool byDoubleClick);
    void ShowSlotList(const tagEVENT& e);
    void EditCell(int ch, const QString& current, Qt::Alignment align, int width = 0);

    CMusic* m_song = nullptr;
    long m_highlighted = -1;
    long m_stepAccumulator = 0;
    bool m_stepping = false;
    bool m_sounding = false;
    DWORD m_soundedMessage = 0;
};

// Installs the event list pane's maker.
void InstallEventListPane();
