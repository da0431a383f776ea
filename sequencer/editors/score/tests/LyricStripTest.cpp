// The lyric strip: what a press grabs, dragging syllables (alone, by an edge, with the rest of
// the track), and Delete during a press; every change is one undo step and tells the parent.

#include "editors/score/CLyricEdit.h"

#include "SongFixture.h"

#include <seqcore/CTrack.h>

#include <QTest>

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
        strip.SetMusic(song);
        strip.SetTracks(-2, 0, 0);
        strip.SetChangeCallback([this] { ++changes; });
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
    void Undo() {
        int touched[256] = {};
        ASSERT_GE(song->Undo(touched), 0);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QTest::mousePress(&strip, Qt::LeftButton, keys, from);
        QTest::mouseMove(&strip, to);
        QTest::mouseRelease(&strip, Qt::LeftButton, keys, to);
    }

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

} // namespace
