/*
 * Accepts connections on a Unix socket file without blocking. Listen makes the socket and a
 * notifier, which runs the ready callback from the event loop; NextConnection then hands out
 * waiting connections one by one until it returns null.
 */
#include "BusListener.h"

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace platform::bus {

BusListener::BusListener(QObject* parent) : QObject(parent) {}

BusListener::~BusListener() {
    Close();
}

bool BusListener::Listen(const QString& path) {
    Close();
    const QByteArray file = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its ending zero: sun_path has 108 bytes on Linux, so 107 is the
    // longest that fits.
    if (file.size() >= int(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, file.constData(), std::size_t(file.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        // A file already at the path makes bind fail, and it is left in place.
        return false;
    }
    // Owner only, before anyone can connect.
    if (::chmod(file.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        ::unlink(file.constData());
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        if (m_ready)
            m_ready();
    });
    return true;
}

void BusListener::Close() {
    if (m_fd < 0)
        return;
    // The notifier goes before the descriptor is closed, so it never watches a closed one.
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    QFile::remove(m_path);
}

QLocalSocket* BusListener::NextConnection(QObject* owner) {
    if (m_fd < 0)
        return nullptr;
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto* socket = new QLocalSocket(owner);
    // On success the QLocalSocket owns fd; on failure it is still ours to close.
    if (!socket->setSocketDescriptor(qintptr(fd))) {
        ::close(fd);
        delete socket;
        return nullptr;
    }
    return socket;
}

} // namespace platform::bus
