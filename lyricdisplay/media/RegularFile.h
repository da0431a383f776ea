#pragma once
// Whole files that the display reads on its user-interface thread: dropped pages, page
// templates and pictures. Only a regular file is read, and only up to a limit, so that a FIFO,
// a device or a huge file never holds up the display.

#include <cstdint>
#include <filesystem>
#include <string>

// The whole of path into bytes; false (and why in error) when it cannot be opened, is not a
// regular file, is larger than maxBytes or cannot be read.
bool ReadRegularFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& bytes,
                     std::string& error);
