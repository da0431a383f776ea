#pragma once
// Joins the windows of this process (MessageWindow.h) to the message bus between programs
// (MessageBus.h): every local window with a class name listens on the bus under its own handle,
// and every window that another program publishes is known here under its handle, so that
// PostMessage, SendMessage, IsWindow and FindWindow reach it as any other window. A program makes
// one bridge at start and keeps it while it runs.
//
// What another program posts or sends reaches a window only when the window accepts it
// (MessageWindow::AcceptsFromOtherPrograms).
//
// Thread: made, used and destroyed on one thread (the user-interface thread), whose event loop
// delivers what arrives. A post to a remote window from another thread is passed to that thread;
// a send to a remote window from another thread fails.

#include <QString>

#include <memory>

namespace platform {

class BusBridge {
public:
    // folder: where the endpoints live (MessageBus::DefaultFolder when empty).
    explicit BusBridge(const QString& folder = QString());
    ~BusBridge();
    BusBridge(const BusBridge&) = delete;
    BusBridge& operator=(const BusBridge&) = delete;

    // False when the bus has no usable folder; local windows then stay local.
    bool IsUsable() const;

    // Learns the windows other programs published and forgets those that went. Runs by itself
    // when the folder changes and before each message from another program is delivered.
    void Rescan();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
