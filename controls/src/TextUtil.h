#pragma once
// Small text helpers of the text controls.

#include <QString>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace controls {

// The first max UTF-16 units of text, never ending inside a surrogate pair.
inline QString CutText(const QString& text, qsizetype max) {
    if (text.size() <= max) {
        return text;
    }
    qsizetype n = max;
    if (n > 0 && text[n - 1].isHighSurrogate()) {
        --n;
    }
    return text.left(n);
}

// The C library's atoi without its overflow: leading blanks, an optional sign, digits up to
// the first other character; an empty or non-numeric text gives 0, overflow saturates.
inline int Atoi(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = std::min<long long>(value * 10 + (text[i].unicode() - u'0'), 1LL + INT_MAX);
    }
    return int(std::clamp<long long>(negative ? -value : value, INT_MIN, INT_MAX));
}

// Pixel height of a font of the given points on the widget's screen.
inline int PointsToPixels(const QWidget& widget, int points) {
    return (points * widget.logicalDpiY() + 36) / 72;
}

} // namespace controls
