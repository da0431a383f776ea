#pragma once
// SIGTERM and SIGINT (a session that ends, a test that stops the program) run onSignal on the
// GUI thread: the handler only writes to a pipe.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace platform {

class TerminationSignal : public QObject {
public:
    explicit TerminationSignal(std::function<void()> onSignal);
    ~TerminationSignal() override;

private:
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace platform
