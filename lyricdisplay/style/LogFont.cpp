#include "style/LogFont.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kProbePixels = 100;

// The cell height (ascent plus descent) of a face at kProbePixels pixels per em, kept per face,
// weight and slant: the panes make fonts many times while they fit a line.
qreal CellOfProbe(const QFont& probe) {
    static QHash<QString, qreal> cells;
    const QString key = probe.family() + QLatin1Char('/') + QString::number(probe.weight()) +
                        (probe.italic() ? QStringLiteral("i") : QString());
    auto it = cells.find(key);
    if (it == cells.end())
        it = cells.insert(key, std::max<qreal>(1, QFontMetricsF(probe).height()));
    return *it;
}

} // namespace

QFont MakeFont(const LogFont& font) {
    QFont result(QString::fromUtf8(font.faceName));
    result.setWeight(QFont::Weight(std::clamp(font.weight, 1, 1000)));
    result.setItalic(font.italic != 0);
    result.setUnderline(font.underline != 0);
    result.setStrikeOut(font.strikeOut != 0);
    if (font.quality == NONANTIALIASED_QUALITY)
        result.setStyleStrategy(QFont::NoAntialias);
    result.setPixelSize(kProbePixels);
    const int cell = std::abs(font.height);
    if (cell > 0)
        result.setPixelSize(std::max(1, int(cell * kProbePixels / CellOfProbe(result))));
    if (font.width > 0) {
        const qreal natural = QFontMetricsF(result).averageCharWidth();
        if (natural > 0)
            result.setStretch(std::clamp(int(std::lround(100.0 * font.width / natural)), 1, 4000));
    }
    return result;
}
