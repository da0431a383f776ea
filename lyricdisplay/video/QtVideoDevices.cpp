/*
 * Carries out parsed video commands on Qt media players kept in a map by device name. Run sends
 * "open" to Open, which builds a player with its own sink and audio output; other verbs look the
 * device up and go through RunOn, with Seek and Status for the longer cases. ShowIn ties a device
 * to a registered window by creating the picture that paints from its sink. Notifications leave by
 * two routes: a play posts when the clip ends, other successful commands post at once.
 */
#include "video/QtVideoDevices.h"

#include "video/VideoPicture.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoSink>

#include <algorithm>

// Members are destroyed in reverse order, so the player goes before the sink and the audio output
// it points to.
struct QtVideoDevices::Device {
    int id = 0;
    bool isMpeg = false;
    QAudioOutput audio;
    QVideoSink sink;
    QMediaPlayer player;
    QPointer<VideoPicture> picture;
    HWND window = nullptr;
    HWND notifyAtEnd = nullptr;
    bool paused = false; // else a device that does not play is stopped
    bool videoOn = true;

    // The picture was built on the sink, so it is deleted here while the sink still exists. If the
    // widget went away first and took the picture with it, the QPointer is null and the delete
    // does nothing.
    ~Device() { delete picture.data(); }
};

QtVideoDevices::QtVideoDevices() = default;
QtVideoDevices::~QtVideoDevices() = default;

DWORD QtVideoDevices::Run(const VideoCommand& command, std::string& answer, HWND notify) {
    if (command.verb == "open")
        return Open(command, notify);
    const auto it = m_devices.find(command.device);
    if (it == m_devices.end())
        return platform::MCIERR_INVALID_DEVICE_NAME;
    Device& device = *it->second;
    if (command.verb == "close") {
        // Erasing destroys the device with its player and picture, so the reference above is dead
        // from here on. A close returns without posting a notification.
        m_devices.erase(it);
        return 0;
    }
    const DWORD result = RunOn(device, command, answer, notify);
    // These commands are complete when RunOn returns, so their notification is posted right away;
    // that includes resume. A play is left out because its notification waits for the end of the
    // clip.
    if (result == 0 && command.notify && notify && command.verb != "play")
        platform::PostMessage(notify, platform::MM_MCINOTIFY, platform::MCI_NOTIFY_SUCCESSFUL,
                              device.id);
    return result;
}

DWORD QtVideoDevices::Open(const VideoCommand& command, HWND notify) {
    if (command.device == "overlay")
        return platform::MCIERR_CANNOT_LOAD_DRIVER;
    const std::string alias = command.After("alias");
    const std::string name = alias.empty() ? command.device : alias;
    // Names are unique while a device is open: a second open under the same name is refused, and
    // the first device stays as it was.
    if (m_devices.count(name))
        return platform::MCIERR_INVALID_DEVICE_NAME;
    auto device = std::make_unique<Device>();
    device->id = m_nextId++;
    device->isMpeg = command.device == "mpegvideo";
    device->player.setAudioOutput(&device->audio);
    device->player.setVideoSink(&device->sink);
    // The MPEG device starts without a source and gets one from "load"; for a clip the device word
    // of the command is its path.
    if (!device->isMpeg)
        device->player.setSource(QUrl::fromLocalFile(QString::fromStdString(command.device)));
    // The window is resolved before the device enters the map, so an unknown parent discards the
    // new device and leaves its name free.
    if (command.Has("parent")) {
        if (const DWORD error = ShowIn(*device, command.WindowAfter("parent")))
            return error;
    }
    // The handler keeps a plain pointer. It stays valid when the unique_ptr moves into the map,
    // since the Device itself does not move, and the connection ends with the player that the
    // Device owns.
    Device* raw = device.get();
    QObject::connect(&raw->player, &QMediaPlayer::mediaStatusChanged,
                     [raw](QMediaPlayer::MediaStatus status) {
                         if (status != QMediaPlayer::EndOfMedia)
                             return;
                         raw->paused = false;
                         // The window is taken out as it is used, so one play command posts at
                         // most one end notification.
                         if (raw->notifyAtEnd)
                             platform::PostMessage(std::exchange(raw->notifyAtEnd, nullptr),
                                                   platform::MM_MCINOTIFY,
                                                   platform::MCI_NOTIFY_SUCCESSFUL, raw->id);
                     });
    m_devices.emplace(name, std::move(device));
    if (command.notify && notify)
        platform::PostMessage(notify, platform::MM_MCINOTIFY, platform::MCI_NOTIFY_SUCCESSFUL,
                              raw->id);
    return 0;
}

DWORD QtVideoDevices::ShowIn(Device& device, HWND window) {
    QWidget* widget = VideoWindowOf(window);
    if (!widget)
        return MCIERR_NO_WINDOW;
    // The old picture goes only after the new window is known to exist, so a failed call keeps the
    // current picture. The new one takes over the remembered video on or off state.
    delete device.picture.data();
    device.window = window;
    device.picture = new VideoPicture(widget, device.sink);
    device.picture->setVisible(device.videoOn);
    return 0;
}

DWORD QtVideoDevices::RunOn(Device& device, const VideoCommand& command, std::string& answer,
                            HWND notify) {
    QMediaPlayer& player = device.player;
    const std::string& verb = command.verb;
    if (verb == "window") {
        if (command.Has("handle"))
            return ShowIn(device, command.WindowAfter("handle"));
        if (device.picture && command.Has("state"))
            device.picture->setVisible(command.After("state") == "show");
        return 0;
    }
    if (verb == "put") {
        if (!device.picture)
            return MCIERR_NO_WINDOW;
        // The parser accepts "at" only with four numbers behind it, so at[1] to at[4] exist.
        // Without "at" the empty rectangle is passed on, and the visibility test below must not
        // take it for a destination of no size.
        const auto at = std::find(command.words.begin(), command.words.end(), "at");
        QRect destination;
        if (at != command.words.end())
            destination =
                QRect(std::stoi(at[1]), std::stoi(at[2]), std::stoi(at[3]), std::stoi(at[4]));
        device.picture->SetDestination(destination);
        // A destination of no size hides the picture.
        device.picture->setVisible(device.videoOn &&
                                   (at == command.words.end() || !destination.isEmpty()));
        return 0;
    }
    if (verb == "set") {
        // "video key color to ..." also contains "video" but not "on"; without the test for "key"
        // it would switch the pictures off.
        if (command.Has("video") && !command.Has("key")) {
            device.videoOn = command.Has("on");
            if (device.picture)
                device.picture->setVisible(device.videoOn);
        }
        return 0; // milliseconds are the only time format; colour keys mean nothing here
    }
    if (verb == "setaudio") {
        device.audio.setMuted(command.Has("off"));
        return 0;
    }
    if (verb == "load") {
        const QString path = QString::fromStdString(command.words.front());
        // Checked before the player is touched, so a missing file leaves the current clip loaded
        // and playing.
        if (!QFileInfo(path).isFile())
            return platform::MCIERR_FILE_NOT_FOUND;
        player.stop();
        device.paused = false;
        player.setSource(QUrl::fromLocalFile(path));
        return 0;
    }
    if (verb == "play" || verb == "resume") {
        if (player.source().isEmpty())
            return MCIERR_NONAPPLICABLE_FUNCTION;
        // A resume skips this block and so keeps the loop count, the rate and the window still
        // waiting from the last play.
        if (verb == "play") {
            player.setLoops(command.Has("repeat") ? QMediaPlayer::Infinite : 1);
            // Slow speeds are thousandths held between 0.1 and 1.0: 250 gives 0.25, 50 gives 0.1
            // and 2000 gives 1.0.
            player.setPlaybackRate(
                command.Has("slow")
                    ? std::clamp(double(command.NumberAfter("slow")) / 1000.0, 0.1, 1.0)
                    : 1.0);
            device.notifyAtEnd = command.notify ? notify : nullptr;
        }
        device.paused = false;
        player.play();
        return 0;
    }
    // Both verbs pause the player, because QMediaPlayer::stop would go back to the start. Only the
    // paused flag tells them apart, and "status mode" reads it.
    if (verb == "pause" || verb == "stop") {
        if (player.playbackState() == QMediaPlayer::PlayingState)
            player.pause();
        device.paused = verb == "pause";
        return 0;
    }
    if (verb == "seek")
        return Seek(device, command);
    if (verb == "status" || verb == "where")
        return Status(device, command, answer);
    if (verb == "info") {
        answer = device.isMpeg ? MPEG_DEVICE_PRODUCT : "Video";
        return 0;
    }
    return MCIERR_UNSUPPORTED_FUNCTION; // "configure": no settings of its own
}

DWORD QtVideoDevices::Seek(Device& device, const VideoCommand& command) {
    QMediaPlayer& player = device.player;
    if (player.source().isEmpty())
        return MCIERR_NONAPPLICABLE_FUNCTION;
    // The target may fall outside the clip and is clamped at the end. In a clip of 10000 ms,
    // forward by 3000 from 9000 gives 12000 and lands on 10000; backward by 5000 from 2000 lands
    // on 0. While the length is 0, each seek goes to 0.
    const qint64 length = player.duration();
    qint64 position = player.position();
    const std::string to = command.After("to");
    if (to == "start")
        position = 0;
    else if (to == "end")
        position = length;
    else if (!to.empty())
        position = command.NumberAfter("to");
    else if (command.Has("forward"))
        position += command.NumberAfter("by");
    else
        position -= command.NumberAfter("by");
    // Seeking ends playing, as it does on the device this stands for.
    if (player.playbackState() == QMediaPlayer::PlayingState)
        player.pause();
    // After a seek the mode reads "stopped", even if the device was paused before.
    device.paused = false;
    player.setPosition(std::clamp<qint64>(position, 0, std::max<qint64>(length, 0)));
    return 0;
}

DWORD QtVideoDevices::Status(Device& device, const VideoCommand& command, std::string& answer) {
    const QMediaPlayer& player = device.player;
    if (command.verb == "where") {
        const QRect shown = device.picture ? device.picture->geometry() : QRect();
        const QSize source = device.sink.videoSize();
        const QRect rect = command.Has("source") ? QRect(QPoint(0, 0), source) : shown;
        answer = std::to_string(rect.x()) + ' ' + std::to_string(rect.y()) + ' ' +
                 std::to_string(rect.width()) + ' ' + std::to_string(rect.height());
    } else if (command.Has("mode")) {
        // A playing device reports "playing" whatever the flag says; the flag only chooses between
        // the other two answers.
        answer = player.playbackState() == QMediaPlayer::PlayingState ? "playing"
                 : device.paused                                      ? "paused"
                                                                      : "stopped";
    } else if (command.Has("position")) {
        answer = std::to_string(player.position());
    } else if (command.Has("length")) {
        answer = std::to_string(player.duration());
    } else if (command.Has("ready")) {
        answer = player.mediaStatus() == QMediaPlayer::LoadingMedia ? "false" : "true";
    } else {
        answer = VideoWindowNumber(device.window);
    }
    return 0;
}
