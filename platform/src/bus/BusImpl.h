#pragma once
// What a message bus does, behind MessageBus: the bus on local sockets lives in a module of its
// own (with Qt Network), loaded when a program first makes a bus. Windows are keys here, the
// numbers of their handles.

#include "platform/MessageBus.h"

#include <cstdint>

namespace platform {

inline std::uint64_t Key(HWND window) {
    return std::uint64_t(reinterpret_cast<std::uintptr_t>(window));
}

inline HWND Window(std::uint64_t key) {
    return reinterpret_cast<HWND>(std::uintptr_t(key));
}

class MessageBus::Impl {
public:
    using Handler = MessageBus::Handler;
    using WindowInfo = MessageBus::WindowInfo;
    static constexpr DWORD kMaxCopyData = MessageBus::kMaxCopyData;

    virtual ~Impl() = default;
    virtual const QString& Folder() const = 0;
    virtual bool IsUsable() const = 0;
    virtual bool Listen(std::uint64_t key, const QString& className, const QString& title,
                        HWND parent, Handler handler) = 0;
    virtual void Unlisten(std::uint64_t key) = 0;
    virtual std::uint64_t FindWindow(const QString& className, const QString& title,
                                     std::uint64_t parent) = 0;
    virtual bool IsWindow(std::uint64_t key) = 0;
    virtual std::vector<std::uint64_t> Endpoints() const = 0;
    // timeoutMs 0: without waiting for the window's answer.
    virtual std::optional<WindowInfo> Describe(std::uint64_t key, int timeoutMs) = 0;
    virtual void OnDescribed(std::function<void(HWND)> described) = 0;
    virtual bool Post(std::uint64_t key, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual bool PostCopyData(std::uint64_t key, WPARAM from, std::uint64_t code,
                              QByteArray bytes) = 0;
    virtual std::optional<LRESULT> Send(std::uint64_t key, UINT msg, WPARAM wParam, LPARAM lParam,
                                        int timeoutMs) = 0;
};

// The module's entry point, "NewSocketBus": a new bus on the endpoint folder.
using NewBusEntry = MessageBus::Impl* (*)(const QString& folder);

} // namespace platform
