#include "SongWindowFixture.h"

#include "rOstraIds.h"

#include "common/LockPanes.h"
#include "toolbars/CPlayToolBar.h"

#include "platform/LockKeys.h"
#include "platform/Profile.h"
#include "platform/WindowMessages.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CPlugInManager.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

using shelltest::FillSong;

class HintRecorder : public platform::View {
public:
    void OnUpdate(platform::View*, LPARAM hint, void*) override { hints.push_back(hint); }
    std::vector<LPARAM> hints;
};

using SongWindowTest = SongWindowFixture;

TEST_F(SongWindowTest, SixteenWindowsRefuseTheNewWindowCommandAndTheLastOneEndsTheProgram) {
    Start();
    for (int i = 1; i < CSequencerApp::kMaxSongWindows; ++i)
        ASSERT_TRUE(window->Router().Execute(cmd::FileNewWindow)) << i;
    EXPECT_EQ(app->GetSongWindowCount(), 16);
    EXPECT_TRUE(window->Router().Execute(cmd::FileNewWindow)); // handled, and nothing opens
    EXPECT_EQ(app->GetSongWindowCount(), 16);
    EXPECT_TRUE(boxes.Asked().empty());

    for (int slot = CSequencerApp::kMaxSongWindows - 1; slot >= 0; --slot) {
        EXPECT_FALSE(app->IsEnding()) << slot;
        ASSERT_TRUE(app->GetSongWindow(slot)->close());
        Settle();
        EXPECT_EQ(app->GetSongWindow(slot), nullptr);
    }
    EXPECT_EQ(app->GetSongWindowCount(), 0);
    EXPECT_TRUE(app->IsEnding());
}

TEST_F(SongWindowTest, AWindowWhoseCreationFailsFreesItsSlotAndLeavesTheCount) {
    Start();
    ASSERT_NE(app->OnNewSongWindow(), nullptr);
    // Every song number taken: the next document cannot make its song.
    CEngine* engine = GetEngine();
    std::vector<int> taken;
    while (CMusic* other = engine->CreateMusic(-1))
        taken.push_back(other->GetNumber());
    EXPECT_EQ(app->OnNewSongWindow(), nullptr);
    EXPECT_EQ(app->GetSongWindowCount(), 2);
    EXPECT_EQ(app->GetSongWindow(2), nullptr);
    EXPECT_FALSE(app->IsEnding());
    EXPECT_TRUE(app->GetSongWindow(0)->isVisible());
    for (int number : taken)
        engine->DeleteMusic(BYTE(number));
    CMusicFrame* third = app->OnNewSongWindow();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Slot(), 2);
}

// A bar docked on a side when its window closed docks there in the next window, for both bars;
// the play tool bar's place is written in the song window's coordinates.
TEST_F(SongWindowTest, TheBarsSidesRoundTripThroughTheSettingsFile) {
    Start("[MusicFrame]\nToolBarStyle=8192\n[PlayTool]\nStyle=32768\n");
    EXPECT_EQ(window->toolBarArea(window->ToolBar()), Qt::TopToolBarArea);
    EXPECT_EQ(window->toolBarArea(window->PlayToolBar()), Qt::BottomToolBarArea);
    const std::string config = folder.File("Config.ini");
    const Qt::ToolBarArea sides[] = {Qt::LeftToolBarArea, Qt::RightToolBarArea,
                                     Qt::BottomToolBarArea, Qt::TopToolBarArea};
    for (std::size_t i = 0; i < 4; ++i) {
        const Qt::ToolBarArea side = sides[i];
        const Qt::ToolBarArea playSide = sides[(i + 1) % 4];
        window->addToolBar(side, window->ToolBar());
        window->addToolBar(playSide, window->PlayToolBar());
        CMusicFrame* next = app->OnNewSongWindow();
        const QPoint playPlace = window->PlayToolBar()->geometry().topLeft();
        ASSERT_TRUE(window->close());
        Settle();
        const UINT style =
            UINT(platform::GetPrivateProfileInt("MusicFrame", "ToolBarStyle", 0, config.c_str()));
        const UINT playStyle =
            UINT(platform::GetPrivateProfileInt("PlayTool", "Style", 0, config.c_str()));
        EXPECT_EQ(ToolBarArea(style), side) << style;
        EXPECT_EQ(PlayToolBarArea(playStyle), playSide) << playStyle;
        EXPECT_EQ(platform::GetPrivateProfileInt("PlayTool", "x", -1, config.c_str()),
                  playPlace.x());
        EXPECT_EQ(platform::GetPrivateProfileInt("PlayTool", "y", -1, config.c_str()),
                  playPlace.y());
        window = app->OnNewSongWindow();
        EXPECT_EQ(window->toolBarArea(window->ToolBar()), side) << style;
        EXPECT_EQ(window->toolBarArea(window->PlayToolBar()), playSide) << playStyle;
        // The vertical sides take the play tool bar's vertical layout.
        const bool vertical = playSide == Qt::LeftToolBarArea || playSide == Qt::RightToolBarArea;
        EXPECT_EQ(window->PlayToolBar()->IsHorizontal(), !vertical);
        ASSERT_TRUE(next->close());
        Settle();
    }
}

TEST(BarStyles, EachSideReadsBackAsItselfForBothBars) {
    for (Qt::ToolBarArea side :
         {Qt::LeftToolBarArea, Qt::RightToolBarArea, Qt::BottomToolBarArea, Qt::TopToolBarArea}) {
        const UINT style = BarStyle(side, 0x2830);
        EXPECT_EQ(ToolBarArea(style), side);
        EXPECT_EQ(PlayToolBarArea(style), side);
        EXPECT_EQ(style & 0xFF, 0x30u); // tips and fly-by stay
    }
    // The defaults: the tool bar on the left, the play tool bar at the top.
    EXPECT_EQ(ToolBarArea(0x1400), Qt::LeftToolBarArea);
    EXPECT_EQ(PlayToolBarArea(0x2800), Qt::TopToolBarArea);
    // Several side bits: each bar has its own order.
    EXPECT_EQ(ToolBarArea(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT), Qt::RightToolBarArea);
    EXPECT_EQ(PlayToolBarArea(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT), Qt::LeftToolBarArea);
}

// The undo and redo items grow with the name of their step; docked on a side the tool bar keeps
// its width (its buttons keep their short text, the tip names the step), so the child windows
// keep their place.
TEST_F(SongWindowTest, TheToolBarOnASideKeepsItsWidthWhenUndoNamesItsStep) {
    Start("[MusicFrame]\nToolBarStyle=4096\n");
    ASSERT_EQ(window->toolBarArea(window->ToolBar()), Qt::LeftToolBarArea);
    window->show();
    QApplication::processEvents();
    const int width = window->ToolBar()->width();
    const int mdiLeft = window->centralWidget()->geometry().left();
    FillSong(song);
    auto* record = new CMusicBackupData(song, DWORD(CMusic::UNDO_CLEAR));
    ASSERT_TRUE(record->PackChangeEvent(song->GetTrack(1), 0));
    song->Backup(record);
    window->Router().UpdateAll();
    QApplication::processEvents();
    QAction* undo = window->Router().Action(cmd::Undo);
    ASSERT_TRUE(undo->text().contains(QStringLiteral(" - Delete")));
    EXPECT_EQ(window->ToolBar()->width(), width);
    EXPECT_EQ(window->centralWidget()->geometry().left(), mdiLeft);
    auto* button = qobject_cast<QToolButton*>(window->ToolBar()->widgetForAction(undo));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Undo"));
    EXPECT_TRUE(undo->toolTip().contains(QStringLiteral("Delete")));
}

TEST_F(SongWindowTest, TheFirstWindowTakesTheSavedPlaceFieldByField) {
    Start("[MusicFrame]\nx=5000\ny=40\nWidth=20\nHeight=300\n");
    const QRect place = window->geometry();
    // A later window takes the default place, which the saved fields replace in the first.
    CMusicFrame* second = app->OnNewSongWindow();
    const QRect standard = app->SongWindowPlace(0, false);
    EXPECT_EQ(place.x(), standard.x()); // beyond the screen: the default x
    EXPECT_EQ(place.y(), 40);           // on the screen: taken
    // 20 or less: the default width, as far as the window may be that narrow.
    EXPECT_EQ(place.width(), std::max(standard.width(), window->minimumSizeHint().width()));
    EXPECT_EQ(place.height(), 300);
    EXPECT_NE(second->height(), 300);
}

// Offscreen no keyboard indicator can be read: the CAP and NUM panes claim no state, also after
// a lock key.
TEST_F(SongWindowTest, TheLockPanesClaimNoStateThatCannotBeRead) {
    Start();
    ASSERT_FALSE(platform::ReadLockKeys().has_value());
    LockPanes* panes = window->GetLockPanes();
    ASSERT_NE(panes, nullptr);
    EXPECT_TRUE(panes->CapsPane()->text().isEmpty());
    EXPECT_TRUE(panes->NumPane()->text().isEmpty());
    QTest::keyClick(window, Qt::Key_CapsLock);
    EXPECT_TRUE(panes->CapsPane()->text().isEmpty());
    EXPECT_TRUE(panes->CapsPane()->isVisibleTo(window)) << "the pane keeps its place";
}

TEST_F(SongWindowTest, WithoutPlugInsThereIsNoPlugInMenu) {
    ASSERT_EQ(app, nullptr);
    Start();
    ASSERT_NE(app->PlugIns(), nullptr);
    QStringList titles;
    for (QAction* popup : window->menuBar()->actions())
        titles << popup->text();
    if (app->PlugIns()->GetNumPlugIns() == 0) {
        EXPECT_FALSE(titles.contains(QStringLiteral("&Plug-ins")));
        EXPECT_EQ(titles.size(), 7);
    } else {
        ASSERT_EQ(titles.size(), 8);
        EXPECT_EQ(titles[6], QStringLiteral("&Plug-ins"));
        EXPECT_EQ(window->menuBar()->actions()[6]->menu()->actions().size(),
                  app->PlugIns()->GetNumPlugIns());
    }
    // A plug-in command beyond the loaded ones does nothing.
    EXPECT_TRUE(window->Router().Execute(cmd::PluginLast));
}

// The end notice of a song runs its end of play; another song's changes nothing.
TEST_F(SongWindowTest, TheEndNoticeOfItsOwnSongOnlyEndsThePlay) {
    Start();
    HintRecorder view;
    window->GetDocument()->AddView(&view);
    CMusicFrame* other = app->OnNewSongWindow();
    ASSERT_NE(other, nullptr);
    const BYTE otherNumber = other->GetMusic()->GetNumber();
    EXPECT_EQ(platform::SendMessage(window->Handle(), WM_USER, SMN_STOP, otherNumber), 1);
    EXPECT_EQ(platform::SendMessage(window->Handle(), WM_USER, SMN_STOP, -1), 1);
    EXPECT_EQ(platform::SendMessage(window->Handle(), WM_USER + 1, 0, 0), 0);
    EXPECT_TRUE(view.hints.empty());
    song->SetTempoChange(1);
    EXPECT_EQ(platform::SendMessage(window->Handle(), WM_USER, SMN_STOP, song->GetNumber()), 1);
    EXPECT_EQ(view.hints, (std::vector<LPARAM>{HINT_ALL}));
    EXPECT_EQ(song->IsUpdateMSec(), 0);
    window->GetDocument()->RemoveView(&view);
}

// Data updates reach the document's views with their hint; a long operation shows the wait
// cursor once, however often it is told.
TEST_F(SongWindowTest, TheSongsUpdatesReachTheViewsAndBusyShowsTheWaitCursor) {
    Start();
    HintRecorder view;
    window->GetDocument()->AddView(&view);
    song->CallDataUpdateProcedures(2);
    song->CallDataUpdateProcedures(MDH_SELECTION);
    EXPECT_EQ(view.hints, (std::vector<LPARAM>{2, MDH_SELECTION}));
    window->GetDocument()->RemoveView(&view);

    const QCursor* before = QApplication::overrideCursor();
    song->CallRegisterProcedures(MCB_BUSY, 1, 0, 0);
    song->CallRegisterProcedures(MCB_BUSY, 1, 0, 0);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    song->CallRegisterProcedures(MCB_BUSY, 0, 0, 0);
    EXPECT_EQ(QApplication::overrideCursor(), before);
}

TEST_F(SongWindowTest, DroppingFilesOpensTheFirstAndAsksAboutChangesFirst) {
    Start();
    const std::string first = folder.File("first.mid");
    const std::string second = folder.File("second.mid");
    {
        CMusic* maker = GetEngine()->CreateMusic(-1);
        FillSong(maker);
        ASSERT_EQ(maker->Save(first.c_str(), 3, 1), 1);
        maker->SetText(0, "Second");
        ASSERT_EQ(maker->Save(second.c_str(), 3, 1), 1);
        GetEngine()->DeleteMusic(maker->GetNumber());
    }
    auto drop = [this](const std::vector<std::string>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        data.setUrls(urls);
        // A drop reaches the window that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    };
    drop({first, second, folder.File("third.mid")});
    char path[600] = {};
    EXPECT_EQ(std::string(song->GetFilePath(path)), first);
    EXPECT_TRUE(boxes.Asked().empty()); // nothing was changed

    song->SetDataChange(1);
    boxes.Answer(IDCANCEL);
    drop({second});
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].textId, 19u);
    EXPECT_EQ(boxes.Asked()[0].style, UINT(MB_YESNOCANCEL)); // no icon
    EXPECT_EQ(std::string(song->GetFilePath(path)), first);
    boxes.Answer(IDNO);
    drop({second});
    EXPECT_EQ(std::string(song->GetFilePath(path)), second);
}

// A settings file with 0, the largest or smallest int or garbage in every key the program
// reads: the program starts and opens its windows as usual.
TEST_F(SongWindowTest, StartsWhateverNumbersTheSettingsFileHolds) {
    for (const char* value : {"0", "2147483647", "-2147483648", "x9!garbage"}) {
        SCOPED_TRACE(value);
        std::string config;
        {
            Start();
            config = shelltest::EveryKeySetTo(folder.File("keys.ini"), song, value);
            app->ExitInstance();
            app.reset();
        }
        Start(config);
        ASSERT_NE(window->TrackWindow(), nullptr);
        window->show();
        ASSERT_NE(window->OpenChildWindow(ChildTemplate::EDIT_WINDOW), nullptr);
        QCoreApplication::processEvents();
        EXPECT_LE(song->GetUndoLevel(), 100);
        EXPECT_LE(window->width(), 32767);
        app->ExitInstance();
        app.reset();
    }
}

// A dropped file whose path is longer than any fixed buffer is opened by its whole path.
TEST_F(SongWindowTest, ADroppedLongPathOpensWhole) {
    Start();
    std::filesystem::path deep = folder.File("");
    while (deep.string().size() < 600)
        deep /= std::string(50, 'f');
    std::filesystem::create_directories(deep);
    const std::string path = (deep / "dropped.mid").string();
    CMusic* maker = GetEngine()->CreateMusic(-1);
    FillSong(maker);
    ASSERT_EQ(maker->Save(path.c_str(), 3, 1), 1);
    GetEngine()->DeleteMusic(maker->GetNumber());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
    EXPECT_EQ(std::string(song->GetFilePath(nullptr)), path);
    EXPECT_NE(song->GetTrack(short(1)), nullptr);
    EXPECT_TRUE(boxes.Asked().empty()) << "read without a word";
}

TEST_F(SongWindowTest, AnUnchangedSongClosesWithoutAQuestionAndCancelKeepsAChangedOne) {
    Start();
    CMusicFrame* second = app->OnNewSongWindow();
    ASSERT_TRUE(second->close());
    Settle();
    EXPECT_TRUE(boxes.Asked().empty());
    FillSong(song);
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(app->GetSongWindowCount(), 1);
    song->SetDataChange(0);
}

} // namespace
