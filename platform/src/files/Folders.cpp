/*
 * Finds or makes the folders a user's data and settings live in, and folders closed to other
 * users. The two lookups take a base from an environment variable or the home folder and make
 * whatever is missing below it; the private-folder functions make one level only. Failure comes
 * back as an empty path or false.
 */
#include "platform/Folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

// Makes each missing folder of path with mode; true when path is a folder at the end.
bool MakeFolders(const std::string& path, mode_t mode) {
    // Starting at 1 skips the root slash: "/a/b" makes "/a", then "/a/b" once no slash is left.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // EEXIST also covers a plain file of that name, so the stat at the end decides.
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "<$variable or $HOME/<underHome>>/velotta", made when missing.
std::filesystem::path UserFolder(const char* variable, const char* underHome) {
    std::string base;
    // A relative value counts as unset.
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        base = value;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/" + underHome;
    else
        return {};
    const std::string folder = base + "/velotta";
    return MakeFolders(folder, 0700) ? std::filesystem::path(folder) : std::filesystem::path();
}

} // namespace

std::filesystem::path DataFolder() {
    return UserFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path ConfigFolder() {
    return UserFolder("XDG_CONFIG_HOME", ".config");
}

bool UsePrivateFolder(const std::filesystem::path& folder) {
    if (folder.empty() || (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST))
        return false;
    struct stat st {};
    // lstat refuses a symbolic link even when it leads to a suitable folder.
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

std::filesystem::path MakePrivateTempFolder(std::string_view prefix) {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec)
        return {};
    std::string pattern = (temp / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp writes the chosen name into pattern itself.
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

} // namespace platform
