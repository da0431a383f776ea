#pragma once
// What wave output and input devices share: a name, capabilities, the open state with its
// format, and callbacks into the owner that run with the device's lock released but counted,
// so that Reset and Close can wait until none is running.

#include "platform/WaveFormat.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace platform {

class WaveDevice {
public:
    explicit WaveDevice(std::string name) : m_name(std::move(name)) {}
    virtual ~WaveDevice() = default;
    WaveDevice(const WaveDevice&) = delete;
    WaveDevice& operator=(const WaveDevice&) = delete;

    const std::string& Name() const { return m_name; }
    virtual WaveDeviceCaps Caps() const = 0;
    bool IsOpen() const;
    // The format the device was last opened with.
    WaveFormat Format() const;
    // Stops what the device does at once; no callback runs once it returns.
    virtual int Reset() = 0;
    // Resets and closes; WAVE_NOT_OPEN when not open.
    int Close();

protected:
    // Checks the format and opens with DoOpen: WAVE_ALLOCATED when open already,
    // WAVE_BAD_FORMAT for a format no device takes.
    int OpenDevice(const WaveFormat& format);
    virtual int DoOpen(const WaveFormat& format) = 0;
    // Stops the stream and waits for its thread.
    virtual void DoClose() = 0;

    // Runs `call` with `lock` (on m_mutex) released; WaitForCallbacks waits until none runs.
    void RunCallback(std::unique_lock<std::mutex>& lock, const std::function<void()>& call);
    void WaitForCallbacks(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    bool m_open = false;

private:
    std::condition_variable m_idle;
    std::string m_name;
    WaveFormat m_format;
    int m_inCallback = 0;
};

} // namespace platform
