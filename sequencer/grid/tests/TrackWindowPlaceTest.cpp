// The track window as a first start opens it in the running program: its size, the track
// list's width, and the list and the measure grid showing the same rows whatever scrolls them.
#include "MouseEvents.h"
#include "SongWindowFixture.h"

#include "grid/CMeasureView.h"
#include "grid/CTrackView.h"

#include "editwindow/CChildFrame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <array>
#include <functional>

namespace {

// Starts the program's song window with the real track list and measure grid in it, then checks
// the sizes it opens with and that the two panes scroll together. SetUp installs the makers for
// both panes before a test calls Start, since the window gets its panes through them, and TearDown
// puts the earlier makers back. The tests reach the panes through the track window and cast them
// to their own types.
class TrackWindowPlaceTest : public SongWindowFixture {
protected:
    void SetUp() override {
        SongWindowFixture::SetUp();
        // The program's panes, as its start installs them.
        makers = {
            InstallPaneMaker(PaneKind::TRACK_LIST,
                             [](QWidget* parent) -> SongPane* { return new CTrackView(parent); }),
            InstallPaneMaker(PaneKind::MEASURE_GRID,
                             [](QWidget* parent) -> SongPane* { return new CMeasureView(parent); }),
        };
    }
    // Restores the makers that InstallPaneMaker handed back in SetUp, so the replacement does not
    // outlast the test.
    void TearDown() override {
        SongWindowFixture::TearDown();
        InstallPaneMaker(PaneKind::TRACK_LIST, makers[0]);
        InstallPaneMaker(PaneKind::MEASURE_GRID, makers[1]);
    }
    // Index 0 is the former track list maker and index 1 the former measure grid maker; SetUp and
    // TearDown must keep to the same order.
    std::array<PaneMaker, 2> makers;
};

// A first start without saved sizes shows the content: the song window fills most of the screen,
// the track window most of its area, and its track list shows every column whole. Saved sizes
// still win.
TEST_F(TrackWindowPlaceTest, AFreshStartShowsEveryColumnOfTheTrackList) {
    Start();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // Multiplies before dividing, as 85 / 100 alone would be 0 in whole numbers. A free width of
    // 1920 asks for at least 1632.
    EXPECT_GE(window->width(), free.width() * 85 / 100);
    EXPECT_GE(window->height(), free.height() * 85 / 100);
    CChildFrame* tracks = window->TrackWindow();
    const QSize area = window->MdiArea()->viewport()->size();
    EXPECT_GE(tracks->width(), area.width() * 3 / 4);
    EXPECT_GE(tracks->height(), area.height() * 3 / 4);
    // Lets pending layout work finish, so that the pane widths read below are the final ones.
    QApplication::processEvents();
    auto* list = dynamic_cast<CTrackView*>(tracks->Pane(PaneKind::TRACK_LIST));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->width(), list->FullWidth());
    // The column index counts from 0, so the last one is the count less 1. Its right edge must lie
    // within the client width.
    const QRect last = list->CellRect(0, list->GetColumnCount() - 1);
    EXPECT_LE(last.right(), list->ClientWidth()) << "the last column is cut";
    EXPECT_GT(tracks->Pane(PaneKind::MEASURE_GRID)->Widget()->width(), 50);
    // Ends the first run completely before the second. The pointers taken above belong to that
    // run, so the window is asked for its panes again after the next Start.
    app->ExitInstance();
    app.reset();

    // The saved sizes differ from what a first start would choose: a list 120 wide stays that
    // narrow, although its columns then may not all fit.
    Start("[TrackFrame]\nx=0\ny=0\nWidth=500\nHeight=250\nTrackViewWidth=120\n");
    EXPECT_EQ(window->TrackWindow()->size(), QSize(500, 250));
    QApplication::processEvents();
    EXPECT_EQ(window->TrackWindow()->Pane(PaneKind::TRACK_LIST)->Widget()->width(), 120);
}

// Whatever scrolls one of the two panes, both show the same first row, and the grid's bar is
// where its rows are.
TEST_F(TrackWindowPlaceTest, TheTrackListAndTheGridScrollInStep) {
    Start();
    CChildFrame* tracks = window->TrackWindow();
    auto* list = dynamic_cast<CTrackView*>(tracks->Pane(PaneKind::TRACK_LIST));
    auto* grid = dynamic_cast<CMeasureView*>(tracks->Pane(PaneKind::MEASURE_GRID));
    ASSERT_TRUE(list != nullptr && grid != nullptr);
    QApplication::processEvents();
    QScrollBar* bar = grid->verticalScrollBar();
    // One wheel notch is 120 units and a negative angle scrolls down, so 3 steps send -360 and
    // move down, while -2 send 240 and move up.
    const auto wheel = [](QWidget* target, int steps) {
        const QPoint at(target->width() / 2, target->height() / 2);
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    // The press reports the left button as held and the release reports none, as a real click
    // does.
    const auto click = [](CGridView* pane, int row) {
        const QPoint at = pane->CellRect(row, 0).center();
        mouseevents::Send(pane->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton,
                          Qt::LeftButton);
        mouseevents::Send(pane->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton,
                          Qt::NoButton);
    };
    // The steps build on one another, each starting from the rows the one before left in view.
    // They are functions, so GetLastVisibleRow is read when its step runs and not when the table
    // is made.
    const struct {
        const char* means;
        std::function<void()> scroll;
    } steps[] = {
        {"the grid's bar, a page down", [&] { bar->triggerAction(QScrollBar::SliderPageStepAdd); }},
        {"a click on a row of the list", [&] { click(list, list->GetLastVisibleRow() - 1); }},
        {"the grid's bar, an arrow down",
         [&] { bar->triggerAction(QScrollBar::SliderSingleStepAdd); }},
        {"the grid's bar, its thumb dragged",
         [&] {
             bar->setSliderPosition(40);
             bar->triggerAction(QScrollBar::SliderMove);
         }},
        {"the grid's bar, a page up", [&] { bar->triggerAction(QScrollBar::SliderPageStepSub); }},
        {"the wheel over the grid", [&] { wheel(grid->viewport(), 3); }},
        {"the wheel over the list", [&] { wheel(list->viewport(), -2); }},
        {"page down in the list",
         [&] {
             list->setFocus();
             QTest::keyClick(list, Qt::Key_PageDown);
         }},
        {"arrows down in the grid past its last row",
         [&] {
             grid->setFocus();
             for (int i = 0; i < 30; ++i)
                 QTest::keyClick(grid, Qt::Key_Down);
         }},
        {"page up in the grid",
         [&] {
             grid->setFocus();
             QTest::keyClick(grid, Qt::Key_PageUp);
         }},
        {"a click on a row of the grid", [&] { click(grid, grid->GetLastVisibleRow() - 1); }},
        {"the focus moved to a far row", [&] { list->SetFocusCell(200, 0); }},
        {"the grid's focus moved back", [&] { grid->SetFocusCell(3, 0); }},
    };
    // Counts the steps that changed the grid's first row. Without it the test would pass if
    // nothing scrolled at all, since two panes that stay put also agree. Not every step has to
    // scroll, so 8 of them are enough.
    int moved = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.means);
        const int before = grid->GetFirstVisibleRow();
        step.scroll();
        moved += grid->GetFirstVisibleRow() != before;
        EXPECT_EQ(list->GetFirstVisibleRow(), grid->GetFirstVisibleRow());
        // The bar counts in rows, so its value is the number of the first visible row itself.
        EXPECT_EQ(bar->value(), grid->GetFirstVisibleRow());
    }
    EXPECT_GE(moved, 8) << "the steps scrolled";
}

} // namespace
