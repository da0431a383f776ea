// The File menu's recent files: numbered with their accelerators, long paths shortened in the
// middle, the full path in the status bar.
#include "DocumentFixture.h"

#include "common/RecentFileLabel.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

TEST(RecentFileLabel, NumbersAndShortensInTheMiddle) {
    // The path gets 40 characters after the number's three. Leading folders go first: with "g/"
    // kept, the relative path would take 41, so it starts at "h/" and takes 39. A name cut in its
    // own middle keeps 19 characters, three dots and 18 characters, 40 in all. A "&" in a path is
    // doubled, since a menu would read a single one as an accelerator mark.
    const struct {
        int number;
        const char* path;
        const char* label;
    } cases[] = {
        {1, "/songs/tune.mid", "&1 /songs/tune.mid"},
        {4, "/home/ann/music/2024/winter/concert/take 3.mid",
         "&4 /.../2024/winter/concert/take 3.mid"},
        {2, "/home/ann/music/live/very/deep/folder/set.ze4",
         "&2 /.../music/live/very/deep/folder/set.ze4"},
        {3, "relative/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/song.mid",
         "&3 relative/.../h/i/j/k/l/m/n/o/p/song.mid"},
        // A name too long for any folder is cut in its own middle.
        {1, "/x/a-name-much-longer-than-the-whole-label-may-be.mid",
         "&1 a-name-much-longer-...e-label-may-be.mid"},
        {2, "/R&B/A&B.mid", "&2 /R&&B/A&&B.mid"},
        {3, "a-bare-name-without-any-folder-that-is-long.mid",
         "&3 a-bare-name-without...r-that-is-long.mid"},
    };
    for (const auto& c : cases) {
        const QString label = RecentFileLabel(c.number, QString::fromUtf8(c.path));
        EXPECT_EQ(label, QString::fromUtf8(c.label)) << c.path;
        EXPECT_LE(label.size(), 3 + 40 + 2) << c.path; // two doubled "&"
    }
}

class RecentFileMenu : public DocumentFixture {};

TEST_F(RecentFileMenu, ItemsAreNumberedAndTheStatusBarShowsTheFullPath) {
    QMenu file;
    for (int i = 0; i < 16; ++i)
        file.addAction(QStringLiteral("item %1").arg(i));
    settings.recentFileCount = 2;
    settings.recentFiles[0] = "/home/ann/music/2024/winter/concert/take 3.mid";
    settings.recentFiles[1] = "/songs/tune.mid";
    // The settings are filled first because the menu is built from them.
    document->RebuildRecentFileMenu(&file);
    const QList<QAction*> items = file.actions();
    // The 16 items already there, a separator and the two files, added at the end.
    ASSERT_EQ(items.size(), 19);
    EXPECT_TRUE(items[16]->isSeparator());
    EXPECT_EQ(items[17]->text(), QStringLiteral("&1 /.../2024/winter/concert/take 3.mid"));
    // The status bar gets the path as stored, neither shortened nor with its "&" doubled.
    EXPECT_EQ(items[17]->statusTip(), QString::fromStdString(settings.recentFiles[0]));
    EXPECT_EQ(items[18]->text(), QStringLiteral("&2 /songs/tune.mid"));
    EXPECT_EQ(items[18]->statusTip(), QStringLiteral("/songs/tune.mid"));
}

} // namespace
