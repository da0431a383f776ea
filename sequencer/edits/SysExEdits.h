#pragma once
// The system-exclusive view's edits of the song's bank of entries: an entry's fields applied
// (the entry made when its slot was free), entries deleted, an entry replaced by received or
// loaded bytes. Each is one undo step with the caller's label.
//
// GUI thread; safe while the song plays.

#include <records/WinTypes.h>

#include <optional>
#include <string>
#include <vector>

class CMusic;

// The fields of an entry as the view's controls hold them; bytes and port only when given.
struct SysExEntryFields {
    std::string name;
    bool autoSend = false;
    std::optional<std::vector<BYTE>> bytes;
    std::optional<WORD> port;
};

// Writes the fields into entry `entry`, making it first when its slot is free. False when the
// entry could not be made or recorded (nothing changed).
bool ApplySysExEntry(CMusic* song, WORD entry, const SysExEntryFields& fields, DWORD label);

// Deletes the used ones of the entries, all or none. False when none was used or one could not
// be recorded (nothing changed).
bool DeleteSysExEntries(CMusic* song, const std::vector<WORD>& entries, DWORD label);

// Replaces entry `entry` (deleted first when used) by a new one holding bytes. False when it
// could not be made; a deleted old entry then stays deleted, undoably.
bool ReplaceSysExEntry(CMusic* song, WORD entry, const std::vector<BYTE>& bytes, DWORD label);
