#pragma once
// MCI-like command strings for media files, as songs carry them in their MCI events. Only a
// listed set of verbs runs: "open" on an existing media file, and "play", "pause", "resume",
// "stop", "seek", "status" and "close" on what was opened. Nothing that records, saves or edits
// is taken. The commands run through an injectable runner; the default plays with Qt Multimedia
// in a process that links platform_gui, and answers MCIERR_CANNOT_LOAD_DRIVER (no device) in one
// that does not.
//
// Thread: the user-interface thread.

#include "platform/WindowMessages.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Posted to the notify window when a command given with "notify" has finished: wParam
// MCI_NOTIFY_SUCCESSFUL, lParam the device's number.
inline constexpr UINT MM_MCINOTIFY = 0x03B9;
inline constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 1;

// Results of MciSendString (0 is success).
inline constexpr DWORD MCIERR_INVALID_DEVICE_NAME = 263;
inline constexpr DWORD MCIERR_UNRECOGNIZED_COMMAND = 261;
inline constexpr DWORD MCIERR_UNRECOGNIZED_KEYWORD = 259;
inline constexpr DWORD MCIERR_CANNOT_LOAD_DRIVER = 266;
inline constexpr DWORD MCIERR_FILE_NOT_FOUND = 275;
inline constexpr DWORD MCIERR_MISSING_PARAMETER = 273;

// A command that passed the checks: the verb in lower case, the device (the media file's path
// for "open", "\" turned into "/"; else an alias or "all"), the name of the device it opens or
// addresses in lower case (the alias, else the path), and the options in lower case (a type
// name keeps its case).
struct MediaCommand {
    std::string verb;
    std::string device;
    std::string name;
    std::vector<std::string> options;
    bool notify = false;
};

// The command, or the error that refuses it.
struct ParsedMediaCommand {
    std::optional<MediaCommand> command;
    DWORD error = 0;
};
ParsedMediaCommand ParseMediaCommand(std::string_view text);

// The words of a command string; a part in double quotes is one word without its quotes.
std::vector<std::string> MediaCommandWords(std::string_view text);

class MediaCommandRunner {
public:
    virtual ~MediaCommandRunner() = default;
    // Runs a checked command; 0 or an MCIERR value. With command.notify, MM_MCINOTIFY goes to
    // notify when the command has finished (for "play", when the media has played to its end).
    virtual DWORD Run(const MediaCommand& command, HWND notify) = 0;
};

// Installs runner for the process (null: the default); returns the one installed before.
MediaCommandRunner* InstallMediaCommandRunner(MediaCommandRunner* runner);
// The default: platform_gui registers its Qt Multimedia runner here when it is loaded (null when
// it is unloaded); returns the one registered before.
MediaCommandRunner* RegisterMediaPlayerRunner(MediaCommandRunner* runner);

// Checks the command string and runs it; 0 or an MCIERR value.
DWORD MciSendString(const char* command, HWND notify);

} // namespace platform
