#pragma once
// Opening a file that a user names for reading. Only a regular file is opened: a FIFO, a device
// or a socket would block the reader (or never end), and a folder holds no data, so each is
// refused before it is opened, and again after, in case the name was swapped in between.

#include <cstdio>

namespace platform {

// The stream ("rb", closed on exec) of the regular file at path; null with errno set otherwise
// (EINVAL for a file that is not a regular one).
std::FILE* OpenRegularFile(const char* path);

} // namespace platform
