/*
 * Tells whether the caller runs on the application object's thread; before that object exists,
 * every thread passes. The assertion ends the process in debug builds and does nothing under
 * NDEBUG.
 */
#include "platform/GuiThread.h"

#include <QCoreApplication>
#include <QThread>

namespace platform {

bool IsGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void AssertGuiThread(const char* where) {
#ifndef NDEBUG
    if (!IsGuiThread())
        qFatal("%s runs off the GUI thread", where);
#else
    (void)where;
#endif
}

} // namespace platform
