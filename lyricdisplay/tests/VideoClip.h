#pragma once
// A small video clip for the tests, made by GStreamer's gst-launch-1.0: two seconds of a moving
// test pattern, 160 by 120 at 15 frames a second, as motion JPEG in an AVI file.

#include <cstdlib>
#include <filesystem>
#include <string>

inline bool MakeVideoClip(const std::filesystem::path& path, int frames = 30) {
    const std::string command =
        "gst-launch-1.0 -q videotestsrc num-buffers=" + std::to_string(frames) +
        " pattern=ball ! video/x-raw,width=160,height=120,framerate=15/1 ! jpegenc ! avimux ! "
        "filesink location='" +
        path.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && std::filesystem::file_size(path) > 0;
}
