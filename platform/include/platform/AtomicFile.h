#pragma once
// Whole-file replacement that never leaves a half-written file behind: the new content goes to a
// file beside the target, is synced to the disk and renamed over the target only when every
// byte is out, so a save that fails at any point (full disk, missing folder, no permission)
// leaves the old file as it was. The new file keeps the old one's mode; a target that is a
// symbolic link has the file it points at replaced.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Whose symbolic links a replacement writes through: any (a song the user opened through a
// link), or only the user's own (settings files, whose folder another user might share).
enum class LinkRule { AnyLink, OwnLinks };

// For writers that stream their content.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile() { Discard(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file in the target's folder and returns its stream ("wb"), or null
    // when the target cannot be written (a folder, a read-only file, an unwritable folder, a
    // link that the rule does not follow).
    std::FILE* Create(const char* target, LinkRule links = LinkRule::AnyLink);
    // Flushes, syncs and closes the stream, then renames the temporary file over the target;
    // false (and the temporary file removed) when any step fails.
    bool Commit();
    // Closes and removes the temporary file; the target is untouched.
    void Discard();
    bool IsOpen() const { return m_file != nullptr; }

private:
    std::FILE* m_file = nullptr;
    std::string m_target;
    std::string m_temp;
};

// Replaces target's content with data; false when the file could not be written.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view data,
                         LinkRule links = LinkRule::AnyLink);

} // namespace platform
