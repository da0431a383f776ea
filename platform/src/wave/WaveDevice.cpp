/*
 * Keeps the open state and format of a wave device under one mutex, and counts callbacks that run
 * with that mutex released. Close resets the device before DoClose and marks it closed last.
 */
#include "platform/WaveDevice.h"

namespace platform {

bool WaveDevice::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

WaveFormat WaveDevice::Format() const {
    std::lock_guard lock(m_mutex);
    return m_format;
}

int WaveDevice::OpenDevice(const WaveFormat& format) {
    {
        std::lock_guard lock(m_mutex);
        if (m_open)
            return WAVE_ALLOCATED;
        if (!format.IsDevicePcm())
            return WAVE_BAD_FORMAT;
        m_format = format;
    }
    // The stream starts outside the lock: its thread may already call in.
    const int result = DoOpen(format);
    std::lock_guard lock(m_mutex);
    m_open = result == WAVE_OK;
    return result;
}

int WaveDevice::Close() {
    if (Reset() != WAVE_OK)
        return WAVE_NOT_OPEN;
    DoClose();
    std::lock_guard lock(m_mutex);
    m_open = false;
    return WAVE_OK;
}

// The caller holds the lock and holds it again on return. The count rises before the unlock, so
// WaitForCallbacks cannot miss a call about to run.
void WaveDevice::RunCallback(std::unique_lock<std::mutex>& lock,
                             const std::function<void()>& call) {
    ++m_inCallback;
    lock.unlock();
    call();
    lock.lock();
    --m_inCallback;
    m_idle.notify_all();
}

void WaveDevice::WaitForCallbacks(std::unique_lock<std::mutex>& lock) {
    m_idle.wait(lock, [this] { return m_inCallback == 0; });
}

} // namespace platform
