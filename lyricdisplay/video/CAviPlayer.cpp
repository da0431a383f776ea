/*
 * Drives one clip at a time by sending command strings for the fixed alias avivideo, keeping the
 * open and playing state in its own flags. Open closes an earlier clip, opens the new one as a
 * child of the pane, mutes it and calls Place; TogglePlay and Close then act on the same alias.
 * Place has to run again after the pane's size or the full-screen flag changes, because
 * SetFullScreen only stores its value.
 */
#include "video/CAviPlayer.h"

#include "video/VideoCommands.h"

#include <QWidget>

#include <sstream>

namespace {

constexpr const char* kAlias = "avivideo";

std::string Command(const char* verb, const std::string& rest = {}) {
    return std::string(verb) + ' ' + kAlias + (rest.empty() ? "" : " " + rest);
}

} // namespace

CAviPlayer::~CAviPlayer() {
    if (m_open)
        Close();
}

DWORD CAviPlayer::Open(HWND parent, const std::string& path) {
    if (m_open)
        Close();
    const DWORD error = VideoSendString("open \"" + path + "\" alias " + kAlias +
                                        " style child parent " + VideoWindowNumber(parent));
    // A refused open leaves m_open at 0, so neither Place nor the destructor sends anything for
    // it.
    if (error != 0)
        return error;
    m_open = 1;
    VideoSendString(Command("setaudio", "off"));
    VideoSendString(Command("window", "state show"));
    Place(parent);
    return 0;
}

void CAviPlayer::Place(HWND parent) {
    if (!m_open)
        return;
    const QWidget* pane = VideoWindowOf(parent);
    if (!pane) {
        VideoSendString(Command("put", "destination at 0 0 0 0"));
        return;
    }
    const QRect area = pane->rect();
    std::string source;
    int x = 0, y = 0, width = 0, height = 0;
    // With a pane of 400 by 300 and the answer "0 0 160 120", the picture goes to (120, 90).
    if (!m_fullScreen && VideoSendString(Command("where", "source"), &source) == 0)
        std::istringstream(source) >> x >> y >> width >> height;
    // Full screen, or a clip whose size is not known yet, covers the pane.
    m_videoRect = width > 0 && height > 0 ? QRect((area.width() - width) / 2,
                                                  (area.height() - height) / 2, width, height)
                                          : area;
    VideoSendString(Command("put", "destination at " + std::to_string(m_videoRect.x()) + ' ' +
                                       std::to_string(m_videoRect.y()) + ' ' +
                                       std::to_string(m_videoRect.width()) + ' ' +
                                       std::to_string(m_videoRect.height())));
}

void CAviPlayer::TogglePlay(HWND notify, int allow) {
    m_playing = allow ? !m_playing : 0;
    if (m_playing)
        VideoSendString(Command("play", m_playOnce ? "notify" : "repeat notify"), nullptr, notify);
    else
        VideoSendString(Command("pause"));
}

void CAviPlayer::Close() {
    VideoSendString(Command("close"));
    m_playing = m_open = 0;
}
