// Draws the settings sheet's pages into screens-data/, where scripts/screens.sh takes them.
#include "SettingsFixture.h"

#include <QDir>
#include <QFileSystemModel>
#include <QImage>
#include <QTreeView>

namespace {

using SettingsScreens = SettingsFixture;

TEST_F(SettingsScreens, DrawsEachPage) {
    const QString folder = QStringLiteral(VELOTTA_BIN_DIR "/../screens-data");
    QDir().mkpath(folder);
    for (const auto& [page, screen] :
         {std::pair{0, "settings-font-page"}, std::pair{1, "settings-folder-page"}}) {
        Open(page);
        if (auto* tree = sheet->GetPage(page)->FindDlgItemAs<QTreeView>(ctl::folders::Tree)) {
            // The folders of "/" are read in the background.
            auto* model = static_cast<QFileSystemModel*>(tree->model());
            ProcessEventsUntil(
                [&] { return model->rowCount(model->index(QStringLiteral("/"))) > 1; }, 3000);
        }
        QCoreApplication::sendPostedEvents();
        sheet->adjustSize();
        EXPECT_TRUE(sheet->grab().toImage().save(folder + "/" + screen + ".png"));
    }
}

} // namespace
