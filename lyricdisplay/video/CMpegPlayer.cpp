/*
 * Wraps a single device, addressed as mpegvideo, in calls that send command strings and reduce the
 * result to 1 or 0. Probe belongs before Open, since the default devices refuse to open a name
 * already in use. Open stores the window that later commands pass along for notify, and a Load
 * must succeed before playing or seeking has a clip to act on.
 */
#include "video/CMpegPlayer.h"

#include "video/VideoCommands.h"

namespace {

std::string Quoted(const std::string& text) {
    return '"' + text + '"';
}

} // namespace

int CMpegPlayer::Send(const std::string& command) {
    return VideoSendString(command, nullptr, m_window) == 0 ? 1 : 0;
}

std::string CMpegPlayer::Mode() {
    std::string mode;
    // A failed query gives an empty text, so IsPlaying, IsPaused and IsStopped all answer 0.
    if (VideoSendString("status mpegvideo mode", &mode) != 0)
        return {};
    return mode.substr(0, 10);
}

int CMpegPlayer::Probe() {
    if (VideoSendString("open mpegvideo") != 0)
        return 0;
    std::string product;
    const bool named = VideoSendString("info mpegvideo product", &product) == 0 &&
                       product.substr(0, 128) == MPEG_DEVICE_PRODUCT;
    VideoSendString("close mpegvideo");
    m_available = named ? 1 : 0;
    return m_available;
}

int CMpegPlayer::Open(HWND window, const std::string& title) {
    m_window = window;
    // The chain stops at the first refused command, so the window, title and key colour are sent
    // only to a device that did open.
    const int opened = Send("open mpegvideo style overlapped") &&
                       Send("window mpegvideo handle " + VideoWindowNumber(window)) &&
                       Send("window mpegvideo text " + Quoted(title)) &&
                       Send("put mpegvideo destination") && Send("set mpegvideo time format ms") &&
                       Send("set mpegvideo video key color to 128:0:128");
    if (opened)
        m_loaded = 0;
    return opened;
}

int CMpegPlayer::Close() {
    return Send("close mpegvideo");
}

int CMpegPlayer::Load(const std::string& path) {
    const int loaded = Send("load mpegvideo " + Quoted(path));
    // A failed load does not clear an earlier success: the default devices check the new file
    // before giving up the old clip.
    m_loaded = m_loaded || loaded;
    return loaded;
}

int CMpegPlayer::Play() {
    return Send("play mpegvideo repeat notify");
}

int CMpegPlayer::Stop() {
    return Send("stop mpegvideo");
}

int CMpegPlayer::SeekStart() {
    return Send("seek mpegvideo to start");
}

int CMpegPlayer::SeekEnd() {
    return Send("seek mpegvideo to end");
}

int CMpegPlayer::SeekForward(int ms) {
    return Send("seek mpegvideo forward by " + std::to_string(ms));
}

int CMpegPlayer::SeekBackward(int ms) {
    return Send("seek mpegvideo backward by " + std::to_string(ms));
}

int CMpegPlayer::Resume() {
    return Send("resume mpegvideo notify");
}

int CMpegPlayer::PlaySlow(int speed) {
    // The default devices read the speed in thousandths, so 500 plays at half speed, and only once
    // as repeat is absent.
    return Send("play mpegvideo slow " + std::to_string(speed) + " notify");
}

int CMpegPlayer::Pause() {
    return Send("pause mpegvideo");
}

int CMpegPlayer::Configure() {
    return Send("configure mpegvideo");
}

int CMpegPlayer::PutDestination() {
    return Send("put mpegvideo destination");
}

int CMpegPlayer::VideoOff() {
    return Send("set mpegvideo video off");
}

int CMpegPlayer::VideoOn() {
    return Send("set mpegvideo video on");
}

int CMpegPlayer::SetAudio(bool on) {
    return Send(on ? "setaudio mpegvideo on" : "setaudio mpegvideo off");
}
