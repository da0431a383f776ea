/*
 * Encodes and decodes the list files, reads the folder keys of the settings and scans folders for
 * names that fit a kind's patterns. A kind number selects magic, section, patterns and file
 * letter, in each case through KindIndex. Names to be saved go through Encode into an atomic
 * write; Read loads the whole file and hands it to Decode, which keeps what a short file still
 * holds. The functions share only constant tables, and a failed scan or read comes back as an
 * empty or partial result or as false.
 */
#include "media/MediaListFile.h"

#include "platform/AtomicFile.h"
#include "platform/Profile.h"

#include <sys/statfs.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// The lengths are given because each magic ends in a zero byte, at which a plain C string would
// stop: 21 characters, 0x1A and 0 make 23. Decode compares all of them.
constexpr std::array<std::string_view, kMediaKinds> kMagics = {
    std::string_view("ZENT IMAGE LIST TYPE1\x1A\0", 23),
    std::string_view("ZENT IMAGE LIST TYPE2\x1A\0", 23),
    std::string_view("ZENT IMAGE LIST TYPE3\x1A\0", 23),
};
constexpr std::array<const char*, kMediaKinds> kSections = {"Image", "Avi/Flc", "Mpeg"};
constexpr std::array<const char*, 4> kPicturePatterns = {"*.bmp", "*.jpg", "*.pcx", "*.gif"};
constexpr std::array<const char*, 3> kAviPatterns = {"*.avi", "*.flc", "*.mpg"};
constexpr std::array<const char*, 2> kMpegPatterns = {"*.dat", "*.mpg"};
constexpr std::array<char, kMediaKinds> kFileLetters = {'i', 'a', 'm'};

// A kind outside 0 to 2 is treated as pictures, so the table lookups stay in bounds.
int KindIndex(int kind) {
    return kind >= 0 && kind < kMediaKinds ? kind : MEDIA_PICTURES;
}

void PutUint32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((value >> shift) & 0xFF));
}

// Starts at the highest byte, so the bytes 2C 01 00 00 give 0x12C = 300. The caller must make sure
// that four bytes are there from at on.
std::uint32_t GetUint32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Network and optical file systems by their statfs magic.
constexpr std::array<unsigned long, 12> kSlowFileSystems = {
    0x6969,     // NFS
    0x517B,     // SMB
    0xFF534D42, // CIFS
    0xFE534D42, // SMB2
    0x564C,     // NCP
    0x5346414F, // AFS
    0x6B414653, // kAFS
    0x00C36400, // Ceph
    0x73757245, // Coda
    0x01021997, // 9P
    0x9660,     // ISO 9660
    0x15013346, // UDF
};

} // namespace

std::string_view MediaListFile::Magic(int kind) {
    return kMagics[std::size_t(KindIndex(kind))];
}

const char* MediaListFile::Section(int kind) {
    return kSections[std::size_t(KindIndex(kind))];
}

std::span<const char* const> MediaListFile::Patterns(int kind) {
    switch (KindIndex(kind)) {
    case MEDIA_AVI:
        return kAviPatterns;
    case MEDIA_MPEG:
        return kMpegPatterns;
    default:
        return kPicturePatterns;
    }
}

std::string MediaListFile::FileName(int kind, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "%cList%03d.dat", kFileLetters[std::size_t(KindIndex(kind))],
                  number);
    return name;
}

std::vector<std::pair<int, std::string>>
MediaListFile::ReadFolderKeys(const std::filesystem::path& config, int kind) {
    const char* section = Section(kind);
    const int count =
        platform::GetPrivateProfileIntInRange(section, "Count", 0, 0, kMaxFolders, config);
    std::vector<std::pair<int, std::string>> folders;
    for (auto& [key, value] : platform::GetPrivateProfileSection(section, config)) {
        // "Dir%d": the stem in any case, then a number without leading zeros.
        if (key.size() < 4 || key.size() > 6 || LowerAscii(key[0]) != 'd' ||
            LowerAscii(key[1]) != 'i' || LowerAscii(key[2]) != 'r' || key[3] == '0' ||
            key.find_first_not_of("0123456789", 3) != std::string::npos)
            continue;
        // At most three digits are left here, so stoi neither throws nor overflows, and the first
        // is not 0, so n is at least 1. With Count 12, "Dir12" is kept and "Dir13" dropped.
        const int n = std::stoi(key.substr(3));
        if (n <= count)
            folders.emplace_back(n, std::move(value));
    }
    // Sorts by number, not by key text, so "Dir2" comes before "Dir10". Gaps stay: each number
    // travels with its folder because it also names the list file.
    std::sort(folders.begin(), folders.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return folders;
}

// The single name "a.bmp" gives 23 + 4 + 4 + 5 = 36 bytes.
std::string MediaListFile::Encode(int kind, std::span<const std::string> names) {
    std::string bytes(Magic(kind));
    PutUint32(bytes, std::uint32_t(names.size()));
    for (const std::string& name : names) {
        PutUint32(bytes, std::uint32_t(name.size()));
        bytes += name;
    }
    return bytes;
}

bool MediaListFile::Decode(std::string_view bytes, int kind, Contents& contents) {
    contents = {};
    if (bytes.size() < kMagicBytes || bytes.substr(0, kMagicBytes) != Magic(kind))
        return false;
    if (bytes.size() < kHeaderBytes)
        return true; // the count itself is cut off: no entries
    contents.declaredCount = GetUint32(bytes, kCountOffset);
    std::size_t at = kHeaderBytes;
    // The position at never passes the end, so bytes.size() - at cannot wrap. The declared count
    // only ends the loop and reserves nothing, so a huge count costs no more than the bytes
    // present. An early return leaves complete false and keeps the names read so far.
    while (contents.names.size() < contents.declaredCount) {
        if (bytes.size() - at < 4)
            return true;
        const std::uint32_t length = GetUint32(bytes, at);
        if (length > kMaxNameBytes || bytes.size() - at - 4 < length)
            return true;
        contents.names.emplace_back(bytes.substr(at + 4, length));
        at += 4 + length;
    }
    contents.complete = true;
    return true;
}

bool MediaListFile::Read(const std::filesystem::path& file, int kind, Contents& contents) {
    contents = {};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, kind, contents);
}

bool MediaListFile::Write(const std::filesystem::path& file, int kind,
                          std::span<const std::string> names) {
    return platform::WriteFileAtomically(file, Encode(kind, names), platform::LinkRule::OwnLinks);
}

// On a mismatch the last '*' takes one more character and matching resumes behind it. With
// "a.b.bmp" and "*.bmp" the '*' first takes nothing, then "a", where ".b" fits but '.' against 'm'
// fails, and in the end "a.b", which leaves ".bmp". Going back to an earlier '*' is not needed,
// since the last one can take up whatever the earlier one would.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // Wildcard match with one point of return for the last '*'.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') { // a wildcard even where the name has '*'
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++n;
            ++p;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which also match nothing, may remain in the pattern.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> ListMatchingFiles(const std::filesystem::path& folder,
                                           std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // An error while stepping ends the loop, and the names found until then are still returned.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        // Has its own error code, so that an entry whose type cannot be read is skipped without
        // ending the scan.
        std::error_code kindError;
        if (!it->is_regular_file(kindError))
            continue;
        std::string name = it->path().filename().string();
        if (MatchesPattern(name, pattern))
            names.push_back(std::move(name));
    }
    // Directory order is unspecified; sorting makes the result repeatable. The comparison is by
    // bytes, so "B.bmp" comes before "a.bmp".
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ListMediaFiles(const std::filesystem::path& folder, int kind) {
    std::vector<std::string> names;
    // The patterns of one kind have different extensions, so no file is listed twice. An .mpg file
    // fits both the AVI and the MPEG kind.
    for (const char* pattern : MediaListFile::Patterns(kind)) {
        std::vector<std::string> matches = ListMatchingFiles(folder, pattern);
        names.insert(names.end(), std::make_move_iterator(matches.begin()),
                     std::make_move_iterator(matches.end()));
    }
    return names;
}

int CountFiles(const std::filesystem::path& folder, std::string_view pattern) {
    return int(ListMatchingFiles(folder, pattern).size());
}

bool FileExists(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

bool IsSlowDrive(const std::filesystem::path& folder) {
    struct statfs info {};
    if (folder.empty() || statfs(folder.c_str(), &info) != 0)
        return false;
    // Where f_type is a signed 32-bit field, widening it would set the upper bits; the mask
    // removes them so that 0xFF534D42 still compares equal.
    const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFUL;
    return std::find(kSlowFileSystems.begin(), kSlowFileSystems.end(), type) !=
           kSlowFileSystems.end();
}

std::filesystem::path NativePath(std::string_view text) {
    std::string native(text);
    std::replace(native.begin(), native.end(), '\\', '/');
    return std::filesystem::path(native);
}

// Rebuilds the name part by part. Empty parts and "." drop out, so "a//./b" in "/m" gives
// "/m/a/b"; ".." is refused even in "a/../b", and so is a part with ':' anywhere in it.
bool JoinInsideFolder(std::string_view folder, std::string_view name, std::string& path,
                      std::size_t maxPath) {
    std::string joined = NativePath(folder).string();
    if (joined.empty())
        return false;
    // The folder "/" becomes empty here, and the first part brings its slash back: "a.bmp" gives
    // "/a.bmp".
    while (!joined.empty() && joined.back() == '/')
        joined.pop_back();
    bool any = false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        const std::string_view part = name.substr(start, end - start);
        // After the last part this is one past the length, which ends the loop. An empty name
        // yields one empty part, so any stays false.
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == ".." || part.find(':') != part.npos)
            return false;
        joined += '/';
        joined += part;
        any = true;
    }
    if (!any || joined.size() > maxPath)
        return false;
    path = std::move(joined);
    return true;
}
