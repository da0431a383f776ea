/*
 * Drives the child windows of a running song window and checks what the user would see: captions,
 * icons, pane sizes, command routing, paging during play, and closing. Tests reach a window
 * through TrackWindow() or Open(), change the song, the splitter or the active pane, and then read
 * the result back from the window's own accessors. The song, the window and its router are shared
 * state from the fixture, so a step in a test builds on the position, active window and pane
 * makers left by the step before it. Where a result may arrive through Qt's event queue, the
 * events are run before the check.
 */
#include "SongWindowFixture.h"

#include "rOstraIds.h"

#include "editwindow/CChildFrame.h"
#include "editwindow/EmptyPane.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CTrack.h"

#include <QMdiArea>
#include <QScrollBar>

namespace {

using shelltest::FillSong;

class ChildFrameTest : public SongWindowFixture {
protected:
    // The base set-up and Start() come first, and only then is the song filled. The change flag is
    // reset last, so that filling the song does not itself leave it marked as changed.
    void SetUp() override {
        SongWindowFixture::SetUp();
        Start();
        FillSong(song);
        song->SetDataChange(0);
    }
    // Uses EXPECT rather than ASSERT because googletest's fatal assertions need a function
    // returning void. A null child is therefore recorded as a failure but still returned to the
    // caller.
    CChildFrame* Open(ChildTemplate from) {
        CChildFrame* child = window->OpenChildWindow(from);
        EXPECT_NE(child, nullptr);
        return child;
    }
};

TEST_F(ChildFrameTest, EachKindComposesItsCaptionFromItsActivePane) {
    CChildFrame* tracks = window->TrackWindow();
    ASSERT_NE(tracks, nullptr);
    EXPECT_EQ(tracks->GetKind(), CChildFrame::TRACK);
    EXPECT_EQ(tracks->windowTitle(), QStringLiteral("Tracks [Track List]"));
    // With no song text the caption ends at the bracket. Once text 0 is set, it follows after a
    // dash, and the bracket names the newly active pane.
    song->SetText(0, "Night Song");
    tracks->SetActivePane(tracks->Pane(PaneKind::MEASURE_GRID));
    EXPECT_EQ(tracks->windowTitle(), QStringLiteral("Tracks [Measures] - Night Song"));

    // The edit captions end in a space because the track part that would follow it is missing.
    // EDIT_WINDOW and EVENT_LIST_WINDOW both start on the event list, so they share a caption; the
    // system exclusive window has no bracket at all.
    const struct {
        ChildTemplate from;
        const char* caption;
    } cases[] = {
        {ChildTemplate::EDIT_WINDOW, "Edit [Event List] "},
        {ChildTemplate::EVENT_LIST_WINDOW, "Edit [Event List] "},
        {ChildTemplate::PIANO_ROLL_WINDOW, "Edit [Piano Roll] "},
        {ChildTemplate::STAFF_WINDOW, "Edit [Score] "},
        {ChildTemplate::CONTROLLER_WINDOW, "Edit [Controller] "},
        {ChildTemplate::SYSEX_WINDOW, "System Exclusive"},
    };
    for (const auto& c : cases) {
        CChildFrame* child = Open(c.from);
        if (child->GetKind() == CChildFrame::EDIT) {
            // A current track that does not exist leaves the track out.
            child->GetEditPanes().eventList->m_currentTrack = 200;
            // The line above writes a plain field, which tells nobody about the change, so the
            // caption has to be composed again by hand.
            child->UpdateTitle();
        }
        EXPECT_EQ(child->windowTitle(), QString::fromLatin1(c.caption));
    }
    // The event list's current track names the edit window.
    CChildFrame* edit = Open(ChildTemplate::EDIT_WINDOW);
    // The field counts from 0 and the caption from 1, so index 1 reads "Track 2". A track name,
    // once set, is added after a full stop.
    edit->GetEditPanes().eventList->m_currentTrack = 1;
    edit->UpdateTitle();
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Edit [Event List] Track 2"));
    song->GetTrack(short(1))->SetName("Bass");
    edit->UpdateTitle();
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Edit [Event List] Track 2. Bass"));
    // SetActivePane composes the caption itself, so no UpdateTitle is needed. The track part stays
    // although the event list is no longer the active pane.
    edit->SetActivePane(edit->GetEditPanes().controller);
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Edit [Controller] Track 2. Bass"));
}

// The song window shows the program's icon and each child window the icon of its kind, all
// from the program's bundle and all different.
TEST_F(ChildFrameTest, WindowsShowTheBundlesIconsByKind) {
    // QIcon has no equality operator, so icons are compared by the image they render at 32 pixels.
    auto picture = [](const QIcon& icon) { return icon.pixmap(32).toImage(); };
    const platform::ResourceBundle& bundle = window->Strings();
    const struct {
        QWidget* window;
        UINT icon;
    } cases[] = {{window, 128},
                 {window->TrackWindow(), 129},
                 {Open(ChildTemplate::PIANO_ROLL_WINDOW), 130},
                 {Open(ChildTemplate::SYSEX_WINDOW), 131}};
    for (const auto& c : cases) {
        // This must come first: two null icons render equal empty images, so a missing resource
        // would otherwise pass the comparison below.
        ASSERT_FALSE(bundle.LoadIcon(c.icon).isNull()) << c.icon;
        EXPECT_EQ(picture(c.window->windowIcon()), picture(bundle.LoadIcon(c.icon))) << c.icon;
        // Compares the window with the icons of the other three kinds as well. Without this, a
        // bundle that gave one picture for different numbers would pass.
        for (const auto& other : cases) {
            if (other.icon != c.icon) {
                EXPECT_NE(picture(c.window->windowIcon()), picture(bundle.LoadIcon(other.icon)));
            }
        }
    }
}

TEST_F(ChildFrameTest, TheFourPanesTakeTheirShareOfTheClientArea) {
    CChildFrame* edit = Open(ChildTemplate::EDIT_WINDOW);
    // The inner widget is resized, not the window with its frame, so the panes divide exactly 1000
    // pixels: 40 per cent gives the 400 expected for the left column.
    edit->widget()->resize(1000, 600);
    edit->ApplyProportions();
    const std::vector<int> columns = edit->OuterSplitter().PaneSizes();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0], 400);
    EXPECT_GE(columns[1], 590); // the rest, less the handle
    const std::vector<int> rows = edit->InnerSplitter().PaneSizes();
    ASSERT_EQ(rows.size(), 3u);
    // 30 and 40 per cent of the height; the last row takes the rest.
    const int height = edit->OuterSplitter().height();
    EXPECT_EQ(rows[0], int(float(height) * 0.3f));
    EXPECT_EQ(rows[1], int(float(height) * 0.4f));
    EXPECT_GT(rows[2], int(float(height) * 0.2f)); // less the time bar below the rows
    EXPECT_LE(rows[0] + rows[1] + rows[2], height);

    // A piano-roll window holds all four panes, three of them collapsed.
    CChildFrame* roll = Open(ChildTemplate::PIANO_ROLL_WINDOW);
    roll->widget()->resize(800, 500);
    roll->ApplyProportions();
    // Collapsed panes still exist and can be used through GetEditPanes(); they merely report a
    // size of 0. Row 1 of the inner splitter is the piano roll's.
    const EditPanes& panes = roll->GetEditPanes();
    ASSERT_NE(panes.eventList, nullptr);
    ASSERT_NE(panes.staff, nullptr);
    ASSERT_NE(panes.controller, nullptr);
    EXPECT_EQ(roll->OuterSplitter().PaneSizes()[0], 0);
    EXPECT_GT(roll->OuterSplitter().PaneSizes()[1], 0);
    EXPECT_EQ(roll->InnerSplitter().PaneSizes()[0], 0);
    EXPECT_GT(roll->InnerSplitter().PaneSizes()[1], 0);
    EXPECT_EQ(roll->InnerSplitter().PaneSizes()[2], 0);
    EXPECT_EQ(roll->GetActivePane(), panes.pianoRoll);

    // Maximising the score gives it everything and makes it active.
    edit->MaximizeStaff();
    EXPECT_EQ(edit->OuterSplitter().PaneSizes()[0], 0);
    EXPECT_EQ(edit->InnerSplitter().PaneSizes()[1], 0);
    EXPECT_EQ(edit->GetActivePane(), edit->GetEditPanes().staff);
    EXPECT_TRUE(edit->windowTitle().startsWith(QStringLiteral("Edit [Score] ")));
}

TEST_F(ChildFrameTest, APaneThatCannotBeMadeLeavesTheOthers) {
    // InstallPaneMaker returns the maker it replaces. The failing one must be in place before
    // Open, since the panes are made there, and is put back right afterwards so that later windows
    // get a real piano roll.
    const PaneMaker before =
        InstallPaneMaker(PaneKind::PIANO_ROLL, [](QWidget*) -> SongPane* { return nullptr; });
    CChildFrame* edit = Open(ChildTemplate::EDIT_WINDOW);
    InstallPaneMaker(PaneKind::PIANO_ROLL, before);
    EXPECT_EQ(edit->GetEditPanes().pianoRoll, nullptr);
    EXPECT_NE(edit->GetEditPanes().staff, nullptr);
    EXPECT_NE(edit->GetEditPanes().controller, nullptr);
    // The missing pane's row is still counted, so the row numbers of the score and the controller
    // do not shift. Code using GetEditPanes() has to expect a null member.
    EXPECT_EQ(edit->InnerSplitter().PaneSizes().size(), 3u);
}

// A score that takes the lyric synchronisation.
class SyncingStaff : public EmptyPane<StaffPane> {
public:
    using EmptyPane<StaffPane>::EmptyPane;
    // A call with a CommandUI asks for the command's state and is declined here, so the counter
    // rises only when the command is carried out.
    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override {
        if (id != cmd::LyricSync || ui != nullptr)
            return false;
        ++synced;
        return true;
    }
    // Static because the pane is created by the installed maker and not by the test. The count
    // outlives the panes, so a test has to reset it before use.
    static inline int synced = 0;
};

// The lyric synchronisation goes to the active pane of the active child window, once.
TEST_F(ChildFrameTest, LyricSynchronisationReachesTheActivePaneOnly) {
    const PaneMaker before = InstallPaneMaker(
        PaneKind::STAFF, [](QWidget* parent) -> SongPane* { return new SyncingStaff(parent); });
    ASSERT_TRUE(song->InsertTrack(BYTE(3), 0, 0));
    ASSERT_TRUE(song->SetLyricTrack(3));
    SyncingStaff::synced = 0;
    CChildFrame* score = Open(ChildTemplate::STAFF_WINDOW);
    window->MdiArea()->setActiveSubWindow(score);
    EXPECT_TRUE(window->Router().Query(cmd::LyricSync).enabled);
    ASSERT_TRUE(window->Router().Execute(cmd::LyricSync));
    // Pending events are run before counting, so a delivery made through the queue is seen, and so
    // is an unwanted second one.
    QCoreApplication::processEvents();
    EXPECT_EQ(SyncingStaff::synced, 1);
    // An edit window whose event list is active ignores it.
    CChildFrame* edit = Open(ChildTemplate::EDIT_WINDOW);
    // This window's score is a SyncingStaff too, since the maker is still installed. The unchanged
    // count thus shows that a pane which is present but not active is passed over, even though
    // Execute still returns true.
    window->MdiArea()->setActiveSubWindow(edit);
    ASSERT_TRUE(window->Router().Execute(cmd::LyricSync));
    QCoreApplication::processEvents();
    EXPECT_EQ(SyncingStaff::synced, 1);
    InstallPaneMaker(PaneKind::STAFF, before);
}

// The play position pages the edit window when it leaves the visible ticks.
TEST_F(ChildFrameTest, PlayingPastTheVisibleTicksPagesThePanes) {
    CChildFrame* edit = Open(ChildTemplate::EDIT_WINDOW);
    CTimeSplitterWnd& axis = edit->InnerSplitter();
    edit->resize(900, 500);
    edit->ApplyProportions();
    // Makes sure that a real stretch of time remains visible once the margin of 40 is taken off.
    ASSERT_GT(axis.width(), 100);
    const long timebase = song->GetTimebase();
    axis.SetLeftMargin(40);
    const long visible = axis.GetLastTick() - axis.GetFirstTick();
    // 240 pixels span four quarter notes. With a width of 640 and a timebase of 120, that is 600 *
    // 120 * 4 / 240 = 1200 visible ticks.
    EXPECT_EQ(visible, long(axis.width() - 40) * timebase * 4 / 240);
    const EditPanes& panes = edit->GetEditPanes();

    // Half-way through the visible range nothing pages: the first tick stays at 0 while the
    // cursors and the scroll position follow.
    ASSERT_TRUE(song->SetPosition(visible / 2, 0, 1));
    EXPECT_EQ(axis.GetFirstTick(), 0);
    EXPECT_EQ(panes.pianoRoll->GetPlayCursor(), visible / 2);
    EXPECT_EQ(panes.eventList->GetPlayCursor(), visible / 2);
    EXPECT_EQ(axis.GetScrollPos(), visible / 2);

    // Paging puts the play position itself at the left edge, not a multiple of the page length.
    // With 1200 visible ticks, position 1210 gives a range from 1210 to 2410.
    const long past = visible + 10;
    ASSERT_TRUE(song->SetPosition(past, 0, 1));
    EXPECT_EQ(axis.GetFirstTick(), past);
    EXPECT_EQ(axis.GetLastTick(), past + visible);
    for (EditPane* pane :
         {static_cast<EditPane*>(panes.staff), static_cast<EditPane*>(panes.pianoRoll),
          static_cast<EditPane*>(panes.controller)}) {
        EXPECT_EQ(pane->GetStartTick(), past);
        EXPECT_EQ(pane->GetPlayCursor(), past);
    }
    // Back to a tick before the first visible one pages too.
    ASSERT_TRUE(song->SetPosition(100, 0, 1));
    EXPECT_EQ(axis.GetFirstTick(), 100);
    EXPECT_EQ(panes.staff->GetStartTick(), 100);
}

TEST_F(ChildFrameTest, TheTimeBarPlacesTheSongAndGrowsPastTheEnd) {
    CChildFrame* edit = Open(ChildTemplate::EDIT_WINDOW);
    CTimeSplitterWnd& axis = edit->InnerSplitter();
    // Brings the bar's maximum in line with the filled song before it is compared with the song's
    // length.
    axis.UpdateScrollRange();
    const long end = song->GetTotalTS();
    EXPECT_EQ(axis.TimeBar()->maximum(), end);
    edit->SetSongPosition(end);
    EXPECT_EQ(song->GetPosition(), end);
    EXPECT_EQ(axis.GetFirstTick(), end);
    // One quarter note further, and the range grows with it.
    const long quarter = song->GetTimebase();
    // A single step is one quarter note. With a timebase of 120 and an end of 1920, the step leads
    // to 2040, and the maximum has to rise along with it or the slider would stop at 1920.
    axis.TimeBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(song->GetPosition(), end + quarter);
    EXPECT_EQ(axis.TimeBar()->maximum(), end + quarter);
    EXPECT_EQ(edit->GetEditPanes().pianoRoll->GetStartTick(), end + quarter);
    EXPECT_EQ(edit->GetEditPanes().eventList->GetStartTick(), end + quarter);
    axis.TimeBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(song->GetPosition(), end);
    // Positions before the start are held at 0, whether set directly or reached by stepping back.
    edit->SetSongPosition(-5);
    EXPECT_EQ(song->GetPosition(), 0);
    axis.TimeBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(song->GetPosition(), 0);
}

TEST_F(ChildFrameTest, ALoadClosesTheEditWindowsButNotTheTrackAndSysExWindows) {
    Open(ChildTemplate::EDIT_WINDOW);
    Open(ChildTemplate::PIANO_ROLL_WINDOW);
    Open(ChildTemplate::SYSEX_WINDOW);
    // Three windows opened here, plus the track window that the song window already had.
    ASSERT_EQ(window->MdiArea()->subWindowList().size(), 4);
    song->CallStatusChangeProcedures(); // an ordinary status changes nothing
    // The file does not exist, so the load must not report 1. The edit windows are expected to go
    // even so: a failed load closes them too.
    ASSERT_TRUE(window->GetDocument()->OpenFile(folder.File("missing.mid").c_str()) != 1);
    QCoreApplication::processEvents();
    Settle();
    const auto left = window->MdiArea()->subWindowList();
    ASSERT_EQ(left.size(), 2);
    // The cast relies on the area holding CChildFrame windows. Two windows left, neither of kind
    // EDIT, leaves the track and system exclusive windows.
    for (QMdiSubWindow* sub : left)
        EXPECT_NE(static_cast<CChildFrame*>(sub)->GetKind(), CChildFrame::EDIT);
}

TEST_F(ChildFrameTest, TheMeasureGridTakesWhatTheTrackListLeavesOnceTheWindowShows) {
    CChildFrame* tracks = window->TrackWindow();
    // The windows are shown and the events run first, because the splitter gets its real width
    // only from the layout. The bound of a quarter is loose: at a width of 1200 the grid needs
    // more than 300.
    window->show();
    tracks->showMaximized();
    QCoreApplication::processEvents();
    const std::vector<int> sizes = tracks->TrackSplitter().PaneSizes();
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_GT(sizes[0], 0);
    EXPECT_GT(sizes[1], tracks->TrackSplitter().width() / 4) << "the measure grid is squeezed out";
}

TEST_F(ChildFrameTest, TheTrackWindowClosesOnlyWithItsSongWindowAndKeepsItsPlace) {
    CChildFrame* tracks = window->TrackWindow();
    EXPECT_FALSE(tracks->close());
    EXPECT_TRUE(tracks->isVisible());
    // The place is set after the refused close and must travel from the closing song window to the
    // next one created. The second window is made before that close, so the third is the one
    // checked.
    tracks->setGeometry(30, 20, 420, 260);
    CMusicFrame* second = app->OnNewSongWindow();
    ASSERT_TRUE(window->close());
    Settle();
    CMusicFrame* third = app->OnNewSongWindow();
    EXPECT_EQ(third->TrackWindow()->geometry(), QRect(30, 20, 420, 260));
    (void)second;
}

} // namespace
