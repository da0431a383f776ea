#include "platform/MessageBus.h"

#include "BusFrame.h"
#include "BusImpl.h"
#include "BusListener.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace platform {

using bus::EncodeFrame;
using bus::Frame;
using bus::FrameKind;
using bus::kFrameHeaderSize;
using bus::TakeFrame;
using bus::TakeResult;

namespace {

constexpr int kSliceMs = 5;
constexpr int kConnectTimeoutMs = 1000;
// Posts of one connection that may wait for their window, as a thread's message queue on
// Windows holds at most 10,000 messages; a peer that posts more is cut off.
constexpr int kMaxWaitingPosts = 10000;
constexpr qsizetype kMaxWaitingPostBytes = 64 << 20;

QString HandleText(std::uint64_t key) {
    return QStringLiteral("%1").arg(key, 16, 16, QLatin1Char('0'));
}

bool IsClassName(const QString& name) {
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_') &&
            c != QLatin1Char('-'))
            return false;
    return true;
}

// The message bus on local sockets, one endpoint per listening window.
class SocketBus final : public MessageBus::Impl {
public:
    struct Listener {
        QString className;
        QString title;
        HWND parent = nullptr;
        Handler handler;
        QPointer<bus::BusListener> server;
    };
    // One socket and what has arrived on it. Inbound: accepted by a listener (key = listener).
    // Outbound: connected to a window (key = that window), with what its hello said.
    struct Connection {
        QPointer<QLocalSocket> socket;
        QByteArray buffer;
        std::uint64_t key = 0;
        bool hello = false;
        QString className;
        QString title;
        std::uint64_t parent = 0;
        QByteArray pending;   // frames posted while the connection was being made
        int waitingPosts = 0; // inbound: posts read but not yet delivered, and their bytes
        qsizetype waitingBytes = 0;
    };

    static Frame MessageFrame(FrameKind kind, std::uint64_t key, UINT msg, WPARAM wParam,
                              LPARAM lParam) {
        Frame frame;
        frame.kind = kind;
        frame.target = key;
        frame.msg = msg;
        frame.wParam = wParam;
        frame.lParam = lParam;
        return frame;
    }

    static Connection Connected(QLocalSocket* socket, std::uint64_t key) {
        Connection connection;
        connection.socket = socket;
        connection.key = key;
        return connection;
    }

    explicit SocketBus(const QString& folder)
        : m_folder(folder), m_usable(MessageBus::UsePrivateFolder(folder)) {
        ThreadBuses().push_back(this);
    }

    ~SocketBus() override {
        std::erase(ThreadBuses(), this);
        // Let what was posted last reach its window before the sockets close.
        for (auto& [key, peer] : m_outbound)
            if (peer.socket && peer.socket->bytesToWrite() > 0)
                peer.socket->waitForBytesWritten(100);
        for (auto& [key, listener] : m_listeners)
            if (listener.server)
                listener.server->Close();
        // The sockets go with the context; none of them may call back into the maps meanwhile.
        for (QObject* child : m_context.children())
            QObject::disconnect(child, nullptr, &m_context, nullptr);
    }

    void CheckThread() const { Q_ASSERT(QThread::currentThread() == m_context.thread()); }

    bool Listen(std::uint64_t key, const QString& className, const QString& title, HWND parent,
                Handler handler) override {
        CheckThread();
        if (!m_usable || !IsClassName(className) || key == 0 || !handler)
            return false;
        Unlisten(key);
        QString path = QDir(m_folder).filePath(className + QLatin1Char('.') + HandleText(key));
        QFile::remove(path); // left behind by an ended program with our number
        auto* server = new bus::BusListener(&m_context);
        if (!server->Listen(path)) {
            delete server;
            return false;
        }
        server->OnReady([this, key] { Accept(key); });
        m_listeners[key] = Listener{className, title, parent, std::move(handler), server};
        return true;
    }

    void Unlisten(std::uint64_t key) override {
        CheckThread();
        auto it = m_listeners.find(key);
        if (it == m_listeners.end())
            return;
        if (it->second.server) {
            it->second.server->Close();
            it->second.server->deleteLater();
        }
        m_listeners.erase(it);
        // Aborting a socket drops its connection from the map at once: collect them first.
        std::vector<QPointer<QLocalSocket>> sockets;
        for (auto& [id, connection] : m_inbound)
            if (connection.key == key && connection.socket)
                sockets.push_back(connection.socket);
        for (const QPointer<QLocalSocket>& socket : sockets)
            if (socket)
                socket->abort();
    }

    std::uint64_t FindWindow(const QString& className, const QString& title,
                             std::uint64_t parent) override {
        CheckThread();
        if (!m_usable || !IsClassName(className))
            return 0;
        const QStringList names =
            QDir(m_folder).entryList({className + QStringLiteral(".*")},
                                     QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : names) {
            bool ok = false;
            std::uint64_t key =
                name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toULongLong(&ok, 16);
            Connection* peer = ok ? Peer(key) : nullptr;
            if (peer && peer->className.compare(className, Qt::CaseInsensitive) == 0 &&
                (title.isNull() || peer->title.compare(title, Qt::CaseInsensitive) == 0) &&
                (!parent || peer->parent == parent))
                return key;
        }
        return 0;
    }

    bool IsWindow(std::uint64_t key) override {
        CheckThread();
        if (!m_usable || key == 0)
            return false;
        // A program that ended shows as a closed connection once the socket is looked at.
        auto it = m_outbound.find(key);
        if (it != m_outbound.end() && it->second.socket && it->second.socket->bytesAvailable() == 0)
            it->second.socket->waitForReadyRead(0);
        return Peer(key) != nullptr;
    }

    std::vector<std::uint64_t> Endpoints() const override {
        std::vector<std::uint64_t> keys;
        if (!m_usable)
            return keys;
        const QStringList names = QDir(m_folder).entryList(
            {QStringLiteral("*.*")}, QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : names) {
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            bool ok = false;
            const std::uint64_t key = name.mid(dot + 1).toULongLong(&ok, 16);
            if (ok && key != 0 && IsClassName(name.left(dot)))
                keys.push_back(key);
        }
        return keys;
    }

    // timeoutMs 0: without waiting for the window's answer.
    std::optional<WindowInfo> Describe(std::uint64_t key, int timeoutMs) override {
        CheckThread();
        if (!m_usable || key == 0)
            return std::nullopt;
        const Connection* peer = timeoutMs > 0 ? Peer(key, QDeadlineTimer(timeoutMs)) : Open(key);
        if (!peer || !peer->hello)
            return std::nullopt;
        return WindowInfo{peer->className, peer->title, Window(peer->parent)};
    }

    void OnDescribed(std::function<void(HWND)> described) override {
        m_described = std::move(described);
    }

    bool Post(std::uint64_t key, UINT msg, WPARAM wParam, LPARAM lParam) override {
        CheckThread();
        if (msg == WM_COPYDATA)
            return false;
        return Queue(key, MessageFrame(FrameKind::Post, key, msg, wParam, lParam));
    }

    bool PostCopyData(std::uint64_t key, WPARAM from, std::uint64_t code,
                      QByteArray bytes) override {
        CheckThread();
        if (std::uint64_t(bytes.size()) > kMaxCopyData)
            return false;
        Frame frame = MessageFrame(FrameKind::Post, key, WM_COPYDATA, from, 0);
        frame.copyData = true;
        frame.copyDataCode = code;
        frame.bytes = std::move(bytes);
        return Queue(key, frame);
    }

    std::optional<LRESULT> Send(std::uint64_t key, UINT msg, WPARAM wParam, LPARAM lParam,
                                int timeoutMs) override {
        CheckThread();
        QDeadlineTimer deadline(qMax(timeoutMs, 0));
        Frame frame = MessageFrame(FrameKind::Send, key, msg, wParam, lParam);
        if (msg == WM_COPYDATA) {
            const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (!record || record->cbData > kMaxCopyData || (record->cbData && !record->lpData))
                return std::nullopt;
            frame.lParam = 0;
            frame.copyData = true;
            frame.copyDataCode = record->dwData;
            frame.bytes =
                QByteArray(static_cast<const char*>(record->lpData), qsizetype(record->cbData));
        }
        Connection* peer = Peer(key, deadline);
        if (!peer)
            return std::nullopt;
        frame.serial = ++m_serial;
        m_answers[frame.serial] = std::nullopt;
        QPointer<QLocalSocket> socket = peer->socket;
        if (Write(socket, frame))
            WaitFor(deadline, socket,
                    [&] { return m_answers[frame.serial].has_value() || !m_outbound.count(key); });
        std::optional<LRESULT> answer = m_answers[frame.serial];
        m_answers.erase(frame.serial);
        return answer;
    }

    const QString& Folder() const override { return m_folder; }
    bool IsUsable() const override { return m_usable; }

private:
    const QString m_folder;
    const bool m_usable;
    std::function<void(HWND)> m_described;

    // The connection to a window, begun when there is none yet and not waited for: null when
    // the window has no endpoint or nobody listens there.
    Connection* Open(std::uint64_t key) {
        auto it = m_outbound.find(key);
        if (it != m_outbound.end() && it->second.socket &&
            it->second.socket->state() != QLocalSocket::UnconnectedState)
            return &it->second;
        DropOutbound(key);
        const QStringList names = QDir(m_folder).entryList(
            {QStringLiteral("*.") + HandleText(key)}, QDir::System | QDir::Files | QDir::Hidden);
        if (names.isEmpty())
            return nullptr;
        const QString path = QDir(m_folder).filePath(names.front());
        auto* socket = new QLocalSocket(&m_context);
        m_outbound[key] = Connected(socket, key);
        QObject::connect(socket, &QLocalSocket::connected, &m_context,
                         [this, key] { FlushPending(key); });
        QObject::connect(socket, &QLocalSocket::readyRead, &m_context,
                         [this, key] { ReadOutbound(key); });
        QObject::connect(socket, &QLocalSocket::disconnected, &m_context,
                         [this, key] { DropOutbound(key); });
        QObject::connect(socket, &QLocalSocket::errorOccurred, &m_context,
                         [this, key, path](QLocalSocket::LocalSocketError error) {
                             // Nobody listens there any more: the program that made it ended.
                             // (A wait that timed out is reported here too and changes nothing.)
                             if (error != QLocalSocket::ConnectionRefusedError &&
                                 error != QLocalSocket::ServerNotFoundError)
                                 return;
                             QFile::remove(path);
                             DropOutbound(key);
                         });
        // A local socket connects at once unless the listener's queue is full; then Qt retries
        // from the event loop and the frames wait in the connection.
        socket->connectToServer(path);
        it = m_outbound.find(key);
        return it == m_outbound.end() ? nullptr : &it->second;
    }

    // The connection to a window once its hello has come (waiting for it at most until the
    // deadline); null when it cannot be reached.
    Connection* Peer(std::uint64_t key,
                     QDeadlineTimer deadline = QDeadlineTimer(kConnectTimeoutMs)) {
        Connection* peer = Open(key);
        if (!peer)
            return nullptr;
        if (!peer->hello) {
            QPointer<QLocalSocket> watched = peer->socket;
            if (watched->state() == QLocalSocket::ConnectingState)
                watched->waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 0)));
            ReadOutbound(key);
            WaitFor(deadline, watched, [&] {
                auto found = m_outbound.find(key);
                return found == m_outbound.end() || found->second.hello;
            });
        }
        auto it = m_outbound.find(key);
        if (it == m_outbound.end() || !it->second.hello) {
            DropOutbound(key);
            return nullptr;
        }
        return &it->second;
    }

    // Writes the frame, or keeps it until the connection is made; false when the window
    // cannot be reached.
    bool Queue(std::uint64_t key, const Frame& frame) {
        Connection* peer = Open(key);
        if (!peer)
            return false;
        if (peer->socket->state() == QLocalSocket::ConnectedState && peer->pending.isEmpty())
            return Write(peer->socket, frame);
        peer->pending += EncodeFrame(frame);
        return true;
    }

    void FlushPending(std::uint64_t key) {
        auto it = m_outbound.find(key);
        if (it == m_outbound.end() || !it->second.socket || it->second.pending.isEmpty())
            return;
        QByteArray bytes = std::exchange(it->second.pending, QByteArray());
        if (it->second.socket->write(bytes) == bytes.size())
            it->second.socket->flush();
    }

    void DropOutbound(std::uint64_t key) { Drop(m_outbound, key); }
    void DropInbound(std::uint64_t id) { Drop(m_inbound, id); }

    // Forgets a connection and closes its socket, which is deleted once control is back in the
    // event loop (a caller up the stack may still hold it).
    void Drop(std::map<std::uint64_t, Connection>& connections, std::uint64_t key) {
        auto it = connections.find(key);
        if (it == connections.end())
            return;
        QPointer<QLocalSocket> socket = it->second.socket;
        connections.erase(it);
        if (socket) {
            socket->disconnect(&m_context);
            socket->abort();
            socket->deleteLater();
        }
    }

    void Accept(std::uint64_t key) {
        for (;;) {
            // Looked up again each time: a handler run below may stop the window listening.
            auto listener = m_listeners.find(key);
            if (listener == m_listeners.end() || !listener->second.server)
                return;
            QLocalSocket* socket = listener->second.server->NextConnection(&m_context);
            if (!socket)
                return;
            std::uint64_t id = ++m_nextInbound;
            m_inbound[id] = Connected(socket, key);
            QObject::connect(socket, &QLocalSocket::readyRead, &m_context,
                             [this, id] { ReadInbound(id); });
            QObject::connect(socket, &QLocalSocket::disconnected, &m_context,
                             [this, id] { DropInbound(id); });
            Frame hello;
            hello.kind = FrameKind::Hello;
            hello.target = key;
            hello.wParam = Key(listener->second.parent);
            hello.bytes = listener->second.className.toUtf8() + '\0' +
                          listener->second.title.toUtf8().left(int(bus::kMaxHelloBytes) - 80);
            Write(socket, hello);
            ReadInbound(id);
        }
    }

    void ReadInbound(std::uint64_t id) {
        for (;;) {
            auto it = m_inbound.find(id);
            if (it == m_inbound.end())
                return;
            QPointer<QLocalSocket> socket = it->second.socket;
            if (!socket) {
                m_inbound.erase(it);
                return;
            }
            it->second.buffer += socket->readAll();
            Frame frame;
            TakeResult taken = TakeFrame(it->second.buffer, &frame);
            if (taken == TakeResult::Incomplete)
                return;
            std::uint64_t listener = it->second.key;
            if (taken == TakeResult::Malformed ||
                (frame.kind != FrameKind::Post && frame.kind != FrameKind::Send)) {
                DropInbound(id);
                return;
            }
            if (frame.kind == FrameKind::Post) {
                Connection& peer = it->second;
                const qsizetype bytes = frame.bytes.size() + kFrameHeaderSize;
                if (peer.waitingPosts >= kMaxWaitingPosts ||
                    peer.waitingBytes + bytes > kMaxWaitingPostBytes) {
                    DropInbound(id); // a flood: what it posted so far is still delivered
                    return;
                }
                ++peer.waitingPosts;
                peer.waitingBytes += bytes;
                QMetaObject::invokeMethod(
                    &m_context,
                    [this, id, bytes, listener, frame] {
                        if (auto waiting = m_inbound.find(id); waiting != m_inbound.end()) {
                            --waiting->second.waitingPosts;
                            waiting->second.waitingBytes -= bytes;
                        }
                        Deliver(listener, frame);
                    },
                    Qt::QueuedConnection);
                continue;
            }
            Frame reply;
            reply.kind = FrameKind::Reply;
            reply.serial = frame.serial;
            reply.target = frame.target;
            reply.msg = frame.msg;
            reply.lParam = Deliver(listener, frame);
            Write(socket, reply);
        }
    }

    void ReadOutbound(std::uint64_t key) {
        for (;;) {
            auto it = m_outbound.find(key);
            if (it == m_outbound.end() || !it->second.socket)
                return;
            Connection& peer = it->second;
            peer.buffer += peer.socket->readAll();
            Frame frame;
            TakeResult taken = TakeFrame(peer.buffer, &frame);
            if (taken == TakeResult::Incomplete)
                return;
            if (taken == TakeResult::Malformed) {
                DropOutbound(key);
                return;
            }
            if (frame.kind == FrameKind::Hello && !peer.hello && frame.target == key) {
                int nul = frame.bytes.indexOf('\0');
                peer.className = QString::fromUtf8(frame.bytes.left(nul));
                peer.title = nul < 0 ? QString() : QString::fromUtf8(frame.bytes.mid(nul + 1));
                peer.parent = frame.wParam;
                peer.hello = true;
                if (m_described)
                    QMetaObject::invokeMethod(
                        &m_context, [this, key] { m_described(Window(key)); },
                        Qt::QueuedConnection);
            } else if (frame.kind == FrameKind::Reply) {
                // An answer that came after its sender gave up finds no entry and is dropped.
                auto answer = m_answers.find(frame.serial);
                if (answer != m_answers.end())
                    answer->second = LRESULT(frame.lParam);
            } else {
                DropOutbound(key);
                return;
            }
        }
    }

    LRESULT Deliver(std::uint64_t key, const Frame& frame) {
        auto it = m_listeners.find(key);
        if (it == m_listeners.end() || frame.target != key)
            return 0;
        Handler handler = it->second.handler; // the handler may stop listening while it runs
        if (!frame.copyData)
            return handler(frame.msg, WPARAM(frame.wParam), LPARAM(frame.lParam));
        QByteArray bytes = frame.bytes;
        COPYDATASTRUCT record{std::uintptr_t(frame.copyDataCode), DWORD(bytes.size()),
                              bytes.isEmpty() ? nullptr : bytes.data()};
        return handler(frame.msg, WPARAM(frame.wParam), reinterpret_cast<LPARAM>(&record));
    }

    bool Write(const QPointer<QLocalSocket>& socket, const Frame& frame) {
        if (!socket || socket->state() != QLocalSocket::ConnectedState)
            return false;
        QByteArray bytes = EncodeFrame(frame);
        if (socket->write(bytes) != bytes.size())
            return false;
        socket->flush();
        return true;
    }

    // The buses of this thread: a send that waits serves the windows of all of them, as a thread
    // that waits in SendMessage answers what is sent to any of its windows.
    static std::vector<SocketBus*>& ThreadBuses() {
        thread_local std::vector<SocketBus*> buses;
        return buses;
    }

    // Waits until done() holds, serving this thread's windows meanwhile: a window of this
    // process that is sent to, or another program's send to us, is answered while we wait.
    template <typename Done>
    void WaitFor(QDeadlineTimer deadline, const QPointer<QLocalSocket>& focus, Done done) {
        while (!done() && !deadline.hasExpired()) {
            for (SocketBus* bus : std::vector<SocketBus*>(ThreadBuses()))
                if (std::find(ThreadBuses().begin(), ThreadBuses().end(), bus) !=
                    ThreadBuses().end()) // a handler may have ended a bus
                    bus->ServeListeners();
            if (done() || !focus || focus->state() != QLocalSocket::ConnectedState)
                return;
            int slice = int(qMin<qint64>(kSliceMs, qMax<qint64>(deadline.remainingTime(), 0)));
            if (focus->bytesToWrite() > 0)
                focus->waitForBytesWritten(slice);
            else
                focus->waitForReadyRead(slice);
        }
    }

    void ServeListeners() {
        std::vector<std::uint64_t> keys;
        for (const auto& [key, listener] : m_listeners)
            keys.push_back(key);
        for (std::uint64_t key : keys) {
            auto it = m_listeners.find(key);
            if (it != m_listeners.end() && it->second.server) {
                Accept(key);
            }
        }
        std::vector<std::uint64_t> ids;
        for (const auto& [id, connection] : m_inbound)
            ids.push_back(id);
        for (std::uint64_t id : ids) {
            auto it = m_inbound.find(id);
            if (it == m_inbound.end() || !it->second.socket)
                continue;
            QPointer<QLocalSocket> socket = it->second.socket;
            if (socket->bytesToWrite() > 0)
                socket->flush();
            if (socket->bytesAvailable() == 0)
                socket->waitForReadyRead(0);
            ReadInbound(id);
        }
    }

    QObject m_context; // owns the sockets and servers; lives on the bus's thread
    std::map<std::uint64_t, Listener> m_listeners;
    std::map<std::uint64_t, Connection> m_inbound;
    std::map<std::uint64_t, Connection> m_outbound;
    std::map<std::uint32_t, std::optional<LRESULT>> m_answers;
    std::uint32_t m_serial = 0;
    std::uint64_t m_nextInbound = 0;
};

} // namespace

} // namespace platform

extern "C" platform::MessageBus::Impl* NewSocketBus(const QString& folder) {
    return new platform::SocketBus(folder);
}
