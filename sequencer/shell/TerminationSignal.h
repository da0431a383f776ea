#pragma once
// SIGTERM and SIGINT end the program as its Exit command does (a session that ends, a test that
// stops the program): the handler only writes to a pipe, and the GUI thread runs onSignal.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TerminationSignal : public QObject {
public:
    explicit TerminationSignal(std::function<void()> onSignal);
    ~TerminationSignal() override;

private:
    std::function<void()> m_onSignal;
    QSocketNotifier* m_notifier = nullptr;
};
