#pragma once
// Key names and event kinds of the sequencer's views: a MIDI key number to its name (octaves
// counted from 0, so key 60 is "C5"), a typed name back to a key number, and the position of an
// event's kind in the event list's kind list.

#include <records/WinTypes.h>

// Writes the name of key (flat names for the black keys but F# and G#) and its octave into
// buffer, which holds at least 5 bytes: 0 gives "C0", 61 "Db5", 127 "G10".
void NoteNumberToName(BYTE key, char* buffer);

// The names of keys 0 to 127 in 5-byte slots (zero-terminated), the label table the range bars
// of keys show; it lives as long as the program.
const char* NoteLabelTable();

// The key of a name such as "E4", "c#5" or "Gb3", the name compared without regard to case; a
// missing or unreadable octave counts as 0. 0xFF when no name matches, the octave lies outside
// 0..10 or the key would lie above 127.
BYTE NoteNameToNumber(const char* text);

// The index of an event's kind in the event list's kind list; 0 ("Note") for notes and for
// every kind the list does not name.
int GetEventKindIndex(BYTE type, BYTE status);
