/*
 * Opens a compiled Qt resource file by name and asks it for strings, images, cursors, raw data,
 * dialogs and menus by number or name. The fixture opens the same test bundle anew for each test
 * and releases it afterwards, so the tests share no bundle. Dialogs are built with widget
 * factories registered outside the bundle, and a menu is first a tree of plain items, turned into
 * Qt actions in a second step. The last tests cover opening itself: the error text for each kind
 * of failure, and that the resources leave Qt's ":/" tree when an open is refused or the bundle is
 * destroyed.
 */
#include "platform/ResourceBundle.h"
#include "platform/DialogItems.h"
#include "platform/WidgetFactory.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

using platform::ResourceBundle;

// The build must define the macro as a string literal, because QStringLiteral takes nothing else.
const QString kBin = QStringLiteral(VELOTTA_BIN_DIR);

class Bundle : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        bundle = ResourceBundle::Open(QStringLiteral("rPlatformTest"), &error, kBin);
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests use
        // the bundle without checking it again.
        ASSERT_TRUE(bundle) << error.toStdString();
    }

    // Each test gets its own fixture object, so this bundle is destroyed, and its resources are
    // gone, before the next test opens the same name.
    std::unique_ptr<ResourceBundle> bundle;
};

TEST_F(Bundle, StringsByNumber) {
    const struct {
        UINT id;
        QString text;
    } cases[] = {
        {16, QStringLiteral("Songs (*.ze4)|*.ze4|All files (*.*)|*.*||")},
        {19, QStringLiteral("Save changes to the song?")}, // a tab after the number
        {38, QStringLiteral("  padded  ")},                // quotes keep outer blanks
        {39, QStringLiteral("")},
        {1000, QStringLiteral("Café ♪ 歌")},
        {61279, QStringLiteral("Undo\nRedo\tlater \"quoted\" \\ back")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bundle->LoadString(c.id), c.text) << c.id;
        // QString treats null and empty as equal, so the comparison above cannot tell an empty
        // string from a missing one. Null is the sign for a missing number: 39 is present but
        // empty and must not be null, while 17 must be.
        EXPECT_FALSE(bundle->LoadString(c.id).isNull()) << c.id;
    }
    EXPECT_TRUE(bundle->LoadString(17).isNull());
}

TEST_F(Bundle, BitmapsByNumberOrNameCursorsIconsAndData) {
    const QImage numbered = bundle->LoadBitmap(193);
    ASSERT_EQ(numbered.size(), QSize(4, 3));
    EXPECT_EQ(numbered.pixelColor(2, 1), QColor(120, 80, 200));
    const QImage named = bundle->LoadBitmap(QStringLiteral("INSTRUMENT_BMP"));
    ASSERT_EQ(named.size(), QSize(2, 2));
    // These two pixels mirror each other across the diagonal and differ in colour, so a picture
    // with x and y swapped would fail both checks.
    EXPECT_EQ(named.pixelColor(1, 0), QColor(0, 255, 0));
    EXPECT_EQ(named.pixelColor(0, 1), QColor(0, 0, 255));
    EXPECT_TRUE(bundle->LoadBitmap(194).isNull());

    const auto cursor = bundle->LoadCursor(140);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->hotSpot(), QPoint(3, 2));
    EXPECT_EQ(cursor->pixmap().size(), QSize(16, 16));
    ASSERT_TRUE(bundle->LoadCursor(141));
    // Qt puts the hot spot of a pixmap cursor at its centre when none is given, so a hot spot in
    // the corner has to be passed on explicitly.
    EXPECT_EQ(bundle->LoadCursor(141)->hotSpot(), QPoint(0, 0));
    EXPECT_FALSE(bundle->LoadCursor(142));

    EXPECT_FALSE(bundle->LoadIcon(500).isNull());
    EXPECT_TRUE(bundle->LoadIcon(501).isNull());

    EXPECT_EQ(bundle->LoadData(QStringLiteral("MAP"), 192), QByteArray("\x03\x10\x21\x32", 4));
    EXPECT_FALSE(bundle->LoadData(QStringLiteral("MAP"), 193));
}

// A type of its own that looks like a plain QFrame. It has no Q_OBJECT macro, so the tests tell it
// apart with dynamic_cast, which qobject_cast could not do.
class Swatch : public QFrame {
public:
    using QFrame::QFrame;
};

TEST_F(Bundle, DialogTemplatesMakeRegisteredClassesAndFindControlsByNumber) {
    // The factory has to be registered before the load, because the controls are made while the
    // template is read. It is taken out straight afterwards so that the second load in this test
    // meets an unknown class.
    platform::RegisterWidgetClass(QStringLiteral("CTestSwatch"),
                                  [](QWidget* parent) { return new Swatch(parent); });
    // With no parent the caller owns the dialog, hence the unique_ptr.
    std::unique_ptr<QWidget> dialog(bundle->LoadDialog(101, nullptr));
    platform::UnregisterWidgetClass(QStringLiteral("CTestSwatch"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(qobject_cast<QDialog*>(dialog.get()));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Recognition"));

    auto* title = platform::GetDlgItemAs<QLineEdit>(dialog.get(), 1001);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("untitled"));
    QWidget* swatch = platform::GetDlgItem(dialog.get(), 1007); // inside a group box
    ASSERT_TRUE(swatch);
    EXPECT_TRUE(dynamic_cast<Swatch*>(swatch));
    EXPECT_EQ(swatch->objectName(), QStringLiteral("swatch"));
    EXPECT_EQ(platform::GetDlgCtrlID(swatch), 1007);
    auto* ok = platform::GetDlgItemAs<QPushButton>(dialog.get(), 1);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(ok->icon().isNull()) << "icons inside the bundle resolve";
    // A number the dialog does not hold gives null, and a widget without a control number, here
    // the dialog itself, reports 0.
    EXPECT_FALSE(platform::GetDlgItem(dialog.get(), 1002));
    EXPECT_EQ(platform::GetDlgCtrlID(dialog.get()), 0);

    // Without its factory the control still appears, as the class it extends.
    std::unique_ptr<QWidget> plain(bundle->LoadDialog(101, nullptr));
    ASSERT_TRUE(plain);
    QWidget* stand = platform::GetDlgItem(plain.get(), 1007);
    ASSERT_TRUE(stand);
    EXPECT_FALSE(dynamic_cast<Swatch*>(stand));
}

TEST_F(Bundle, DialogTemplatesByNameAndUnderAParent) {
    QWidget owner;
    // The owner deletes this dialog as its Qt child, so the raw pointer must not be put in a smart
    // pointer.
    QWidget* about = bundle->LoadDialog(QStringLiteral("ABOUT"), &owner);
    ASSERT_TRUE(about);
    EXPECT_EQ(about->parent(), &owner);
    EXPECT_EQ(platform::GetDlgItem(about, 1000)->property("text").toString(),
              QStringLiteral("Version 1.00"));
    EXPECT_FALSE(bundle->LoadDialog(QStringLiteral("NONE"), &owner));
    EXPECT_FALSE(bundle->LoadDialog(999, nullptr));
}

TEST_F(Bundle, MenusFillAMenuBarWithTheProgramsActions) {
    const auto menu = bundle->LoadMenu(128);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->size(), 3u);
    // This refers into the loaded tree, so menu has to outlive it.
    const auto& file = (*menu)[0];
    EXPECT_EQ(file.kind, platform::MenuItem::Kind::Popup);
    EXPECT_EQ(file.text, QStringLiteral("&File"));
    ASSERT_EQ(file.items.size(), 4u);
    EXPECT_EQ(file.items[0].text, QStringLiteral("&New Song Window\tCtrl+N"));
    EXPECT_EQ(file.items[0].id, 32796u);
    EXPECT_EQ(file.items[1].kind, platform::MenuItem::Kind::Separator);
    ASSERT_EQ(file.items[2].items.size(), 1u);
    EXPECT_TRUE(file.items[2].items[0].grayed);
    EXPECT_EQ(file.items[3].id, 57665u);
    EXPECT_TRUE((*menu)[1].items[0].checked);
    EXPECT_EQ((*menu)[2].kind, platform::MenuItem::Kind::Command);
    EXPECT_FALSE(bundle->LoadMenu(129));

    QMenuBar bar;
    QAction exitAction(QStringLiteral("Exit"));
    // The callback picks the action for each command, and null drops the command. "New Song
    // Window" goes, which leaves the separator, the submenu and Exit in the File menu. The bare
    // command at the top level goes too, so the bar shows two of the three entries. Popups stay
    // even when their commands are dropped.
    platform::FillMenuBar(&bar, *menu, [&](const platform::MenuItem& item) {
        return item.id == 57665 ? &exitAction : nullptr; // the others are left out
    });
    const auto top = bar.actions();
    ASSERT_EQ(top.size(), 2);
    QMenu* fileMenu = top[0]->menu();
    ASSERT_TRUE(fileMenu);
    const auto fileActions = fileMenu->actions();
    ASSERT_EQ(fileActions.size(), 3); // separator, "Recent Files", Exit
    EXPECT_TRUE(fileActions[0]->isSeparator());
    EXPECT_EQ(fileActions[1]->text(), QStringLiteral("Recent Files"));
    EXPECT_EQ(fileActions[2], &exitAction);
}

TEST(MenuTemplate, RefusesMalformedLines) {
    // Lines count from 1, and the parser reports the one that stopped it. A number can be refused
    // for its size alone: 123456 fails here, while 57665 is accepted in the test menu.
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"&File\n    Open = 1\n        Deeper = 2\n", 3}, // a command cannot hold items
        {"&File\n    Open = x\n", 2},
        {"&File\n    Open = 123456\n", 2},
        {"= 5\n", 1},
    };
    for (const auto& c : cases) {
        // Reset for each case so that a line number left by the previous one cannot pass.
        int line = 0;
        EXPECT_FALSE(platform::ParseMenuTemplate(QString::fromUtf8(c.text), &line)) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
    }
}

TEST(BundleOpen, NamesTheFileThatIsMissingDamagedOrMalformed) {
    QString error;
    EXPECT_FALSE(ResourceBundle::Open(QStringLiteral("rNoSuch"), &error, kBin));
    EXPECT_EQ(error, QStringLiteral("rNoSuch.rcc not found"));

    TempFolder folder;
    // The file exists under the right name, so the open gets past "not found" and has to fail on
    // the contents.
    TempFolder::Write(folder / "rJunk.rcc", "not a resource bundle");
    EXPECT_FALSE(ResourceBundle::Open(QStringLiteral("rJunk"), &error,
                                      QString::fromStdString(folder.Path().string())));
    EXPECT_EQ(error, QStringLiteral("rJunk.rcc is damaged"));

    EXPECT_FALSE(ResourceBundle::Open(QStringLiteral("rPlatformBroken"), &error, kBin));
    // Only the file and line are fixed here, which leaves the wording of the reason free.
    EXPECT_TRUE(error.startsWith(QStringLiteral("rPlatformBroken.rcc: line 3 ")))
        << error.toStdString();
    // A bundle refused for its contents must not leave its files in Qt's resource tree, where
    // other code could still read them.
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/rPlatformBroken/strings.txt")));

    // A number given twice would hide one of its texts.
    EXPECT_FALSE(ResourceBundle::Open(QStringLiteral("rPlatformTwice"), &error, kBin));
    EXPECT_EQ(error,
              QStringLiteral("rPlatformTwice.rcc: line 4 of strings.txt gives string 1 again"));
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/rPlatformTwice/strings.txt")));
}

TEST(BundleOpen, ResourcesAreThereWhileTheBundleLives) {
    const QString table = QStringLiteral(":/rPlatformTest/strings.txt");
    {
        // The error pointer may be null when the caller does not want the reason.
        auto bundle = ResourceBundle::Open(QStringLiteral("rPlatformTest"), nullptr, kBin);
        ASSERT_TRUE(bundle);
        EXPECT_TRUE(QFile::exists(table));
        EXPECT_EQ(bundle->PathOf(QStringLiteral("strings.txt")), table);
    }
    // The block above has ended and destroyed the bundle, which must take its files out of the
    // resource tree.
    EXPECT_FALSE(QFile::exists(table));
}

} // namespace
