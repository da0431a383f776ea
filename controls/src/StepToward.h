#pragma once

#include <QtGlobal>

#include <algorithm>

namespace controls {

// value moved by step toward target, never past it.
inline int StepToward(int value, int target, int step) {
    if (value < target) {
        return int(std::min<qint64>(qint64(value) + step, target));
    }
    return int(std::max<qint64>(qint64(value) - step, target));
}

} // namespace controls
