#pragma once
// Mouse events sent straight to a widget, as the window system delivers a user's: a press, the
// moves with the button held, the release.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <initializer_list>

namespace mouseevents {

inline void Send(QWidget* widget, QEvent::Type type, QPoint p, Qt::MouseButton button,
                 Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent event(type, p, widget->mapToGlobal(p), button, buttons, mods);
    QApplication::sendEvent(widget, &event);
}

// Press at from, move through the points, release at the last.
inline void Drag(QWidget* widget, QPoint from, std::initializer_list<QPoint> through,
                 Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    QPoint last = from;
    for (QPoint p : through) {
        Send(widget, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, mods);
        last = p;
    }
    Send(widget, QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton, mods);
}

} // namespace mouseevents
