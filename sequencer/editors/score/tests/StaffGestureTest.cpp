// The score pane's gestures and keys in an edit window's setting (document, edit tool bar):
// the note edit dialog, selection drags, sounding, the position text, highlighting, the keys.
// Every edit is one undo step that restores the song exactly.

#include "StaffEditFixture.h"

#include "rOstraIds.h"

#include "editors/CNoteEditDlg.h"

#include "platform/DialogItems.h"

#include <QImage>
#include <QLineEdit>

namespace {

using platform::testing::ScriptedDialogs;

// Adds pixel counting to the edit fixture, so that a test can check what the pane paints as well
// as what the song holds. The tests read a ScoreNote as start tick, length, key, velocity, channel
// from 0 and a selected flag. Their arithmetic rests on 120 ticks to a beat and 480 to a measure,
// with notes of track 0 at ticks 0, 480 and 1800 (keys 67, 72 and 64) at the start.
class StaffGesture : public StaffEditFixture {
protected:
    // How many pixels of colour lie within radius of p.
    int PixelsNear(QPoint p, QColor colour, int radius = 14) {
        // The pane is painted anew for each count, so a change made just before the call is seen.
        // Only an exact colour match counts.
        const QImage image = view->grab().toImage();
        int n = 0;
        for (int y = p.y() - radius; y <= p.y() + radius; ++y)
            for (int x = p.x() - radius; x <= p.x() + radius; ++x)
                n += image.rect().contains(x, y) && image.pixelColor(x, y) == colour;
        return n;
    }
    int PixelsAnywhere(QColor colour) {
        // From the centre, a radius of the longer side reaches past all four edges, so the whole
        // pane is counted.
        return PixelsNear(QPoint(view->width() / 2, view->height() / 2), colour,
                          std::max(view->width(), view->height()));
    }
};

TEST_F(StaffGesture, TheRightButtonEditsTheNoteInTheDialogAsOneStep) {
    const ScoreNotes before = Notes();
    const int steps = Steps();
    // The script is queued before the press because the dialog runs inside it: when Send returns,
    // the fields are filled and accepted.
    dialogs.Then(ScriptedDialogs::Accept([](QDialog& d) {
        // Measure and beat count from 1, the tick from 0: 2 * 480 + 1 * 120 + 10 gives the 1090
        // expected below.
        Item<QLineEdit>(d, ctl::noteEdit::Position)->setText("3:2:10");
        Item<QLineEdit>(d, ctl::noteEdit::KeyText)->setText("70 Bb5");
        Item<QLineEdit>(d, ctl::noteEdit::Velocity)->setText("77");
        Item<QLineEdit>(d, ctl::noteEdit::Length)->setText("200");
        // Channels are shown from 1 and stored from 0, so 4 here becomes 3 in the note.
        Item<QLineEdit>(d, ctl::noteEdit::Channel)->setText("4");
    }));
    Send(QEvent::MouseButtonPress, At(480, 72), Qt::RightButton, Qt::RightButton);
    ASSERT_EQ(dialogs.Runs().size(), 1u);
    EXPECT_EQ(Notes(),
              (ScoreNotes{
                  {0, 120, 67, 100, 0, 0}, {1090, 200, 70, 77, 3, 0}, {1800, 120, 64, 100, 0, 0}}));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(TopLabel(), CStaffView::UNDO_CHANGE_NOTE);
    EXPECT_EQ(bar->FirstChannel(0), 3) << "new notes of the track take the dialog's channel";

    // The next new note takes the dialog's velocity and channel.
    Mode(ctl::editToolBar::Quarter);
    view->grab();
    Click(At(1440, 71));
    // The note sorts in at index 2, between 1090 and 1800. Its length 120 comes from the quarter
    // mode, while 77 and 3 are what the dialog left behind.
    EXPECT_EQ(Notes()[2], (ScoreNote{1440, 120, 71, 77, 3, 0}));

    Undo();
    Undo();
    EXPECT_EQ(Notes(), before);

    // Cancel, or a press beside every note, changes nothing.
    dialogs.Then(ScriptedDialogs::Cancel());
    Send(QEvent::MouseButtonPress, At(480, 72), Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonPress, At(1200, 60), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(dialogs.Runs().size(), 2u) << "no dialog without a note";
    EXPECT_EQ(Notes(), before);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(StaffGesture, AClickInSelectModeChangesOnlyTheSelection) {
    Mode(ctl::editToolBar::Selection);
    Select(0, 0, 67);
    Select(1, 0, 60);
    const int steps = Steps();
    Click(At(480, 72));
    EXPECT_EQ(Notes(),
              (ScoreNotes{
                  {0, 120, 67, 100, 0, 0}, {480, 120, 72, 100, 0, 1}, {1800, 120, 64, 100, 0, 0}}))
        << "the pressed note is the only one selected";
    EXPECT_EQ(std::get<5>(Notes(1)[0]), 0) << "other tracks lose their selection";

    // Shift turns the unselected note at 1800 on, Ctrl turns the selected one at 480 off; neither
    // touches the other notes.
    Click(At(1800, 64), Qt::ShiftModifier);
    Click(At(480, 72), Qt::ControlModifier);
    EXPECT_EQ(Notes(),
              (ScoreNotes{
                  {0, 120, 67, 100, 0, 0}, {480, 120, 72, 100, 0, 0}, {1800, 120, 64, 100, 0, 1}}))
        << "Shift and Ctrl toggle the pressed note";
    EXPECT_EQ(Steps(), steps) << "selecting is no edit";
}

TEST_F(StaffGesture, DraggingInSelectModeMovesOrCopiesAsOneStep) {
    const struct {
        const char* what;
        // When false, only the note at tick 0 is selected, so the pressed note lies outside the
        // selection.
        bool selectBoth;
        Qt::KeyboardModifiers mods;
        DWORD label;
        ScoreNotes after;
    } cases[] = {
        {"the selection moves",
         true,
         Qt::NoModifier,
         CStaffView::UNDO_MOVE_NOTE,
         {{480, 120, 69, 100, 0, 1}, {960, 120, 74, 100, 0, 1}, {1800, 120, 64, 100, 0, 0}}},
        {"the selection is copied, the copies selected",
         true,
         Qt::ControlModifier,
         CStaffView::UNDO_FURTHER_NOTES,
         {{0, 120, 67, 100, 0, 0},
          {480, 120, 69, 100, 0, 1},
          {480, 120, 72, 100, 0, 0},
          {960, 120, 74, 100, 0, 1},
          {1800, 120, 64, 100, 0, 0}}},
        {"an unselected note moves alone",
         false,
         Qt::NoModifier,
         CStaffView::UNDO_CHANGE_NOTE,
         {{0, 120, 67, 100, 0, 1}, {960, 120, 74, 100, 0, 0}, {1800, 120, 64, 100, 0, 0}}},
        {"an unselected note is copied alone",
         false,
         Qt::ControlModifier,
         CStaffView::UNDO_INSERT_NOTE,
         {{0, 120, 67, 100, 0, 1},
          {480, 120, 72, 100, 0, 0},
          {960, 120, 74, 100, 0, 0},
          {1800, 120, 64, 100, 0, 0}}},
    };
    Mode(ctl::editToolBar::Selection);
    for (const auto& c : cases) {
        Select(0, 0, 67);
        if (c.selectBoth)
            Select(0, 480, 72);
        const ScoreNotes before = Notes();
        const int steps = Steps();
        // The drag ends 480 ticks later and two semitones higher than it began, so 67 at tick 0
        // becomes 69 at 480 and 72 at 480 becomes 74 at 960. The stop at 720 must leave no step of
        // its own.
        Drag(At(480, 72), {At(720, 73), At(960, 74)}, c.mods);
        // Sorted because a moved or copied note can share its tick with another, and their order
        // there is not what is tested.
        ScoreNotes sorted = Notes();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, c.after) << c.what;
        EXPECT_EQ(Steps(), steps + 1) << c.what;
        EXPECT_EQ(TopLabel(), c.label) << c.what;
        Undo();
        EXPECT_EQ(Notes(), before) << c.what;
        // Undo restored the selected flags, which would leak into the next case.
        song->DeselectAll(0);
    }
}

TEST_F(StaffGesture, ADraggedSelectionStopsAtTickZeroAndTheEndsOfTheKeyboard) {
    Mode(ctl::editToolBar::Selection);
    Select(0, 480, 72);
    Select(0, 1800, 64);
    // The pointer asks for 1200 ticks to the left, but the earliest selected note starts at 480,
    // so the whole selection moves by 480: 480 to 0 and 1800 to 1320.
    Drag(At(1800, 64), {At(600, 64)});
    ScoreNotes moved = Notes();
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(
        moved,
        (ScoreNotes{{0, 120, 67, 100, 0, 0}, {0, 120, 72, 100, 0, 1}, {1320, 120, 64, 100, 0, 1}}))
        << "the selection's start lands on tick 0, its spacing kept";
    Undo();
    song->DeselectAll(0);
    Select(0, 480, 72);

    // Above the track's row the box climbs a semitone per move, never past key 127.
    AddNote(0, 960, 120, 126, EVENT_SELECTED);
    view->grab();
    const QPoint press = At(480, 72);
    const QPoint above(press.x(), -8);
    // Three moves ask for three semitones. The selected 126 has room for one, which holds back the
    // 72 as well: 73 and 127.
    Drag(press, {above, above, above});
    std::vector<int> keys;
    for (const auto& note : Notes())
        if (std::get<5>(note))
            keys.push_back(std::get<2>(note));
    EXPECT_EQ(keys, (std::vector<int>{73, 127}));
}

TEST_F(StaffGesture, NewNotesInsertTriadsAndTripletsAsOneStep) {
    Mode(ctl::editToolBar::Quarter);
    const ScoreNotes before = Notes();
    const int steps = Steps();
    bar->PressButton(ctl::editToolBar::Triplet);
    ASSERT_TRUE(bar->IsTriplet());
    const long length = bar->GetNoteLength();
    EXPECT_EQ(length, 80) << "a triplet quarter is two thirds of a beat";
    Click(At(960, 71));
    ScoreNotes expected = before;
    // Three notes of 80 ticks fill the two beats from 960: they start at 960, 1040 and 1120.
    for (int i = 0; i < 3; ++i)
        expected.push_back({960 + i * length, length, 71, 100, 0, 0});
    std::sort(expected.begin(), expected.end());
    ScoreNotes after = Notes();
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, expected);
    EXPECT_EQ(Steps(), steps + 1);
    Undo();
    EXPECT_EQ(Notes(), before);
}

TEST_F(StaffGesture, ThePressedPitchSoundsUntilTheButtonIsUp) {
    UseBothOutputs();
    ASSERT_TRUE(song->GetTrack(0)->SetOutDevice(0));
    Mode(ctl::editToolBar::Quarter);
    out0->Clear();
    // The first move stays on the pressed pitch and must send nothing; the second changes it and
    // the release ends it.
    Drag(At(1200, 71), {At(1200, 71), At(1200, 74)});
    EXPECT_EQ(Shorts(*out0), (std::vector<DWORD>{0x90u | 71u << 8 | 100u << 16, 0x80u | 71u << 8,
                                                 0x90u | 74u << 8 | 100u << 16, 0x80u | 74u << 8}))
        << "a move to another pitch switches the sounding note";
}

TEST_F(StaffGesture, ThePositionTextShowsMeasureBeatTickAndThePitch) {
    // Measure and beat count from 1, the tick from 0: 130 is one beat and 10 ticks, 1930 is four
    // measures and 10 ticks. Off a staff the pitch is left out.
    const struct {
        long tick;
        int pitch;
        bool onStaff;
        const char* text;
    } cases[] = {
        {0, 60, true, "1 : 1 : 0 C5(60)"},
        {130, 61, true, "1 : 2 : 10 Db5(61)"},
        {1930, 0, false, "5 : 1 : 10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CStaffView::CursorPositionText(song, c.tick, c.pitch, c.onStaff), c.text);

    // Over a note the text names the note itself.
    Send(QEvent::MouseMove, At(485, 72), Qt::NoButton, Qt::NoButton);
    // The pointer is at tick 485, yet the text gives 480, the start of the note under it.
    EXPECT_EQ(bar->GetPositionText(), "2 : 1 : 0 C6(72)");
}

TEST_F(StaffGesture, HighlightEventLightsTheNoteHeadInItsColour) {
    const QColor green(0, 255, 0);
    const long event = EventAt(0, 480, 72);
    // The square is centred at tick 500, a little right of the start at 480, to cover the whole
    // head.
    const QPoint head = At(500, 72);
    ASSERT_EQ(PixelsAnywhere(green), 0);
    view->HighlightEvent(0, int(event), 0x00FF00, 0);
    EXPECT_GT(PixelsNear(head, green), 10) << "the head is drawn green where the note stands";
    EXPECT_EQ(PixelsAnywhere(green), PixelsNear(head, green)) << "and nowhere else";
    view->HighlightEvent(0, int(event), 0, 0);
    EXPECT_EQ(PixelsAnywhere(green), 0) << "colour 0 takes the mark away";

    // A note left of the shown ticks is not lit.
    view->SetStartTick(960);
    view->HighlightEvent(0, int(event), 0x00FF00, 0);
    EXPECT_EQ(PixelsAnywhere(green), 0);
    view->SetStartTick(0);

    // A track scrolled out of view comes back only with flags 1.
    view->SyncTrackAndRow(1, 2);
    ASSERT_EQ(view->m_currentTrack, 1);
    view->HighlightEvent(0, int(event), 0x00FF00, 0);
    EXPECT_EQ(view->m_currentTrack, 1);
    view->HighlightEvent(0, int(event), 0x00FF00, 1);
    EXPECT_EQ(view->m_currentTrack, 0);
    // At is asked again instead of reusing head, since the rows have changed with the scrolling.
    EXPECT_GT(PixelsNear(At(500, 72), green), 10);
}

TEST_F(StaffGesture, KeysChooseNoteValuesModesMutingAndPlay) {
    Key(Qt::Key_3);
    EXPECT_EQ(bar->GetNoteLength(), 120);
    // Key 4 is an eighth, 60 ticks; the dot adds half of it, 30.
    Key(Qt::Key_4, Qt::ShiftModifier);
    EXPECT_EQ(bar->GetNoteLength(), 90) << "Shift dots the value";
    Key(Qt::Key_8);
    EXPECT_TRUE(bar->IsTriplet());
    Key(Qt::Key_QuoteLeft);
    EXPECT_EQ(bar->GetEditMode(), CEditToolBar::MODE_SELECTION);

    Key(Qt::Key_Slash);
    EXPECT_EQ(song->GetTrack(0)->IsMute(), 0) << "the current track plays on";
    EXPECT_NE(song->GetTrack(1)->IsMute(), 0);
    Key(Qt::Key_Backslash);
    EXPECT_EQ(song->GetTrack(1)->IsMute(), 0);

    view->SetStartTick(480);
    Key(Qt::Key_Space);
    EXPECT_NE(song->IsPlay(), 0);
    EXPECT_EQ(song->GetPosition(), 480) << "play starts at the left edge";
    const ScoreNotes before = Notes();
    Mode(ctl::editToolBar::Quarter);
    Click(At(1440, 71));
    EXPECT_EQ(Notes(), before) << "nothing is edited while the song plays";
    Key(Qt::Key_Space);
    EXPECT_EQ(song->IsPlay(), 0);
}

TEST_F(StaffGesture, DeleteRemovesWhatTheGestureHoldsOrEverySelection) {
    // No gesture: the selections of both tracks go in one step.
    Select(0, 480, 72);
    Select(1, 240, 62);
    const ScoreNotes before = Notes();
    const ScoreNotes beforeOther = Notes(1);
    const int steps = Steps();
    Key(Qt::Key_Delete);
    // Two of three notes stay in track 0 and one of two in track 1, and a single undo must bring
    // both back.
    EXPECT_EQ(Notes().size(), 2u);
    EXPECT_EQ(Notes(1).size(), 1u);
    EXPECT_EQ(Steps(), steps + 1);
    Undo();
    EXPECT_EQ(Notes(), before);
    EXPECT_EQ(Notes(1), beforeOther);
    song->DeselectAll(0);
    view->grab();

    // A selection drag on a selected note: the track's selection goes.
    Mode(ctl::editToolBar::Selection);
    Select(0, 0, 67);
    Select(0, 1800, 64);
    // The button stays down while Delete is pressed, so the key meets a gesture under way.
    Send(QEvent::MouseButtonPress, At(1800, 64), Qt::LeftButton, Qt::LeftButton);
    Key(Qt::Key_Delete);
    Send(QEvent::MouseButtonRelease, At(1800, 64), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Notes(), (ScoreNotes{{480, 120, 72, 100, 0, 0}}));
    EXPECT_EQ(TopLabel(), CStaffView::UNDO_DELETE_SELECTED);
    Undo();
    song->DeselectAll(0);
    view->grab();

    // A move in note mode: the pressed note goes, the release does nothing more.
    Mode(ctl::editToolBar::Quarter);
    Send(QEvent::MouseButtonPress, At(480, 72), Qt::LeftButton, Qt::LeftButton);
    Key(Qt::Key_Delete);
    // The release is 480 ticks and two semitones away; had the gesture lived on, it would have
    // moved a note there.
    Send(QEvent::MouseButtonRelease, At(960, 74), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Notes(), (ScoreNotes{{0, 120, 67, 100, 0, 0}, {1800, 120, 64, 100, 0, 0}}));
    EXPECT_EQ(TopLabel(), CStaffView::UNDO_DELETE_NOTE);
    Undo();
    EXPECT_EQ(Notes().size(), 3u);
}

} // namespace

namespace {

// An edit window that is a window: the score can close it.
class ClosableWindow final : public QWidget, public shelltest::NullEditWindow {};

TEST_F(StaffGesture, AScoreWithNoTrackShownSaysSoAndClosesItsWindow) {
    ClosableWindow window;
    // The window has to be visible first, or the check at the end would pass whatever the score
    // did.
    window.show();
    view->SetEditWindow(&window);
    view->OnUpdate(nullptr, -1, nullptr);
    EXPECT_TRUE(Shown().empty()) << "shown tracks: nothing to say";

    for (int t = 0; t < 2; ++t) {
        tagSTAFFTRACK settings = view->TrackSettings(t);
        settings.shown = 0;
        view->SetTrackSettings(t, settings);
    }
    view->OnUpdate(nullptr, -1, nullptr);
    EXPECT_EQ(Shown(), std::vector<UINT>{str::NoTrackShown});
    EXPECT_EQ(boxes.Asked().back().style & MB_ICONMASK, MB_ICONERROR);
    // Lets a close that was posted to the event loop take place before visibility is checked.
    QApplication::processEvents();
    EXPECT_FALSE(window.isVisible()) << "the edit window closes";
    // The window is a local of this test and dies before the fixture's view, which must not keep a
    // pointer to it.
    view->SetEditWindow(nullptr);
}

} // namespace
