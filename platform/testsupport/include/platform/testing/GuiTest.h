#pragma once
// Helpers of the GUI tests: the fixed look every GUI test runs with, mouse events in the order
// the window system delivers them (a double-click is press, release, double-click, release;
// Qt's own helper sends the double-click alone) and pixels read from grab().

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

namespace platform::testing {

// Fusion with its standard palette; the font DPI comes from QT_FONT_DPI=96, which ctest sets.
inline void UseFixedLook() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
}

// Mouse events as the window system delivers them; moves carry the buttons still held.
inline void Press(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(w, button, modifiers, at);
}
inline void Release(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseRelease(w, button, modifiers, at);
}
inline void Move(QWidget* w, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton,
                     held, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}
inline void Click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    Press(w, at, button);
    Release(w, at, button);
}
inline void DoubleClick(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    Press(w, at, button);
    Release(w, at, button);
    QTest::mouseDClick(w, button, {}, at);
    Release(w, at, button);
}

inline QImage Grab(QWidget* w) {
    return w->grab().toImage();
}
inline QColor PixelAt(QWidget* w, int x, int y) {
    return QColor::fromRgb(Grab(w).pixel(x, y));
}

} // namespace platform::testing
