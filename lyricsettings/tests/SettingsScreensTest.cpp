// Draws the settings sheet's pages into screens-data/, where scripts/screens.sh takes them.
#include "SettingsFixture.h"

#include <QDir>
#include <QImage>

namespace {

using SettingsScreens = SettingsFixture;

TEST_F(SettingsScreens, DrawsEachPage) {
    const QString folder = QStringLiteral(VELOTTA_BIN_DIR "/../screens-data");
    QDir().mkpath(folder);
    for (const auto& [page, screen] :
         {std::pair{0, "settings-font-page"}, std::pair{1, "settings-folder-page"}}) {
        Open(page);
        QCoreApplication::sendPostedEvents();
        sheet->adjustSize();
        EXPECT_TRUE(sheet->grab().toImage().save(folder + "/" + screen + ".png"));
    }
}

} // namespace
