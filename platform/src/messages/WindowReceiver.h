#pragma once
// The QObject behind a MessageWindow: it lives on the window's thread, takes the posted and sent
// message events and the timers, and runs the window's WindowProc.

#include "platform/MessageWindow.h"

#include <QEvent>
#include <QObject>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace platform {

// A message sent from another thread: the sender waits until the handler has run, or gives up
// while the handler has not started yet.
struct SendState {
    enum class Stage { Queued, Running, Done, Abandoned };
    std::mutex mutex;
    std::condition_variable changed;
    Stage stage = Stage::Queued;
    LRESULT result = 0;
};

class MessageEvent : public QEvent {
public:
    MessageEvent(UINT message, WPARAM wParam, LPARAM lParam,
                 std::shared_ptr<SendState> sent = nullptr)
        : QEvent(Type()), message(message), wParam(wParam), lParam(lParam), sent(std::move(sent)) {}
    // A posted WM_COPYDATA record that carries its own bytes.
    MessageEvent(WPARAM from, std::uintptr_t code, std::string bytes)
        : QEvent(Type()), message(WM_COPYDATA), wParam(from), lParam(0), copyCode(code),
          copyBytes(std::move(bytes)) {}
    static QEvent::Type Type();

    const UINT message;
    const WPARAM wParam;
    const LPARAM lParam;
    const std::shared_ptr<SendState> sent; // null for a posted message
    const std::uintptr_t copyCode = 0;
    std::string copyBytes; // a posted record's bytes; lParam points at them when delivered
};

class WindowReceiver final : public QObject {
public:
    explicit WindowReceiver(MessageWindow* owner) : m_owner(owner) {}

    // Runs the owner's WindowProc; 0 once the owner is gone.
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    // The owner's answer to AcceptsFromOtherPrograms; false once the owner is gone.
    bool AcceptsFromOtherPrograms(UINT message, WPARAM wParam, LPARAM lParam) const {
        return m_owner && m_owner->AcceptsFromOtherPrograms(message, wParam, lParam);
    }
    // Ends the receiver: at once, or after the handler that is running now returns.
    void Retire();

    BOOL SetTimer(std::uintptr_t id, UINT elapseMs);
    BOOL KillTimer(std::uintptr_t id);

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void RunSent(SendState& state, const MessageEvent& message);

    MessageWindow* m_owner;
    int m_depth = 0;                        // handlers running now (they may nest)
    std::map<std::uintptr_t, int> m_timers; // window timer id -> Qt timer id
};

} // namespace platform
