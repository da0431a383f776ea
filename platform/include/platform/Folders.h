#pragma once
// The programs' per-user folders, and private temporary folders.

#include <filesystem>
#include <string_view>

namespace platform {

// "$XDG_DATA_HOME/velotta" (else "$HOME/.local/share/velotta"): autosaved songs. Made with
// mode 0700 when missing; empty when there is no home folder or the folder cannot be made.
std::filesystem::path DataFolder();
// "$XDG_CONFIG_HOME/velotta" (else "$HOME/.config/velotta"), likewise: settings files of a
// program whose own folder is not writable.
std::filesystem::path ConfigFolder();

// Makes folder (mode 0700) when it is missing; true when it then is a folder of the user's own,
// not a link, and open to nobody else.
bool UsePrivateFolder(const std::filesystem::path& folder);

// A new folder of this process's own (mode 0700) in the system's temporary folder, named prefix
// followed by six random characters; empty when it cannot be made.
std::filesystem::path MakePrivateTempFolder(std::string_view prefix);

} // namespace platform
