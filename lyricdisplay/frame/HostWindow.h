#pragma once
// Another program's window that the display's windows are placed in: a video host (LCD_VIDEO).
// The display's frame and panes become child windows of the host, placed in its client area, and
// are given back as windows of their own later. Only the X11 window system lets one program put
// its windows into another's; elsewhere (Wayland, offscreen) no host is found.
// Thread: the user-interface thread.

#include <QRect>
#include <QWindow>

#include <memory>

class QWidget;

class HostWindow {
public:
    // True where this window system can place windows in another program's window.
    static bool PlatformCanEmbed();
    // The host with that native window id; null where the platform cannot embed or no such
    // window exists.
    static std::unique_ptr<HostWindow> Find(WId id);

    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    WId Id() const { return m_window->winId(); }
    // The window (a frameless top-level widget) becomes a child window of the host at place,
    // in the host's client coordinates, above the host's other children, and is shown.
    void Adopt(QWidget& window, const QRect& place);
    // A window of the host becomes a hidden top-level window of its own again.
    static void Release(QWidget& window);

private:
    explicit HostWindow(QWindow* window) : m_window(window) {}

    std::unique_ptr<QWindow> m_window; // the foreign window
};
