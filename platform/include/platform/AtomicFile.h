#pragma once
// Whole-file replacement that never leaves a half-written file behind.

#include <filesystem>
#include <string_view>

namespace platform {

// Writes data to a new file in the target's folder and renames it over the target, so a failed
// write (full disk, missing folder, no permission) leaves the old file as it was. A target that
// is a symbolic link is replaced through the link; an existing file keeps its permissions.
// Returns false when the file could not be written.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view data);

} // namespace platform
