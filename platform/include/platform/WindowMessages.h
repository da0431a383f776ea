#pragma once
// Window messages inside one process. A window handle (HWND) names a message endpoint
// (MessageWindow.h) or a window that lives elsewhere and is reached through a route
// (MessageRoute.h). Handles are never reused: a handle of a destroyed window stays invalid.
// Plain C++ with no Qt: callable from any thread, the Qt-free back end's included.

#include <records/WinTypes.h>

#include <cstdint>

inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_COPYDATA = 0x004A;

// The record of WM_COPYDATA, whose lParam points to it. The receiver copies what it keeps before
// its handler returns; the sender keeps ownership of the data.
struct COPYDATASTRUCT {
    std::uintptr_t dwData;
    DWORD cbData;
    void* lpData;
};

namespace platform {

// How long SendMessage waits for a window on another thread.
inline constexpr unsigned kSendTimeoutMs = 5000;

// Queues the message to the window's thread and returns at once; FALSE for a handle that names
// no window (never was one, or destroyed).
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a WM_COPYDATA record for the window and returns at once: the bytes are copied now, and
// the window's handler gets WM_COPYDATA with wParam from and lParam pointing at the record, as
// if it had been sent. FALSE for a handle that names no window.
BOOL PostCopyData(HWND window, HWND from, std::uintptr_t code, const void* data, DWORD bytes);

// Runs the window's handler and returns its result: directly on the window's own thread, else
// on the window's thread while the caller waits (kSendTimeoutMs). 0 when the window does not
// exist or did not answer in time.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The same with a chosen wait; FALSE when the window does not exist or did not take the message
// in time, else TRUE with the handler's result in *result (when given). A handler that has
// started is always waited for, since the message may point at the caller's memory.
BOOL SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned timeoutMs,
                        LRESULT* result);

// TRUE while the handle names a window.
BOOL IsWindow(HWND window);

// The first window (in creation order) without a parent whose class name and title match;
// null arguments match anything; comparisons ignore ASCII case.
HWND FindWindow(const char* className, const char* title);

// The same among the children of parent (parent null: among windows without a parent), starting
// after the window childAfter (null: from the first).
HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* title);

} // namespace platform
