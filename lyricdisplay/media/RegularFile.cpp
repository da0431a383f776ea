/*
 * Reads a file in one go after checking its type and size on the open descriptor, so that the file
 * checked is the file read. Once the open has succeeded, each path leads to the one close at the
 * end.
 */
#include "media/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& bytes,
                     std::string& error) {
    bytes.clear();
    // Without O_NONBLOCK the open itself waits for a FIFO's writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path.string() + " is not a regular file";
    } else if (std::uint64_t(st.st_size) > maxBytes) {
        error = path.string() + " is too large";
    } else {
        bytes.resize(std::size_t(st.st_size));
        std::size_t done = 0;
        // One read may give fewer bytes than asked for, so the loop goes on until the size from
        // fstat is reached. Bytes appended after that check are not read, which keeps the result
        // within maxBytes.
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        bytes.resize(done); // a file cut short meanwhile gives what it still holds
        ok = true;
    }
    close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}
