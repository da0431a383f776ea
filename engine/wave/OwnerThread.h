#pragma once
// A thread that owns an object's state: work handed to it runs there, one piece at a time, in
// the order it was handed over. Call waits for the result; Post does not, so device threads
// can report to the owner without waiting on it.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

namespace seqcore {

class OwnerThread {
public:
    OwnerThread();
    // Runs what is queued, then ends the thread. Posts after this has begun are dropped.
    ~OwnerThread();
    OwnerThread(const OwnerThread&) = delete;
    OwnerThread& operator=(const OwnerThread&) = delete;

    bool IsCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

    // False once the thread is ending: the work is then dropped.
    bool Post(std::function<void()> work);

    // Runs `work` on the thread and returns its result; runs it at once when called there.
    template <typename F>
    std::invoke_result_t<F> Call(F&& work) {
        if (IsCurrent())
            return work();
        std::packaged_task<std::invoke_result_t<F>()> task(std::forward<F>(work));
        auto result = task.get_future();
        if (!Post([&task] { task(); }))
            task(); // the thread is ending: the caller does the work itself
        return result.get();
    }

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace seqcore
