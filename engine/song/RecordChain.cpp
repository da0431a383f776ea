/*
 * Each step takes the lock, so the open flag and the deque change together; relaxed loads are
 * enough under it, while the release stores pair with the acquire load in IsOpen.
 */
#include "RecordChain.h"

#include <utility>

bool RecordChain::Open() {
    std::lock_guard lock(m_mutex);
    if (m_open.load(std::memory_order_relaxed)) {
        return false;
    }
    m_messages.clear();
    m_open.store(true, std::memory_order_release);
    return true;
}

bool RecordChain::Append(RecordedMessage message) {
    std::lock_guard lock(m_mutex);
    if (!m_open.load(std::memory_order_relaxed)) {
        return false;
    }
    m_messages.push_back(std::move(message));
    return true;
}

RecordedMessages RecordChain::Close() {
    std::lock_guard lock(m_mutex);
    m_open.store(false, std::memory_order_release);
    // The exchange leaves an empty deque behind, ready for the next Open.
    return std::exchange(m_messages, {});
}
