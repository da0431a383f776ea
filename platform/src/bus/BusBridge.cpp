/*
 * Joins this process's window registry to the windows of other programs on the message bus, in
 * both directions. Local windows are published as endpoints, and messages that arrive for them
 * pass through Deliver; foreign endpoints become remote windows in the registry, whose messages
 * leave through a shared Route. Rescan brings the registry in line with the bus's endpoints; it
 * runs at the start, on a change of the folder, when a window has described itself and ahead of a
 * delivery. The bus is used on the thread of m_context, so a Route queues posts from other threads
 * and refuses their sends.
 */
#include "platform/BusBridge.h"

#include "platform/MessageBus.h"
#include "platform/MessageRoute.h"

#include "../messages/WindowReceiver.h"
#include "../messages/WindowRegistry.h"

#include <QFileSystemWatcher>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <set>

namespace platform {

namespace {

// Whether the registry knows the handle, as a local or a remote window.
bool Known(HWND window) {
    return WindowRegistry::Instance().With(window, [](const WindowRecord&) {});
}

} // namespace

class BusBridge::Impl {
public:
    explicit Impl(const QString& folder)
        : m_bus(folder.isEmpty() ? MessageBus::DefaultFolder() : folder),
          m_link(std::make_shared<Link>()), m_route(std::make_shared<Route>(m_link)) {
        m_link->impl = this;
        // The listener goes in before the walk over the existing windows, so that one created in
        // between is not missed.
        m_listener = AddWindowListener([this](HWND window, const std::string&, bool created) {
            OnLocalWindow(window, created);
        });
        for (const auto& local : WindowRegistry::Instance().LocalWindows())
            Publish(local.window, local.className, local.title, local.parent);
        if (m_bus.IsUsable()) {
            // An answer to DescribeLater can come after the scan that asked for it; scanning again
            // then registers the window.
            m_bus.OnDescribed([this](HWND) { Rescan(); });
            m_watcher.addPath(m_bus.Folder());
            QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_context,
                             [this] { Rescan(); });
        }
        Rescan();
    }

    ~Impl() {
        // The order matters: first no more window events come in, then the null link turns away
        // routes that are still held elsewhere, and only then do the remote records go.
        RemoveWindowListener(m_listener);
        {
            std::lock_guard lock(m_link->mutex);
            m_link->impl = nullptr;
        }
        for (HWND window : m_remote)
            UnregisterRemoteWindow(window);
    }

    bool IsUsable() const { return m_bus.IsUsable(); }

    void Rescan() {
        if (m_scanning || !m_bus.IsUsable())
            return; // reached again from a message delivered while a peer is asked
        m_scanning = true;
        std::set<HWND> present;
        for (HWND window : m_bus.Endpoints()) {
            present.insert(window);
            if (m_published.count(window) || Known(window))
                continue;
            // Windows that have not answered yet are made known when they do.
            Register(window, m_bus.DescribeLater(window));
        }
        // A remote window whose endpoint has gone leaves the registry too. erase returns the next
        // iterator, so that branch must not advance it as well.
        for (auto it = m_remote.begin(); it != m_remote.end();) {
            if (present.count(*it)) {
                ++it;
                continue;
            }
            UnregisterRemoteWindow(*it);
            it = m_remote.erase(it);
        }
        m_scanning = false;
    }

private:
    // Only handles that were registered here enter m_remote, so the clean-up leaves other records
    // alone.
    void Register(HWND window, const std::optional<MessageBus::WindowInfo>& info) {
        if (info && RegisterRemoteWindow(window, m_route, info->className.toStdString(),
                                         info->title.toStdString(), info->parent))
            m_remote.insert(window);
    }

    // A handle that a message carries in wParam or lParam is known before the window sees it:
    // its window, alive since it just spoke to us, is waited for if it has not answered yet.
    void LearnHandles(WPARAM wParam, LPARAM lParam) {
        Rescan();
        const std::vector<HWND> endpoints = m_bus.Endpoints();
        // Most messages carry plain numbers here, so a value is taken for a handle only when an
        // endpoint of that number exists: a wParam of 5 without an endpoint 5 causes no wait.
        for (HWND carried : {reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam)})
            if (carried && !Known(carried) &&
                std::find(endpoints.begin(), endpoints.end(), carried) != endpoints.end())
                Register(carried, m_bus.Describe(carried, MessageBus::kDefaultTimeoutMs));
    }

    // What a route reaches of the bridge; null once the bridge is gone.
    struct Link {
        // Held while a call is being queued, so that the bridge cannot end between the check of
        // impl and its use.
        std::mutex mutex;
        Impl* impl = nullptr;
    };

    // A route can outlive the bridge, because others may share it. It therefore holds the Link and
    // looks up impl again on each call.
    class Route final : public MessageRoute {
    public:
        explicit Route(std::shared_ptr<Link> link) : m_link(std::move(link)) {}

        BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
            return OnBus(
                [=](MessageBus& bus) { return bus.PostMessage(window, message, wParam, lParam); });
        }

        BOOL PostCopyData(HWND window, WPARAM from, std::uintptr_t code,
                          std::string bytes) override {
            // The bytes move into the closure, since it may run after this method has returned.
            return OnBus([=, bytes = std::move(bytes)](MessageBus& bus) {
                return bus.PostCopyData(window, from, code,
                                        QByteArray(bytes.data(), qsizetype(bytes.size())));
            });
        }

        BOOL Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, unsigned timeoutMs,
                  LRESULT* result) override {
            // The caller needs the answer, so this cannot be queued: on any other thread it fails
            // at once.
            Impl* impl = OnBusThread();
            if (!impl)
                return FALSE;
            // The cap keeps the cast in range: 0xFFFFFFFF would become -1, but is passed as
            // 2147483647.
            const auto answer = impl->m_bus.SendMessage(window, message, wParam, lParam,
                                                        int(std::min(timeoutMs, 0x7FFFFFFFu)));
            if (!answer)
                return FALSE;
            if (result)
                *result = *answer;
            return TRUE;
        }

        BOOL IsAlive(HWND window) override {
            Impl* impl = OnBusThread();
            if (!impl)
                return TRUE; // known until the bridge's own thread finds it gone
            return impl->m_bus.IsWindow(window) ? TRUE : FALSE;
        }

    private:
        // Runs post on the bridge's thread: at once there, queued from any other thread (and
        // dropped with the bridge's context when the bridge goes before it runs).
        template <typename Post>
        BOOL OnBus(Post post) {
            std::unique_lock lock(m_link->mutex);
            Impl* impl = m_link->impl;
            if (!impl)
                return FALSE;
            if (QThread::currentThread() != impl->m_context.thread()) {
                QMetaObject::invokeMethod(
                    &impl->m_context, [impl, post] { post(impl->m_bus); }, Qt::QueuedConnection);
                // TRUE means only that the call was queued; what the bus returns later is not
                // passed back.
                return TRUE;
            }
            lock.unlock(); // only this thread ends the bridge
            return post(impl->m_bus) ? TRUE : FALSE;
        }

        Impl* OnBusThread() {
            std::lock_guard lock(m_link->mutex);
            Impl* impl = m_link->impl;
            return impl && QThread::currentThread() == impl->m_context.thread() ? impl : nullptr;
        }

        std::shared_ptr<Link> m_link;
    };

    void OnLocalWindow(HWND window, bool created) {
        // Window events can come from any thread, while m_bus and m_published belong to the thread
        // of m_context.
        if (QThread::currentThread() != m_context.thread()) {
            QMetaObject::invokeMethod(
                &m_context, [this, window, created] { OnLocalWindow(window, created); },
                Qt::QueuedConnection);
            return;
        }
        if (!created) {
            m_bus.Unlisten(window);
            m_published.erase(window);
            return;
        }
        // A queued creation may run after its window has gone; the lookup then finds no record and
        // nothing is published. A record without a receiver is left out as well, since Deliver
        // would accept nothing for it.
        WindowRegistry::Instance().With(window, [&](const WindowRecord& record) {
            if (record.receiver)
                Publish(window, record.className, record.title, record.parent);
        });
    }

    void Publish(HWND window, const std::string& className, const std::string& title, HWND parent) {
        const bool listening =
            m_bus.Listen(window, QString::fromStdString(className), QString::fromStdString(title),
                         parent, [this, window](UINT message, WPARAM wParam, LPARAM lParam) {
                             return Deliver(window, message, wParam, lParam);
                         });
        // Rescan skips the handles in this set, so that our own endpoints are not registered as
        // remote windows.
        if (listening)
            m_published.insert(window);
    }

    // Handles carried by the message are learned first, then the receiver decides whether it takes
    // this message from another program. The send comes after the lookup, so the window's code
    // does not run inside it. A refused message answers 0.
    LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        LearnHandles(wParam, lParam);
        bool accepted = false;
        WindowRegistry::Instance().With(window, [&](const WindowRecord& record) {
            if (record.receiver)
                accepted = static_cast<const WindowReceiver*>(record.receiver)
                               ->AcceptsFromOtherPrograms(message, wParam, lParam);
        });
        LRESULT result = 0;
        if (accepted)
            SendMessageTimeout(window, message, wParam, lParam, kSendTimeoutMs, &result);
        return result;
    }

    QObject m_context; // first made, last gone: queued calls die with it
    MessageBus m_bus;
    std::shared_ptr<Link> m_link;
    std::shared_ptr<Route> m_route;
    QFileSystemWatcher m_watcher;
    int m_listener = 0;
    std::set<HWND> m_published;
    std::set<HWND> m_remote;
    bool m_scanning = false;
};

BusBridge::BusBridge(const QString& folder) : m_impl(std::make_unique<Impl>(folder)) {}

// Defaulted here, where Impl is complete, because the unique_ptr has to delete it.
BusBridge::~BusBridge() = default;

bool BusBridge::IsUsable() const {
    return m_impl->IsUsable();
}

void BusBridge::Rescan() {
    m_impl->Rescan();
}

} // namespace platform
