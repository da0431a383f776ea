#pragma once
// The seam for windows that live in another process: a message bus registers a handle for each
// remote window it knows, carries what is posted or sent to that handle, and listens for local
// windows with a class name so that it can make them known to other processes.

#include "platform/WindowMessages.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class MessageRoute {
public:
    virtual ~MessageRoute() = default;
    virtual BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual BOOL Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned timeoutMs,
                      LRESULT* result) = 0;
    // A WM_COPYDATA record queued with its bytes; see PostCopyData.
    virtual BOOL PostCopyData(HWND window, WPARAM from, std::uintptr_t code, std::string bytes) = 0;
    // Whether the remote window still exists; IsWindow asks it.
    virtual BOOL IsAlive(HWND) { return TRUE; }
};

// A new handle whose messages go to route; FindWindow finds it by class name and title.
HWND RegisterRemoteWindow(std::shared_ptr<MessageRoute> route, const std::string& className,
                          const std::string& title, HWND parent = nullptr);
// The same under the handle the window's own process gave it, so that the handle means the same
// window here as there; FALSE when the handle is null or names a window already.
BOOL RegisterRemoteWindow(HWND window, std::shared_ptr<MessageRoute> route,
                          const std::string& className, const std::string& title,
                          HWND parent = nullptr);
void UnregisterRemoteWindow(HWND window);

// Called on the window's thread when a local window with a class name is created (true) or
// destroyed (false). Returns an id for RemoveWindowListener.
using WindowListener = std::function<void(HWND window, const std::string& className, bool created)>;
int AddWindowListener(WindowListener listener);
void RemoveWindowListener(int id);

} // namespace platform
