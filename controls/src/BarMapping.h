#pragma once
// The value under the pointer of the position and volume bars, and the pixel extent of a
// value along them. Empty or inverted ranges and extents map everything to the minimum.

#include <QPoint>

#include <algorithm>

namespace controls {

struct BarScale {
    int minimum;
    int maximum;
    bool vertical;
    int length; // client extent along the bar

    qint64 Range() const { return std::max<qint64>(0, qint64(maximum) - minimum); }

    // Horizontal bars grow from the left, vertical ones from the bottom. Not clamped.
    int ValueAt(QPoint point) const {
        if (length <= 0) {
            return minimum;
        }
        if (vertical) {
            return int(minimum + Range() - point.y() * Range() / length);
        }
        return int(minimum + point.x() * Range() / length);
    }

    // Pixels from the minimum's end of the bar to value.
    int Extent(qint64 value) const { return Scale(value - minimum); }
    // Pixels from the maximum's end of the bar to value.
    int FromMaximum(qint64 value) const { return Scale(minimum + Range() - value); }

private:
    int Scale(qint64 units) const {
        const qint64 range = Range();
        return range > 0 ? int(std::clamp<qint64>(units * length / range, -1, length + 1)) : 0;
    }
};

} // namespace controls
