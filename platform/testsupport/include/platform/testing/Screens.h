#pragma once
// Pictures and files for people to look at (scripts/screens.sh): a test that shows a window or
// writes a song hands it here. A screens run names a folder in VELOTTA_SCREENS_DIR and the
// picture or file goes there; an ordinary test run writes nothing.

#include <QDir>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <filesystem>

namespace platform::testing {

// The folder a screens run asked for (made if need be); empty in an ordinary test run.
inline QString ScreensFolder() {
    const QString folder = qEnvironmentVariable("VELOTTA_SCREENS_DIR");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

// Saves the picture as name.png in a screens run; true when it was saved or none was asked for
// (a null picture is never right).
inline bool SaveScreen(const QImage& picture, const QString& name) {
    if (picture.isNull())
        return false;
    const QString folder = ScreensFolder();
    return folder.isEmpty() || picture.save(folder + QLatin1Char('/') + name + ".png");
}

// The folder for a file that a screens run takes (a song): the screens folder, else the test's
// own folder.
inline std::filesystem::path ScreensFolderOr(const QString& own) {
    const QString folder = ScreensFolder();
    return (folder.isEmpty() ? own : folder).toStdString();
}

} // namespace platform::testing
