/*
 * Keeps the names of the media files per configured folder and picks from them at random.
 * ReadFolders takes the folders from the config file and their names from stored list files, and
 * writes a list anew when its length no longer matches the folder; RebuildAll does so for every
 * folder. PickFromList draws from these lists, while PickFromFolder ignores them and searches the
 * explicit folder at each call. File work on the lists is done on local copies, and the mutex
 * guards the shared members when they are exchanged or read.
 */
#include "media/CMediaList.h"

#include "platform/Clock.h"
#include "platform/Profile.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

std::string Key(const char* stem, int number) {
    return stem + std::to_string(number);
}

// An index in [0, count) from a value in [0, 1).
std::size_t ScaledIndex(double unit, std::size_t count) {
    // count must be at least 1, since count - 1 would wrap at 0. A value of 0.5 with 7 entries
    // gives 3; the limit catches a product that rounds up to count.
    const auto index = std::size_t(unit * double(count));
    return std::min(index, count - 1);
}

} // namespace

CMediaList::CMediaList(int kind, std::filesystem::path configPath, platform::Clock& clock)
    : m_kind(kind), m_configPath(std::move(configPath)), m_clock(clock),
      m_random(RandomUnit::SeedFromClock(clock.NowMs())) {}

bool CMediaList::ReadFolders(ListProgress* progress) {
    const char* section = MediaListFile::Section(m_kind);
    std::vector<Folder> folders;
    int total = 0;
    for (auto& [n, dir] : MediaListFile::ReadFolderKeys(m_configPath, m_kind)) {
        if (dir.empty() || dir[0] == '@' || dir.size() > kMaxPath)
            continue;
        // The folder keeps its number from the config file, because skipped entries leave gaps and
        // the number names the key of its list file.
        Folder folder{std::move(dir), n, {}};
        ReadListFile(folder, progress);
        const std::filesystem::path native = NativePath(folder.path);
        std::error_code error;
        // For a folder that is missing or on a slow drive the stored list is used as it stands,
        // without counting files.
        if (std::filesystem::is_directory(native, error) && !IsSlowDrive(native)) {
            int matches = 0;
            for (const char* pattern : MediaListFile::Patterns(m_kind))
                matches += CountFiles(native, pattern);
            // Compares the numbers, not the names: 13 matching files against 12 entries cause a
            // rebuild.
            if (std::size_t(matches) != folder.entries.size() && BuildListFile(folder, progress))
                ReadListFile(folder, progress);
        }
        total += int(folder.entries.size());
        folders.push_back(std::move(folder));
    }
    {
        std::lock_guard lock(m_mutex);
        m_folders.insert(m_folders.end(), std::make_move_iterator(folders.begin()),
                         std::make_move_iterator(folders.end()));
        m_total = total;
    }
    // True asks the caller for RebuildAll, which removes the key when it is done.
    return platform::GetPrivateProfileInt(section, "Build", 0, m_configPath) == 1;
}

void CMediaList::RebuildAll(ListProgress* progress) {
    // Needed because ReadFolders appends to m_folders; without it each folder would appear twice.
    Clear();
    ReadFolders(progress);
    std::vector<Folder> folders = Folders();
    for (Folder& folder : folders) {
        if (progress)
            progress->ShowFolder(folder.path);
        // If the list cannot be written, the folder keeps the entries ReadFolders found.
        if (BuildListFile(folder, progress))
            ReadListFile(folder, progress);
    }
    {
        std::lock_guard lock(m_mutex);
        m_folders = std::move(folders);
        m_total =
            std::accumulate(m_folders.begin(), m_folders.end(), 0,
                            [](int sum, const Folder& f) { return sum + int(f.entries.size()); });
    }
    platform::WritePrivateProfileString(MediaListFile::Section(m_kind), "Build", nullptr,
                                        m_configPath);
}

void CMediaList::Clear() {
    std::lock_guard lock(m_mutex);
    m_folders.clear();
}

int CMediaList::Total() const {
    std::lock_guard lock(m_mutex);
    return m_total;
}

std::vector<CMediaList::Folder> CMediaList::Folders() const {
    std::lock_guard lock(m_mutex);
    return m_folders;
}

std::filesystem::path CMediaList::ListFilePath(int number) const {
    char name[kMaxListName + 1];
    platform::GetPrivateProfileString(MediaListFile::Section(m_kind), Key("File", number).c_str(),
                                      "@", name, sizeof name, m_configPath);
    const std::string_view text(name);
    // The value must be a plain file name, so that the list lies directly in the config file's
    // folder. An empty result means that there is no list file.
    if (text.empty() || text[0] == '@' || text.find_first_of("/\\") != text.npos || text == "." ||
        text == "..")
        return {};
    return m_configPath.parent_path() / std::string(text);
}

bool CMediaList::ReadListFile(Folder& folder, ListProgress* progress) {
    folder.entries.clear();
    const std::filesystem::path file = ListFilePath(folder.number);
    MediaListFile::Contents contents;
    if (file.empty() || !MediaListFile::Read(file, m_kind, contents))
        return false;
    if (progress && !contents.names.empty()) {
        progress->SetRange(int(contents.names.size()));
        for (std::size_t i = 0; i < contents.names.size(); ++i) {
            progress->ShowName(contents.names[i]);
            progress->SetPos(int(i + 1));
        }
    }
    // The names are kept even if the file was incomplete; the return value alone tells of that.
    folder.entries = std::move(contents.names);
    return contents.complete;
}

bool CMediaList::BuildListFile(const Folder& folder, ListProgress* progress) {
    const char* section = MediaListFile::Section(m_kind);
    const std::string name = MediaListFile::FileName(m_kind, folder.number);
    // Writes the key first, because ReadListFile finds the file through it. The folder's entries
    // are not changed here, so the caller has to read the list back.
    if (!platform::WritePrivateProfileString(section, Key("File", folder.number).c_str(),
                                             name.c_str(), m_configPath))
        return false;
    const std::vector<std::string> names = ListMediaFiles(NativePath(folder.path), m_kind);
    if (progress) {
        progress->SetRange(int(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i) {
            progress->SetPos(int(i));
            progress->ShowName(names[i]);
        }
    }
    return MediaListFile::Write(m_configPath.parent_path() / name, m_kind, names);
}

std::string CMediaList::JoinPath(const std::string& folder, const std::string& name) {
    std::string path = NativePath(folder).string();
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

bool CMediaList::PickFromList(std::string& path) {
    std::lock_guard lock(m_mutex);
    const std::size_t total =
        std::accumulate(m_folders.begin(), m_folders.end(), std::size_t(0),
                        [](std::size_t sum, const Folder& f) { return sum + f.entries.size(); });
    if (total == 0)
        return false;
    // Each folder gets a share by its number of entries. With sizes 3 and 5, r = 3 passes the
    // first (3 > 3 is false) and takes the second (8 > 3). An empty folder does not raise the sum
    // and is never chosen, and r < total ensures that chosen is set.
    const auto r = std::size_t(std::uint64_t(m_clock.NowMs()) % total);
    std::size_t sum = 0;
    const Folder* chosen = nullptr;
    for (const Folder& folder : m_folders) {
        sum += folder.entries.size();
        if (sum > r) {
            chosen = &folder;
            break;
        }
    }
    // Entries may name files deleted since the list was written, so it tries others of the same
    // folder. On failure path is left unchanged.
    for (int i = 0; i < kPickTries; ++i) {
        const std::string candidate = JoinPath(
            chosen->path, chosen->entries[ScaledIndex(m_random.Next(), chosen->entries.size())]);
        if (candidate.size() <= kMaxPath && FileExists(candidate)) {
            path = candidate;
            return true;
        }
    }
    return false;
}

bool CMediaList::PickFromFolder(std::string& path) {
    std::lock_guard lock(m_mutex);
    if (m_explicitFolder.empty())
        return false;
    const auto patterns = MediaListFile::Patterns(m_kind);
    const std::filesystem::path folder = NativePath(m_explicitFolder);
    // Starts at a pattern chosen by the clock and wraps around, so each is tried once: with three
    // patterns and first = 2 the order is 2, 0, 1.
    const auto first = std::size_t(std::uint64_t(m_clock.NowMs()) % patterns.size());
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const std::vector<std::string> matches =
            ListMatchingFiles(folder, patterns[(first + i) % patterns.size()]);
        if (matches.empty())
            continue;
        const std::string candidate =
            JoinPath(m_explicitFolder, matches[ScaledIndex(m_random.Next(), matches.size())]);
        if (candidate.size() > kMaxPath)
            return false;
        path = candidate;
        return true;
    }
    return false;
}

// The folder is not checked for existence. An empty path is accepted and turns PickFromFolder off.
bool CMediaList::SetFolder(std::string_view path) {
    if (path.size() > kMaxPath)
        return false;
    std::lock_guard lock(m_mutex);
    m_explicitFolder.assign(path);
    return true;
}

std::string CMediaList::ExplicitFolder() const {
    std::lock_guard lock(m_mutex);
    return m_explicitFolder;
}

// The first match in folder order wins when several folders hold the name. The path has the
// spelling of the list, and the file itself is not looked up.
bool CMediaList::FindByName(std::string_view name, std::string& path) const {
    std::lock_guard lock(m_mutex);
    for (const Folder& folder : m_folders)
        for (const std::string& entry : folder.entries)
            if (EqualNoCase(entry, name)) {
                path = JoinPath(folder.path, entry);
                return true;
            }
    return false;
}
