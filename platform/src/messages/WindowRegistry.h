#pragma once
// The process's table of window handles: local endpoints and routes to remote windows.
// Local handles are unique on the machine (MessageBus::NewHandle), so a handle means the same
// window in every process; remote windows keep the handle their own process gave them. Handles
// are never reused.

#include "platform/MessageRoute.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

namespace platform {

struct WindowRecord {
    QObject* receiver = nullptr;         // a local endpoint's receiver
    std::shared_ptr<MessageRoute> route; // or the route to a remote window
    std::string className;
    std::string title;
    HWND parent = nullptr;
};

class WindowRegistry {
public:
    static WindowRegistry& Instance();

    HWND Add(WindowRecord record);
    // Adds the record under a handle chosen elsewhere; false when the handle is null or taken.
    bool AddAs(HWND window, WindowRecord record);
    // The removed record; nothing when the handle names no window.
    std::optional<WindowRecord> Remove(HWND window);
    void SetTitle(HWND window, std::string title);

    // Runs use on the window's record while no window can be removed; false when the handle
    // names no window.
    template <typename Use>
    bool With(HWND window, Use&& use) const {
        std::shared_lock lock(m_mutex);
        const auto it = m_windows.find(Key(window));
        if (it == m_windows.end())
            return false;
        use(it->second);
        return true;
    }

    struct LocalWindow {
        HWND window;
        std::string className;
        std::string title;
        HWND parent;
    };
    // The local windows that have a class name, in creation order.
    std::vector<LocalWindow> LocalWindows() const;

    HWND Find(HWND parent, HWND childAfter, const char* className, const char* title) const;

    int AddListener(WindowListener listener);
    void RemoveListener(int id);
    void Notify(HWND window, const std::string& className, bool created);

private:
    static std::uintptr_t Key(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }
    static HWND Handle(std::uintptr_t key) { return reinterpret_cast<HWND>(key); }

    mutable std::shared_mutex m_mutex;
    std::map<std::uintptr_t, WindowRecord> m_windows;

    std::mutex m_listenerMutex;
    std::map<int, WindowListener> m_listeners;
    int m_nextListener = 1;
};

} // namespace platform
