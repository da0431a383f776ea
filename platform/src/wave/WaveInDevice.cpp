/*
 * Records into buffers that the caller queues. AddBuffer appends them, Start lets Deliver fill
 * them in order, and each full one is handed to the done callback. Stop keeps the queue and Reset
 * empties it, both through Halt.
 */
#include "platform/WaveInDevice.h"

#include <algorithm>
#include <cstring>

namespace platform {

bool WaveInDevice::IsStarted() const {
    std::lock_guard lock(m_mutex);
    return m_started;
}

int WaveInDevice::Open(const WaveFormat& format, BufferDone done) {
    const int result = OpenDevice(format);
    if (result == WAVE_OK) {
        std::lock_guard lock(m_mutex);
        m_done = std::move(done);
    }
    return result;
}

// Only the pointer is queued, so the memory must stay valid until the buffer is reported done or
// Reset has returned.
int WaveInDevice::AddBuffer(std::uint8_t* data, std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    if (!m_open)
        return WAVE_NOT_OPEN;
    if (!data || bytes == 0)
        return WAVE_INVALID_PARAM;
    m_queue.push_back({data, bytes, 0});
    return WAVE_OK;
}

int WaveInDevice::Start() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return WAVE_NOT_OPEN;
        if (m_started)
            return WAVE_OK;
    }
    const int result = DoStart();
    std::lock_guard lock(m_mutex);
    m_started = result == WAVE_OK;
    return result;
}

int WaveInDevice::Halt(bool forget) {
    bool wasStarted;
    {
        std::lock_guard lock(m_mutex);
        if (!m_open)
            return WAVE_NOT_OPEN;
        wasStarted = m_started;
        // Cleared before DoStop so that a Deliver already running ends its loop at the next check.
        m_started = false;
    }
    if (wasStarted)
        DoStop();
    std::unique_lock lock(m_mutex);
    WaitForCallbacks(lock);
    if (forget)
        m_queue.clear();
    return WAVE_OK;
}

int WaveInDevice::Stop() {
    return Halt(false);
}

int WaveInDevice::Reset() {
    return Halt(true);
}

void WaveInDevice::Deliver(const std::uint8_t* bytes, std::size_t count) {
    std::unique_lock lock(m_mutex);
    // The conditions are tested again after each callback, which runs unlocked and may see a stop
    // or reset. Bytes that find no buffer are dropped.
    while (count > 0 && m_started && !m_queue.empty()) {
        Queued& front = m_queue.front();
        const std::size_t n = std::min(count, front.size - front.filled);
        std::memcpy(front.data + front.filled, bytes, n);
        front.filled += n;
        bytes += n;
        count -= n;
        if (front.filled < front.size)
            break;
        // Copied and removed before the callback, because the queue can change while the lock is
        // released.
        const Queued full = front;
        m_queue.pop_front();
        if (m_done)
            RunCallback(lock, [&] { m_done(full.data, full.filled); });
    }
}

} // namespace platform
