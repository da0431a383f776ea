// Draws the settings sheet's pages into screens-data/, where scripts/screens.sh takes them.
#include "SettingsFixture.h"

#include <QDir>
#include <QImage>

namespace {

using SettingsScreens = SettingsFixture;

TEST_F(SettingsScreens, DrawsTheFontPage) {
    Open(0);
    const QString folder = QStringLiteral(VELOTTA_BIN_DIR "/../screens-data");
    QDir().mkpath(folder);
    QCoreApplication::sendPostedEvents();
    sheet->adjustSize();
    EXPECT_TRUE(sheet->grab().toImage().save(folder + "/settings-font-page.png"));
}

} // namespace
