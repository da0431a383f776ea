#pragma once
// Runs the Qt event loop of the test's thread until a condition holds or a generous deadline
// passes (the deadline only stops a broken test; no test measures time with it).

#include <QCoreApplication>
#include <QElapsedTimer>

#include <thread>

template <typename Condition>
bool ProcessEventsUntil(Condition condition, int deadlineMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > deadlineMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::yield();
    }
    return true;
}
