/*
 * Runs queued work on one thread, first in, first out; the mutex guards the queue and the stop
 * flag, and each change wakes the thread.
 */
#include "OwnerThread.h"

namespace seqcore {

// m_thread is declared last, so the members Run uses exist before it starts.
OwnerThread::OwnerThread() : m_thread([this] { Run(); }) {}

OwnerThread::~OwnerThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool OwnerThread::Post(std::function<void()> work) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        m_queue.push_back(std::move(work));
    }
    m_wake.notify_all();
    return true;
}

void OwnerThread::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        // Reached with an empty queue only when stopping, so work queued earlier still runs.
        if (m_queue.empty())
            return;
        std::function<void()> work = std::move(m_queue.front());
        m_queue.pop_front();
        // Unlocked while working, so the work itself may post more.
        lock.unlock();
        work();
        lock.lock();
    }
}

} // namespace seqcore
