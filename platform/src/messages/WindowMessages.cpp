/*
 * Delivers window messages by handle, either to a Qt receiver in this process or through the route
 * of a remote window. The registry lookup decides which: events for a local receiver are posted
 * under the registry's lock, so the receiver cannot be removed in between, while a route is copied
 * out and called after the lock is released. A send to a window of another thread shares a
 * SendState with its event and waits on it in AwaitReply.
 */
#include "platform/WindowMessages.h"

#include "WindowReceiver.h"
#include "WindowRegistry.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>

namespace platform {
namespace {

// Waits for a message posted to another thread's window; see SendMessageTimeout.
BOOL AwaitReply(SendState& state, unsigned timeoutMs, LRESULT* result) {
    std::unique_lock lock(state.mutex);
    const auto finished = [&] { return state.stage == SendState::Stage::Done; };
    // False means the time ran out with the stage still short of Done. The stage is then read
    // under the same mutex, so a message marked Abandoned was still waiting at that moment. The
    // timeout limits the wait for the start, not for the handler: with 100 ms, a handler that
    // starts after 90 ms and runs for 500 ms makes the caller return TRUE after about 590 ms.
    if (!state.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished)) {
        if (state.stage == SendState::Stage::Queued) {
            state.stage = SendState::Stage::Abandoned;
            return FALSE;
        }
        state.changed.wait(lock, finished); // the handler runs on data the caller owns
    }
    if (result)
        *result = state.result;
    return TRUE;
}

} // namespace

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<MessageRoute> route;
    const bool known = WindowRegistry::Instance().With(window, [&](const WindowRecord& record) {
        if (record.receiver)
            QCoreApplication::postEvent(record.receiver, new MessageEvent(message, wParam, lParam));
        else
            route = record.route;
    });
    if (!known)
        return FALSE;
    // Without a route the event is already in the receiver's queue. TRUE then means queued, not
    // handled.
    return route ? route->Post(window, message, wParam, lParam) : TRUE;
}

BOOL PostCopyData(HWND window, HWND from, std::uintptr_t code, const void* data, DWORD bytes) {
    if (bytes && !data)
        return FALSE;
    // The bytes are copied before returning, so the caller may reuse its buffer at once. The copy
    // is moved once, into the event or into the route's call, because a set route means that the
    // lambda left it untouched.
    std::string record(static_cast<const char*>(data), bytes);
    std::shared_ptr<MessageRoute> route;
    const bool known = WindowRegistry::Instance().With(window, [&](const WindowRecord& entry) {
        if (entry.receiver)
            QCoreApplication::postEvent(entry.receiver,
                                        new MessageEvent(WPARAM(from), code, std::move(record)));
        else
            route = entry.route;
    });
    if (!known)
        return FALSE;
    return route ? route->PostCopyData(window, WPARAM(from), code, std::move(record)) : TRUE;
}

BOOL SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned timeoutMs,
                        LRESULT* result) {
    std::shared_ptr<MessageRoute> route;
    std::shared_ptr<SendState> state;
    WindowReceiver* local = nullptr;
    const bool known = WindowRegistry::Instance().With(window, [&](const WindowRecord& record) {
        if (!record.receiver) {
            route = record.route;
        } else if (record.receiver->thread() == QThread::currentThread()) {
            // Only this thread can destroy the window, so it outlives the lookup.
            local = static_cast<WindowReceiver*>(record.receiver);
        } else {
            // The event holds a reference too, so the state outlives a sender that gives up.
            state = std::make_shared<SendState>();
            QCoreApplication::postEvent(record.receiver,
                                        new MessageEvent(message, wParam, lParam, state));
        }
    });
    if (!known)
        return FALSE;
    if (route)
        return route->Send(window, message, wParam, lParam, timeoutMs, result);
    // A window of the calling thread is run directly, because waiting for its queue would block
    // the thread that has to empty it; the timeout does not apply. Dispatch comes after the lookup
    // since a handler that adds or removes a window needs the registry's lock exclusively.
    if (local) {
        const LRESULT answer = local->Dispatch(message, wParam, lParam);
        if (result)
            *result = answer;
        return TRUE;
    }
    return AwaitReply(*state, timeoutMs, result);
}

// A failed or timed-out send gives 0, which the caller cannot tell from a handler's answer of 0.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    return SendMessageTimeout(window, message, wParam, lParam, kSendTimeoutMs, &result) ? result
                                                                                        : 0;
}

BOOL IsWindow(HWND window) {
    std::shared_ptr<MessageRoute> route;
    if (!WindowRegistry::Instance().With(window,
                                         [&](const WindowRecord& record) { route = record.route; }))
        return FALSE;
    // A table entry is enough for a local window; for a remote one its route is asked, outside the
    // lock.
    return route ? route->IsAlive(window) : TRUE;
}

HWND FindWindow(const char* className, const char* title) {
    return WindowRegistry::Instance().Find(nullptr, nullptr, className, title);
}

// Passing the previous result as childAfter continues the search behind it; a null name or title
// matches everything.
HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* title) {
    return WindowRegistry::Instance().Find(parent, childAfter, className, title);
}

namespace {

// Leaves receiver null, which is how the other functions recognize a remote window.
WindowRecord RemoteRecord(std::shared_ptr<MessageRoute> route, const std::string& className,
                          const std::string& title, HWND parent) {
    WindowRecord record;
    record.route = std::move(route);
    record.className = className;
    record.title = title;
    record.parent = parent;
    return record;
}

} // namespace

HWND RegisterRemoteWindow(std::shared_ptr<MessageRoute> route, const std::string& className,
                          const std::string& title, HWND parent) {
    return WindowRegistry::Instance().Add(RemoteRecord(std::move(route), className, title, parent));
}

BOOL RegisterRemoteWindow(HWND window, std::shared_ptr<MessageRoute> route,
                          const std::string& className, const std::string& title, HWND parent) {
    return WindowRegistry::Instance().AddAs(
               window, RemoteRecord(std::move(route), className, title, parent))
               ? TRUE
               : FALSE;
}

// Leaves local windows alone. The lookup has to end before Remove, which takes the same lock
// exclusively.
void UnregisterRemoteWindow(HWND window) {
    bool remote = false;
    WindowRegistry::Instance().With(window,
                                    [&](const WindowRecord& record) { remote = !record.receiver; });
    if (remote)
        WindowRegistry::Instance().Remove(window);
}

int AddWindowListener(WindowListener listener) {
    return WindowRegistry::Instance().AddListener(std::move(listener));
}

void RemoveWindowListener(int id) {
    WindowRegistry::Instance().RemoveListener(id);
}

} // namespace platform
