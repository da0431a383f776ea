/*
 * Connects each window to a receiver object that takes Qt events and timers and passes them to the
 * window's WindowProc. The window enters its receiver in the registry when built and takes it out
 * when destroyed. A receiver can outlive its window, with a null owner, until the handlers still
 * running in it have returned. Sent messages also carry a state, guarded by its mutex, that brings
 * the result back to the sender.
 */
#include "platform/MessageWindow.h"

#include "WindowReceiver.h"
#include "WindowRegistry.h"

#include <QTimerEvent>

namespace platform {

QEvent::Type MessageEvent::Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

LRESULT WindowReceiver::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_owner)
        return 0;
    // Handlers can nest, so the depth tells the outermost call, after which a retired receiver may
    // go.
    ++m_depth;
    const LRESULT result = m_owner->WindowProc(message, wParam, lParam);
    if (--m_depth == 0 && !m_owner)
        deleteLater(); // the window was destroyed by its own handler
    return result;
}

void WindowReceiver::Retire() {
    m_owner = nullptr;
    for (const auto& [id, timer] : m_timers)
        killTimer(timer);
    m_timers.clear();
    // At depth 0 the receiver is gone on return, so the caller must drop its pointer; otherwise
    // Dispatch deletes it later.
    if (m_depth == 0)
        delete this;
}

void WindowReceiver::RunSent(SendState& state, const MessageEvent& message) {
    {
        std::lock_guard lock(state.mutex);
        if (state.stage == SendState::Stage::Abandoned)
            return; // the sender gave up; its data may be gone
        // Set under the same lock as the check, so the sender cannot abandon the message in
        // between. The lock is released before the handler runs.
        state.stage = SendState::Stage::Running;
    }
    const LRESULT result = Dispatch(message.message, message.wParam, message.lParam);
    {
        std::lock_guard lock(state.mutex);
        state.result = result;
        state.stage = SendState::Stage::Done;
    }
    state.changed.notify_all();
}

bool WindowReceiver::event(QEvent* event) {
    if (event->type() != MessageEvent::Type())
        return QObject::event(event);
    auto& message = static_cast<MessageEvent&>(*event);
    if (message.sent) {
        RunSent(*message.sent, message);
    } else if (message.message == WM_COPYDATA) {
        // The record points into the event's own bytes, so a handler must copy what it wants to
        // keep.
        COPYDATASTRUCT record{message.copyCode, DWORD(message.copyBytes.size()),
                              message.copyBytes.empty() ? nullptr : message.copyBytes.data()};
        Dispatch(WM_COPYDATA, message.wParam, reinterpret_cast<LPARAM>(&record));
    } else {
        Dispatch(message.message, message.wParam, message.lParam);
    }
    return true;
}

void WindowReceiver::timerEvent(QTimerEvent* event) {
    for (const auto& [id, timer] : m_timers) {
        if (timer == event->timerId()) {
            Dispatch(WM_TIMER, WPARAM(id), 0);
            // The handler may change m_timers, so the loop must not go on after it.
            return;
        }
    }
}

BOOL WindowReceiver::SetTimer(std::uintptr_t id, UINT elapseMs) {
    // Setting an id again replaces its timer; if the new one fails to start, the old one is gone
    // too.
    KillTimer(id);
    const int timer = startTimer(int(elapseMs), Qt::PreciseTimer);
    if (timer == 0)
        return FALSE;
    m_timers[id] = timer;
    return TRUE;
}

BOOL WindowReceiver::KillTimer(std::uintptr_t id) {
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return FALSE;
    killTimer(it->second);
    m_timers.erase(it);
    return TRUE;
}

MessageWindow::MessageWindow(std::string className, std::string title, HWND parent)
    : m_receiver(new WindowReceiver(this)) {
    WindowRecord record;
    record.receiver = m_receiver;
    record.className = className;
    record.title = std::move(title);
    record.parent = parent;
    m_handle = WindowRegistry::Instance().Add(std::move(record));
    WindowRegistry::Instance().Notify(m_handle, className, true);
}

MessageWindow::~MessageWindow() {
    DestroyWindow();
}

void MessageWindow::DestroyWindow() {
    if (!m_handle)
        return;
    const auto record = WindowRegistry::Instance().Remove(m_handle);
    const HWND gone = m_handle;
    // Cleared before the rest, so a second call, such as the destructor's after an explicit
    // destroy, does nothing.
    m_handle = nullptr;
    m_receiver->Retire();
    m_receiver = nullptr;
    if (record)
        WindowRegistry::Instance().Notify(gone, record->className, false);
}

BOOL MessageWindow::SetTimer(std::uintptr_t id, UINT elapseMs) {
    return m_receiver ? m_receiver->SetTimer(id, elapseMs) : FALSE;
}

BOOL MessageWindow::KillTimer(std::uintptr_t id) {
    return m_receiver ? m_receiver->KillTimer(id) : FALSE;
}

bool MessageWindow::AcceptsFromOtherPrograms(UINT, WPARAM, LPARAM) const {
    return false;
}

void MessageWindow::SetWindowText(const std::string& title) {
    if (m_handle)
        WindowRegistry::Instance().SetTitle(m_handle, title);
}

} // namespace platform
