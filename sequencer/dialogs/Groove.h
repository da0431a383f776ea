#pragma once
// A groove: a pattern of note onsets, lengths and velocities that repeats every `length` ticks
// from tick 0 of the song; and its file (default extension "grv").
//
// File layout (little-endian; a chunk's size counts its tag and body): the magic
// "VELOTTA GROOVE DATA"; a header chunk (size 9, "GHDR", version 100 with 100..199 read, a
// 1-byte count of extension bytes, the file's timebase); a data chunk ("DATA", a 2-byte 1, a
// 1-byte extension count, the groove length, a 2-byte extension count, the entry count and the
// 11-byte entries: offset, length, velocity and a 2-byte extension count).

#include <records/WinTypes.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class CMusic;

struct GrooveEntry {
    std::int32_t offset = 0; // onset in ticks from the groove's start
    std::int32_t length = 0; // note length in ticks
    BYTE velocity = 0;
};

struct Groove {
    long length = 0;                  // ticks; the pattern repeats every length ticks
    std::vector<GrooveEntry> entries; // sorted by offset

    bool IsEmpty() const { return entries.empty(); }
    // The index of the entry whose onset is nearest p (0 <= p < length), found by a binary
    // search; a tie goes to where the search stopped. -1 for an empty groove.
    int Nearest(long p) const;
};

// The groove of the notes of a song (the clipboard song): its length is Thru - From + 1, one
// entry per note-on of every track at its distance from From.
Groove GrooveFromSong(CMusic* song);

// The file's bytes for a groove stored at `timebase` ticks per quarter note.
std::string SerializeGroove(const Groove& groove, WORD timebase);
// Reads a groove file's bytes into `out`, scaled to songTimebase; entries are sorted and
// velocities held to 0..127. False (and `out` untouched) for anything that is not a whole
// groove file.
bool ParseGroove(std::string_view bytes, WORD songTimebase, Groove& out);

bool ReadGrooveFile(const std::filesystem::path& path, WORD songTimebase, Groove& out);
// Replaces the file whole; a failed write leaves the old file as it was.
bool WriteGrooveFile(const std::filesystem::path& path, const Groove& groove, WORD timebase);
