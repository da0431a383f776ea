#include "platform/WaveOutDevice.h"

#include <algorithm>
#include <cstring>

namespace platform {

int WaveOutDevice::Open(const WaveFormat& format, Done done) {
    const int result = OpenDevice(format);
    if (result == WAVE_OK) {
        std::lock_guard lock(m_mutex);
        m_done = std::move(done);
    }
    return result;
}

int WaveOutDevice::Write(const std::uint8_t* data, std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    if (!m_open)
        return WAVE_NOT_OPEN;
    if (!data && bytes)
        return WAVE_INVALID_PARAM;
    if (m_block)
        return WAVE_STILL_PLAYING;
    // A zero-length block still completes, on the next pull, as the device would report it.
    static const std::uint8_t nothing = 0;
    m_block = data ? data : &nothing;
    m_size = bytes;
    m_taken = 0;
    return WAVE_OK;
}

int WaveOutDevice::Reset() {
    std::unique_lock lock(m_mutex);
    if (!m_open)
        return WAVE_NOT_OPEN;
    m_block = nullptr;
    WaitForCallbacks(lock);
    return WAVE_OK;
}

std::size_t WaveOutDevice::Pull(std::uint8_t* into, std::size_t bytes) {
    std::unique_lock lock(m_mutex);
    if (!m_block)
        return 0;
    if (m_taken < m_size) {
        const std::size_t n = std::min(bytes, m_size - m_taken);
        if (n)
            std::memcpy(into, m_block + m_taken, n);
        m_taken += n;
        return n;
    }
    // The block's samples all went out on an earlier pull: it is done.
    m_block = nullptr;
    if (m_done)
        RunCallback(lock, m_done);
    return 0;
}

} // namespace platform
