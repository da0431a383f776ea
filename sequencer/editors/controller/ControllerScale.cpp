#include "ControllerScale.h"

#include "shell/EditPane.h"

#include <algorithm>
#include <cmath>

ValueRange KindRange(int kind) {
    switch (kind) {
    case CK_WHEEL:
        return {-8192, 8191};
    case CK_TEMPO:
        return {1, 250};
    default:
        return {0, 127};
    }
}

const char* KindName(int kind) {
    static constexpr std::array<const char*, 5> names = {"Control", "Wheel", "Channel After Touch",
                                                         "Tempo", "Velocity"};
    return kind >= 0 && kind < int(names.size()) ? names[std::size_t(kind)] : "";
}

ValueToYTable BuildValueToYTable(int height) {
    ValueToYTable table{};
    for (int i = 0; i < 128; ++i)
        table[std::size_t(i)] = height - int(std::trunc(double(height) * i / 128.0));
    return table;
}

int ValueFromY(int kind, int y, int height) {
    const ValueRange range = KindRange(kind);
    if (height <= 0)
        return std::clamp(0, range.low, range.high);
    double value = 0;
    switch (kind) {
    case CK_WHEEL: {
        const int middle = height / 2;
        value = middle > 0 ? std::trunc(double(middle - y) * 8192.0 / middle) : 0.0;
        break;
    }
    case CK_TEMPO:
        value = 250 - (long long)y * 250 / height;
        break;
    default:
        value = std::trunc(127.0 - double(y) * 128.0 / height);
        break;
    }
    return int(std::clamp(value, double(range.low), double(range.high)));
}

int YOfValue(int kind, int value, const ValueToYTable& table, int height) {
    switch (kind) {
    case CK_WHEEL:
        return table[std::size_t(std::clamp(64 + value / 127, 0, 127))];
    case CK_TEMPO:
        return YOfTempo(value, height);
    default:
        return table[std::size_t(std::clamp(value, 0, 127))];
    }
}

int YOfTempo(double bpm, int height) {
    return std::clamp(int(height - height * bpm * 0.004), 0, height);
}

QString ScaleLabel(int kind, int i, int n) {
    const int last = std::max(n - 1, 1);
    switch (kind) {
    case CK_WHEEL:
        return QString::number(8191 - i * 16383 / last);
    case CK_TEMPO:
        return QStringLiteral("%1").arg(250 - i * 250 / last, 3, 10, QLatin1Char('0'));
    default:
        return QStringLiteral("%1").arg(127 - i * 127 / last, 3, 10, QLatin1Char('0'));
    }
}

int GraphAxis::TickToX(long tick) const {
    const double scale = double(zoom) / (double(timebase) * 4.0);
    return margin + int(std::trunc(scale * double(tick - start)));
}

long GraphAxis::XToTick(int x) const {
    if (zoom <= 0)
        return std::max(start, 0L);
    const long tick = start + long((long long)(x - margin) * timebase * 4 / zoom);
    return std::max({tick, 0L, start});
}

long GraphAxis::LastVisibleTick(int clientWidth) const {
    return zoom > 0 ? start + long((long long)(clientWidth - margin) * timebase * 4 / zoom) : start;
}
