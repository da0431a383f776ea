#pragma once
// Command strings for the display's video devices: the MPEG device and the overlay card of the
// frame, and the clip player of the info pane. As with the song's media commands
// (platform/MediaCommands.h) only listed verbs run, each with its listed phrases, and "open"
// takes a device type or an existing video file. The commands run on an injectable device set;
// the default plays with Qt Multimedia and has no overlay card (opening it answers "no device").
//
// Thread: the user-interface thread.

#include "platform/MediaCommands.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

// Results beyond those of platform/MediaCommands.h.
inline constexpr DWORD MCIERR_UNSUPPORTED_FUNCTION = 274;
inline constexpr DWORD MCIERR_NONAPPLICABLE_FUNCTION = 302;
inline constexpr DWORD MCIERR_NO_WINDOW = 346;

// The product answers ("info <device> product") of the devices the display is made for.
inline constexpr const char* MPEG_DEVICE_PRODUCT = "Lumetrix MpegVideo";
inline constexpr const char* OVERLAY_CARD_PRODUCT = "Vistrel VX500";

// A command that passed the checks.
struct VideoCommand {
    std::string verb;               // lower case
    std::string device;             // "mpegvideo", "overlay", an alias; for "open" also a file
    std::vector<std::string> words; // the phrases after the device ("$" values keep their case)
    bool notify = false;

    bool Has(std::string_view word) const;
    // The word after the first `word`; empty when there is none.
    std::string After(std::string_view word) const;
    // The number or window handle after the first `word` (0 when there is none).
    long long NumberAfter(std::string_view word) const;
    HWND WindowAfter(std::string_view word) const;
};

struct ParsedVideoCommand {
    std::optional<VideoCommand> command;
    DWORD error = 0;
};
ParsedVideoCommand ParseVideoCommand(std::string_view text);

class VideoDeviceSet {
public:
    virtual ~VideoDeviceSet() = default;
    // Runs a checked command; 0 or an MCIERR value. answer receives what "status", "info" and
    // "where" answer. With command.notify, MM_MCINOTIFY goes to notify when it has finished
    // ("play": when the clip has played to its end).
    virtual DWORD Run(const VideoCommand& command, std::string& answer, HWND notify) = 0;
};

// Installs devices for the process (null: the default); returns the ones installed before.
VideoDeviceSet* InstallVideoDevices(VideoDeviceSet* devices);

// Checks the command and runs it; 0 or an MCIERR value. answer (may be null) gets the answer.
DWORD VideoSendString(std::string_view command, std::string* answer = nullptr,
                      HWND notify = nullptr);

// The windows that "window <device> handle N" and "open ... parent N" may name: a window
// registers its handle with the widget the video is shown in.
void RegisterVideoWindow(HWND handle, QWidget* widget);
void UnregisterVideoWindow(HWND handle);
QWidget* VideoWindowOf(HWND handle);
// The handle as the command strings write it.
std::string VideoWindowNumber(HWND handle);
