/*
 * Reads and writes INI settings through calls shaped like the Windows profile functions, and picks
 * the folder that settings live in. Reads and writes go through ProfileCache, whose callbacks see
 * the parsed file; values are copied out inside the callback, since the cache may change or
 * replace its data afterwards. A write batch holds a file's changes back until it is committed or
 * destroyed.
 */
#include "platform/Profile.h"

#include "ProfileCache.h"
#include "platform/Folders.h"
#include "platform/SharedLibrary.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace platform {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimTrailingBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One pair of matching quotes around a value is not part of it.
std::string_view Unquote(std::string_view value) {
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The value of key as the file holds it, quotes removed; nothing when it is missing.
std::optional<std::string> FindValue(const char* section, const char* key,
                                     const std::filesystem::path& file) {
    std::optional<std::string> value;
    if (section && key) {
        ProfileCache::Instance().Read(file, [&](const ProfileIni& ini) {
            if (const char* text = ini.GetValue(section, key, nullptr))
                value = Unquote(text);
        });
    }
    return value;
}

std::string ReadValue(const char* section, const char* key, const char* defaultValue,
                      const std::filesystem::path& file) {
    if (auto value = FindValue(section, key, file))
        return std::move(*value);
    // Only the default loses its trailing blanks here; a stored value is returned as the file
    // gives it, apart from its quotes.
    return std::string(TrimTrailingBlanks(defaultValue ? defaultValue : ""));
}

} // namespace

// Reads an optional sign and then digits up to the first other character: " -12ms" gives -12. The
// default is used only for empty text; text without digits, such as "abc", gives 0.
int ParseProfileInt(std::string_view text, int defaultValue) {
    if (text.empty())
        return defaultValue;
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // Unsigned arithmetic lets a number that is too long wrap instead of overflowing an int:
    // 4294967295 comes out as -1.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + std::uint32_t(text[i] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                         const std::filesystem::path& file) {
    const auto value = FindValue(section, key, file);
    // The default serves both a missing key and one whose value is empty once its quotes are gone.
    return value ? ParseProfileInt(*value, defaultValue) : defaultValue;
}

int GetPrivateProfileIntInRange(const char* section, const char* key, int defaultValue, int low,
                                int high, const std::filesystem::path& file) {
    // The default is clamped as well, so a default outside the range is not returned unchanged.
    // low must not be greater than high.
    return std::clamp(GetPrivateProfileInt(section, key, defaultValue, file), low, high);
}

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* out, DWORD size, const std::filesystem::path& file) {
    if (!out || size == 0)
        return 0;
    const std::string value = ReadValue(section, key, defaultValue, file);
    // One byte is kept for the terminator: "abcdef" with a size of 4 gives "abc" and returns 3. A
    // result of size - 1 can therefore mean that the value was cut.
    const std::size_t n = std::min<std::size_t>(value.size(), size - 1);
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
    return DWORD(n);
}

std::string GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                    const std::filesystem::path& file) {
    return ReadValue(section, key, defaultValue, file);
}

std::vector<std::pair<std::string, std::string>>
GetPrivateProfileSection(const char* section, const std::filesystem::path& file) {
    std::vector<std::pair<std::string, std::string>> entries;
    if (!section)
        return entries;
    ProfileCache::Instance().Read(file, [&](const ProfileIni& ini) {
        ProfileIni::TNamesDepend keys;
        ini.GetAllKeys(section, keys); // each name once
        // Puts the keys back in the order the file has them.
        keys.sort(ProfileIni::Entry::LoadOrder());
        for (const ProfileIni::Entry& key : keys)
            if (const char* value = ini.GetValue(section, key.pItem, nullptr))
                entries.emplace_back(key.pItem, Unquote(value));
    });
    return entries;
}

// A null key deletes the whole section and a null value deletes the key. The callback tells the
// cache whether anything changed, and without a change the file is not written; that still counts
// as success.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::filesystem::path& file) {
    if (!section)
        return FALSE;
    return ProfileCache::Instance().Modify(
               file,
               [&](ProfileIni& ini) {
                   if (!key)
                       return ini.Delete(section, nullptr);
                   if (!value)
                       return ini.Delete(section, key);
                   bool several = false;
                   const char* old = ini.GetValue(section, key, nullptr, &several);
                   // An equal value is left alone only if the key appears once; with several
                   // entries the write goes ahead so that the new value replaces them all.
                   if (old && !several && std::strcmp(old, value) == 0)
                       return false;
                   // Keep the key's spelling as the file has it.
                   if (const auto* keys = ini.GetSection(section)) {
                       const auto it = keys->find(ProfileIni::Entry(key));
                       if (it != keys->end())
                           key = it->first.pItem;
                   }
                   // key may now point into the parsed file's own storage, which SetValue can
                   // release while replacing the entry, so the name is copied first.
                   const std::string keep(key);
                   ini.SetValue(section, keep.c_str(), value, nullptr, true);
                   return true;
               })
               ? TRUE
               : FALSE;
}

BOOL WritePrivateProfileInt(const char* section, const char* key, int value,
                            const std::filesystem::path& file) {
    return WritePrivateProfileString(section, key, std::to_string(value).c_str(), file);
}

// Batches on the same file are counted by the cache, so they can nest: the changes are written
// when the last one ends.
ProfileWriteBatch::ProfileWriteBatch(std::filesystem::path file) : m_file(std::move(file)) {
    ProfileCache::Instance().BeginBatch(m_file);
}

ProfileWriteBatch::~ProfileWriteBatch() {
    // A write error is lost here; a caller that needs the result calls Commit itself first.
    Commit();
}

BOOL ProfileWriteBatch::Commit() {
    if (!m_open)
        return TRUE;
    // Cleared before the batch ends, so a second Commit or the destructor does not end it twice
    // and upset the cache's count.
    m_open = false;
    return ProfileCache::Instance().EndBatch(m_file) ? TRUE : FALSE;
}

// Tries the program's folder if it is writable, then the user's configuration folder, then
// temporary ones.
std::filesystem::path SettingsFolderFor(const std::filesystem::path& programFolder) {
    if (!programFolder.empty() && access(programFolder.c_str(), W_OK) == 0)
        return programFolder;
    if (auto folder = ConfigFolder(); !folder.empty())
        return folder;
    // No home folder to keep settings in: they last as long as the temporary folder, in a
    // folder of the user's own that nobody else can put a file or a link into.
    std::error_code ec;
    const auto temp = std::filesystem::temp_directory_path(ec);
    if (!ec) {
        const auto folder = temp / ("velotta-" + std::to_string(geteuid()));
        // A folder of that name may already exist, so it is used only if UsePrivateFolder accepts
        // it.
        if (UsePrivateFolder(folder))
            return folder;
    }
    // That name is taken by someone else: a folder of this run's own, the same for every caller.
    static const std::filesystem::path ownFolder = MakePrivateTempFolder("velotta-");
    return ownFolder;
}

std::filesystem::path SettingsFolder() {
    return SettingsFolderFor(ProgramFolder());
}

} // namespace platform
