/*
 * Checks how ticks map to pixels, which action an editor takes on an update hint, and how the
 * shared editor view draws its cursor, scrolls and commits edits. The axis and hint tests work on
 * plain values without a document. The view tests attach a bare view to a document's song, drive
 * it by direct calls and read back pixels, paint counts and the counters its overrides keep. An
 * edit follows a fixed order: the undo record takes the old event, the track changes, then the
 * commit pushes the record and tells the views.
 */
#include "editors/EditorAxis.h"
#include "editors/CNoteEditorView.h"

#include "DocumentFixture.h"

#include "seqcore/CTrack.h"

#include "seqcore/CMusicBackupData.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Zoom is the width in pixels of four quarter notes, so x = margin + (tick - start) x zoom / (4 x
// timebase). Both directions truncate, so going to x and back may give an earlier tick, as the
// last two rows show.
TEST(TimeAxis, TicksAndXConvertBothWays) {
    const struct {
        short margin, zoom;
        long start, timebase;
        long tick;
        int x;
        long back; // XToTick(x): the tick at the pixel's left edge
    } cases[] = {
        {40, 240, 0, 120, 0, 40, 0},        // tick 0 at the margin
        {40, 240, 0, 120, 120, 100, 120},   // a quarter note is 60 pixels
        {40, 240, 480, 120, 600, 100, 600}, // after the start tick
        {40, 160, 0, 96, 100, 81, 98},      // trunc(100 * 160 / 384) = 41; 41 * 384 / 160
        {40, 680, 0, 480, 7, 42, 5},        // trunc(7 * 680 / 1920) = 2; 2 * 1920 / 680
    };
    for (const auto& c : cases) {
        TimeAxis axis{c.margin, c.zoom, c.start, c.timebase, 800};
        EXPECT_EQ(axis.TickToX(c.tick), c.x) << c.tick;
        EXPECT_EQ(axis.XToTick(c.x), c.back) << c.x;
    }
    // A tick before the start gives an x inside the margin, truncated toward zero.
    TimeAxis axis{40, 240, 480, 120, 800};
    EXPECT_EQ(axis.TickToX(479), 40); // trunc(-0.5)
    EXPECT_EQ(axis.TickToX(478), 39);
    // Inside the margin: before the start tick, never below 0.
    EXPECT_EQ(axis.XToTick(20), 440);
    EXPECT_EQ(axis.XToTick(39), 478); // -2 ticks truncated toward zero, not rounded down
    axis.start = 0;
    // The formula gives -80 here, and the result is held at 0.
    EXPECT_EQ(axis.XToTick(0), 0);
}

TEST(TimeAxis, LastVisibleTickIsTheClientRightEdge) {
    TimeAxis axis{40, 240, 0, 120, 640};
    // The visible width is the client width less the margin: (640 - 40) x 480 / 240 = 1200.
    EXPECT_EQ(axis.GetLastVisibleTick(), 1200); // 600 pixels = 10 quarter notes
    axis.start = 960;
    axis.zoom = 280;
    // 600 x 480 / 280 is cut to 1028 in integer arithmetic, so the edge is tick 1988.
    EXPECT_EQ(axis.GetLastVisibleTick(), 960 + 600 * 480 / 280);
}

TEST(EditorHints, EachEditorAnswersTheHintsOfItsColumn) {
    using K = EditorKind;
    using A = HintAction;
    // Positive hints are track numbers, and the call below passes 3 as the current track. The
    // piano roll reacts to that track only, while the controller pane also repaints for track 4.
    // Hint -3 is skipped by its sender except in the controller pane, and -6 matters there only
    // while tempo is shown.
    const struct {
        K kind;
        LPARAM hint;
        bool fromSelf;
        bool showsTempo;
        A action;
    } cases[] = {
        {K::PIANO_ROLL, 3, false, false, A::REPAINT}, // its current track
        {K::PIANO_ROLL, 4, false, false, A::NONE},
        {K::PIANO_ROLL, -1, false, false, A::REFRESH},
        {K::PIANO_ROLL, -3, false, false, A::REPAINT},
        {K::PIANO_ROLL, -3, true, false, A::NONE},
        {K::PIANO_ROLL, -4, false, false, A::NONE},
        {K::PIANO_ROLL, -5, false, false, A::NONE},
        {K::PIANO_ROLL, -6, false, false, A::NONE},
        {K::PIANO_ROLL, 256, false, false, A::NONE},
        {K::CONTROLLER, 4, false, false, A::REPAINT},
        {K::CONTROLLER, -1, false, false, A::REPAINT},
        {K::CONTROLLER, -3, true, false, A::REPAINT},
        {K::CONTROLLER, -4, false, false, A::NONE},
        {K::CONTROLLER, -6, false, false, A::NONE},
        {K::CONTROLLER, -6, false, true, A::REPAINT},
        {K::STAFF, 7, false, false, A::REBUILD_TRACK},
        {K::STAFF, -1, false, false, A::REBUILD_ALL},
        {K::STAFF, -3, false, false, A::REPAINT},
        {K::STAFF, -3, true, false, A::NONE},
        {K::STAFF, -4, false, false, A::REFILL_TRACK_LIST},
        {K::STAFF, -5, false, false, A::PLACE_LYRIC_STRIP},
        {K::STAFF, -6, false, false, A::NONE},
        {K::STAFF, -7, false, false, A::NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorHintAction(c.kind, c.hint, c.fromSelf, 3, c.showsTempo), c.action)
            << int(c.kind) << " hint " << c.hint;
}

// A bare editor on the controller pane's interface: white, with the play cursor drawn over it.
class AxisView : public CNoteEditorView<ControllerPane> {
public:
    using CNoteEditorView::CNoteEditorView;
    using CNoteEditorView::DrawPlayCursor;
    using CNoteEditorView::StartDragTimer;
    using CNoteEditorView::StopDragTimer;

    bool IsDragActive() const override { return dragging; }
    void AutoScrollRows(int direction) override { rows += direction; }
    void OnAutoScrolled() override { ++followed; }
    void OnUpdate(platform::View*, LPARAM, void*) override { ReadTimebase(); }

    bool dragging = false;
    int rows = 0;
    int followed = 0;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        DrawPlayCursor(painter);
    }
};

class NoteEditorViewTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        view = new AxisView(nullptr);
        view->resize(640, 100);
        document->AddView(view);
        view->OnInitialUpdate();
    }
    void TearDown() override {
        // The view is deleted while the document it was added to still exists.
        delete view;
        DocumentFixture::TearDown();
    }
    // Grabbing renders through paintEvent, so it works on a view that is not shown, and it also
    // raises the paint count.
    QImage Shot() { return view->grab().toImage(); }

    AxisView* view = nullptr;
};

TEST_F(NoteEditorViewTest, PlayCursorIsAnInvertedLineRightOfTheMargin) {
    EXPECT_EQ(view->GetMusic(), song);
    EXPECT_EQ(view->GetTimebase(), long(song->GetTimebase()));
    view->SetPlayCursor(song->GetTimebase()); // a quarter note from the margin
    // The timebase cancels out: a quarter note is 60 pixels at the view's initial zoom, so x is
    // 100 for any timebase.
    const int x = 40 + 60 * int(song->GetTimebase()) / int(song->GetTimebase());
    QImage shot = Shot();
    EXPECT_EQ(shot.pixelColor(x, 50), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(x + 1, 50), QColor(Qt::white));
    // The line reaches the top row of the view, not just its middle.
    EXPECT_EQ(shot.pixelColor(x, 0), QColor(Qt::black));
    // Moving it leaves nothing at the old place.
    view->SetPlayCursor(2 * song->GetTimebase());
    shot = Shot();
    EXPECT_EQ(shot.pixelColor(x, 50), QColor(Qt::white));
    // Two quarter notes from the margin is x 160, one quarter further than before.
    EXPECT_EQ(shot.pixelColor(x + 60, 50), QColor(Qt::black));
    // At the margin itself nothing is drawn.
    view->SetPlayCursor(0);
    shot = Shot();
    EXPECT_EQ(shot.pixelColor(40, 50), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(x + 60, 50), QColor(Qt::white));
}

TEST_F(NoteEditorViewTest, AnUnchangedStartTickCostsNoPaint) {
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    // Gets the first painting out of the way, so the counts below reflect only the calls under
    // test.
    view->repaint();
    const int before = view->paints;
    view->SetStartTick(0);
    EXPECT_EQ(view->paints, before);
    view->SetStartTick(480);
    // The count is read without processing events, so the new start tick must have been painted
    // within the call.
    EXPECT_EQ(view->paints, before + 1);
    EXPECT_EQ(view->GetStartTick(), 480);
    view->SetZoom(280);
    EXPECT_EQ(view->paints, before + 2);
    // At zoom 280 two quarter notes take half of 280 pixels, which is 140, counted from the start
    // tick at the margin.
    EXPECT_EQ(view->TickToX(480 + 2 * long(view->GetTimebase())), 40 + 140);
}

// The drag timer scrolls only while a drag runs, by one row and one quarter note per tick, and
// never before tick 0.
TEST_F(NoteEditorViewTest, DragTimerScrollsTowardThePointerOutsideTheView) {
    const long T = view->GetTimebase();
    // Sends a move with the left button held and a position that may lie outside the 640 x 100
    // view, so no real pointer is needed.
    auto pointAt = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    };
    view->SetStartTick(3 * T);
    pointAt(QPoint(700, -5)); // above and to the right
    // The tick handler is called directly, so the test does not wait for the timer.
    view->DragTimerTick();
    EXPECT_EQ(view->followed, 0); // no drag: nothing
    EXPECT_EQ(view->GetStartTick(), 3 * T);

    view->dragging = true;
    view->StartDragTimer();
    EXPECT_TRUE(view->IsDragTimerActive());
    view->DragTimerTick();
    EXPECT_EQ(view->rows, -1);
    EXPECT_EQ(view->GetStartTick(), 4 * T);
    pointAt(QPoint(10, 150)); // below and inside the margin
    // Six ticks take the rows from -1 to 5. The start tick reaches 0 after four of them and stays
    // there for the other two, yet each tick still reports a scroll, making 7 with the first.
    for (int i = 0; i < 6; ++i)
        view->DragTimerTick();
    EXPECT_EQ(view->rows, 5);
    EXPECT_EQ(view->GetStartTick(), 0);
    EXPECT_EQ(view->followed, 7);
    pointAt(QPoint(300, 50)); // inside: nothing scrolls
    view->DragTimerTick();
    EXPECT_EQ(view->rows, 5);
    EXPECT_EQ(view->GetStartTick(), 0);
    view->StopDragTimer();
    EXPECT_FALSE(view->IsDragTimerActive());
}

// An edit goes to the undo stack as one step and reaches the views with its hint.
TEST_F(NoteEditorViewTest, CommitPushesOneStepAndTellsTheViews) {
    shelltest::FillSong(song);
    struct Listener : platform::View {
        void OnUpdate(platform::View*, LPARAM hint, void*) override { hints.push_back(hint); }
        std::vector<LPARAM> hints;
    } listener;
    document->AddView(&listener);
    EXPECT_TRUE(CanEdit(song));
    CTrack* track = song->GetTrack(1);
    const long count = track->GetNumEvents();
    const int top = song->GetUndoStackTop();
    CMusicBackupData* record = NewUndoRecord(song, 5);
    ASSERT_NE(record, nullptr);
    // The record must take the event before the delete, since afterwards index 0 no longer holds
    // it and Undo could not restore it.
    ASSERT_TRUE(record->PackDeleteEvent(track, 0));
    track->DeleteEvent(0, 1);
    CommitEdit(song, record, document.get(), 1);
    EXPECT_EQ(song->GetUndoStackTop(), top + 1);
    EXPECT_EQ(listener.hints, std::vector<LPARAM>{1});
    song->Undo(nullptr);
    EXPECT_EQ(track->GetNumEvents(), count);

    track->Select(2);
    // The listener is passed as the sender, so its list keeps just the hint of the earlier commit.
    // The song's From position moves to the tick of the selected event.
    CommitSelection(song, document.get(), &listener);
    EXPECT_EQ(song->GetFrom(), track->GetEvent(2, 1)->tick);
    EXPECT_EQ(listener.hints.size(), 1u); // the sender is not told
    // The listener lives on the stack, so it has to leave the document before the test returns.
    document->RemoveView(&listener);
}

TEST_F(NoteEditorViewTest, NothingIsEditedWithoutTracks) {
    // The song has no tracks until FillSong is called, which this test leaves out.
    EXPECT_FALSE(CanEdit(song));
    EXPECT_FALSE(CanEdit(nullptr));
}

} // namespace
