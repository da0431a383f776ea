/*
 * Converts between controller values and pixel rows and lays out the scale's labels. The table
 * from BuildValueToYTable feeds YOfValue, except for tempo, which is worked out from the height;
 * ValueFromY goes the other way and computes each kind directly. The two directions round
 * separately, so a value turned into y and back may change. LayOutScaleLabels takes its texts from
 * ScaleLabel, both to measure them and to place them.
 */
#include "ControllerScale.h"

#include "editwindow/EditPane.h"

#include <QFontInfo>
#include <QFontMetrics>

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
    // Value 0 lands on height itself, and 127 stays just below the top: at height 100 it gives 100
    // - 99 = 1.
    for (int i = 0; i < 128; ++i)
        table[std::size_t(i)] = height - int(std::trunc(double(height) * i / 128.0));
    return table;
}

int ValueFromY(int kind, int y, int height) {
    const ValueRange range = KindRange(kind);
    // Guards the divisions by height below; tempo gives 1 here, the other kinds 0.
    if (height <= 0)
        return std::clamp(0, range.low, range.high);
    double value = 0;
    switch (kind) {
    case CK_WHEEL: {
        const int middle = height / 2;
        // At height 100 the top gives 8192, which the final clamp lowers to 8191, and y = 100
        // gives -8192. A height of 1 has middle 0 and reads as 0.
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
        // Maps the wheel onto the 128 entries: 0 takes entry 64, -8192 takes 0, and 8191 reaches
        // 128 and is clamped to 127.
        return table[std::size_t(std::clamp(64 + value / 127, 0, 127))];
    case CK_TEMPO:
        return YOfTempo(value, height);
    default:
        return table[std::size_t(std::clamp(value, 0, 127))];
    }
}

int YOfTempo(double bpm, int height) {
    // The factor is 1/250, so 250 beats per minute sits at y = 0 and 125 halfway down; faster
    // tempos stay at the top edge.
    return std::clamp(int(height - height * bpm * 0.004), 0, height);
}

QString ScaleLabel(int kind, int i, int n) {
    // Keeps the divisor at 1 or more when n is 1.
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

ScaleLabelLayout LayOutScaleLabels(int kind, int height, int margin) {
    ScaleLabelLayout layout;
    layout.font = QFont(QStringLiteral("Arial"));
    layout.font.setPointSize(8);
    // The number of labels follows the scale's own font, however small the labels are set.
    const int ascent = std::max(QFontMetrics(layout.font).ascent(), 1);
    const int n = height / ascent;
    if (n < 2)
        return layout;
    const int right = margin - 1;
    // With a margin of 60, right is 59 and the column ends at x = 19, which leaves 38 pixels.
    const int room = right - kToolColumn.right() - 2;
    // The widest label of the kind is its top or its bottom one (all digits are equally wide).
    auto widest = [kind](const QFontMetrics& metrics) {
        return std::max(metrics.horizontalAdvance(ScaleLabel(kind, 0, 2)),
                        metrics.horizontalAdvance(ScaleLabel(kind, 1, 2)));
    };
    constexpr int kSmallestPixels = 7;
    QFontMetrics metrics(layout.font);
    int pixels = QFontInfo(layout.font).pixelSize();
    while (room > 0 && widest(metrics) > room && pixels > kSmallestPixels) {
        // Scales the size in proportion to the excess but drops at least one pixel a pass, so the
        // loop ends: 11 pixels with a widest label of 50 and room for 38 gives 8.
        pixels = std::max(kSmallestPixels, std::min(pixels - 1, pixels * room / widest(metrics)));
        layout.font.setPixelSize(pixels);
        metrics = QFontMetrics(layout.font);
    }
    for (int i = 0; i < n; ++i) {
        const QString text = ScaleLabel(kind, i, n);
        const int width = metrics.horizontalAdvance(text);
        const QRect rect(right - width, int((long long)i * height / n), width, metrics.height());
        if (!rect.intersects(kToolColumn))
            layout.labels.emplace_back(rect, text);
    }
    return layout;
}
