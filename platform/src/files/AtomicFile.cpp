#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace platform {
namespace {

// Whether every symbolic link on the way from path to its file is the user's own.
bool FollowsOwnLinksOnly(const char* path) {
    std::string hop = path;
    struct stat st {};
    for (int links = 0; lstat(hop.c_str(), &st) == 0 && S_ISLNK(st.st_mode); ++links) {
        char next[PATH_MAX];
        const ssize_t n = readlink(hop.c_str(), next, sizeof next);
        if (st.st_uid != geteuid() || links == 40 || n <= 0 || n == ssize_t(sizeof next))
            return false;
        const std::string::size_type slash = hop.rfind('/');
        hop = next[0] == '/' || slash == std::string::npos
                  ? std::string(next, std::size_t(n))
                  : hop.substr(0, slash + 1) + std::string(next, std::size_t(n));
    }
    return true;
}

// The file a path names, following symbolic links when it exists; the path itself otherwise.
std::string ResolveTarget(const char* path) {
    char resolved[PATH_MAX];
    struct stat st {};
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && realpath(path, resolved))
        return resolved;
    return path;
}

constexpr std::size_t kSuffixLength = 8;

std::string RandomSuffix() {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, int(sizeof(letters)) - 2);
    std::string suffix(kSuffixLength, ' ');
    for (char& c : suffix)
        c = letters[pick(device)];
    return suffix;
}

// Removes the temporary files that saves of `name` in `folder` left when they were killed. A
// save holds a lock on its temporary file for as long as it writes, so a file whose lock can be
// taken belongs to nobody any more.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
    const std::string prefix = "." + name + ".";
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir)) {
        const std::string found = entry->d_name;
        if (found.size() != prefix.size() + kSuffixLength ||
            found.compare(0, prefix.size(), prefix))
            continue;
        if (!std::all_of(found.begin() + std::ptrdiff_t(prefix.size()), found.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        const std::string path = folder + found;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(fd);
    }
    closedir(dir);
}

} // namespace

std::FILE* ReplacingFile::Create(const char* target, LinkRule links) {
    Discard();
    if (!target || !*target || (links == LinkRule::OwnLinks && !FollowsOwnLinksOnly(target)))
        return nullptr;
    std::string path = ResolveTarget(target);
    struct stat old {};
    bool exists = stat(path.c_str(), &old) == 0;
    // Writing in place would have failed on these, so the replacement must fail too.
    if (exists && (!S_ISREG(old.st_mode) || access(path.c_str(), W_OK) != 0))
        return nullptr;
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    RemoveStaleTemporaries(folder, name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = folder + "." + name + "." + RandomSuffix();
        // The umask applies to a new file's mode; a replaced file keeps its own.
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        // Held until the file is renamed or removed: a later save then knows it is alive.
        flock(fd, LOCK_EX | LOCK_NB);
        if (exists)
            fchmod(fd, old.st_mode & 07777);
        m_file = fdopen(fd, "wb");
        if (!m_file) {
            close(fd);
            unlink(temp.c_str());
            return nullptr;
        }
        m_target = path;
        m_temp = temp;
        return m_file;
    }
    return nullptr;
}

bool ReplacingFile::Commit() {
    if (!m_file)
        return false;
    bool written = std::fflush(m_file) == 0 && fsync(fileno(m_file)) == 0;
    // Renamed while still open, so its lock keeps a save beside it from taking it for stale.
    bool renamed = written && std::rename(m_temp.c_str(), m_target.c_str()) == 0;
    bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!renamed)
        unlink(m_temp.c_str());
    m_temp.clear();
    m_target.clear();
    return renamed && closed;
}

void ReplacingFile::Discard() {
    if (!m_file)
        return;
    std::fclose(m_file);
    m_file = nullptr;
    unlink(m_temp.c_str());
    m_temp.clear();
    m_target.clear();
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view data,
                         LinkRule links) {
    ReplacingFile file;
    std::FILE* out = file.Create(target.c_str(), links);
    return out && std::fwrite(data.data(), 1, data.size(), out) == data.size() && file.Commit();
}

} // namespace platform
