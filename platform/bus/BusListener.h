#pragma once
// The listening end of a window on the bus: a Unix socket that only its owner can reach, which
// never blocks when it accepts. A synchronous wait may take a connection while the event loop
// still holds a readiness notice for it; that notice then simply finds nothing waiting.

#include <QObject>
#include <QString>

#include <functional>

class QLocalSocket;
class QSocketNotifier;

namespace platform::bus {

class BusListener : public QObject {
public:
    explicit BusListener(QObject* parent);
    ~BusListener() override;

    // Listens at path (mode 0600); false when the socket cannot be made there.
    bool Listen(const QString& path);
    // Stops listening and removes the socket file.
    void Close();
    // Called from the event loop when a connection may be waiting.
    void OnReady(std::function<void()> ready) { m_ready = std::move(ready); }
    // The next waiting connection as a connected local socket owned by owner; null when none.
    QLocalSocket* NextConnection(QObject* owner);

private:
    int m_fd = -1;
    QString m_path;
    QSocketNotifier* m_notifier = nullptr;
    std::function<void()> m_ready;
};

} // namespace platform::bus
