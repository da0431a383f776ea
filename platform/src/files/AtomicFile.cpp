#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string RandomSuffix() {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, int(sizeof(letters)) - 2);
    std::string suffix(8, ' ');
    for (char& c : suffix)
        c = letters[pick(device)];
    return suffix;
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
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = folder + "." + name + "." + RandomSuffix();
        // The umask applies to a new file's mode; a replaced file keeps its own.
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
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
    bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    bool renamed = written && closed && std::rename(m_temp.c_str(), m_target.c_str()) == 0;
    if (!renamed)
        unlink(m_temp.c_str());
    m_temp.clear();
    m_target.clear();
    return renamed;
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
