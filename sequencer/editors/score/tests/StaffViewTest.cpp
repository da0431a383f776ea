// The score pane: staff kinds chosen from the notes, rows and scrolling, the time axis of the
// drawn rows, and what the painted pane shows.

#include "editors/score/CLyricEdit.h"
#include "editors/score/CStaffView.h"

#include "ShellTestSupport.h"
#include "SongFixture.h"

#include "platform/CommandRouter.h"
#include "platform/testing/ScriptedDialogs.h"

#include <seqcore/CTrack.h>

#include <QImage>

namespace {

class StaffView : public SongTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(MusicFont::Install(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.ttf")));
    }

    void AddNote(BYTE track, long tick, long duration, int key) {
        DWORD index = 0;
        ASSERT_TRUE(song->InsertEvent(track, tick, duration, 0,
                                      0x90u | DWORD(key) << 8 | 100u << 16, EVT_CHANNEL, 0,
                                      &index));
    }
    // Track t with `above` notes at or above middle C and `below` under it.
    void AddTrackWithNotes(BYTE t, int above, int below) {
        AddTrack(t);
        for (int i = 0; i < above; ++i)
            AddNote(t, 120L * i, 120, 67);
        for (int i = 0; i < below; ++i)
            AddNote(t, 120L * i, 120, 48);
    }
    void Open(CStaffView& view, int width = 800, int height = 500) {
        view.resize(width, height);
        view.SetMusic(song);
        view.OnInitialUpdate();
    }
};

TEST_F(StaffView, StaffKindsFollowTheNotesBelowAndAboveMiddleC) {
    AddTrackWithNotes(0, 20, 1); // 0.05: treble
    AddTrackWithNotes(1, 20, 2); // 0.1: grand staff
    AddTrackWithNotes(2, 0, 5);  // bass
    AddTrackWithNotes(3, 3, 3);  // even: grand staff
    AddTrack(4);                 // events but no notes: grand staff
    DWORD index = 0;
    ASSERT_TRUE(
        song->InsertEvent(BYTE(4), 0L, 0L, 0, 0x07B0u | 100u << 16, EVT_CHANNEL, 0, &index));
    AddTrack(5); // no events: stays treble
    CStaffView view;
    Open(view);
    const int expected[] = {STAFF_TREBLE, STAFF_GRAND, STAFF_BASS,
                            STAFF_GRAND,  STAFF_GRAND, STAFF_TREBLE};
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(view.TrackSettings(t).kind, expected[t]) << "track " << t;
    EXPECT_EQ(view.TrackSettings(6).shown, 0) << "no track 6";
    EXPECT_EQ(view.Notation().Lists(1).staffCount, 2);
}

TEST_F(StaffView, ScrollPositionAndCurrentTrackFollowEachOther) {
    AddTrackWithNotes(0, 4, 0);
    AddTrackWithNotes(1, 4, 0);
    AddTrackWithNotes(3, 4, 0);
    CStaffView view;
    Open(view);
    view.SyncTrackAndRow(0, 3);
    EXPECT_EQ(view.m_scrollRow, 3) << "track 3 is the third shown track";
    struct Case {
        int position, row, track;
    };
    for (const Case c : {Case{2, 2, 1}, Case{3, 3, 3}, Case{0, 1, 0}, Case{9, 3, 3}}) {
        view.SyncTrackAndRow(1, c.position);
        EXPECT_EQ(view.m_scrollRow, c.row) << c.position;
        EXPECT_EQ(view.m_currentTrack, c.track) << c.position;
        ASSERT_FALSE(view.Rows().empty());
        EXPECT_EQ(view.Rows().front().track, c.track) << "the current track is the top row";
    }
    // A track that is not shown gives the next shown one, else the one before.
    tagSTAFFTRACK hidden = view.TrackSettings(1);
    hidden.shown = 0;
    view.SetTrackSettings(1, hidden);
    EXPECT_EQ(view.FindStaffTrack(1), 3);
    EXPECT_EQ(view.FindStaffTrack(200), 3);
}

// The pane lays its staves out when its rows or its start change: the note area's edge and the
// time axis are there before anything is painted, and painting leaves them as they are.
TEST_F(StaffView, TheNoteAreaEdgeFollowsTheLayoutNotThePainting) {
    AddTrackWithNotes(0, 16, 0);
    ASSERT_TRUE(song->InsertKey(960L, 4, 0, 0));
    ASSERT_TRUE(song->UpdateMeasure());
    CStaffView view;
    Open(view);
    const int plain = view.NoteAreaX();
    EXPECT_FALSE(view.MeasureMap().empty());
    view.SetStartTick(960);
    const int sharps = view.NoteAreaX();
    EXPECT_GT(sharps, plain) << "four sharps widen the header";
    EXPECT_EQ(view.MeasureMap().front().firstTick, 960);
    view.grab();
    EXPECT_EQ(view.NoteAreaX(), sharps);
}

TEST_F(StaffView, PaintedRowsShowStavesAndMapTicksToX) {
    AddTrackWithNotes(0, 8, 0);
    AddTrackWithNotes(1, 0, 8);
    CStaffView view;
    Open(view);
    const QImage image = view.grab().toImage();
    ASSERT_EQ(view.Rows().size(), 2u);
    const tagSTAFFROW& first = view.Rows()[0];
    EXPECT_EQ(first.kind, STAFF_TREBLE);
    EXPECT_EQ(view.Rows()[1].kind, STAFF_BASS);
    EXPECT_GT(view.NoteAreaX(), 15) << "clef and meter lie left of the notes";
    // The five staff lines are drawn across the row, in black.
    const int x = view.width() - 40;
    int dark = 0;
    for (int y = first.top - 1; y <= first.bottom + 1; ++y)
        dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GE(dark, 5);
    // x and tick of the measure map agree both ways inside the visible measures, up to the
    // start padding that taking a tick from x removes.
    for (long tick : {0L, 240L, 480L, 600L, 960L}) {
        const int at = view.XFromTick(tick);
        ASSERT_LT(at, view.width()) << tick;
        EXPECT_NEAR(double(view.TickFromX(at)), double(tick), double(view.Padding())) << tick;
    }
    EXPECT_LT(view.XFromTick(480), view.XFromTick(960));
    // Pitches and y: a G4 lies above a C4 and maps back to itself.
    const int g4 = view.YFromPitch(0, 67, 0);
    EXPECT_LT(g4, view.YFromPitch(0, 60, 0));
    EXPECT_EQ(view.PitchFromY(0, g4, 0), 67);
}

TEST_F(StaffView, ZoomAndStartTickMoveTheTimeAxis) {
    AddTrackWithNotes(0, 16, 0);
    CStaffView view;
    Open(view);
    view.grab();
    const int at240 = view.XFromTick(960);
    view.SetZoom(480);
    view.grab();
    EXPECT_GT(view.XFromTick(960) - view.NoteAreaX(), (at240 - view.NoteAreaX()) * 3 / 2);
    view.SetStartTick(480);
    view.grab();
    EXPECT_EQ(view.GetStartTick(), 480);
    EXPECT_EQ(view.XFromTick(100), view.NoteAreaX()) << "before the start tick";
    EXPECT_EQ(view.SnapTick(130, 0), 120);
    EXPECT_EQ(view.SnapTick(180, 0), 240) << "half a quarter goes up";
    EXPECT_EQ(view.SnapTick(127, 3), 120) << "c/16 stays down on the thirty-second grid";
    EXPECT_EQ(view.SnapTick(128, 3), 135);
}

} // namespace

namespace {

TEST_F(StaffView, TheLyricStripFollowsTheCurrentTrack) {
    AddTrackWithNotes(0, 8, 0);
    AddTrackWithNotes(1, 0, 8);
    CTrack* lyrics = AddTrack(7);
    ASSERT_TRUE(song->SetLyricTrack(7));
    for (int i = 0; i < 8; ++i) {
        DWORD index = 0;
        std::string text = i % 2 ? "la" : "Lo";
        ASSERT_TRUE(lyrics->InsertLyric(120L * i, 100, text.data(), &index, 1));
    }
    // A new line after the fourth syllable: its line break and prepare-line dots, stacked.
    ASSERT_TRUE(lyrics->InsertEvent(460L, 0, 0, 0, EVT_LINE_BREAK, 0, nullptr, 1));
    ASSERT_TRUE(lyrics->InsertEvent(462L, 0, 0, 0, EVT_PREPARE_LINE, 0, nullptr, 1));
    CStaffView view;
    Open(view, 900, 400);
    ASSERT_NE(view.LyricStrip(), nullptr);
    const QImage image = view.grab().toImage();
    ASSERT_EQ(view.Rows().size(), 3u) << "two staves and the strip";
    EXPECT_EQ(view.Rows()[0].track, 0);
    EXPECT_EQ(view.Rows()[1].lyricRow, 1) << "the strip follows the current track";
    EXPECT_EQ(view.Rows()[1].track, 7);
    EXPECT_EQ(view.Rows()[2].track, 1);
    EXPECT_EQ(view.TrackSettings(7).lyric, 1);
    const QRect place = view.LyricStrip()->geometry();
    EXPECT_EQ(place.left(), view.NoteAreaX());
    EXPECT_EQ(place.top(), view.Rows()[1].origin);
    EXPECT_EQ(place.height(), CLyricEdit::kHeight);
    // The strip's background shows in its row, right of the note area's edge.
    EXPECT_EQ(QColor(image.pixel(place.right() - 5, place.bottom() - 2)), CLyricEdit::kBackground);

    // Scrolled down to track 2 the strip follows it; set to follow track 1, which is now above
    // the rows, it has no row and moves out of sight.
    view.SyncTrackAndRow(1, 2);
    view.grab();
    ASSERT_EQ(view.Rows().size(), 2u);
    EXPECT_EQ(view.LyricStrip()->geometry().top(), view.Rows()[1].origin);
    view.SetStripTrack(0);
    view.LayoutRows();
    view.grab();
    EXPECT_LT(view.LyricStrip()->geometry().left(), 0);
}

// The lyric synchronisation of the song window puts the strip's syllables on the notes of the
// track it follows, as one undo step.
TEST_F(StaffView, LyricSynchronisationTimesTheStripsSyllables) {
    ASSERT_TRUE(song->SetUndoLevel(10));
    AddTrackWithNotes(0, 4, 0);
    CTrack* lyrics = AddTrack(7);
    ASSERT_TRUE(song->SetLyricTrack(7));
    for (long i = 0; i < 3; ++i) {
        DWORD index = 0;
        std::string text = "la";
        ASSERT_TRUE(lyrics->InsertLyric(50 + 200 * i, 30, text.data(), &index, 1));
    }
    auto syllables = [lyrics] {
        std::vector<std::pair<long, long>> out;
        for (long i = 0; i < lyrics->GetNumEvents(); ++i)
            out.push_back(
                {lyrics->GetEvent(DWORD(i), 1)->tick, lyrics->GetEvent(DWORD(i), 1)->duration});
        return out;
    };
    const auto before = syllables();
    CStaffView view;
    Open(view);
    ASSERT_NE(view.LyricStrip(), nullptr);
    EXPECT_TRUE(view.OnCmdMsg(32788, nullptr));
    EXPECT_EQ(syllables(), (std::vector<std::pair<long, long>>{{0, 120}, {120, 120}, {240, 120}}));
    int touched[256] = {};
    ASSERT_GE(song->Undo(touched), 0);
    EXPECT_EQ(syllables(), before);
}

TEST_F(StaffView, HelpOpensTheScoresPage) {
    platform::testing::RecordingHelp help;
    CStaffView view;
    Open(view);
    platform::CommandUI ui;
    EXPECT_FALSE(view.OnCmdMsg(32903, &ui));
    EXPECT_TRUE(ui.handled && ui.enabled);
    EXPECT_TRUE(view.OnCmdMsg(32903, nullptr));
    ASSERT_EQ(help.Asked().size(), 1u);
    EXPECT_EQ(help.Asked()[0].context, 3004u);
    EXPECT_EQ(shelltest::OpenedPage(help.Asked()[0]), shelltest::ManualPage(3004));
}

} // namespace
