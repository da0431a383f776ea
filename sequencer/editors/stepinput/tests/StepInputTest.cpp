// Step input over a song document: notes, chords and rests entered from MIDI input that arrives
// on another thread, written as one undo step when the dialog closes.
#include "editors/stepinput/CStepInputDlg.h"

#include "BarTestSupport.h"

#include "ShellTestSupport.h"
#include "platform/testing/Screens.h"
#include "platform/testing/ScriptedDialogs.h"
#include "platform/testing/ScriptedServices.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"
#include "seqcore/MusicCallback.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// The lengths are worked out at a timebase of 120 ticks per quarter note, first from note to ticks
// and then back from ticks to the note's index.
TEST(StepNotes, LengthsAndMatchingNotes) {
    struct Case {
        int note;
        bool dotted;
        long length;
    };
    // Whole note: 120 / 0.25 = 480, and 720 dotted. Thirty-second: 120 / 8 = 15, and the dotted
    // flag changes nothing because DottedAllowed refuses index 8.
    const Case cases[] = {
        {0, false, 480}, {0, true, 720}, {2, false, 120},
        {2, true, 180},  {3, false, 80}, {3, true, 80}, // triplets are never dotted
        {5, false, 40},  {8, false, 15}, {8, true, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepNoteLength(c.note, 120, c.dotted), c.length) << c.note << " " << c.dotted;
    EXPECT_EQ(MatchingStepNote(120, 120, false), 2);
    // Dotted, 180 ticks count as 180 x 2 / 3 = 120, which gives the value 1.0 of the quarter at
    // index 2.
    EXPECT_EQ(MatchingStepNote(180, 120, true), 2);
    EXPECT_EQ(MatchingStepNote(80, 120, false), 3);
    // 120 / 100 = 1.2 is not in the table, and a length of 0 is turned away before it can become a
    // divisor.
    EXPECT_EQ(MatchingStepNote(100, 120, false), -1);
    EXPECT_EQ(MatchingStepNote(0, 120, false), -1);
    for (int note : {3, 5, 7, 8})
        EXPECT_FALSE(DottedAllowed(note));
}

namespace {

// The parts of a track event that the tests compare. The defaulted operator lets whole vectors of
// notes be checked in one expectation.
struct Note {
    long tick;
    long duration;
    DWORD msg;
    bool operator==(const Note&) const = default;
};

// Opens the dialog over the fixture's song for each test. Input plays the part of the MIDI thread,
// Item reaches the controls, and Notes reads back what was written into a track.
class StepInputTest : public shelltest::BarFixture {
protected:
    void SetUp() override {
        BarFixture::SetUp();
        ASSERT_TRUE(song->SetUndoLevel(20));
        dialog = std::make_unique<CStepInputDlg>(*strings, song);
        dialog->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The dialog holds a plain pointer to the song and may write its notes while closing, so
        // it has to go before the base fixture is torn down.
        dialog.reset();
        BarFixture::TearDown();
    }

    // Messages as the MIDI input thread delivers them, then handled on this thread.
    void Input(const std::vector<DWORD>& messages) {
        // The thread is joined before the events are processed, so all messages are waiting when
        // the GUI thread handles them and the result does not depend on timing.
        std::thread input([this, messages] {
            for (DWORD message : messages)
                song->CallRegisterProcedures(MCB_MIDI_INPUT, 1, message, 0);
        });
        input.join();
        QApplication::processEvents();
    }
    // Short messages with the status in the low byte, the key in the next and the velocity above
    // it: On(60) is 0x643C90, which is velocity 100 on the first channel.
    static DWORD On(int key) { return 0x640090u | DWORD(key) << 8; }
    static DWORD Off(int key) { return 0x000080u | DWORD(key) << 8; }
    template <typename Widget = QAbstractButton>
    Widget* Item(int id) {
        auto* widget = dialog->GetDlgItemAs<Widget>(id);
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    // The combo index serves as the track number: index 5 is the track that GetTrack(5) returns.
    void ChooseTrack(int number) {
        Item<QComboBox>(CStepInputDlg::IDC_TRACK)->setCurrentIndex(number);
    }
    // Returns the channel events of a track in stored order and skips other event types. A track
    // that does not exist gives an empty list, so callers that must tell the two apart ask
    // GetTrack themselves.
    std::vector<Note> Notes(int number) const {
        std::vector<Note> found;
        CTrack* track = song->GetTrack(short(number));
        if (track == nullptr)
            return found;
        const tagEVENT* events = track->GetEvents(1);
        for (long i = 0; i < track->GetNumEvents(); ++i)
            if (events[i].type == EVT_CHANNEL)
                found.push_back({events[i].tick, events[i].duration, events[i].msg});
        return found;
    }
    bool Undo() {
        std::vector<int> touched(256);
        return song->Undo(touched.data()) >= 0;
    }

    std::unique_ptr<CStepInputDlg> dialog;
};

} // namespace

TEST_F(StepInputTest, ChordsAndRestsBecomeNotesOfANewTrackInOneUndoStep) {
    ChooseTrack(5);
    ASSERT_EQ(song->GetTrack(short(5)), nullptr);
    const int top = song->GetUndoStackTop();
    // The keys are released in another order than they were pressed. Only the count of held keys
    // matters, so the position stays at 0 until the third release and then moves by a single step
    // of 480.
    Input({On(60), On(64), On(67), Off(64), Off(60), Off(67)});
    EXPECT_EQ(dialog->GetPosition(), 480) << "one step after the whole chord";
    EXPECT_TRUE(Item(CStepInputDlg::IDC_INSERT)->isEnabled());
    Item(CStepInputDlg::IDC_REST)->click();
    EXPECT_EQ(dialog->GetPosition(), 960);
    // The second message has status 0x90 but velocity 0. Were it taken for a key press, the held
    // count would rise to 2 and the position would stay at 960.
    Input({On(72), 0x000090u | 72u << 8}); // a note-on of velocity 0 releases too
    EXPECT_EQ(dialog->GetPosition(), 1440);
    EXPECT_EQ(Item<QLineEdit>(CStepInputDlg::IDC_POSITION)->text(), QStringLiteral("1:04:000"));

    Item(IDCANCEL)->click(); // Cancel still writes what was entered
    // The chord shares tick 0, the rest leaves 480 to 959 empty, and the last note starts at 960.
    // Each message is stored with the velocity it was played with.
    EXPECT_EQ(Notes(5),
              (std::vector<Note>{
                  {0, 480, On(60)}, {0, 480, On(64)}, {0, 480, On(67)}, {960, 480, On(72)}}));
    EXPECT_EQ(song->GetUndoStackTop(), top + 1);
    ASSERT_TRUE(Undo());
    // The track was created by the write, so undoing that one step must remove the track itself
    // and not just empty it.
    EXPECT_EQ(song->GetTrack(short(5)), nullptr);
}

TEST_F(StepInputTest, WithoutAdvanceEveryNoteLandsAtOnePosition) {
    ChooseTrack(5);
    Item(CStepInputDlg::IDC_ADVANCE)->setChecked(false);
    // A gate of 0 is accepted and becomes a duration of 0 in the written events. The step length
    // plays no part here because nothing advances.
    Item<QLineEdit>(CStepInputDlg::IDC_GATE)->setText(QStringLiteral("0"));
    Input({On(60), Off(60), On(62), Off(62)});
    EXPECT_EQ(dialog->GetPosition(), 0);
    Item(IDOK)->click();
    EXPECT_EQ(Notes(5), (std::vector<Note>{{0, 0, On(60)}, {0, 0, On(62)}}));
}

// With the replace flag only the events between the first and the last entered tick go: not
// the last event before the first entered tick.
TEST_F(StepInputTest, ReplaceKeepsEventsOutsideTheEnteredTicks) {
    song->SetRecordMode(1, 1);
    ChooseTrack(1);
    // Moving the scroll bar sets the entry position, so the two notes land at 1000 and, one step
    // of 480 later, at 1480.
    Item<QScrollBar>(CStepInputDlg::IDC_POSITION_BAR)->setValue(1000);
    ASSERT_EQ(dialog->GetPosition(), 1000);
    Input({On(40), Off(40), On(41), Off(41)});
    Item(IDOK)->click();
    std::vector<long> ticks;
    for (const Note& n : Notes(1))
        ticks.push_back(n.tick);
    // Tick 1440 would lie between 1000 and 1480 and is absent from the result, while 960 and 1920
    // lie outside that range and stay.
    EXPECT_EQ(ticks, (std::vector<long>{0, 480, 960, 1000, 1480, 1920, 2400, 2880, 3360}));
}

TEST_F(StepInputTest, InsertsWhileOpenAreOneUndoStepWithTheRest) {
    ChooseTrack(1);
    const std::vector<Note> before = Notes(1);
    const int top = song->GetUndoStackTop();
    Input({On(50), Off(50)});
    // Insert writes the collected notes and empties the list, which is why the button is disabled
    // until another note arrives.
    Item(CStepInputDlg::IDC_INSERT)->click();
    EXPECT_FALSE(Item(CStepInputDlg::IDC_INSERT)->isEnabled());
    EXPECT_EQ(Notes(1).size(), before.size() + 1) << "written at once";
    Input({On(51), Off(51)});
    Item(CStepInputDlg::IDC_CLEAR)->click(); // discarded
    Input({On(52), Off(52)});
    Item(IDOK)->click();
    // Of the three notes entered, 50 was written by Insert, 51 was dropped by Clear and 52 was
    // written by OK, so two are added.
    EXPECT_EQ(Notes(1).size(), before.size() + 2);
    // Two separate writes still add one entry to the undo stack, and a single Undo has to bring
    // back the track exactly as it was.
    EXPECT_EQ(song->GetUndoStackTop(), top + 1);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Notes(1), before);
}

TEST_F(StepInputTest, StepButtonsSetLengthsAndTheDottedBox) {
    auto* dotted = Item(CStepInputDlg::IDC_STEP_DOTTED);
    // The song has 480 ticks per quarter note here, so the triplet is 480 / 1.5 = 320. A triplet
    // cannot be dotted, hence the disabled box.
    Item(CStepInputDlg::IDC_STEP_NOTE + 3)->click(); // quarter triplet
    EXPECT_EQ(dialog->GetStepLength(), 320);
    EXPECT_FALSE(dotted->isEnabled());
    Item(CStepInputDlg::IDC_STEP_NOTE + 2)->click(); // quarter
    EXPECT_TRUE(dotted->isEnabled());
    // The dot changes the length to 1.5 x 480 = 720 but not the chosen note, so the step note is
    // still index 2.
    dotted->click();
    EXPECT_EQ(dialog->GetStepLength(), 720);
    EXPECT_EQ(dialog->GetStepNote(), 2);
    EXPECT_EQ(Item<QLineEdit>(CStepInputDlg::IDC_STEP)->text(), QStringLiteral("720"));
    // The gate follows the step once asked to.
    Item(CStepInputDlg::IDC_GATE_FOLLOWS)->click();
    EXPECT_EQ(dialog->GetGateLength(), 720);
    dotted->click(); // off again: a third less
    EXPECT_EQ(dialog->GetStepLength(), 480);
    EXPECT_EQ(dialog->GetGateLength(), 480);
    // A thirty-second is 480 / 8 = 60 ticks.
    Item(CStepInputDlg::IDC_STEP_NOTE + 8)->click();
    EXPECT_EQ(dialog->GetStepLength(), 60);
    EXPECT_EQ(dialog->GetGateLength(), 60);
    EXPECT_EQ(dialog->GetGateNote(), 8);
}

TEST_F(StepInputTest, NoteButtonsShowTheirPictures) {
    for (int first : {CStepInputDlg::IDC_STEP_NOTE, CStepInputDlg::IDC_GATE_NOTE}) {
        // The list starts afresh for each group, so pictures must differ among the nine buttons of
        // one group, while step and gate may show the same ones.
        std::vector<QImage> pictures;
        for (int i = 0; i < 9; ++i) {
            auto* button = Item<QToolButton>(first + i);
            ASSERT_FALSE(button->icon().isNull()) << first + i;
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            EXPECT_FALSE(button->toolTip().isEmpty()) << "the text stays as the tip";
            pictures.push_back(button->icon().pixmap(16, 16).toImage());
        }
        for (size_t a = 0; a < pictures.size(); ++a)
            for (size_t b = a + 1; b < pictures.size(); ++b)
                EXPECT_NE(pictures[a], pictures[b]) << "notes " << a << " and " << b;
    }
}

TEST_F(StepInputTest, HelpOpensItsPage) {
    platform::testing::RecordingHelp help;
    Item(CStepInputDlg::IDC_HELP)->click();
    // Asserted rather than expected, because the lines below index the first request.
    ASSERT_EQ(help.Asked().size(), 1u);
    EXPECT_EQ(help.Asked()[0].context, 1020u);
    EXPECT_EQ(help.Asked()[0].command, UINT(HELP_CONTEXT));
    // If the manual page were empty, the comparison after it could succeed with two empty strings.
    EXPECT_FALSE(shelltest::ManualPage(1020).isEmpty());
    EXPECT_EQ(shelltest::OpenedPage(help.Asked()[0]), shelltest::ManualPage(1020))
        << "the program's help file, not an empty one";
}

// The dialog after a chord and a rest on a new track, with its picture for a screens run.
class StepInputScreen : public StepInputTest {};

TEST_F(StepInputScreen, AfterAChordAndARest) {
    ChooseTrack(2);
    Input({On(60), On(64), On(67), Off(60), Off(64), Off(67)});
    Item(CStepInputDlg::IDC_REST)->click();
    // The key is still down, so the note is already collected but the position has not moved: it
    // stays at 960, the third beat.
    Input({On(72)});
    EXPECT_EQ(dialog->Collected().size(), 4u);
    EXPECT_EQ(Item<QLineEdit>(CStepInputDlg::IDC_POSITION)->text(), QStringLiteral("1:03:000"));
    EXPECT_TRUE(platform::testing::SaveScreen(dialog->grab().toImage(), "step-input"));
}

namespace {

// A typed position moves the entry point when the edit is left; text that is no position is
// refused with a message and the last position stays.
TEST_F(StepInputTest, TypedPositionsMoveTheEntryPointAndBadOnesAreRefused) {
    platform::testing::ScriptedMessageBoxes boxes;
    auto* edit = Item<QLineEdit>(CStepInputDlg::IDC_POSITION);
    edit->setText(QStringLiteral("3:2:10"));
    // Setting the text from code does not emit editingFinished, so the test emits it to stand for
    // leaving the field.
    emit edit->editingFinished();
    // Measure and beat count from 0 in this call but from 1 in the text: 3:2:10 becomes 2, 1, 10.
    const long third = song->MeasBeatTickToTick(2, 1, 10);
    EXPECT_EQ(dialog->GetPosition(), third);
    EXPECT_EQ(Item<QScrollBar>(CStepInputDlg::IDC_POSITION_BAR)->value(), third);
    EXPECT_TRUE(boxes.Asked().empty());
    edit->setText(QStringLiteral("no position"));
    emit edit->editingFinished();
    EXPECT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(dialog->GetPosition(), third);
    // The refused text is replaced by the last good position in its padded form, so the field and
    // the entry point agree again.
    EXPECT_EQ(edit->text(), QStringLiteral("3:02:010"));
}

} // namespace

// System exclusive input is no note, and a note still on its way when the dialog closes is not
// entered after the notes were written.
TEST_F(StepInputTest, SystemExclusiveAndInputLeftAtTheCloseAreNotEntered) {
    ChooseTrack(5);
    const BYTE dump[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    std::thread sysex([&] {
        // Here the callback gets a pointer to the bytes and their count instead of a packed
        // message. The buffer outlives the call because the thread is joined within its scope.
        song->CallRegisterProcedures(MCB_MIDI_INPUT, 2, reinterpret_cast<MCBPARAM>(dump),
                                     sizeof dump);
    });
    sysex.join();
    QApplication::processEvents();
    EXPECT_TRUE(dialog->Collected().empty());

    std::thread late([&] { song->CallRegisterProcedures(MCB_MIDI_INPUT, 1, On(60), 0); });
    // No events are processed between the join and the click, so the note is still queued when the
    // dialog closes. The processing afterwards gives it the chance to arrive late.
    late.join();
    Item(IDCANCEL)->click(); // before the queued note reached the dialog
    QApplication::processEvents();
    EXPECT_TRUE(dialog->Collected().empty());
    EXPECT_TRUE(Notes(5).empty());
}
