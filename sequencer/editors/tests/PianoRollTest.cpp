/*
 * Drives a piano roll through mouse and key events and checks what ends up in the song: the
 * track's notes, the number of undo steps and the label of the top step. Many editing tests copy
 * the notes, act, compare, then undo and expect the copy back, so an edit that records too little
 * fails as surely as one that changes too much. Points come from At(), where a pixel is 2 ticks
 * and a row 12 pixels. Pointer ticks snap to a 30-tick grid unless a test sets another. The
 * fixture's notes are addressed by index in tick order: 0, 240, 480 and 960.
 */
#include "PianoRollFixture.h"

#include "platform/CommandRouter.h"
#include "platform/testing/ScriptedDialogs.h"

#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

TEST(ShadeColor, LightensAndDarkensEachComponentByTruncatedSteps) {
    const struct {
        COLORREF colour;
        int amount;
        COLORREF shaded;
    } cases[] = {
        {0xFFFF00, -120, 0x878700}, // RGB(0, 255, 255) -> RGB(0, 135, 135)
        {0xFFFF00, 180, 0xFFFFB4},  // -> RGB(180, 255, 255)
        {0xEFEF10, -120, 0x7F7F09}, // RGB(16, 239, 239) -> RGB(9, 127, 127)
        {0xEFEF10, 180, 0xFAFAB8},  // -> RGB(184, 250, 250)
        {0x123456, 0, 0x123456},    {0x123456, 999, 0xFFFFFF}, // clamped to 255: everything white
        {0x123456, -999, 0x000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShadeColor(c.colour, c.amount), c.shaded)
            << std::hex << c.colour << " " << std::dec << c.amount;
}

class PianoRollTest : public PianoRollFixture {};

// Half a step rounds up: index 2 has steps of 30 ticks, so 44 goes down to 30 and 45 up to 60.
// Index 0 behaves as steps of 120 and index 3 as steps of 15, where 37 gives 30 and 38 gives 45.
TEST_F(PianoRollTest, SnapTickRoundsToTheGridOfTheMeasure) {
    const struct {
        int grid;
        long tick, snapped;
    } cases[] = {
        {2, 44, 30},  {2, 45, 60},  {2, 480 + 44, 480 + 30}, {3, 37, 30}, {3, 38, 45}, {0, 59, 0},
        {0, 60, 120}, {1, 90, 120},
    };
    auto* grid = qobject_cast<QSpinBox*>(bar->GetDlgItem(CEditToolBar::IDC_GRID));
    ASSERT_NE(grid, nullptr);
    for (const auto& c : cases) {
        grid->setValue(c.grid);
        // A spin box clamps a value outside its range, and the case would then test another grid
        // unnoticed.
        ASSERT_EQ(bar->GetGridIndex(), c.grid);
        EXPECT_EQ(roll->SnapTick(c.tick), c.snapped) << c.grid << " " << c.tick;
    }
}

TEST_F(PianoRollTest, ARollSetUpBeforeItShowsCentresItsKeysOnItsRealHeight) {
    QMainWindow later;
    auto* hidden = new CPRollView(&later);
    later.setCentralWidget(hidden);
    hidden->m_currentTrack = 1;
    document->AddView(hidden);
    // Runs while the roll is neither shown nor at its final size, so the keys cannot be centred on
    // the 288 pixels yet. The resize and the show that follow must lead to the same top key as in
    // the fixture.
    hidden->OnInitialUpdate();
    hidden->setFixedSize(640 + hidden->KeyScrollBar()->sizeHint().width(), 288);
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    EXPECT_EQ(hidden->m_topKey, 75) << "24 rows centred";
    // The window and its roll die at the end of this test while the document lives on in the
    // fixture, so the document has to let go of the view first.
    document->RemoveView(hidden);
}

TEST_F(PianoRollTest, HelpOpensTheRollsPage) {
    platform::testing::RecordingHelp help;
    platform::CommandUI ui;
    // With a CommandUI the call asks for the command's state and returns false; with a null
    // pointer it runs the command. The single help request recorded after both calls proves that
    // asking opened nothing.
    EXPECT_FALSE(roll->OnCmdMsg(32903, &ui));
    EXPECT_TRUE(ui.handled && ui.enabled);
    EXPECT_TRUE(roll->OnCmdMsg(32903, nullptr));
    ASSERT_EQ(help.Asked().size(), 1u);
    EXPECT_EQ(help.Asked()[0].context, 3005u);
    EXPECT_EQ(shelltest::OpenedPage(help.Asked()[0]), shelltest::ManualPage(3005));
}

TEST_F(PianoRollTest, GeometryOfRowsAndBars) {
    EXPECT_EQ(roll->m_topKey, 75); // 24 rows centred
    EXPECT_EQ(roll->KeyToY(60), 180);
    tagEVENT e{};
    e.tick = 120;
    e.duration = 1; // shorter than the minimum bar of 7 pixels
    // From the low byte up: note-on for channel 1, key 0x3C (60), velocity 0x64 (100).
    e.msg = 0x643C90;
    // The left edge is 40 pixels of keyboard strip plus 120 / 2. The row starts at 180 and is 12
    // pixels high; the bar leaves its first pixel free and so runs from 181 to 191.
    const QRect box = roll->NoteRect(e);
    EXPECT_EQ(box.left(), 100);
    EXPECT_EQ(box.width(), 7);
    EXPECT_EQ(box.top(), 181);
    EXPECT_EQ(box.bottom(), 191);
    // Long notes starting before the view are found by the search.
    AddNote(100, 5000, 70, 90);
    // The added note has index 1 and lasts until tick 5100, so it is still visible from 3000. A
    // result of 0 starts the walk no later than that note.
    roll->SetStartTick(3000);
    EXPECT_EQ(roll->FindFirstVisibleEvent(1), 0);
    EXPECT_EQ(roll->FindFirstVisibleEvent(2), 0); // no such track
}

TEST_F(PianoRollTest, BarsAreDrawnInTheirChannelColourUpToTheRightEdge) {
    // The bar starts at pixel 40 + 598 = 638 and the note area ends at 639, so just two columns of
    // it can show.
    AddNote(1196, 120, 70, 100); // starts two ticks before the last visible tick
    roll->update();
    const QImage shot = roll->grab().toImage();
    const QPoint inside = At(30, 60) + QPoint(0, 0);
    EXPECT_EQ(shot.pixelColor(inside), QColor(0, 255, 255));
    EXPECT_NE(shot.pixelColor(At(1198, 70)), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(At(700, 60)), QColor(Qt::white)); // no note there
}

TEST_F(PianoRollTest, AClickInsertsANoteAsOneUndoStep) {
    const auto before = Notes();
    const long length = bar->GetNoteLength();
    Click(At(726, 67)); // snaps to 720
    auto after = before;
    // Index 3 is the place in tick order, between the notes at 480 and 960.
    after.insert(after.begin() + 3, Note(720, length, 67, 100, 0));
    EXPECT_EQ(Notes(), after);
    EXPECT_EQ(TopLabel(), 3u);
    song->Undo(nullptr);
    EXPECT_EQ(Notes(), before);
}

TEST_F(PianoRollTest, ATripletIsThreeNotesUndoneTogether) {
    // Quarter notes take the triplet button.
    bar->SetQuarterNote();
    bar->PressButton(CEditToolBar::IDC_TRIPLET);
    ASSERT_TRUE(bar->IsTriplet());
    const auto before = Notes();
    // Read after the button press, because the triplet changes the length the bar reports, and the
    // three notes follow each other at that distance.
    const long length = bar->GetNoteLength();
    const int steps = Steps();
    Click(At(1200 - 2, 70)); // snaps to 1200
    EXPECT_EQ(track->GetNumEvents(), long(before.size()) + 3);
    EXPECT_EQ(track->GetEvent(4, 1)->tick, 1200);
    EXPECT_EQ(track->GetEvent(5, 1)->tick, 1200 + length);
    EXPECT_EQ(track->GetEvent(6, 1)->tick, 1200 + 2 * length);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(TopLabel(), 6u);
    song->Undo(nullptr);
    EXPECT_EQ(Notes(), before);
}

TEST_F(PianoRollTest, MovingANoteByItsLeftHalfIsOneChange) {
    const auto before = Notes();
    // The press is 10 ticks into the note and left of its middle at 540, so it moves the note. The
    // start becomes 730 - 10 = 720, and the key goes up two rows to 66.
    Drag(At(490, 64), {At(600, 65), At(730, 66)});
    EXPECT_EQ(Notes()[2], Note(720, 120, 66, 100, 0));
    EXPECT_EQ(TopLabel(), 4u);
    song->Undo(nullptr);
    EXPECT_EQ(Notes(), before);
}

TEST_F(PianoRollTest, AClickOnANoteLeavesItWhereItWasWithoutAStep) {
    // Off the grid: a re-snap would move it.
    ASSERT_TRUE(track->ChangeEventPosition(2, 481, nullptr));
    const auto before = Notes();
    const int steps = Steps();
    // Clears the mark the setup left, so that one found later must come from the click.
    song->SetDataChange(0);
    Drag(At(490, 64), {At(496, 64)}); // 6 ticks: a click
    EXPECT_EQ(Notes(), before);
    EXPECT_EQ(Steps(), steps);
    EXPECT_FALSE(song->IsDataChange());
    // The threshold lies between 3 and 4 pixels. The grab offset is 490 - 481 = 9, so the new
    // start is 498 - 9 = 489, which snaps to 480.
    Drag(At(490, 64), {At(498, 64)}); // 8 ticks: a move (snapped back to 480)
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(std::get<0>(Notes()[2]), 480);
}

// Escape, a lost focus and a play start each put a lifted note back unchanged, without a step
// and without marking the song modified.
TEST_F(PianoRollTest, ALiftedNoteGoesBackWhenTheMoveIsInterrupted) {
    const auto before = Notes();
    const int steps = Steps();
    const std::function<void()> interruptions[] = {
        [&] { Key(Qt::Key_Escape); },
        [&] { roll->clearFocus(); },
        [&] { ASSERT_TRUE(song->Play(1)); },
    };
    for (const auto& interrupt : interruptions) {
        song->SetDataChange(0);
        // An earlier round may have taken the focus away, and clearFocus() interrupts nothing
        // unless the roll has it.
        roll->setFocus();
        Send(QEvent::MouseButtonPress, At(490, 64), Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, At(700, 70), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(track->GetNumEvents(), 3); // lifted out of the track
        interrupt();
        // The button is still down when the drag is cut short, so its release arrives late. It
        // must not drop the note at (700, 70).
        Send(QEvent::MouseButtonRelease, At(700, 70), Qt::LeftButton, Qt::NoButton);
        song->Stop(1, 0);
        EXPECT_EQ(Notes(), before);
        EXPECT_EQ(roll->CurrentDrag(), CPRollView::NONE);
        EXPECT_FALSE(song->IsDataChange());
    }
    EXPECT_EQ(Steps(), steps);
}

TEST_F(PianoRollTest, ResizingByTheRightHalfKeepsAtLeastOneGridStep) {
    const auto before = Notes();
    // The press is right of the middle at 300, so the end follows the pointer and the length
    // becomes 600 - 240 = 360.
    Drag(At(320, 62), {At(500, 62), At(600, 62)});
    EXPECT_EQ(Notes()[1], Note(240, 360, 62, 100, 0));
    EXPECT_EQ(TopLabel(), 4u);
    // The note now spans 240 to 600, so 590 is in its right half again. The release at 250 would
    // leave 10 ticks, less than a grid step, and the length stops at 30.
    Drag(At(590, 62), {At(250, 62)});
    EXPECT_EQ(std::get<1>(Notes()[1]), 30);
    song->Undo(nullptr);
    song->Undo(nullptr);
    EXPECT_EQ(Notes(), before);
}

// The middle of this note is (240 + 360) / 2 = 300, and the test fixes which half that tick
// belongs to.
TEST_F(PianoRollTest, TheExactMiddleOfANoteStartsAResize) {
    Send(QEvent::MouseButtonPress, At(300, 62), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(roll->CurrentDrag(), CPRollView::RESIZE);
    Key(Qt::Key_Escape);
}

TEST_F(PianoRollTest, RubberBandSelectsAndGroupDragsMoveOrCopyTheSelection) {
    bar->PressButton(CEditToolBar::IDC_SELECTION);
    ASSERT_EQ(bar->GetEditMode(), CEditToolBar::MODE_SELECTION);
    const int steps = Steps();
    // The band covers ticks 100 to 700 and keys 65 to 61. Note 0 still sounds at tick 100 but lies
    // on key 60, one row below, so notes 1 and 2 are taken.
    Drag(At(100, 65), {At(400, 63), At(700, 61)});
    EXPECT_EQ(Steps(), steps); // selection only
    auto selected = Notes();
    std::get<4>(selected[1]) = 1;
    std::get<4>(selected[2]) = 1;
    EXPECT_EQ(Notes(), selected);
    EXPECT_EQ(song->GetFrom(), 240);

    // From 250 to 490 is 240 ticks. The grabbed note goes from (240, 62) to (480, 63), and the
    // other selected one from (480, 64) to (720, 65).
    Drag(At(250, 62), {At(370, 62), At(490, 63)}); // a quarter note later, one key up
    auto moved = Notes();
    // Sorted so that the comparison does not depend on the order in which the track holds the
    // notes.
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, (std::vector<Note>{{0, 120, 60, 100, 0},
                                        {480, 120, 63, 100, 1},
                                        {720, 120, 65, 100, 1},
                                        {960, 120, 60, 100, 0}}));
    EXPECT_EQ(TopLabel(), 7u);
    song->Undo(nullptr);
    EXPECT_EQ(Notes(), selected);

    Drag(At(250, 62), {At(490, 60)}, Qt::ControlModifier); // copy, two keys down
    const auto copied = Notes();
    ASSERT_EQ(copied.size(), 6u);
    EXPECT_EQ(TopLabel(), 6u);
    // Each flag is 0 or 1, so the sum counts the selected notes. Two out of six, together with the
    // two searches below, shows that the copies took the selection over from their originals.
    int stillSelected = 0;
    for (const Note& n : copied)
        stillSelected += std::get<4>(n);
    EXPECT_EQ(stillSelected, 2);
    EXPECT_NE(std::find(copied.begin(), copied.end(), Note(480, 120, 60, 100, 1)), copied.end());
    EXPECT_NE(std::find(copied.begin(), copied.end(), Note(720, 120, 62, 100, 1)), copied.end());
    song->Undo(nullptr);
    EXPECT_EQ(Notes(), selected);
}

TEST_F(PianoRollTest, AGroupMovePilesNotesUpAtTheBorders) {
    bar->PressButton(CEditToolBar::IDC_SELECTION);
    Drag(At(0, 65), {At(1100, 59)}); // everything
    // The drag goes 480 ticks left, which would put the notes at 0 and 240 on ticks -480 and -240.
    // They have to stop at 0.
    Drag(At(490, 64), {At(10, 75)}); // far left and up
    for (const Note& n : Notes()) {
        EXPECT_GE(std::get<0>(n), 0);
        EXPECT_LE(std::get<2>(n), 127);
    }
    EXPECT_EQ(std::get<0>(Notes()[0]), 0);
}

TEST_F(PianoRollTest, TheEraserDeletesTheNoteUnderThePointer) {
    bar->PressButton(CEditToolBar::IDC_DELETE);
    const auto before = Notes();
    // Tick 10 is inside the first note, not on its start, so a hit on the body of the bar must
    // count.
    Click(At(10, 60));
    EXPECT_EQ(Notes(), std::vector<Note>(before.begin() + 1, before.end()));
    EXPECT_EQ(TopLabel(), 5u);
    song->Undo(nullptr);
    EXPECT_EQ(Notes(), before);
}

TEST_F(PianoRollTest, AFreeLineLoopSelectsTheNotesItEncloses) {
    bar->PressButton(CEditToolBar::IDC_FREE_LINE);
    // The line closes from its last point back to the first, which makes a box of ticks 400 to 700
    // and keys 66 to 63.
    Drag(At(400, 66), {At(700, 66), At(700, 63), At(400, 63)});
    const auto notes = Notes();
    EXPECT_EQ(std::get<4>(notes[2]), 1); // (480, 64): its start lies inside
    EXPECT_EQ(std::get<4>(notes[1]), 0);
    EXPECT_EQ(std::get<4>(notes[3]), 0);
    // Only along one key: no crossings, nothing selected.
    song->DeselectAll(0);
    Drag(At(100, 70), {At(900, 70)});
    for (const Note& n : Notes())
        EXPECT_EQ(std::get<4>(n), 0);
}

TEST_F(PianoRollTest, TheVelocityStickStaysWithin1And127) {
    // Note (960, 60): bar right 580, top 181; velocity 100 points to (570, 153).
    Drag(QPoint(567, 150), {QPoint(567, 50)});
    // Dragging 100 pixels up from velocity 100 goes far past the range, so the value stops at its
    // upper limit.
    EXPECT_EQ(std::get<3>(Notes()[3]), 127);
    EXPECT_EQ(TopLabel(), 4u);
    Drag(QPoint(577, 148), {QPoint(577, 148 + 400)}); // velocity 127 points straight up
    // The lower limit is 1 because in MIDI a note-on with velocity 0 means note-off.
    EXPECT_EQ(std::get<3>(Notes()[3]), 1);
    song->Undo(nullptr);
    song->Undo(nullptr);
    EXPECT_EQ(std::get<3>(Notes()[3]), 100);
}

TEST_F(PianoRollTest, TheKeyboardCursorEntersANoteWhileShiftIsHeld) {
    // Single events keep Shift down across all four steps. A key click with the modifier would
    // release Shift after the first step, and that release is what enters the note.
    KeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    for (int i = 0; i < 4; ++i)
        KeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    KeyEvent(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(roll->CursorTick(), 120);
    // Four steps of 30 ticks make the length of 120. The new note equals the fixture's first one,
    // so finding it at index 1 shows that a duplicate goes in beside the old note.
    EXPECT_EQ(Notes()[1], Note(0, 120, 60, 100, 0));
    EXPECT_EQ(TopLabel(), 3u);
    for (int i = 0; i < 12; ++i)
        Key(Qt::Key_Up, Qt::ControlModifier);
    // Twelve octaves above 60 would be 204.
    EXPECT_EQ(roll->CursorKey(), 127);
    for (int i = 0; i < 140; ++i)
        Key(Qt::Key_Down);
    EXPECT_EQ(roll->CursorKey(), 1);
    // The lowest row shown is m_topKey - m_visibleRows + 1, so this keeps it at key 1 or above.
    EXPECT_GE(roll->m_topKey, roll->m_visibleRows);
}

TEST_F(PianoRollTest, DeleteRemovesTheSelectionAsOneStep) {
    track->Select(1);
    track->Select(3);
    // The copy includes the selection flags, so the undo must bring the two notes back selected.
    const auto before = Notes();
    Key(Qt::Key_Up); // the cursor off note (0, 60), which Delete would take first
    Key(Qt::Key_Delete);
    EXPECT_EQ(track->GetNumEvents(), 2);
    EXPECT_EQ(TopLabel(), 8u);
    song->Undo(nullptr);
    EXPECT_EQ(Notes(), before);
}

TEST_F(PianoRollTest, NothingIsEditedWhileTheSongHasNoTracks) {
    ASSERT_TRUE(song->DeleteTrack(1, 0));
    // Counted after the deletion, so that just the click and the key are measured. The roll still
    // names track 1 as its current track although it is gone.
    const int steps = Steps();
    Click(At(720, 67));
    Key(Qt::Key_Delete);
    EXPECT_EQ(Steps(), steps);
}

} // namespace
