#pragma once
// A message endpoint: owns a window handle and handles the messages posted and sent to it in
// WindowProc. A class of its own or a mix-in beside a widget (class Frame : public QWidget,
// public platform::MessageWindow). It needs a Qt event loop on the thread that creates it;
// messages and timers are handled on that thread, and the endpoint is destroyed there.

#include "platform/WindowMessages.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class WindowReceiver;

class MessageWindow {
public:
    // className and title let other modules (and a later message bus) find the window.
    explicit MessageWindow(std::string className = {}, std::string title = {},
                           HWND parent = nullptr);
    virtual ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // Null once the window is destroyed.
    HWND Handle() const { return m_handle; }

    // Ends the window now (its handle becomes invalid, queued messages and timers are dropped).
    // A derived class whose WindowProc uses its own members calls it first in its destructor.
    void DestroyWindow();

    // Sends WM_TIMER with wParam id every elapseMs milliseconds (the same id restarts the timer).
    BOOL SetTimer(std::uintptr_t id, UINT elapseMs);
    BOOL KillTimer(std::uintptr_t id);

    void SetWindowText(const std::string& title);

protected:
    // Handles one message on the window's thread.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Whether a message that another program posted or sent may reach WindowProc (the message
    // bus asks before it delivers). A window takes nothing from other programs unless it says
    // so. Called on the bus's thread while the window exists; it must only look at the message.
    virtual bool AcceptsFromOtherPrograms(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    friend class WindowReceiver;

    HWND m_handle = nullptr;
    WindowReceiver* m_receiver = nullptr;
};

} // namespace platform
