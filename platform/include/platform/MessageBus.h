#pragma once
// Window messages between programs of one user. A window endpoint that should be reachable from
// other processes listens under its class name ("ZENT3REMOTE", "MSG_ZQCORE", "ZENT3LYRIC", ...);
// others find it by class name, post to it, send to it and wait for its answer, or send it
// WM_COPYDATA records. Endpoints are local sockets in a folder that only the user can open.
//
// Handles are numbers that mean the same window in every process (NewHandle), so a window handle
// passed in wParam or lParam can be used by the receiver. A bus belongs to the thread that made
// it (the user-interface thread); its handlers run there, inside the event loop or inside a
// SendMessage that is waiting for its answer, as sent messages do.

#include "platform/WindowMessages.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class MessageBus {
public:
    // A window's message procedure; for WM_COPYDATA lParam points to a COPYDATASTRUCT.
    using Handler = std::function<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam)>;

    static constexpr int kDefaultTimeoutMs = 5000;
    // The largest WM_COPYDATA record that crosses; larger ones are refused.
    static constexpr DWORD kMaxCopyData = 16u << 20;

    // folder: where the endpoints live; by default the user's own (DefaultFolder).
    explicit MessageBus(const QString& folder = DefaultFolder());
    ~MessageBus();
    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;

    // The user's private endpoint folder: "velotta-bus" under $XDG_RUNTIME_DIR, else a folder
    // "/tmp/velotta-bus-<uid>-XXXXXX" made with mkdtemp. The folder must be the user's own, not
    // a link, and open to nobody else (0700); an empty string when no such folder can be had.
    static QString DefaultFolder();
    // Checks (or makes, mode 0700) a folder that only the user can open.
    static bool UsePrivateFolder(const QString& folder);
    // A handle no other window of this machine has (odd, so never the address of an object).
    static HWND NewHandle();

    const QString& Folder() const;
    bool IsUsable() const;

    // Makes window reachable under className (letters, digits, "_" and "-") with its title and
    // parent; messages for it go to handler. False when the folder is unusable or the name bad.
    bool Listen(HWND window, const QString& className, const QString& title, HWND parent,
                Handler handler);
    void Unlisten(HWND window);

    // The first live window of that class (and that title and parent, when given); null when
    // there is none. Endpoints left behind by programs that ended are cleared away.
    HWND FindWindow(const QString& className, const QString& title = QString(),
                    HWND parent = nullptr);
    // True while the window's program runs and the window listens.
    bool IsWindow(HWND window);

    // The windows that have an endpoint in the folder, this bus's own included, live or not.
    std::vector<HWND> Endpoints() const;
    struct WindowInfo {
        QString className;
        QString title;
        HWND parent = nullptr;
    };
    // What a live window says of itself; nothing when it cannot be reached or does not answer
    // within the timeout.
    std::optional<WindowInfo> Describe(HWND window, int timeoutMs = 1000);
    // The same without waiting: what the window said when it was reached before; otherwise
    // nothing yet, the window is asked, and the OnDescribed callback runs once it has answered.
    std::optional<WindowInfo> DescribeLater(HWND window);
    void OnDescribed(std::function<void(HWND window)> described);
    // Queues the message for the window and returns at once: the connection is made without
    // waiting and the message goes out once it is made. False when the window cannot be
    // reached. WM_COPYDATA cannot be posted this way (PostCopyData carries its bytes).
    bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
    // Queues a WM_COPYDATA record, its bytes taken now; the window receives it as if sent, with
    // wParam from. False when the window cannot be reached or the record is too large.
    bool PostCopyData(HWND window, WPARAM from, std::uintptr_t code, QByteArray bytes);
    // Delivers the message and waits for the window's answer; nothing when the window cannot be
    // reached, goes away or does not answer within the timeout. For WM_COPYDATA lParam points to
    // the sender's COPYDATASTRUCT, whose data is carried over.
    std::optional<LRESULT> SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                                       int timeoutMs = kDefaultTimeoutMs);

    // The bus's workings, made by the module that holds them.
    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
