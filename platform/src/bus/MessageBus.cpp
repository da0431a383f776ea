// The bus's face: each call goes to the bus on local sockets, made by the module that holds it.
// Without the module a bus is unusable: it reaches no window and no window reaches it.

#include "platform/MessageBus.h"

#include "platform/SharedLibrary.h"

#include "BusImpl.h"

namespace platform {

namespace {

// Null when the module or its entry point is not found, or when the entry itself returns null; the
// methods below test m_impl for this.
MessageBus::Impl* NewBus(const QString& folder) {
    const SharedLibrary* module = PlatformModule(PLATFORM_BUS_MODULE);
    const auto make = module ? module->SymbolAs<NewBusEntry>("NewSocketBus") : nullptr;
    return make ? make(folder) : nullptr;
}

} // namespace

MessageBus::MessageBus(const QString& folder) : m_impl(NewBus(folder)) {}

MessageBus::~MessageBus() = default;

const QString& MessageBus::Folder() const {
    // The method returns a reference, so the empty answer has to be an object that outlives the
    // call.
    static const QString none;
    return m_impl ? m_impl->Folder() : none;
}

bool MessageBus::IsUsable() const {
    return m_impl && m_impl->IsUsable();
}

bool MessageBus::Listen(HWND window, const QString& className, const QString& title, HWND parent,
                        Handler handler) {
    // The handle crosses into the module as an integer key. Without a module the handler is not
    // even moved from, and the result is false.
    return m_impl && m_impl->Listen(Key(window), className, title, parent, std::move(handler));
}

void MessageBus::Unlisten(HWND window) {
    if (m_impl)
        m_impl->Unlisten(Key(window));
}

HWND MessageBus::FindWindow(const QString& className, const QString& title, HWND parent) {
    // A null parent goes in as key 0, and a key of 0 comes back as a null handle.
    return m_impl ? Window(m_impl->FindWindow(className, title, Key(parent))) : nullptr;
}

bool MessageBus::IsWindow(HWND window) {
    return m_impl && m_impl->IsWindow(Key(window));
}

std::vector<HWND> MessageBus::Endpoints() const {
    std::vector<HWND> windows;
    if (m_impl) {
        for (std::uint64_t key : m_impl->Endpoints())
            windows.push_back(Window(key));
    }
    return windows;
}

std::optional<MessageBus::WindowInfo> MessageBus::Describe(HWND window, int timeoutMs) {
    // A timeout of 0 would mean not waiting at all, so 0 and negative values are raised to 1 ms
    // here.
    return m_impl ? m_impl->Describe(Key(window), qMax(timeoutMs, 1)) : std::nullopt;
}

std::optional<MessageBus::WindowInfo> MessageBus::DescribeLater(HWND window) {
    // The 0 asks without waiting for the window's answer, so an empty result can also mean that it
    // has not answered yet.
    return m_impl ? m_impl->Describe(Key(window), 0) : std::nullopt;
}

void MessageBus::OnDescribed(std::function<void(HWND)> described) {
    // Without a module the callback is dropped and never runs.
    if (m_impl)
        m_impl->OnDescribed(std::move(described));
}

bool MessageBus::PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    return m_impl && m_impl->Post(Key(window), msg, wParam, lParam);
}

bool MessageBus::PostCopyData(HWND window, WPARAM from, std::uintptr_t code, QByteArray bytes) {
    return m_impl && m_impl->PostCopyData(Key(window), from, code, std::move(bytes));
}

std::optional<LRESULT> MessageBus::SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                                               int timeoutMs) {
    // An answer of 0 is still an answer: callers must test whether there is a value, not whether
    // it is zero.
    return m_impl ? m_impl->Send(Key(window), msg, wParam, lParam, timeoutMs) : std::nullopt;
}

} // namespace platform
