#pragma once
// The note editors' edits of single notes and of a track's selected notes: notes inserted, a
// note changed (key, velocity, channel, length, place), a note moved onto another track, notes
// deleted, a note lifted out for a drag and dropped again, and the selection moved or copied.
// Each edit is one undo step; the caller tells the views.
//
// GUI thread; safe while the song plays.

#include <records/WinTypes.h>
#include <records/tagEVENT.h>

#include <optional>
#include <vector>

class CMusic;
class CTrack;

// A note-on message of channel 0..15.
DWORD NoteMessage(int channel, int key, int velocity);

// A note to insert: its tick, length, note-on message and flags.
struct NewNote {
    long tick = 0;
    long length = 0;
    DWORD message = 0;
    BYTE flags = 0;
};

// Inserts the notes into track `track` in order as one step: the first record labelled `label`,
// each further one `furtherLabel`, newest first so that undo takes them back in reverse. Stops at
// the first note that cannot be inserted. Returns how many were inserted.
int InsertNotes(CMusic* song, int track, const std::vector<NewNote>& notes, DWORD label,
                DWORD furtherLabel);

// What ChangeNote changes: each field that holds a value, in this order.
struct NoteChange {
    std::optional<BYTE> velocity; // the second data byte alone
    std::optional<DWORD> message; // msg, with msg0 set to message0
    WORD message0 = 0;
    std::optional<long> length;
    std::optional<long> tick; // the note moves in the track's order
};

// Changes note `index` of track `track` as one step labelled `label`. Returns the note's index
// afterwards; nullopt when there is no such event or nothing could be recorded (nothing changed).
std::optional<DWORD> ChangeNote(CMusic* song, int track, DWORD index, const NoteChange& change,
                                DWORD label);

// Moves note `index` of track `track` onto track `toTrack` at tick with message, keeping its
// length and flags: its deletion and insertion are one step, both labelled `label`. False when
// there is no such note or nothing could be recorded.
bool MoveNoteToTrack(CMusic* song, int track, DWORD index, int toTrack, long tick, DWORD message,
                     DWORD label);

// Deletes event `index` of track `track` as one step labelled `label`; false when there is none.
bool DeleteNote(CMusic* song, int track, DWORD index, DWORD label);

// Deletes the selected events of track `only`, or of every track when `only` is negative: one
// record per track, labelled `label`, in one step, then brings the song's end up to date. False
// when no track had a selected event.
bool DeleteSelectedNotes(CMusic* song, int only, DWORD label);

// A drag takes note `index` out of track `track` without an undo step and answers it as it was;
// nullopt when there is no such event. The song's modified mark is kept with the note.
struct LiftedNote {
    tagEVENT note{};
    DWORD index = 0;
    bool songWasModified = false;
};
std::optional<LiftedNote> LiftNote(CMusic* song, int track, DWORD index);
// Puts a lifted note back where it was, as it was, with the song's modified mark of before.
void PutBackNote(CMusic* song, int track, const LiftedNote& lifted);
// Drops a lifted note at tick with message as one step labelled `label` that changes the note
// from its place before the lift. False when it could not be inserted (the note stays out).
bool DropLiftedNote(CMusic* song, int track, const LiftedNote& lifted, long tick, DWORD message,
                    DWORD label);
// Leaves a lifted note deleted as one step labelled `label`.
void KeepLiftedNoteDeleted(CMusic* song, int track, const LiftedNote& lifted, DWORD label);

// Moves (or copies) the selected notes of track by dTick and dKey: the whole track is recorded
// first (label 7 for a move, 6 for a copy). Keys stay within 0..127 and ticks at 0 or later; a
// copy leaves the originals unselected and the copies selected. False when nothing could be
// recorded (and nothing changed).
bool ShiftSelectedNotes(CMusic* song, CTrack* track, bool copy, long dTick, int dKey);
