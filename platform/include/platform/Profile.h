#pragma once
// Private profile files ("Config.ini", "config.ini"): sections in brackets and key=value lines,
// section and key names compared without regard to ASCII case, values as text.
//
// Reads see the file as it is on disk (a parsed copy is kept and reloaded when the file changes).
// A write updates the one value and keeps every other section, key, value and comment of the
// file; the file is replaced atomically, so a failed write leaves it untouched.
// Safe to call from any thread. Plain C++: usable from the Qt-free parts of the system.

#include <records/WinTypes.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The integer value of key, or defaultValue when the section or key is missing or its value is
// empty. The value is read as Windows does: leading blanks, an optional sign, then decimal
// digits up to the first other character ("12abc" is 12, "abc" and "0x10" give 0), wrapping
// modulo 2^32.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                         const std::filesystem::path& file);

// The same, brought into [low, high]: a value below low reads as low, one above high as high.
// For every number that a program sizes, counts or places something by.
int GetPrivateProfileIntInRange(const char* section, const char* key, int defaultValue, int low,
                                int high, const std::filesystem::path& file);

// Copies the value of key (defaultValue, trailing blanks removed, when it is missing; "" for a
// null default) into out, cut to size - 1 characters and zero-ended; one pair of matching quotes
// around the value is removed. Returns the number of characters copied.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* out, DWORD size, const std::filesystem::path& file);

// The same, whole.
std::string GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                    const std::filesystem::path& file);

// Every key of section with its value (as GetPrivateProfileString reads it), in the file's
// order; a key written twice is listed once. Empty when the section or file is missing.
std::vector<std::pair<std::string, std::string>>
GetPrivateProfileSection(const char* section, const std::filesystem::path& file);

// Sets key to value, adding the section or key when missing (the file too). A null value
// deletes the key; a null key deletes the whole section. FALSE when the file cannot be written.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::filesystem::path& file);

// Writes value as signed decimal text.
BOOL WritePrivateProfileInt(const char* section, const char* key, int value,
                            const std::filesystem::path& file);

// Holds back the writes to one profile file while it lives (a settings writer that sets hundreds
// of keys) and writes the file once at the end; reads meanwhile see the held-back values.
// Batches on the same file nest: the outermost one writes.
class ProfileWriteBatch {
public:
    explicit ProfileWriteBatch(std::filesystem::path file);
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;

    // Ends the batch now; FALSE when the file had to be written and could not be.
    BOOL Commit();

private:
    std::filesystem::path m_file;
    bool m_open = true;
};

// How GetPrivateProfileInt reads a value's text (see above).
int ParseProfileInt(std::string_view text, int defaultValue);

// The folder where settings files live: the program folder when it is writable, else
// $XDG_CONFIG_HOME/velotta (~/.config/velotta), created when missing; without a home folder,
// "velotta-<uid>" in the temporary folder, private to the user (made 0700; refused when it is
// another user's, a link, not a folder or open to others, and then a new private folder of this
// run is used).
std::filesystem::path SettingsFolder();

// The choice above for a given program folder.
std::filesystem::path SettingsFolderFor(const std::filesystem::path& programFolder);

} // namespace platform
