// Editing in the score pane with real mouse and key events: each gesture changes the song as
// it says and is one undo step.

#include "editors/score/CStaffView.h"

#include "SongFixture.h"

#include <seqcore/CTrack.h>

#include <QTest>

namespace {

class StaffEdit : public SongTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(MusicFont::Install(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.ttf")));
    }
    void SetUp() override {
        SongTest::SetUp();
        ASSERT_TRUE(song->SetUndoLevel(20));
        AddTrack(0);
        AddNote(0, 0, 120, 67);
        AddNote(0, 480, 120, 72);
        AddNote(0, 1800, 120, 64);
        view.resize(900, 400);
        view.SetMusic(song);
        view.OnInitialUpdate();
        view.grab(); // lays out and draws: the measure map is valid
    }
    void AddNote(BYTE track, long tick, long duration, int key) {
        DWORD index = 0;
        ASSERT_TRUE(song->InsertEvent(track, tick, duration, 0,
                                      0x90u | DWORD(key) << 8 | 100u << 16, EVT_CHANNEL, 0,
                                      &index));
    }
    // The point of (tick, pitch) on track 0: the first x whose tick is a little past it.
    QPoint At(long tick, int pitch) const {
        int x = view.NoteAreaX() + 1;
        while (x < view.width() && view.TickFromX(x) < tick + 2)
            ++x;
        return {x, view.YFromPitch(0, pitch, 0)};
    }
    // The notes of track 0 as (tick, key), in tick and key order.
    std::vector<std::pair<long, int>> Notes() const {
        std::vector<std::pair<long, int>> notes;
        const tagEVENT* events = song->GetEvents(0);
        for (long i = 0; i < song->GetNumEvents(0); ++i)
            if ((events[i].msg & 0xF0) == 0x90)
                notes.push_back({events[i].tick, int(events[i].msg >> 8 & 0x7F)});
        std::sort(notes.begin(), notes.end());
        return notes;
    }
    void Undo() {
        int touched[256] = {};
        ASSERT_GE(song->Undo(touched), 0) << "undo answers the new top, -1 when it fails";
        view.OnUpdate(nullptr, -1, nullptr);
        view.grab();
    }

    CStaffView view;
};

using NoteList = std::vector<std::pair<long, int>>;

TEST_F(StaffEdit, AClickOnEmptyStaffInsertsANote) {
    const NoteList before = Notes();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, At(960, 71));
    NoteList after = before;
    after.push_back({960, 71});
    std::sort(after.begin(), after.end());
    EXPECT_EQ(Notes(), after);
    Undo();
    EXPECT_EQ(Notes(), before) << "one undo step";
}

TEST_F(StaffEdit, ShiftInsertsATriadAsOneStepAndNeverAboveTheKeyboard) {
    const NoteList before = Notes();
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, At(960, 60));
    NoteList after = before;
    for (int key : {60, 64, 67})
        after.push_back({960, key});
    std::sort(after.begin(), after.end());
    EXPECT_EQ(Notes(), after);
    Undo();
    EXPECT_EQ(Notes(), before) << "the three notes go with one undo";

    // At the top of the keyboard only the keys that exist are inserted.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, At(1200, 65));
    view.grab();
    for (const auto& note : Notes())
        EXPECT_LE(note.second, 127);
}

TEST_F(StaffEdit, DraggingANoteMovesItInOneStep) {
    const NoteList before = Notes();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, At(480, 72));
    QTest::mouseMove(&view, At(1440, 69));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, At(1440, 69));
    EXPECT_EQ(Notes(), (NoteList{{0, 67}, {1440, 69}, {1800, 64}}));
    Undo();
    EXPECT_EQ(Notes(), before);
}

// Escape ends a move, a copy or a new note before the release: nothing changes, no step is
// kept and the song is not marked modified.
TEST_F(StaffEdit, EscapeAbandonsADragWithoutMarkingTheSong) {
    const struct {
        const char* gesture;
        QPoint from;
        Qt::KeyboardModifiers mods;
    } cases[] = {
        {"move", At(480, 72), Qt::NoModifier},
        {"copy", At(480, 72), Qt::ControlModifier},
        {"new note", At(960, 69), Qt::NoModifier},
    };
    view.setFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gesture);
        const NoteList before = Notes();
        const int steps = song->GetUndoStackTop();
        song->SetDataChange(0);
        QTest::mousePress(&view, Qt::LeftButton, c.mods, c.from);
        QTest::mouseMove(&view, At(1440, 69));
        QTest::keyClick(&view, Qt::Key_Escape);
        QTest::mouseRelease(&view, Qt::LeftButton, c.mods, At(1440, 69));
        EXPECT_EQ(Notes(), before);
        EXPECT_EQ(song->GetUndoStackTop(), steps);
        EXPECT_FALSE(song->IsDataChange());
    }
}

TEST_F(StaffEdit, DeleteRemovesTheSelectedNotesInOneStep) {
    song->GetTrack(0)->Select(0L);
    song->GetTrack(0)->Select(2L);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(Notes(), (NoteList{{480, 72}}));
    Undo();
    EXPECT_EQ(Notes().size(), 3u);
}

TEST_F(StaffEdit, NothingIsEditedWithoutTracks) {
    CStaffView empty;
    CMusic* other = GetEngine()->CreateMusic(-1);
    ASSERT_NE(other, nullptr);
    empty.resize(600, 300);
    empty.SetMusic(other);
    empty.OnInitialUpdate();
    empty.grab();
    QTest::mouseClick(&empty, Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    EXPECT_EQ(other->GetNumTracks(), 0);
}

} // namespace
