// The score pane's rows laid out without painting: the note area's edge is the staves' header,
// grand staves get their braces, a row without items lays out nothing, and the visible items
// run from before the start tick to past the right edge.

#include "NotationFixture.h"

#include "editors/score/ScoreRows.h"
#include "shell/MusicFont.h"

#include <gtest/gtest.h>

namespace {

class ScoreRows : public NotationTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(MusicFont::Install(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.ttf")));
    }

    static tagSTAFFROW Row(int kind, int y, int u) {
        tagSTAFFROW r;
        r.kind = kind;
        r.origin = r.origin2 = y;
        r.top = r.top2 = y + u;
        r.bottom = r.bottom2 = y + 2 * u;
        if (kind == STAFF_GRAND) {
            r.origin2 = y + 3 * u;
            r.top2 = r.top + 3 * u;
            r.bottom2 = r.bottom + 3 * u;
        }
        return r;
    }

    ScoreRowsLayout LayOut(std::vector<tagSTAFFROW>& rows, long startTick = 0, int width = 600) {
        ScoreRowsInput in;
        in.song = song;
        in.notation = &notation;
        in.spelling = &table;
        in.metrics = StaffMetrics::From(font);
        in.startTick = startTick;
        in.width = width;
        in.right = width - 16;
        in.noteAreaX = 40;
        return LayOutScoreRows(in, QFontMetricsF(QFont()), rows);
    }

    // The header width of a treble staff in a key and 4/4.
    int HeaderWidth(int key) {
        StaffLayout staff(song, table, StaffMetrics::From(font), QFontMetricsF(QFont()));
        return int(staff.PlaceHeader(0, 0, 10, 600, 15, key, 4, 4, true));
    }

    const MusicFont font{qreal(MusicFont::PixelSize(14, 96))};
    const SpellingTable table = NoteSpelling::BuildDrawingTable();
};

TEST_F(ScoreRows, RowsLayOutTheirStavesAndTheNoteAreaEdge) {
    ASSERT_TRUE(font.IsValid());
    std::vector<tagEVENT> notes;
    for (long i = 0; i < 32; ++i)
        notes.push_back(NoteOn(120 * i, 120, i % 2 ? 48 : 72));
    Build(notes, 3, 0, STAFF_GRAND, 120 * 32);
    struct Case {
        const char* what;
        int kind;
        int track;
        std::size_t staves;
        std::size_t frameLines; // braces of grand staves and the line joining the rows
    };
    const Case cases[] = {
        {"a grand staff", STAFF_GRAND, 0, 2, 5},
        {"a track without items", STAFF_TREBLE, 5, 0, 1},
    };
    const int u = int(StaffMetrics::From(font).u);
    for (const Case& c : cases) {
        std::vector<tagSTAFFROW> rows{Row(c.kind, u, u)};
        rows[0].track = c.track;
        const ScoreRowsLayout layout = LayOut(rows);
        EXPECT_EQ(layout.staves.size(), c.staves) << c.what;
        EXPECT_EQ(layout.frame.size(), c.frameLines) << c.what;
        EXPECT_EQ(layout.mapValid, c.staves > 0) << c.what;
        EXPECT_EQ(layout.noteAreaX, c.staves > 0 ? HeaderWidth(0) : 40) << c.what;
        for (const ScoreRowsLayout::Staff& staff : layout.staves) {
            EXPECT_FALSE(staff.header.empty()) << c.what;
            for (const ScoreMark& m : staff.items) {
                if (m.role == ScoreMark::Role::HEAD) {
                    EXPECT_GE(m.at.x(), layout.noteAreaX) << c.what;
                }
            }
        }
    }
}

TEST_F(ScoreRows, VisibleItemsFollowTheStartTickAndWidth) {
    ASSERT_TRUE(font.IsValid());
    std::vector<tagEVENT> notes;
    for (long i = 0; i < 64; ++i)
        notes.push_back(NoteOn(120 * i, 120, 72));
    const auto& items = Build(notes, 3, 0, STAFF_TREBLE, 120 * 64);
    const int u = int(StaffMetrics::From(font).u);
    std::vector<tagSTAFFROW> rows{Row(STAFF_TREBLE, u, u)};
    LayOut(rows, 960, 400);
    ASSERT_LE(rows[0].firstItem, rows[0].lastItem);
    EXPECT_LT(items[std::size_t(rows[0].firstItem)].start, 960) << "from the item before";
    EXPECT_GE(items[std::size_t(rows[0].lastItem)].start, 960);
    EXPECT_LT(rows[0].lastItem, int(items.size()) - 1) << "a narrow pane shows part of the song";
    EXPECT_EQ(rows[0].firstItem2, rows[0].firstItem) << "a single staff's second range";
    // A wider pane shows more of it.
    std::vector<tagSTAFFROW> wide{Row(STAFF_TREBLE, u, u)};
    LayOut(wide, 960, 1200);
    EXPECT_GT(wide[0].lastItem, rows[0].lastItem);
}

// The edge moves with the key in force at the start tick: four sharps take more room.
TEST_F(ScoreRows, TheNoteAreaEdgeFollowsTheKeyAtTheStart) {
    ASSERT_TRUE(font.IsValid());
    ASSERT_TRUE(song->InsertKey(960L, 4, 0, 0));
    ASSERT_TRUE(song->UpdateMeasure());
    std::vector<tagEVENT> notes;
    for (long i = 0; i < 32; ++i)
        notes.push_back(NoteOn(120 * i, 120, 72));
    Build(notes, 3, 0, STAFF_TREBLE, 120 * 32);
    const int u = int(StaffMetrics::From(font).u);
    std::vector<tagSTAFFROW> rows{Row(STAFF_TREBLE, u, u)};
    EXPECT_EQ(LayOut(rows, 0).noteAreaX, HeaderWidth(0));
    EXPECT_EQ(LayOut(rows, 960).noteAreaX, HeaderWidth(4));
    EXPECT_GT(HeaderWidth(4), HeaderWidth(0));
}

} // namespace
