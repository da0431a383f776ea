#include "frame/HostWindow.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// The X11 connection of the application; null on other platforms (the offscreen one may answer
// as X11 without a connection).
xcb_connection_t* X11Connection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

bool HostWindow::PlatformCanEmbed() {
    return X11Connection() != nullptr;
}

std::unique_ptr<HostWindow> HostWindow::Find(WId id) {
    xcb_connection_t* connection = X11Connection();
    if (!connection || id == 0 || id > 0xFFFFFFFFu)
        return nullptr;
    // A window id that names no window would leave the display inside nothing.
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(id)), nullptr);
    if (!attributes)
        return nullptr;
    std::free(attributes);
    QWindow* window = QWindow::fromWinId(id);
    if (!window)
        return nullptr;
    return std::unique_ptr<HostWindow>(new HostWindow(window));
}

HostWindow::~HostWindow() {
    // A foreign window deletes its child windows with itself: the display's stay its own.
    for (QWindow* child : m_window->findChildren<QWindow*>(Qt::FindDirectChildrenOnly))
        child->setParent(nullptr);
}

void HostWindow::Adopt(QWidget& window, const QRect& place) {
    window.winId(); // a native window to place
    window.windowHandle()->setParent(m_window.get());
    window.setGeometry(place);
    window.show();
    window.raise();
}

void HostWindow::Release(QWidget& window) {
    window.hide();
    if (QWindow* handle = window.windowHandle())
        handle->setParent(nullptr);
}
