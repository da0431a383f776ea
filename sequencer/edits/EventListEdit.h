#pragma once
// The changes the event list makes to one event of a track: a typed value or a choice from a
// list committed to a cell, a value stepped by the keypad + and - keys, a new kind. Each change
// is one undo step in a SongEditScope, packed before the song changes; a value that does not
// parse or lies out of range is refused and changes nothing.
//
// GUI thread; safe while the song plays.

#include "edits/SongEditScope.h"
#include "grid/EventListRows.h"

#include "records/WinTypes.h"

#include <optional>
#include <string_view>
#include <vector>

class CMusic;
class CMusicBackupData;
class CTrack;

namespace event_list {

// Undo labels of the list's changes.
inline constexpr DWORD LABEL_INSERT = 3;
inline constexpr DWORD LABEL_CHANGE = 4;
inline constexpr DWORD LABEL_DELETE = 5;

// The kinds of the kind list, in its order.
enum Kind {
    KIND_NOTE,
    KIND_KEY_AFTERTOUCH,
    KIND_CONTROL,
    KIND_INSTRUMENT,
    KIND_CHANNEL_AFTERTOUCH,
    KIND_PITCH_WHEEL,
    KIND_SYSTEM_EXCLUSIVE,
    KIND_MCI_COMMAND,
    KIND_WAVE,
    KIND_LYRIC,
    KIND_LINE_BREAK,
    KIND_NEXT_LINE,
    KIND_IMAGE,
    KIND_SINGER,
    KIND_TEXT,
    KIND_TEXT_MID_LYRIC,
    KIND_COUNT
};

// The decimal fields of a typed value, split at ":", "," and blanks (runs count as one);
// nothing when a field is not a number.
std::optional<std::vector<long>> ParseFields(std::string_view text);

class EventListEditor {
public:
    EventListEditor(CMusic& song, BYTE track);

    // Each answers the row where the event stands after the change, or nothing when refused.
    std::optional<DWORD> CommitText(DWORD row, int column, std::string_view text);
    std::optional<DWORD> CommitChoice(DWORD row, int column, int index);
    std::optional<DWORD> StepValue(DWORD row, int column, long delta);
    // The amount one key press steps the cell by; up tells the direction (a beat step depends
    // on it).
    long StepSize(DWORD row, int column, bool ctrl, bool up) const;

    // A copy of the event inserted before it: the index of the copy (the event itself is then
    // one row further down), or nothing.
    std::optional<DWORD> InsertCopy(DWORD row);
    bool Delete(DWORD row);

    // Whether the cell takes an edit at all (a channel for channel messages only, ...).
    bool IsEditable(DWORD row, int column) const;

private:
    // The scope of the change a public member makes; members it calls join it.
    class OpenEdit;

    const tagEVENT* Event(DWORD row) const;
    // The undo record of a change of the event, kept in the change's step; false when it could
    // not be made.
    bool BackupChange(DWORD row);
    void Keep(CMusicBackupData* record);
    std::optional<DWORD> MoveTo(DWORD row, long tick);
    std::optional<DWORD> CommitValue1(DWORD row, std::string_view text);
    std::optional<DWORD> CommitLength(DWORD row, const std::vector<long>& fields);
    std::optional<DWORD> ChangeKind(DWORD row, int kind);
    // The event that `old` becomes as an event of the kind, its text or syllable added to the
    // track; lyric tells whether the new event is of the lyric family. None when the syllable
    // cannot be added.
    std::optional<tagEVENT> EventOfKind(const tagEVENT& old, int kind, bool* lyric);
    void SetPitchWheel(DWORD row, long value);
    // The lyric text, the ends and the song's length after a change of the track's lyric.
    void FinishLyric();

    CMusic& m_song;
    BYTE m_track;
    CTrack* m_trackObject;
    std::optional<SongEditScope> m_edit;
};

} // namespace event_list
