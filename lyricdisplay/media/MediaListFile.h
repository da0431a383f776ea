#pragma once
// The media list files of the lyric display ("iList001.dat", "aList001.dat", "mList001.dat"):
// a 23-byte magic naming the kind, a 32-bit entry count, then per entry a 32-bit length and the
// file name's bytes (no folder, no terminating zero), all integers little-endian. The display
// and its settings library both read and write them through this one place, together with the
// folder scans that fill them.
//
// Plain C++ without Qt; safe to call from any thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The media kinds: pictures, AVI/FLC clips, MPEG clips.
enum MediaKind : int { MEDIA_PICTURES = 0, MEDIA_AVI = 1, MEDIA_MPEG = 2 };
inline constexpr int kMediaKinds = 3;

struct MediaListFile {
    static constexpr std::size_t kMagicBytes = 23;
    static constexpr std::size_t kCountOffset = 23;
    static constexpr std::size_t kHeaderBytes = 27;
    // A name longer than this is no file name: the reader stops there.
    static constexpr std::uint32_t kMaxNameBytes = 4096;
    // Folders of one kind: their list files are numbered with three digits.
    static constexpr int kMaxFolders = 999;

    // What a read gave: the entries read, the count the file declares, and whether all of them
    // were there. A short file keeps exactly the entries read.
    struct Contents {
        std::vector<std::string> names;
        std::uint32_t declaredCount = 0;
        bool complete = false;
    };

    // "ZENT IMAGE LIST TYPE1" (pictures), "...TYPE2" (AVI/FLC) or "...TYPE3" (MPEG), then 0x1A
    // and 0x00: 23 bytes.
    static std::string_view Magic(int kind);
    // The profile section of a kind: "Image", "Avi/Flc", "Mpeg".
    static const char* Section(int kind);
    // The patterns the display scans a kind's folders with, in their order.
    static std::span<const char* const> Patterns(int kind);
    // "iList%03d.dat", "aList%03d.dat" or "mList%03d.dat" with the list's number (from 1).
    static std::string FileName(int kind, int number);

    // The folders that the settings file config names for a kind: its keys "Dir<n>" for n from
    // 1 to the section's Count (at most kMaxFolders), by n, with their values. Only the keys
    // that are there are looked at, whatever Count says.
    static std::vector<std::pair<int, std::string>>
    ReadFolderKeys(const std::filesystem::path& config, int kind);

    // The bytes of a list file holding names.
    static std::string Encode(int kind, std::span<const std::string> names);
    // Reads the bytes of a list file; false when the magic is not the kind's (contents empty).
    static bool Decode(std::string_view bytes, int kind, Contents& contents);

    // Reads a list file; false when it cannot be opened or is not of the kind.
    static bool Read(const std::filesystem::path& file, int kind, Contents& contents);
    // Writes a list file anew; a failed write leaves the old file as it was.
    static bool Write(const std::filesystem::path& file, int kind,
                      std::span<const std::string> names);
};

// True when a file name matches a pattern of the form "*.ext" or "name.ext" ('*' and '?' as
// wildcards), without regard to ASCII case, as the folder search of the lists does.
bool MatchesPattern(std::string_view name, std::string_view pattern);
// The names of the regular files of folder that match pattern, sorted by name; empty when the
// folder cannot be read.
std::vector<std::string> ListMatchingFiles(const std::filesystem::path& folder,
                                           std::string_view pattern);
// The names of every pattern of the kind, pattern by pattern in the kind's order.
std::vector<std::string> ListMediaFiles(const std::filesystem::path& folder, int kind);
// The number of entries that ListMatchingFiles gives.
int CountFiles(const std::filesystem::path& folder, std::string_view pattern);
// True when something exists at path; an empty path does not exist.
bool FileExists(const std::filesystem::path& path);
// True when folder lies on a network or optical file system, whose folders are never scanned.
bool IsSlowDrive(const std::filesystem::path& folder);
// folder joined with a name that a song or a message supplies ("\\" or "/" between its parts),
// when the result stays inside folder: no "..", no root, no drive letter, no empty name, and
// at most maxPath characters. False (and path unchanged) otherwise.
bool JoinInsideFolder(std::string_view folder, std::string_view name, std::string& path,
                      std::size_t maxPath = 4095);
// A folder or file as settings and messages write it ("\" or "/" between names) in this
// system's form.
std::filesystem::path NativePath(std::string_view text);
