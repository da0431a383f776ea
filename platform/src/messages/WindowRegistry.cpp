/*
 * Stores window records in a map ordered by handle value, with lookups sharing a lock that changes
 * take exclusively. The order lets Find resume behind a given handle. Listeners have a mutex of
 * their own, and Notify calls them from a copy after releasing it.
 */
#include "WindowRegistry.h"

#include "platform/MessageBus.h"

#include <strings.h>

namespace platform {
namespace {

// A null pattern matches everything; otherwise the whole text must be equal, ignoring case.
bool Matches(const char* wanted, const std::string& actual) {
    return !wanted || strcasecmp(wanted, actual.c_str()) == 0;
}

} // namespace

WindowRegistry& WindowRegistry::Instance() {
    // Never destroyed: windows that statics of a plug-in or a program hold are removed from it
    // by exit-time destructors that may run after this file's own.
    static auto* registry = new WindowRegistry;
    return *registry;
}

HWND WindowRegistry::Add(WindowRecord record) {
    const HWND window = MessageBus::NewHandle();
    std::unique_lock lock(m_mutex);
    m_windows.emplace(Key(window), std::move(record));
    return window;
}

bool WindowRegistry::AddAs(HWND window, WindowRecord record) {
    std::unique_lock lock(m_mutex);
    // emplace leaves an existing record as it is, so a taken handle gives false and keeps its
    // window.
    return window && m_windows.emplace(Key(window), std::move(record)).second;
}

std::vector<WindowRegistry::LocalWindow> WindowRegistry::LocalWindows() const {
    std::shared_lock lock(m_mutex);
    std::vector<LocalWindow> windows;
    for (const auto& [key, record] : m_windows)
        if (record.receiver && !record.className.empty())
            windows.push_back({Handle(key), record.className, record.title, record.parent});
    return windows;
}

std::optional<WindowRecord> WindowRegistry::Remove(HWND window) {
    std::unique_lock lock(m_mutex);
    const auto it = m_windows.find(Key(window));
    if (it == m_windows.end())
        return std::nullopt;
    // Moved out before the erase destroys it, so that the caller can still use the record once the
    // lock is released.
    WindowRecord record = std::move(it->second);
    m_windows.erase(it);
    return record;
}

void WindowRegistry::SetTitle(HWND window, std::string title) {
    std::unique_lock lock(m_mutex);
    const auto it = m_windows.find(Key(window));
    if (it != m_windows.end())
        it->second.title = std::move(title);
}

HWND WindowRegistry::Find(HWND parent, HWND childAfter, const char* className,
                          const char* title) const {
    std::shared_lock lock(m_mutex);
    // Starts at the first key above childAfter: with windows 5, 8 and 9, a childAfter of 8 starts
    // at 9 and null starts at 5. The handle need not be in the table any more, so a walk survives
    // the removal of the window it stopped at.
    for (auto it = m_windows.upper_bound(Key(childAfter)); it != m_windows.end(); ++it) {
        const WindowRecord& record = it->second;
        if (record.parent == parent && Matches(className, record.className) &&
            Matches(title, record.title))
            return Handle(it->first);
    }
    return nullptr;
}

int WindowRegistry::AddListener(WindowListener listener) {
    std::lock_guard lock(m_listenerMutex);
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void WindowRegistry::RemoveListener(int id) {
    std::lock_guard lock(m_listenerMutex);
    m_listeners.erase(id);
}

// Windows without a class name are not announced. A listener removed during a round may still be
// called from that round's copy.
void WindowRegistry::Notify(HWND window, const std::string& className, bool created) {
    if (className.empty())
        return;
    std::map<int, WindowListener> listeners;
    {
        std::lock_guard lock(m_listenerMutex);
        listeners = m_listeners; // a listener may add or remove listeners
    }
    for (const auto& [id, listener] : listeners)
        listener(window, className, created);
}

} // namespace platform
