#include "platform/SingleInstance.h"

#include "platform/MessageBus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QThread>

namespace platform {
namespace {

// The one message the raise endpoint understands.
constexpr UINT kRaiseRequest = WM_USER + 0x5A1;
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
        if (m_window)
            m_bus.Unlisten(m_window);
    }

    bool Claim(std::function<void()> onRaise) {
        if (!m_lock)
            return true;
        if (m_lock->tryLock(0)) {
            m_window = MessageBus::NewHandle();
            m_bus.Listen(m_window, m_className, QString(), nullptr,
                         [onRaise = std::move(onRaise)](UINT msg, WPARAM, LPARAM) -> LRESULT {
                             if (msg != kRaiseRequest)
                                 return 0;
                             if (onRaise)
                                 onRaise();
                             return 1;
                         });
            return true;
        }
        AskFirstToRaise();
        return false;
    }

private:
    void AskFirstToRaise() {
        const QDeadlineTimer deadline(kFindEndpointMs);
        while (!deadline.hasExpired()) {
            if (HWND first = m_bus.FindWindow(m_className)) {
                m_bus.SendMessage(first, kRaiseRequest, 0, 0);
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

bool SingleInstance::Claim(std::function<void()> onRaise) {
    return m_impl->Claim(std::move(onRaise));
}

} // namespace platform
