#include "RecentFileLabel.h"

#include <QStringList>

namespace {

constexpr QLatin1StringView kElision("...");

// Drops whole folders from the middle; cuts the file's own name in its middle only when
// that is still too long.
QString Shortened(const QString& path, int maxLength) {
    if (path.size() <= maxLength)
        return path;
    const int lastSlash = int(path.lastIndexOf(QLatin1Char('/')));
    const QString name = path.mid(lastSlash + 1);
    // The first folder stays ("" for a path from the root), then the gap, then the folders
    // nearest to the file for as long as they fit.
    QStringList folders = path.left(lastSlash).split(QLatin1Char('/'));
    const QString head = folders.takeFirst();
    QString tail = QLatin1Char('/') + name;
    QString shortened = lastSlash < 0 ? name : head + QLatin1Char('/') + kElision + tail;
    while (lastSlash >= 0 && !folders.isEmpty()) {
        const QString longer = QLatin1Char('/') + folders.takeLast() + tail;
        if (head.size() + 1 + kElision.size() + longer.size() > maxLength)
            break;
        tail = longer;
        shortened = head + QLatin1Char('/') + kElision + tail;
    }
    if (shortened.size() <= maxLength)
        return shortened;
    const int keep = std::max(maxLength - int(kElision.size()), 2);
    return name.left(keep - keep / 2) + kElision + name.right(keep / 2);
}

} // namespace

QString RecentFileLabel(int number, const QString& path, int maxLength) {
    QString shown = Shortened(path, maxLength);
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(number).arg(shown);
}
