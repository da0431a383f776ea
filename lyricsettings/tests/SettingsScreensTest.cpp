// The settings sheet's pages, each with its picture for a screens run.
#include "SettingsFixture.h"
#include "platform/testing/Screens.h"

#include <QFileSystemModel>
#include <QImage>
#include <QTreeView>

namespace {

using SettingsScreens = SettingsFixture;

TEST_F(SettingsScreens, DrawsEachPage) {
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
        EXPECT_TRUE(platform::testing::SaveScreen(sheet->grab().toImage(), screen));
    }
}

} // namespace
