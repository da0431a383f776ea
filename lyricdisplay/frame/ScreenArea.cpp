/*
 * Cuts rectangles to the area of the screens, working in 64-bit edges so that the comparisons
 * cannot overflow.
 */
#include "frame/ScreenArea.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

QRect ScreensArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect(0, 0, 800, 600);
}

QRect ClampToScreens(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    const QRect area = ScreensArea();
    const std::int64_t l = std::max<std::int64_t>(left, area.left());
    const std::int64_t t = std::max<std::int64_t>(top, area.top());
    // QRect::right() is the last column inside, so one is added to get an edge like the caller's:
    // an area 800 wide from 0 has right() 799 and edge 800.
    const std::int64_t r = std::min<std::int64_t>(right, std::int64_t(area.right()) + 1);
    const std::int64_t b = std::min<std::int64_t>(bottom, std::int64_t(area.bottom()) + 1);
    if (r <= l || b <= t)
        return {};
    return QRect(int(l), int(t), int(r - l), int(b - t));
}
