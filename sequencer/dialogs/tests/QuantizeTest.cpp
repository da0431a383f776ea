/*
 * Checks quantizing on two levels: QuantizeEvent on single events with a rule set up by hand, and
 * CQuantizeDlg working on a song. The dialog tests share one track at timebase 120 with four
 * notes, of which the first three are selected. Each test queues a script before it calls DoModal,
 * because the script runs while the dialog is open and its return value ends the call. Afterwards
 * the tests compare the track's events, and in several cases the undo stack, with what was there
 * before.
 */
#include "edits/Quantize.h"

#include "dialogs/CQuantizeDlg.h"
#include "rOstraIds.h"

#include "DocumentFixture.h"

#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"
#include "seqcore/CUndoStack.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The message is a note-on on channel 1 with key 0x3C (60) and velocity 0x64 (100). Bit 0 of the
// flags marks the event as selected, which is the default here.
tagEVENT Note(long tick, long duration, BYTE flags = 1) {
    tagEVENT e{};
    e.tick = std::int32_t(tick);
    e.duration = std::int32_t(duration);
    e.msg = 0x643C90;
    e.flags = flags;
    return e;
}

// Timebase 120, sixteenths (grid 30).
TEST(Quantize, StartsAndEndsMoveTowardTheGridWithinTheWindow) {
    // A window of 50 percent on grid 30 reaches 7 ticks. The line below takes in the note at
    // exactly 7, but the line above needs a note nearer than that, so 23 stays and 24 moves to 30.
    // With the full window the same rule sends 15 down to 0 and 16 up to 30. With lengths on, the
    // end is worked out after the start has moved.
    const struct {
        unsigned window, start, length;
        bool lengths;
        long origin, tick, duration;
        long quantizedTick, quantizedDuration;
    } cases[] = {
        {100, 100, 100, false, 0, 14, 10, 0, 10},      {100, 100, 100, false, 0, 15, 10, 0, 10},
        {100, 100, 100, false, 0, 16, 10, 30, 10},     {50, 100, 100, false, 0, 7, 10, 0, 10},
        {50, 100, 100, false, 0, 8, 10, 8, 10},        {50, 100, 100, false, 0, 23, 10, 23, 10},
        {50, 100, 100, false, 0, 24, 10, 30, 10},      {100, 50, 100, false, 0, 14, 10, 7, 10},
        {100, 100, 100, true, 0, 0, 10, 0, 30},        // a short note on a line ends on the next
        {100, 100, 50, true, 0, 60, 50, 60, 55},       // end 20 after a line: half the way on
        {100, 100, 100, true, 0, 40, 100, 30, 90},     // start 10 back; end 130 back to 120
        {100, 100, 100, false, 300, 265, 10, 270, 10}, // before the origin: lines continue
        {100, 100, 100, false, 27, 2, 10, 0, 10},      // never before tick 0
    };
    for (const auto& c : cases) {
        QuantizeRule rule;
        rule.grid = QuantizeRule::GridOf(120, 4.0f);
        // Grid lines lie at the origin plus or minus whole grids. With origin 27 the line below
        // tick 2 is at -3, and the result is held at 0.
        rule.origin = c.origin;
        rule.halfWindow = QuantizeRule::HalfWindowOf(rule.grid, c.window);
        rule.startStrength = float(c.start) * 0.01f;
        rule.lengthStrength = float(c.length) * 0.01f;
        rule.lengths = c.lengths;
        tagEVENT e = Note(c.tick, c.duration);
        // The return value says that the event qualifies and not that it moved: the note at tick 8
        // with window 50 stays where it is and still gives 1.
        EXPECT_EQ(QuantizeEvent(e, rule), 1);
        EXPECT_EQ(e.tick, c.quantizedTick) << c.tick << " window " << c.window;
        EXPECT_EQ(e.duration, c.quantizedDuration) << c.tick << " window " << c.window;
    }
}

// Three things decide: the selection flag, a note message, or type 16 for a syllable. An event
// that doesn't qualify returns 0 and keeps its tick.
TEST(Quantize, OnlySelectedNotesAndSyllablesQualify) {
    QuantizeRule rule;
    rule.grid = 30;
    rule.halfWindow = 15;
    tagEVENT unselected = Note(14, 10, 0);
    EXPECT_EQ(QuantizeEvent(unselected, rule), 0);
    EXPECT_EQ(unselected.tick, 14);
    tagEVENT controller = Note(14, 0);
    controller.msg = 0x0007B0;
    EXPECT_EQ(QuantizeEvent(controller, rule), 0);
    EXPECT_EQ(controller.tick, 14);
    tagEVENT syllable = Note(14, 10);
    syllable.type = 16;
    EXPECT_EQ(QuantizeEvent(syllable, rule), 1);
    EXPECT_EQ(syllable.tick, 0);
    // 120 ticks divided by 1.5 notes per quarter.
    EXPECT_EQ(QuantizeRule::GridOf(120, 1.5f), 80);
    // 50 percent of half the grid is 7.5, cut to 7.
    EXPECT_EQ(QuantizeRule::HalfWindowOf(30, 50), 7);
    EXPECT_EQ(QuantizeRule::HalfWindowOf(30, 500), 15); // taken as 100
}

class QuantizeDlgTest : public DocumentFixture {
protected:
    // With grid 30 the ticks cover three cases: 14 goes back to 0, 46 forward to 60 and 70 back to
    // 60. The note at 200 is not selected and would go to 210 if it were quantized by mistake.
    void SetUp() override {
        DocumentFixture::SetUp();
        ASSERT_TRUE(song->SetTimebase(120, 0));
        ASSERT_TRUE(song->InsertTrack(1, 0, 0));
        track = song->GetTrack(1);
        for (long tick : {14L, 46L, 70L, 200L})
            ASSERT_TRUE(track->InsertEvent(tick, 25, 0, 0x643C90, 0, 0, nullptr, 0));
        track->Select(0);
        track->Select(1);
        track->Select(2);
        song->UpdateFromThru(0, 0);
    }
    // Copies ticks and durations out as values, so a list taken before an edit can be compared
    // with one taken after it.
    std::vector<std::pair<long, long>> Events() const {
        std::vector<std::pair<long, long>> events;
        for (long i = 0; i < track->GetNumEvents(); ++i)
            events.emplace_back(track->GetEvent(DWORD(i), 1)->tick,
                                track->GetEvent(DWORD(i), 1)->duration);
        return events;
    }
    CTrack* track = nullptr;
};

// The second and third notes meet on tick 60 and both must remain. The durations stay at 25, so
// the dialog as it opens moves starts only.
TEST_F(QuantizeDlgTest, OkQuantizesTheSelectionAsOneUndoStep) {
    const auto before = Events();
    CQuantizeDlg dialog(song, *strings);
    dialogs.Then(platform::testing::ScriptedDialogs::Accept());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.Grid(), 30);
    using E = std::vector<std::pair<long, long>>;
    EXPECT_EQ(Events(), (E{{0, 25}, {60, 25}, {60, 25}, {200, 25}})); // 200: not selected
    // Asserted, since the next line follows this pointer.
    ASSERT_NE(song->GetUndoStack()->GetTopData(), nullptr);
    EXPECT_EQ(song->GetUndoStack()->GetTopData()->GetNumber(), 47u);
    song->Undo(nullptr);
    EXPECT_EQ(Events(), before);
}

// The button changes the dialog's grid at once, but the song is left alone until OK, so after the
// cancel the undo stack stands where it did.
TEST_F(QuantizeDlgTest, CancelAndANoteValueButtonChangeNothingInTheSong) {
    const auto before = Events();
    const int steps = song->GetUndoStackTop();
    CQuantizeDlg dialog(song, *strings);
    dialogs.Then([&](QDialog& d) {
        Item<QAbstractButton>(d, ctl::quantize::FirstValue + 3)->click(); // 1.5 per quarter
        EXPECT_EQ(dialog.Grid(), 80);
        d.reject();
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Events(), before);
    EXPECT_EQ(song->GetUndoStackTop(), steps);
}

// Help asks for the quantize page with the platform's context command.
TEST_F(QuantizeDlgTest, HelpOpensTheQuantizePage) {
    platform::testing::RecordingHelp help;
    CQuantizeDlg dialog(song, *strings);
    dialogs.Then([&](QDialog& d) {
        Item<QAbstractButton>(d, ctl::Help)->click();
        d.reject();
        return IDCANCEL;
    });
    dialog.DoModal();
    // An assertion, because the lines below index the first request.
    ASSERT_EQ(help.Asked().size(), 1u);
    EXPECT_EQ(help.Asked()[0].command, UINT(HELP_CONTEXT)) << "not the dialog's context number";
    EXPECT_EQ(help.Asked()[0].context, 1005u);
    EXPECT_FALSE(shelltest::ManualPage(1005).isEmpty());
    EXPECT_EQ(shelltest::OpenedPage(help.Asked()[0]), shelltest::ManualPage(1005));
}

// Listen plays the quantised song and the second press stops it and puts the events back.
TEST_F(QuantizeDlgTest, ListenIsTakenBackExactlyWhenPlaybackStops) {
    const auto before = Events();
    const int steps = song->GetUndoStackTop();
    CQuantizeDlg dialog(song, *strings);
    dialogs.Then([&](QDialog& d) {
        auto* listen = Item<QPushButton>(d, ctl::quantize::Listen);
        // The button's text changes while the song plays, so the idle text is kept to check that
        // it returns.
        const QString idle = listen->text();
        listen->click();
        EXPECT_TRUE(song->IsPlay());
        EXPECT_TRUE(dialog.IsListening());
        // Tick 14 has gone to 0 in the song itself: listening plays the edited track, which is why
        // the events must be put back.
        EXPECT_EQ(Events()[0].first, 0);
        EXPECT_NE(listen->text(), idle);
        listen->click();
        EXPECT_FALSE(song->IsPlay());
        EXPECT_FALSE(dialog.IsListening());
        EXPECT_EQ(Events(), before);
        EXPECT_EQ(listen->text(), idle);
        listen->click(); // again, and the dialog goes while it plays
        d.reject();
        return IDCANCEL;
    });
    dialog.DoModal();
    // The script left with playback started by the third press. Once the song has stopped, the
    // original events must be back and no undo step may remain from any of the presses.
    song->Stop(1, 0);
    EXPECT_EQ(Events(), before);
    EXPECT_EQ(song->GetUndoStackTop(), steps);
}

// The demonstration notes are given in quarters and scaled by the timebase of 120. 36 lies 6 past
// the line at 30 and goes back, while 744 lies 24 past 720 and goes on to 750.
TEST_F(QuantizeDlgTest, TheAfterGraphHoldsTheDemonstrationNotesQuantised) {
    CQuantizeDlg dialog(song, *strings);
    dialogs.Then([&](QDialog& d) {
        EXPECT_EQ(dialog.DemoNotes()[0].tick, 36); // 0.3 quarter
        EXPECT_EQ(dialog.QuantizedDemoNotes()[0].tick, 30);
        EXPECT_EQ(dialog.QuantizedDemoNotes()[1].tick, 750); // 6.2 quarters = 744
        d.reject();
        return IDCANCEL;
    });
    dialog.DoModal();
}

// The graphs' eight quarters span their whole width, as the dialog first shows them and after
// the dialog grows: the black line of the fourth quarter stands in the middle.
TEST_F(QuantizeDlgTest, TheGraphsScaleFollowsTheirWidth) {
    CQuantizeDlg dialog(song, *strings);
    // The column with the most black pixels: the fourth quarter's line, which notes cross only
    // here and there.
    auto blackestColumn = [](QWidget* graph) {
        // Grabs the widget as painted and counts pure black pixels in each column. On a tie the
        // leftmost column wins, and an image without black gives -1, which the check below would
        // refuse.
        const QImage image = graph->grab().toImage();
        int best = -1, most = 0;
        for (int x = 0; x < image.width(); ++x) {
            int black = 0;
            for (int y = 0; y < image.height(); ++y)
                black += image.pixelColor(x, y) == Qt::black ? 1 : 0;
            if (black > most) {
                best = x;
                most = black;
            }
        }
        return best;
    };
    dialogs.Then([&](QDialog& d) {
        QWidget* after = Item<QWidget>(d, ctl::quantize::After);
        for (int grow : {0, 240}) {
            d.resize(d.width() + grow, d.height());
            // The resize reaches the graph through the event loop, so without this the grab could
            // still show the old width.
            QCoreApplication::processEvents();
            // The scale leaves 3 pixels free at each side: a graph 206 wide has 200 for its eight
            // quarters, so the middle line is at 3 + 100 = 103. One pixel either way is allowed
            // for rounding.
            EXPECT_NEAR(blackestColumn(after), 3 + (after->width() - 6) / 2, 1)
                << "graph width " << after->width();
        }
        d.reject();
        return IDCANCEL;
    });
    dialog.DoModal();
}

} // namespace
