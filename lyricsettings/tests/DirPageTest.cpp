// The folder page: the kinds' folders it shows, its edits, and what Apply writes and posts.
#include "CDirPage.h"
#include "SettingsFixture.h"

#include "media/MediaListFile.h"
#include "seqcore/LyricProtocol.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using Notices = std::vector<std::pair<WPARAM, LPARAM>>;

// Opens the sheet on the folder page and drives it through its controls, as a user would. The
// helpers read the list on screen, while the tests compare that with the settings file and the
// notices posted.
class DirPageTest : public SettingsFixture {
protected:
    void Open() {
        SettingsFixture::Open(1);
        // The cast relies on the sheet adding the folder page second, at index 1.
        page = static_cast<CDirPage*>(sheet->GetPage(1));
        ASSERT_TRUE(page->IsOpened());
    }
    QListWidget* List() const { return page->GetDlgItemAs<QListWidget>(ctl::folders::List); }
    QStringList Shown() const {
        QStringList texts;
        for (int row = 0; row < List()->count(); ++row)
            texts << List()->item(row)->text();
        return texts;
    }
    void Type(const QString& text) const {
        auto* edit = page->GetDlgItemAs<QLineEdit>(ctl::folders::Typed);
        edit->setText(text);
        // Setting the text does not send returnPressed, so the signal is sent by hand to stand for
        // the Enter key.
        emit edit->returnPressed();
    }
    void Kind(int kind) const {
        // The kind buttons have consecutive ids in the order of the kinds, starting with the
        // pictures.
        page->GetDlgItemAs<QAbstractButton>(ctl::folders::Pictures + kind)->click();
    }
    QString Folder(const char* name) const {
        const QString path = folder.filePath(QString::fromLatin1(name));
        // The folder has to exist on disk, because the page ignores a typed folder that does not.
        QDir().mkpath(path);
        return path;
    }
    CDirPage* page = nullptr;
};

TEST_F(DirPageTest, ShowsTheStoredFoldersAndSwitchingAloneWritesNothing) {
    Write("Image", "Count", "2");
    Write("Image", "Dir1", "/pictures/a");
    Write("Image", "Dir2", "/pictures/b");
    Write("Avi/Flc", "Count", "1");
    // These stored folders need not exist: the page shows what the file holds and checks only what
    // is typed.
    Write("Avi/Flc", "Dir1", "/clips");
    Open();
    EXPECT_FALSE(page->GetDlgItem(ctl::folders::Mpeg)->isEnabled()) << "MPEG clips are off";
    EXPECT_EQ(Shown(), (QStringList{"/pictures/a", "/pictures/b"}));
    Kind(MEDIA_AVI);
    EXPECT_EQ(Shown(), QStringList{"/clips"});
    Kind(MEDIA_PICTURES);
    EXPECT_EQ(Shown().size(), 2);
    // The unchanged file time shows that Apply did not rewrite the file, even with the same
    // content.
    const auto before = std::filesystem::last_write_time(config);
    Apply();
    EXPECT_TRUE(display.notices.empty());
    EXPECT_EQ(std::filesystem::last_write_time(config), before);
}

TEST_F(DirPageTest, TypedFoldersAreAddedOnceAndWrittenOnApply) {
    Open();
    const QString pictures = Folder("pictures");
    Type(folder.filePath("missing"));
    EXPECT_TRUE(Shown().isEmpty()) << "a folder that does not exist is ignored";
    EXPECT_FALSE(sheet->ApplyButton()->isEnabled());
    // With and without the closing slash this is the same folder, so the second entry adds nothing
    // and the list shows the form without the slash.
    Type(pictures + "/");
    Type(pictures);
    EXPECT_EQ(Shown(), QStringList{pictures});
    EXPECT_TRUE(sheet->ApplyButton()->isEnabled());
    Apply();
    // The notice value tells which kind changed: 1 for the pictures here, 4 for the MPEG clips in
    // the test below.
    EXPECT_EQ(display.notices, (Notices{{LCMD_LISTS_CHANGED, 1}}));
    EXPECT_EQ(Read("Image", "Count"), "1");
    EXPECT_EQ(Read("Image", "Dir1"), pictures.toStdString());
    EXPECT_TRUE(std::filesystem::exists(config.parent_path() / "iList001.dat"));
    // Only the edited kind is written; the AVI section does not even get a count.
    EXPECT_EQ(Read("Avi/Flc", "Count"), "<none>");
}

TEST_F(DirPageTest, RemovingEveryFolderOfAKindLeavesCountZero) {
    // Without this check the MPEG button is disabled, and click() on a disabled button does
    // nothing.
    Write("Mpeg", "Check", "1");
    Write("Mpeg", "Count", "2");
    Write("Mpeg", "Dir1", "/a");
    Write("Mpeg", "Dir2", "/b");
    Open();
    Kind(MEDIA_MPEG);
    ASSERT_EQ(Shown().size(), 2);
    List()->setCurrentRow(0);
    page->GetDlgItemAs<QAbstractButton>(ctl::folders::Remove)->click();
    EXPECT_EQ(Shown(), QStringList{"/b"});
    // The selection moves to the folder that took the removed one's place, so the Delete key below
    // has a row to act on.
    EXPECT_EQ(List()->currentRow(), 0);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // sendEvent delivers the key at once, so the event may live on the stack and the list can be
    // checked on the next line.
    QCoreApplication::sendEvent(List(), &del);
    EXPECT_TRUE(Shown().isEmpty());
    Apply();
    EXPECT_EQ(display.notices, (Notices{{LCMD_LISTS_CHANGED, 4}}));
    // An emptied kind keeps its count as "0", while the keys of its folders are removed.
    EXPECT_EQ(Read("Mpeg", "Count"), "0");
    EXPECT_EQ(Read("Mpeg", "Dir1"), "<none>");
}

} // namespace
