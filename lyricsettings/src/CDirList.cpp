/*
 * Keeps one media kind's folders in memory and turns them into numbered list files with matching
 * keys in the configuration file. Loading only appends, so a second load without Clear() doubles
 * the entries. Writing first removes what the old count covers, then numbers the new lists without
 * gaps and stores their count last.
 */
#include "CDirList.h"

#include "media/MediaListFile.h"

#include "platform/Profile.h"

#include <array>
#include <span>
#include <system_error>

namespace {

// The patterns the settings write a kind's lists with, in their order.
constexpr std::array<const char*, 4> kPicturePatterns = {"*.bmp", "*.gif", "*.pcx", "*.jpg"};
// "*.mpg" stands here and in the MPEG patterns, so such a file is listed under either kind if its
// folder is in both.
constexpr std::array<const char*, 3> kAviPatterns = {"*.avi", "*.flc", "*.mpg"};
constexpr std::array<const char*, 2> kMpegPatterns = {"*.dat", "*.mpg"};

std::span<const char* const> PatternsOf(int kind) {
    switch (kind) {
    case MEDIA_PICTURES:
        return kPicturePatterns;
    case MEDIA_AVI:
        return kAviPatterns;
    default:
        return kMpegPatterns;
    }
}

std::string Key(const char* name, int number) {
    return name + std::to_string(number);
}

} // namespace

CDirList::CDirList(int kind, std::filesystem::path configPath)
    : m_kind(kind), m_configPath(std::move(configPath)) {}

void CDirList::LoadFolders() {
    for (auto& [n, folder] : MediaListFile::ReadFolderKeys(m_configPath, m_kind)) {
        if (!folder.empty() && folder.front() != '@')
            Append(std::move(folder));
    }
}

bool CDirList::WriteLists() const {
    const char* section = MediaListFile::Section(m_kind);
    platform::ProfileWriteBatch batch(m_configPath);
    const int oldCount = platform::GetPrivateProfileIntInRange(
        section, "Count", 0, 0, MediaListFile::kMaxFolders, m_configPath);
    // The old entries go first because the new ones reuse their numbers. If three folders shrink
    // to two, File3 and Dir3 would otherwise remain.
    for (int n = 1; n <= oldCount; ++n) {
        // A list file that is already missing must not stop the clean-up of the others.
        std::error_code ignored;
        std::filesystem::remove(m_configPath.parent_path() / MediaListFile::FileName(m_kind, n),
                                ignored);
        platform::WritePrivateProfileString(section, Key("File", n).c_str(), nullptr, m_configPath);
        platform::WritePrivateProfileString(section, Key("Dir", n).c_str(), nullptr, m_configPath);
    }
    int written = 0;
    for (const std::string& folder : m_folders) {
        // If the second of three folders fails, the third becomes number 2, Count is 2 and the
        // result is false.
        if (WriteListFile(folder, written + 1))
            ++written;
    }
    platform::WritePrivateProfileInt(section, "Count", written, m_configPath);
    return written == int(m_folders.size());
}

bool CDirList::WriteListFile(const std::string& folder, int number) const {
    std::vector<std::string> names;
    // The names are grouped by pattern, in the order of the pattern table.
    for (const char* pattern : PatternsOf(m_kind)) {
        for (std::string& name : ListMatchingFiles(NativePath(folder), pattern))
            names.push_back(std::move(name));
    }
    const std::string file = MediaListFile::FileName(m_kind, number);
    // The file is written before its keys, so that no key names a list that could not be written.
    if (!MediaListFile::Write(m_configPath.parent_path() / file, m_kind, names))
        return false;
    const char* section = MediaListFile::Section(m_kind);
    platform::WritePrivateProfileString(section, Key("Dir", number).c_str(), folder.c_str(),
                                        m_configPath);
    platform::WritePrivateProfileString(section, Key("File", number).c_str(), file.c_str(),
                                        m_configPath);
    return true;
}
