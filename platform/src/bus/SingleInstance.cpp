/*
 * Lets the first copy of a program keep running and has later copies hand it their request. A lock
 * file in the bus folder decides who is first; the winner listens on the bus under a class name
 * made from the program's name, and a later copy looks for that name and sends its text or a bare
 * raise request. Claim returns true to the copy that should go on and false to one that has handed
 * over.
 */
#include "platform/SingleInstance.h"

#include "platform/MessageBus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QThread>

namespace platform {
namespace {

// The messages the endpoint understands: come to the front, and a request in a WM_COPYDATA
// record of this code (UTF-8 text).
constexpr UINT kRaiseRequest = WM_USER + 0x5A1;
constexpr std::uintptr_t kRequestCode = 0x5A1;
// How long a later copy looks for the first copy's endpoint: the first takes the lock a moment
// before it listens.
constexpr int kFindEndpointMs = 3000;

} // namespace

class SingleInstance::Impl {
public:
    Impl(const QString& name, const QString& folder)
        : m_bus(folder.isEmpty() ? MessageBus::DefaultFolder() : folder),
          m_className(name + QStringLiteral("-instance")) {
        if (m_bus.IsUsable()) {
            m_lock = std::make_unique<QLockFile>(
                QDir(m_bus.Folder()).filePath(name + QStringLiteral(".lock")));
            // Only a dead holder makes the lock stale, never the lock's age.
            m_lock->setStaleLockTime(0);
        }
    }

    ~Impl() {
        // Unlisten comes before the members go, and m_lock goes before m_bus: the endpoint is
        // withdrawn while the lock is still held, so the next holder does not meet it.
        if (m_window)
            m_bus.Unlisten(m_window);
    }

    bool Claim(std::function<void(const QString&)> onRequest, const QString& request) {
        // Without a usable bus there is no lock, and each copy counts as the first.
        if (!m_lock)
            return true;
        // The 0 means a single try without waiting, so a later copy moves on to the hand-over at
        // once.
        if (m_lock->tryLock(0)) {
            m_window = MessageBus::NewHandle();
            m_bus.Listen(
                m_window, m_className, QString(), nullptr,
                [onRequest = std::move(onRequest)](UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
                    QString text;
                    if (msg == WM_COPYDATA) {
                        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
                        // Records with another code are answered with 0 and do not reach
                        // onRequest.
                        if (data == nullptr || data->dwData != kRequestCode)
                            return 0;
                        text = QString::fromUtf8(static_cast<const char*>(data->lpData),
                                                 qsizetype(data->cbData));
                    } else if (msg != kRaiseRequest) {
                        return 0;
                    }
                    // For a bare raise request text is still empty here. The 1 returned below
                    // tells the sender that the request was taken.
                    if (onRequest)
                        onRequest(text);
                    return 1;
                });
            return true;
        }
        HandToFirst(request);
        return false;
    }

private:
    void HandToFirst(const QString& request) {
        const QByteArray bytes = request.toUtf8();
        // The record only points into bytes, which therefore has to live until SendMessage
        // returns.
        COPYDATASTRUCT data{kRequestCode, DWORD(bytes.size()), const_cast<char*>(bytes.data())};
        const QDeadlineTimer deadline(kFindEndpointMs);
        // Looks every 20 ms, so about 150 times at most, and then gives up without an error; Claim
        // returns false either way.
        while (!deadline.hasExpired()) {
            if (HWND first = m_bus.FindWindow(m_className)) {
                if (request.isEmpty())
                    m_bus.SendMessage(first, kRaiseRequest, 0, 0);
                else
                    m_bus.SendMessage(first, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
                return;
            }
            QThread::msleep(20);
        }
    }

    MessageBus m_bus;
    QString m_className;
    std::unique_ptr<QLockFile> m_lock;
    HWND m_window = nullptr;
};

SingleInstance::SingleInstance(const QString& name, const QString& folder)
    : m_impl(std::make_unique<Impl>(name, folder)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Claim(std::function<void(const QString&)> onRequest, const QString& request) {
    return m_impl->Claim(std::move(onRequest), request);
}

// Shares the path of the other overload: the text is ignored, and the empty request makes a later
// copy send the bare raise message.
bool SingleInstance::Claim(std::function<void()> onRaise) {
    return m_impl->Claim(
        [onRaise = std::move(onRaise)](const QString&) {
            if (onRaise)
                onRaise();
        },
        {});
}

} // namespace platform
