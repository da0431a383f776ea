#pragma once
// Keeps a program to one running copy per user. The first copy takes a lock file named after the
// program in the user's private bus folder and listens for requests; a later copy finds the lock
// taken, hands its request (a file to open, or none: come to the front) to the first copy over
// the message bus, and ends.
//
// A lock left by a copy that died is taken over. Without a usable private folder every copy
// counts as the first (nothing to coordinate through).
//
// Thread: made and used on one thread (the user-interface thread); the raise request is answered
// there, inside its event loop.

#include <QString>

#include <functional>
#include <memory>

namespace platform {

class SingleInstance {
public:
    // name: the program's own ("Velotta", "Tuno32"; letters, digits, "_" and "-").
    // folder: where the lock and the raise endpoint live (MessageBus::DefaultFolder when empty).
    explicit SingleInstance(const QString& name, const QString& folder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this is the first copy: it holds the lock until destroyed and calls onRequest
    // with each later copy's request. False for a later copy, after it handed request (empty:
    // come to the front) to the first.
    bool Claim(std::function<void(const QString& request)> onRequest, const QString& request);
    // The same for a program whose later copies only raise the first.
    bool Claim(std::function<void()> onRaise);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
