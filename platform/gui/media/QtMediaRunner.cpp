/*
 * Runs media commands on Qt media players kept in a map by name. Run creates a device for open and
 * finds it by name for later verbs; close takes one out, or every one under the name "all".
 * Notices are posted as MM_MCINOTIFY with the device's id: for play when the media ends, for other
 * verbs on a single device at once. The static object at the end registers the runner.
 */
#include "QtMediaRunner.h"

#include "../services/Registered.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

#include <algorithm>

namespace platform {
namespace {

// The value after option `name`; empty when it is not there.
std::string Option(const MediaCommand& command, const char* name) {
    const auto it = std::find(command.options.begin(), command.options.end(), name);
    return it != command.options.end() && it + 1 != command.options.end() ? *(it + 1)
                                                                          : std::string();
}

} // namespace

struct QtMediaRunner::Device {
    int id = 0;
    // Declared before the player, so it is destroyed after the player that uses it.
    QAudioOutput output;
    QMediaPlayer player;
    HWND notifyAtEnd = nullptr;
};

QtMediaRunner::QtMediaRunner() = default;
// Defined here because the map's unique_ptr needs the full Device type, which the header only
// declares.
QtMediaRunner::~QtMediaRunner() = default;

void QtMediaRunner::Close(const std::string& name) {
    if (name == "all")
        m_devices.clear();
    else
        m_devices.erase(name);
}

DWORD QtMediaRunner::Run(const MediaCommand& command, HWND notify) {
    if (command.verb == "open") {
        const std::string& name = command.name;
        // "all" is refused as a name because close reads it as every device; a name already open
        // is refused, not replaced.
        if (m_devices.count(name) || name == "all")
            return MCIERR_INVALID_DEVICE_NAME;
        auto device = std::make_unique<Device>();
        device->id = m_nextId++;
        device->player.setAudioOutput(&device->output);
        device->player.setSource(QUrl::fromLocalFile(QString::fromStdString(command.device)));
        // The handler keeps a raw pointer: it stays valid when the unique_ptr moves into the map,
        // and the connection ends with the player inside the same Device.
        Device* raw = device.get();
        QObject::connect(&raw->player, &QMediaPlayer::mediaStatusChanged,
                         [raw](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia && raw->notifyAtEnd)
                                 PostMessage(std::exchange(raw->notifyAtEnd, nullptr), MM_MCINOTIFY,
                                             MCI_NOTIFY_SUCCESSFUL, raw->id);
                         });
        m_devices.emplace(name, std::move(device));
        if (command.notify && notify)
            PostMessage(notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, raw->id);
        return 0;
    }
    const std::string& name = command.name;
    if (command.verb == "close" && name == "all") {
        Close(name);
        return 0;
    }
    const auto it = m_devices.find(name);
    if (it == m_devices.end())
        return MCIERR_INVALID_DEVICE_NAME;
    Device& device = *it->second;
    // Copied because close destroys the device before the notice below is posted.
    const int id = device.id;
    if (command.verb == "play") {
        if (const std::string from = Option(command, "from"); !from.empty())
            device.player.setPosition(std::stoll(from));
        // Overwrites an earlier request, so a play without notify cancels a notice still pending.
        device.notifyAtEnd = command.notify ? notify : nullptr;
        device.player.play();
        return 0; // told when the media has played to its end
    }
    // "stop" pauses too, so the position is kept and resume continues from there.
    if (command.verb == "pause" || command.verb == "stop")
        device.player.pause();
    else if (command.verb == "resume")
        device.player.play();
    else if (command.verb == "seek") {
        const std::string to = Option(command, "to");
        device.player.setPosition(to == "start" ? 0
                                  : to == "end" ? device.player.duration()
                                                : std::stoll(to));
    } else if (command.verb == "close")
        Close(name);
    if (command.notify && notify)
        PostMessage(notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, id);
    return 0;
}

namespace {

const Registered<QtMediaRunner, MediaCommandRunner, &RegisterMediaPlayerRunner> kQtMediaRunner;

} // namespace
} // namespace platform
