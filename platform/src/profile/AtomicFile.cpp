/*
 * Replaces a file's content by writing a new file in the same folder and renaming it over the
 * target. Whoever opens the target finds the old content or the new, not a half-written mix, and a
 * failure before the rename leaves the old file in place.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace platform {
namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write may take only a part: if 4 of 10 bytes went out, the next round sends the other 6.
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(std::size_t(n));
    }
    return true;
}

// Opens a new file beside target with a name no other writer uses; the umask applies.
int CreateSibling(const std::filesystem::path& target, std::filesystem::path& created) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = target;
        created += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        const int fd = open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view data) {
    std::error_code ec;
    std::filesystem::path real = target;
    // A rename onto a link would replace the link itself, so the file it points to becomes the
    // target.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) {
        real = std::filesystem::weakly_canonical(target, ec);
        if (ec)
            return false;
    }

    std::filesystem::path temp;
    const int fd = CreateSibling(real, temp);
    if (fd < 0)
        return false;
    struct stat old {};
    bool ok = WriteAll(fd, data);
    // The new file takes over the old one's permissions before it takes its name.
    if (ok && stat(real.c_str(), &old) == 0)
        ok = fchmod(fd, old.st_mode & 07777) == 0;
    // The descriptor is closed whatever happened before, and an error from close also stops the
    // rename.
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(temp.c_str(), real.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

} // namespace platform
