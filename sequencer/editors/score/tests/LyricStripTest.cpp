// The lyric strip: what a press grabs, dragging syllables (alone, by an edge, with the rest of
// the track), Delete during a press, the lyric text dialog, the menu of lyric marks, the snap to
// a note, the automatic timing, cursors and scrolling; every change is one undo step that
// restores the song exactly, and tells the parent.

#include "editors/score/CLyricEdit.h"

#include "editors/score/CLyricTextDlg.h"
#include "rOstraIds.h"

#include "ShellTestSupport.h"
#include "SongFixture.h"

#include "platform/DialogItems.h"
#include "platform/ResourceBundle.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/ScriptedDialogs.h"

#include <seqcore/CTrack.h>

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <tuple>

namespace {

class LyricStrip : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        ASSERT_TRUE(song->SetUndoLevel(20));
        AddTrack(0);
        lyrics = AddTrack(5);
        ASSERT_TRUE(song->SetLyricTrack(5));
        Syllable(0, 6, "a");     // 3 pixels wide
        Syllable(480, 80, "la"); // 40 pixels from x 240
        Syllable(960, 120, "lo");
        strip.resize(800, CLyricEdit::kHeight);
        strip.SetResources(strings.get());
        strip.SetMusic(song);
        strip.SetTracks(-2, 0, 0);
        strip.SetChangeCallback([this] { ++changes; });
    }
    void TearDown() override {
        // A right press opens the strip's menu and leaves the button held in the test's mouse
        // state, which later tests would see: close the menu and let the button go.
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        if (QGuiApplication::mouseButtons() & Qt::RightButton)
            QTest::mouseRelease(&strip, Qt::RightButton);
        SongTest::TearDown();
    }
    void Syllable(long tick, long duration, const char* text) {
        DWORD index = 0;
        std::string copy(text);
        ASSERT_TRUE(lyrics->InsertLyric(tick, duration, copy.data(), &index, 1));
    }
    // (tick, duration) of each syllable, in order.
    std::vector<std::pair<long, long>> Syllables() const {
        std::vector<std::pair<long, long>> out;
        for (long i = 0; i < lyrics->GetNumEvents(); ++i) {
            const tagEVENT* e = lyrics->GetEvent(DWORD(i), 1);
            if (e->type == EVT_LYRIC)
                out.push_back({e->tick, e->duration});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Undo and redo, after which the strip is given its tracks again, as the score does.
    void Undo() {
        int touched[256] = {};
        ASSERT_GE(song->Undo(touched), 0);
        strip.SetTracks(song->GetLyricTrack(), 0, -1);
    }
    void Redo() {
        int touched[256] = {};
        ASSERT_GE(song->Redo(touched), 0);
        strip.SetTracks(song->GetLyricTrack(), 0, -1);
    }
    void Note(long tick, long duration) {
        DWORD index = 0;
        ASSERT_TRUE(song->InsertEvent(0, tick, duration, 0, 0x90u | 60u << 8 | 90u << 16,
                                      EVT_CHANNEL, 0, &index));
    }
    // Everything of the song that the strip edits: its tracks, its lyric track and each event
    // of that track with its text.
    using Event = std::tuple<long, long, int, std::string>;
    struct State {
        int tracks;
        short lyricTrack;
        std::vector<Event> events;
        bool operator==(const State&) const = default;
    };
    State Snapshot() const {
        State state{song->GetNumTracks(), song->GetLyricTrack(), {}};
        CTrack* track = song->GetTrack(state.lyricTrack);
        for (long i = 0; track && i < track->GetNumEvents(); ++i) {
            const tagEVENT* e = track->GetEvent(DWORD(i), 1);
            std::string text;
            if (e->type == EVT_LYRIC) {
                char buffer[512] = {};
                track->GetLyric(e, buffer);
                text = buffer;
            } else if (CTrack::OwnsTextSlot(e->type)) {
                const tagTEXTBUFFER* slot = track->GetTextBuffer(e, nullptr);
                text = slot && slot->text ? slot->text : "(none)";
            }
            state.events.push_back({e->tick, e->duration, e->type, text});
        }
        return state;
    }
    // The syllables of the lyric track: tick, duration, text.
    std::vector<Event> Texts() const {
        std::vector<Event> out;
        for (const Event& e : Snapshot().events)
            if (std::get<2>(e) == EVT_LYRIC)
                out.push_back(e);
        return out;
    }
    // Answers the next lyric text dialog with `text` and the button `button`.
    void AnswerDialog(const char* text, int button) {
        dialogs.Then([text, button](QDialog& d) {
            platform::GetDlgItemAs<QPlainTextEdit>(&d, ctl::lyricText::Text)
                ->setPlainText(QString::fromUtf8(text));
            platform::GetDlgItemAs<QPushButton>(&d, button)->click();
            return platform::DialogResultFromExec(d.result());
        });
    }
    // One undo takes the song back to `before` exactly; a redo brings the edit back.
    void ExpectOneUndoStep(const State& before) {
        const State after = Snapshot();
        Undo();
        EXPECT_EQ(Snapshot(), before);
        Redo();
        EXPECT_EQ(Snapshot(), after);
        Undo();
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QTest::mousePress(&strip, Qt::LeftButton, keys, from);
        QTest::mouseMove(&strip, to);
        QTest::mouseRelease(&strip, Qt::LeftButton, keys, to);
    }

    std::unique_ptr<platform::ResourceBundle> strings = shelltest::OpenProgramBundle();
    platform::testing::ScriptedDialogs dialogs;
    CTrack* lyrics = nullptr;
    CLyricEdit strip;
    int changes = 0;
};

using Spans = std::vector<std::pair<long, long>>;

TEST_F(LyricStrip, PressesGrabBodiesAndEdges) {
    EXPECT_EQ(strip.GetLyricTrack(), 5);
    struct Case {
        QPoint at;
        bool ctrl;
        CLyricEdit::HitCode code;
        long index;
    };
    const Case cases[] = {
        {{0, 10}, false, CLyricEdit::HIT_LEFT_EDGE, 0},  // the 3-pixel syllable, left of middle
        {{2, 10}, false, CLyricEdit::HIT_RIGHT_EDGE, 0}, // right of it
        {{241, 10}, false, CLyricEdit::HIT_LEFT_EDGE, 1},
        {{260, 10}, false, CLyricEdit::HIT_BODY, 1},
        {{260, 10}, true, CLyricEdit::HIT_BODY_CTRL, 1},
        {{279, 10}, false, CLyricEdit::HIT_RIGHT_EDGE, 1},
        {{260, 30}, false, CLyricEdit::HIT_NONE, -1}, // below the syllable row
        {{400, 10}, false, CLyricEdit::HIT_NONE, -1},
    };
    for (const Case& c : cases) {
        long index = -9;
        EXPECT_EQ(strip.HitTest(c.at, index, c.ctrl), c.code) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(index, c.index) << c.at.x();
    }
}

TEST_F(LyricStrip, DraggingMovesAndResizesSyllablesInOneStepEach) {
    const Spans before = Syllables();
    // The body dragged far left stops at tick 0.
    Drag({260, 10}, {20, 10});
    EXPECT_EQ(Syllables(), (Spans{{0, 6}, {0, 80}, {960, 120}}));
    EXPECT_EQ(changes, 1);
    Undo();
    EXPECT_EQ(Syllables(), before);

    // The right edge 20 pixels on: 40 ticks longer.
    Drag({279, 10}, {299, 10});
    EXPECT_EQ(Syllables(), (Spans{{0, 6}, {480, 120}, {960, 120}}));
    Undo();

    // With Ctrl the syllable and every later event move together.
    Drag({260, 10}, {280, 10}, Qt::ControlModifier);
    EXPECT_EQ(Syllables(), (Spans{{0, 6}, {520, 80}, {1000, 120}}));
    Undo();
    EXPECT_EQ(Syllables(), before);
}

TEST_F(LyricStrip, DeleteDuringAPressEndsThePress) {
    strip.setFocus();
    QTest::mousePress(&strip, Qt::LeftButton, Qt::NoModifier, {260, 10});
    ASSERT_EQ(strip.PressCode(), CLyricEdit::HIT_BODY);
    QTest::keyClick(&strip, Qt::Key_Delete);
    EXPECT_EQ(strip.PressCode(), CLyricEdit::HIT_NONE);
    EXPECT_EQ(Syllables(), (Spans{{0, 6}, {960, 120}}));
    // The release that follows edits nothing: the event it pressed is gone.
    QTest::mouseRelease(&strip, Qt::LeftButton, Qt::NoModifier, {300, 10});
    EXPECT_EQ(Syllables(), (Spans{{0, 6}, {960, 120}}));
    EXPECT_EQ(changes, 1);
    Undo();
    EXPECT_EQ(Syllables(), (Spans{{0, 6}, {480, 80}, {960, 120}}));
}

TEST_F(LyricStrip, AClickThatMovesNothingLeavesNoUndoStep) {
    const int top = song->GetUndoStackTop();
    platform::testing::Click(&strip, {260, 10});
    platform::testing::Click(&strip, {279, 10});
    EXPECT_EQ(song->GetUndoStackTop(), top);
    EXPECT_EQ(changes, 0);
}

// Double clicks open the lyric text dialog: over a syllable it changes or replaces it, over
// empty space it adds one syllable or spreads syllables up to the next one. Timebase 120, one
// pixel is two ticks.
TEST_F(LyricStrip, TheLyricTextDialogChangesOrSpreadsSyllables) {
    struct Case {
        const char* what;
        QPoint at;
        const char* text;
        int button;
        std::vector<Event> syllables;
    };
    const int one = ctl::lyricText::OneSyllable, spread = ctl::lyricText::Spread;
    const Case cases[] = {
        {"new text of a syllable",
         {260, 10},
         "ta",
         one,
         {{0, 6, EVT_LYRIC, "a"}, {480, 80, EVT_LYRIC, "ta"}, {960, 120, EVT_LYRIC, "lo"}}},
        // Two syllables over the 80 ticks of the one they replace.
        {"spread over a syllable",
         {260, 10},
         "ta/ra",
         spread,
         {{0, 6, EVT_LYRIC, "a"},
          {480, 33, EVT_LYRIC, "ta"},
          {520, 33, EVT_LYRIC, "ra"},
          {960, 120, EVT_LYRIC, "lo"}}},
        // One syllable a quarter note long at the click.
        {"one syllable in space",
         {100, 10},
         "mi",
         one,
         {{0, 6, EVT_LYRIC, "a"},
          {200, 120, EVT_LYRIC, "mi"},
          {480, 80, EVT_LYRIC, "la"},
          {960, 120, EVT_LYRIC, "lo"}}},
        // From the click to the next syllable, at most a quarter note apart.
        {"spread in space",
         {100, 10},
         "mi/ne",
         spread,
         {{0, 6, EVT_LYRIC, "a"},
          {200, 100, EVT_LYRIC, "mi"},
          {320, 100, EVT_LYRIC, "ne"},
          {480, 80, EVT_LYRIC, "la"},
          {960, 120, EVT_LYRIC, "lo"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const State before = Snapshot();
        changes = 0;
        AnswerDialog(c.text, c.button);
        platform::testing::DoubleClick(&strip, c.at);
        EXPECT_EQ(Texts(), c.syllables);
        EXPECT_EQ(changes, 1);
        ExpectOneUndoStep(before);
    }
    // The dialog opens with the syllable's text; cancelled, it changes nothing.
    const State before = Snapshot();
    const int top = song->GetUndoStackTop();
    changes = 0;
    dialogs.Then([](QDialog& d) {
        EXPECT_EQ(platform::GetDlgItemAs<QPlainTextEdit>(&d, ctl::lyricText::Text)->toPlainText(),
                  "lo");
        d.reject();
        return IDCANCEL;
    });
    platform::testing::DoubleClick(&strip, {500, 10});
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(song->GetUndoStackTop(), top);
    EXPECT_EQ(changes, 0);
}

// The first edit of a song without lyrics makes its lyric track at the highest free number;
// undoing the edit takes the track away again.
TEST_F(LyricStrip, ASongWithoutLyricsGetsALyricTrackWithItsFirstEdit) {
    AddTrack(255);
    ASSERT_TRUE(song->SetLyricTrack(-2));
    strip.SetTracks(-2, 0, 0);
    const State before = Snapshot();

    // A cancelled dialog makes no track.
    platform::testing::DoubleClick(&strip, {100, 10});
    EXPECT_EQ(Snapshot(), before);

    AnswerDialog("hi", ctl::lyricText::OneSyllable);
    platform::testing::DoubleClick(&strip, {100, 10});
    EXPECT_EQ(song->GetLyricTrack(), 254);
    EXPECT_EQ(strip.GetLyricTrack(), 254);
    EXPECT_EQ(Texts(), (std::vector<Event>{{200, 120, EVT_LYRIC, "hi"}}));
    ExpectOneUndoStep(before);
    EXPECT_EQ(song->GetTrack(254), nullptr);
    EXPECT_EQ(song->GetLyricTrack(), -2);
}

// The context menu below the syllable row inserts lyric marks at the tick clicked.
TEST_F(LyricStrip, TheMenuOfLyricMarksInsertsThemInOneStep) {
    struct Case {
        int item; // in the menu
        std::vector<int> types;
    };
    const Case cases[] = {
        {0, {EVT_LINE_BREAK, EVT_PREPARE_LINE}},
        {1, {EVT_LINE_BREAK}},
        {2, {EVT_PREPARE_LINE}},
        {3, {EVT_DISPLAY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const State before = Snapshot();
        changes = 0;
        platform::testing::Press(&strip, {100, 40}, Qt::RightButton);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 4);
        menu->actions()[c.item]->trigger();
        menu->close();
        std::vector<int> inserted;
        for (const Event& e : Snapshot().events)
            if (std::get<0>(e) == 200)
                inserted.push_back(std::get<2>(e));
        EXPECT_EQ(inserted, c.types);
        EXPECT_EQ(changes, 1);
        ExpectOneUndoStep(before);
    }
    // On the syllable row the right button opens no menu.
    platform::testing::Press(&strip, {100, 10}, Qt::RightButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A display command inserted from the menu has a text slot of its own: deleting it leaves the
// text of the command that was there before.
TEST_F(LyricStrip, AnInsertedDisplayCommandSharesNoText) {
    const long slot = lyrics->AddTextBuffer("picture.bmp", 1);
    ASSERT_GE(slot, 0);
    DWORD index = 0;
    ASSERT_TRUE(lyrics->InsertEvent(1200, 0, 0, DWORD(slot), EVT_DISPLAY, 0, &index, 1));
    ASSERT_TRUE(SendCommand(&strip, cmd::lyricEdit::InsertDisplay, 0)); // menu tick 0
    long inserted = 0;
    while (lyrics->GetEvent(DWORD(inserted), 1)->type != EVT_DISPLAY)
        ++inserted;
    ASSERT_EQ(lyrics->GetEvent(DWORD(inserted), 1)->tick, 0);
    ASSERT_TRUE(song->DeleteEvent(5, DWORD(inserted)));
    const std::vector<Event> events = Snapshot().events;
    EXPECT_EQ(events.back(), (Event{1200, 0, EVT_DISPLAY, "picture.bmp"}));
}

// The right button on a syllable fits it to the note of the note track under the click, not
// before the previous syllable's end and not past the next one's start.
TEST_F(LyricStrip, ARightClickSnapsASyllableToTheNoteUnderIt) {
    Syllable(200, 150, "pre");
    Syllable(1400, 60, "no");
    Note(300, 800);
    Note(940, 100);
    strip.SetTracks(-2, 0, 0);
    struct Case {
        QPoint at;
        Event syllable; // the syllable clicked, after the click
    };
    const Case cases[] = {
        {{260, 10}, {350, 610, EVT_LYRIC, "la"}},  // from "pre"'s end to "lo"'s start
        {{500, 10}, {940, 100, EVT_LYRIC, "lo"}},  // the whole note
        {{710, 10}, {1400, 60, EVT_LYRIC, "no"}},  // no note under the click
        {{120, 10}, {200, 150, EVT_LYRIC, "pre"}}, // before the first note
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::get<3>(c.syllable));
        const State before = Snapshot();
        const int top = song->GetUndoStackTop();
        platform::testing::Press(&strip, c.at, Qt::RightButton);
        const std::vector<Event> texts = Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), c.syllable), texts.end());
        if (Snapshot() == before) {
            EXPECT_EQ(song->GetUndoStackTop(), top);
        } else {
            ExpectOneUndoStep(before);
        }
    }
}

TEST_F(LyricStrip, AutomaticTimingPutsTheSyllablesOnTheNotes) {
    Note(120, 60);
    Note(240, 120);
    Note(600, 240);
    const State before = Snapshot();
    strip.AutoTiming();
    EXPECT_EQ(Texts(), (std::vector<Event>{{120, 60, EVT_LYRIC, "a"},
                                           {240, 120, EVT_LYRIC, "la"},
                                           {600, 240, EVT_LYRIC, "lo"}}));
    EXPECT_EQ(changes, 1);
    ExpectOneUndoStep(before);
}

// The cursor shows what a press holds, or would hold: edges while hovering, the body, the
// body with Ctrl and a dot only while pressed.
TEST_F(LyricStrip, TheCursorShowsWhatAPressHolds) {
    DWORD index = 0;
    ASSERT_TRUE(lyrics->InsertEvent(1200, 0, 0, 0, EVT_LINE_BREAK, 0, &index, 1));
    strip.SetTracks(-2, 0, 0);
    auto shown = [this]() -> UINT {
        if (strip.cursor().shape() == Qt::ArrowCursor)
            return 0;
        for (UINT id = 156; id <= 160; ++id)
            if (strip.cursor().pixmap().toImage() == strings->LoadCursor(id)->pixmap().toImage())
                return id;
        return 1;
    };
    using platform::testing::Move;
    Move(&strip, {241, 10}, Qt::NoButton);
    EXPECT_EQ(shown(), 157u);
    Move(&strip, {279, 10}, Qt::NoButton);
    EXPECT_EQ(shown(), 158u);
    Move(&strip, {600, 32}, Qt::NoButton); // a dot leaves it as it was
    EXPECT_EQ(shown(), 158u);
    Move(&strip, {260, 10}, Qt::NoButton);
    EXPECT_EQ(shown(), 0u);
    platform::testing::Press(&strip, {260, 10});
    EXPECT_EQ(shown(), 159u);
    platform::testing::Release(&strip, {260, 10});
    EXPECT_EQ(shown(), 0u);
    platform::testing::Press(&strip, {260, 10}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(shown(), 156u);
    platform::testing::Release(&strip, {260, 10}, Qt::LeftButton, Qt::ControlModifier);
    platform::testing::Press(&strip, {600, 32});
    EXPECT_EQ(shown(), 160u);
    platform::testing::Release(&strip, {600, 32});
    EXPECT_EQ(shown(), 0u);
}

TEST_F(LyricStrip, ScrollingStaysBetweenTheStartAndTheEndOfTheSong) {
    long index = -1;
    strip.ScrollRight(480);
    EXPECT_EQ(strip.GetStartTick(), 480);
    EXPECT_EQ(strip.HitTest({20, 10}, index, false), CLyricEdit::HIT_BODY);
    EXPECT_EQ(index, 1);
    strip.ScrollRight(1000000);
    EXPECT_EQ(strip.GetStartTick(), song->GetTotalTS());
    strip.ScrollLeft(1000000);
    EXPECT_EQ(strip.GetStartTick(), 0);
}

// The scale is pixels per measure of the meter at the start tick: in 3/4 a measure is 360 ticks,
// so "la" at tick 480 stands at x 320, not at 240 as in 4/4.
TEST_F(LyricStrip, TheScaleFollowsTheMeterAtTheStartTick) {
    ASSERT_TRUE(song->SetMeter(0, 4, 3, 24, 8));
    ASSERT_TRUE(song->UpdateMeasure());
    ASSERT_EQ(song->TickPerMeasure(0), 360);
    strip.SetTracks(-2, 0, 0);
    long index = -1;
    EXPECT_EQ(strip.XOfTick(480), 320);
    EXPECT_EQ(strip.HitTest({340, 10}, index, false), CLyricEdit::HIT_BODY);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(strip.HitTest({260, 10}, index, false), CLyricEdit::HIT_NONE);
}

// While the song plays, the mouse, the keys and the timing leave the lyric alone.
TEST_F(LyricStrip, NothingIsEditedWhileTheSongPlays) {
    Note(0, 120);
    const State before = Snapshot();
    ASSERT_TRUE(song->Play(1));
    const std::function<void()> gestures[] = {
        [&] {
            Drag({260, 10}, {300, 10});
        },
        [&] {
            platform::testing::DoubleClick(&strip, {100, 10});
        },
        [&] {
            platform::testing::Press(&strip, {100, 40}, Qt::RightButton);
        },
        [&] {
            platform::testing::Press(&strip, {260, 10}, Qt::RightButton);
        },
        [&] {
            strip.setFocus();
            platform::testing::Press(&strip, {260, 10});
            QTest::keyClick(&strip, Qt::Key_Delete);
            platform::testing::Release(&strip, {260, 10});
        },
        [&] { strip.AutoTiming(); },
    };
    for (const auto& gesture : gestures) {
        AnswerDialog("x", ctl::lyricText::OneSyllable);
        gesture();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    song->Stop(1, 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(dialogs.Runs().empty());
    EXPECT_EQ(changes, 0);
}

} // namespace
