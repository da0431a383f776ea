#pragma once
// The default video devices: one QMediaPlayer per opened device (the MPEG device "mpegvideo" or
// a clip under its alias), its pictures painted by a VideoPicture in the window that
// "window ... handle" or "open ... parent" names. There is no overlay card: opening "overlay"
// answers MCIERR_CANNOT_LOAD_DRIVER. The MPEG device answers the product that the display
// looks for, and "configure" answers MCIERR_UNSUPPORTED_FUNCTION (it has no settings of its own).

#include "video/VideoCommands.h"

#include <map>
#include <memory>
#include <string>

class QtVideoDevices final : public VideoDeviceSet {
public:
    QtVideoDevices();
    ~QtVideoDevices() override;
    DWORD Run(const VideoCommand& command, std::string& answer, HWND notify) override;

private:
    struct Device;
    DWORD Open(const VideoCommand& command, HWND notify);
    DWORD RunOn(Device& device, const VideoCommand& command, std::string& answer, HWND notify);
    DWORD Seek(Device& device, const VideoCommand& command);
    static DWORD Status(Device& device, const VideoCommand& command, std::string& answer);
    // Shows the device's pictures in the window (a new picture replaces the old one).
    static DWORD ShowIn(Device& device, HWND window);

    std::map<std::string, std::unique_ptr<Device>> m_devices; // by name in lower case
    int m_nextId = 1;
};
