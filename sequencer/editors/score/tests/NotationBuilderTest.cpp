// The notation builder: quantising, splitting at beats and bar lines, triplets, fill-in, rests,
// grand staves, and invariants over random tracks.

#include "NotationFixture.h"

#include "editors/score/NoteSpelling.h"

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>

namespace {

// start, length, class, tie-to-next, continuation tick, tied from the bar, triplet unit
std::string Describe(const std::vector<tagNOTATIONITEM>& items) {
    std::ostringstream out;
    // The casts make the fields print as numbers even if they are char-sized, which a stream would
    // write as characters. Pitch and event index are left out, so two notes of a chord can read
    // the same.
    for (const tagNOTATIONITEM& i : items)
        out << "[" << i.start << " " << i.length << " c" << int(i.noteClass) << " t" << i.tieToNext
            << " " << i.continuationTick << " b" << int(i.tiedFromBar) << " u" << i.tripletUnit
            << "]";
    return out.str();
}

// One track and the text Describe must give for its notes. `grid` 0 to 3 stands for steps of 120,
// 60, 30 and 15 ticks; a beat is 120 ticks and a bar 480.
struct NoteCase {
    const char* what;
    std::vector<NotationTest::Note> notes;
    int grid;
    int fillIn;
    const char* expected;
};

using NotationBuilder = NotationTest;

TEST_F(NotationBuilder, NotesBecomeWritablePieces) {
    // On the quarter grid the triplet starts 0, 40 and 80 go to 0, 0 and 120, since 40 is under
    // half a step and 80 over it, and each length of 40 is raised to one step of 120. With a step
    // of 15 the halfway mark is taken as 8, so a start at 8 still goes down to 0.
    const NoteCase cases[] = {
        {"135 ticks on a beat: a quarter tied to a thirty-second",
         {{0, 135, 60}},
         3,
         0,
         "[0 120 c6 t1 120 b0 u0][120 15 c1 t0 0 b0 u0]"},
        {"a quarter on the second eighth is cut at the beat",
         {{60, 120, 60}},
         3,
         0,
         "[60 60 c4 t1 120 b0 u0][120 60 c4 t0 0 b0 u0]"},
        {"a half across the bar line is tied over it",
         {{360, 240, 60}},
         3,
         0,
         "[360 120 c6 t1 480 b0 u0][480 120 c6 t0 0 b1 u0]"},
        {"eighth triplets keep their ticks on the sixteenth grid",
         {{0, 40, 60}, {40, 40, 62}, {80, 40, 64}},
         2,
         0,
         "[0 40 c3 t0 0 b0 u40][40 40 c3 t0 0 b0 u40][80 40 c3 t0 0 b0 u40]"},
        {"eighth triplets are quantised on the quarter grid",
         {{0, 40, 60}, {40, 40, 62}, {80, 40, 64}},
         0,
         0,
         "[0 120 c6 t0 0 b0 u0][0 120 c6 t0 0 b0 u0][120 120 c6 t0 0 b0 u0]"},
        {"a triplet member crossing the bar by 2 ticks stays one item",
         {{360, 40, 60}, {400, 40, 62}, {440, 42, 64}},
         2,
         0,
         "[360 40 c3 t0 0 b0 u40][400 40 c3 t0 0 b0 u40][440 42 c3 t0 0 b0 u40]"},
        {"an exact half grid step goes up on the eighth grid",
         {{30, 60, 60}},
         1,
         0,
         "[60 60 c4 t0 0 b0 u0]"},
        {"an exact half grid step goes down on the thirty-second grid",
         {{8, 60, 60}},
         3,
         0,
         "[0 60 c4 t0 0 b0 u0]"},
        {"a note shorter than the grid gets one grid step",
         {{0, 3, 60}},
         1,
         0,
         "[0 60 c4 t0 0 b0 u0]"},
        {"fill-in lengthens an eighth to one tick before the next beat's note",
         {{0, 60, 60}, {120, 120, 62}},
         3,
         1,
         "[0 119 c6 t0 0 b0 u0][120 119 c6 t0 0 b0 u0]"},
        {"fill-in ends a note that just passed a beat one tick before it",
         {{0, 124, 60}},
         2,
         1,
         "[0 119 c6 t0 0 b0 u0]"},
    };
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The song runs to tick 1920, so the builder also adds rests after the notes; NotesOnly
        // drops them and the expected texts need only the notes.
        EXPECT_EQ(Describe(NotesOnly(Build(Events(c.notes), c.grid, c.fillIn))), c.expected);
    }
}

TEST_F(NotationBuilder, PieceSplitterKeepsSmallRemaindersWithThePiece) {
    // NextPiece is called here without BuildTrack, which otherwise receives the grid, so the grid
    // has to be set first.
    notation.SetGrid(3);
    struct Case {
        long length, start, beat;
        long piece;
        bool more;
        long remainder;
    };
    // Piece and remainder add up to the length in every row. In the last one the note starts at
    // 90, 30 ticks before the beat at 120, so its 60 ticks become 30 and 30.
    const Case cases[] = {
        {124, 0, 120, 124, false, 0}, // 4 ticks over a quarter stay with it
        {135, 0, 120, 120, true, 15}, // 15 do not
        {480, 0, 120, 480, false, 0}, // a whole
        {360, 0, 120, 360, false, 0}, // a dotted half
        {75, 0, 120, 60, true, 15},   // an eighth off the beat's first half
        {100, 0, 120, 90, true, 10},  // a dotted eighth
        {60, 90, 120, 30, true, 30},  // cut at the next beat
    };
    for (const Case& c : cases) {
        bool more = false;
        const long piece = notation.NextPiece(c.length, c.start, c.beat, 0, more);
        // Remainder() reads what the last NextPiece call left behind, so it is asked before the
        // next row runs.
        EXPECT_EQ((std::vector<long>{piece, long(more), notation.Remainder()}),
                  (std::vector<long>{c.piece, long(c.more), c.remainder}))
            << c.length << " at " << c.start;
    }
}

TEST_F(NotationBuilder, RestsFillTheGapsAndEveryEmptyMeasure) {
    // No notes: one whole-bar rest per measure up to the end of the song's last measure.
    const auto& empty = Build({}, 3, 0, STAFF_TREBLE, 1000);
    // Tick 1000 lies in the third bar, 960 to 1440, so the rests run on to 1440. Their link fields
    // are filled as for tied notes: each points to the next bar's tick and the last is marked as
    // tied from the bar.
    EXPECT_EQ(Describe(empty), "[0 480 c10 t1 480 b0 u0][480 480 c10 t1 960 b0 u0]"
                               "[960 480 c10 t0 0 b1 u0]");
    // `empty` refers to the builder's own list, so it is checked before the next Build fills the
    // track again.
    for (const tagNOTATIONITEM& rest : empty)
        EXPECT_TRUE(rest.IsRest());

    // A quarter on beat 3 after an empty first half of the bar: a half rest before it, and
    // a quarter rest after it to the end of the only measure.
    const auto& items = Build(Events({{240, 120, 67}}), 3, 0, STAFF_TREBLE, 300);
    // The song end of 300 is rounded up to the bar's end at 480: a rest of 240, the quarter from
    // 240 to 360, then a rest of 120.
    ASSERT_EQ(items.size(), 3u) << Describe(items);
    EXPECT_TRUE(items[0].IsRest());
    EXPECT_EQ(items[0].start, 0);
    EXPECT_EQ(items[0].length, 240);
    EXPECT_EQ(items[0].noteClass, 8);
    EXPECT_EQ(items[1].pitch, 67);
    EXPECT_TRUE(items[2].IsRest());
    EXPECT_EQ(items[2].start, 360);
    EXPECT_EQ(items[2].length, 120);
}

TEST_F(NotationBuilder, GrandStaffSplitsAtTheKey) {
    // The fixture passes 60 as the split key. The notes 60 and 59 lie on either side of it, and
    // the split key itself belongs to the upper staff.
    const auto events = Events({{0, 120, 60}, {0, 120, 59}, {120, 120, 72}});
    Build(events, 3, 0, STAFF_GRAND);
    EXPECT_EQ(notation.Lists(0).staffCount, 2);
    std::vector<int> upper, lower;
    for (const auto& i : NotesOnly(notation.Items(0, 0)))
        upper.push_back(i.pitch);
    for (const auto& i : NotesOnly(notation.Items(0, 1)))
        lower.push_back(i.pitch);
    EXPECT_EQ(upper, (std::vector<int>{60, 72}));
    EXPECT_EQ(lower, (std::vector<int>{59}));
    // The lower staff rests from beat 2 to the end of the song's last measure.
    const auto& lowerItems = notation.Items(0, 1);
    ASSERT_FALSE(lowerItems.empty());
    EXPECT_TRUE(lowerItems.back().IsRest());
    // A song end exactly on a bar line counts the measure that begins there as the last one, so
    // 1920 gives 2400.
    EXPECT_EQ(lowerItems.back().start + lowerItems.back().length, 1920 + 480);
}

TEST_F(NotationBuilder, LookupsFindNotesAndTheirEvents) {
    const auto events = Events({{0, 120, 60}, {0, 120, 64}, {240, 120, 67}, {480, 60, 62}});
    const auto& items = Build(events, 3);
    long first = 0, last = 0;
    // The answers are event indices: of the starts 0, 0, 240 and 480, the range 100 to 500 takes
    // in events 2 and 3.
    notation.FindEventRange(0, 100, 500, first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    notation.FindEventRange(0, 121, 239, first, last);
    EXPECT_EQ(first, -1) << "no note starts there";

    int itemIndex = -1;
    // The item list also holds rests, so item and event indices differ. HitTest returns the event
    // and hands back the item through `itemIndex`.
    const int lastItem = int(items.size()) - 1;
    // A click on the exact pitch, one within two steps, and one too far away.
    EXPECT_EQ(notation.HitTest(0, 64, 10, itemIndex, 0, 0, lastItem, 20), 1);
    EXPECT_EQ(items[std::size_t(itemIndex)].pitch, 64);
    // The click is one semitone and 10 ticks from event 2 (key 67 at 240), within the tolerance of
    // 20 ticks. At tick 300 the distance is 60, and even the exact pitch misses.
    EXPECT_EQ(notation.HitTest(0, 66, 250, itemIndex, 0, 0, lastItem, 20), 2) << "G guessed as F#";
    EXPECT_EQ(notation.HitTest(0, 71, 250, itemIndex, 0, 0, lastItem, 20), -1);
    EXPECT_EQ(notation.HitTest(0, 67, 300, itemIndex, 0, 0, lastItem, 20), -1)
        << "the note starts more than the tolerance before the click";

    int staff = -1;
    // Goes the other way, from event index 2 to its item and staff; event 9 does not exist and
    // gives -1.
    const int found = notation.FindItem(0, 2, 0, lastItem, staff);
    ASSERT_GE(found, 0);
    EXPECT_EQ(items[std::size_t(found)].pitch, 67);
    EXPECT_EQ(staff, 0);
    EXPECT_EQ(notation.FindItem(0, 9, 0, lastItem, staff), -1);
}

// Random tracks on every grid, with and without fill-in, on every staff kind: the lists are
// sorted, each note's pieces join without gaps, each piece's class fits its length, the pieces
// of a plain note sum to its quantised length, and the counting sweep counted what was filled.
TEST_F(NotationBuilder, RandomTracksKeepTheInvariants) {
    ASSERT_TRUE(song->InsertMeter(1920L, 4, 3, 24, 8, 0));
    ASSERT_TRUE(song->UpdateMeasure());
    // The fixed seed makes every run build the same tracks. The values are drawn with % because
    // the standard distributions may differ between libraries.
    std::mt19937 random(2026);
    for (int round = 0; round < 300; ++round) {
        const int grid = int(random() % 4);
        const int fillIn = int(random() % 2);
        const int kind = int(random() % 3);
        std::vector<tagEVENT> events;
        long tick = 0;
        const int count = int(random() % 40);
        for (int i = 0; i < count; ++i) {
            // A step of 0 puts notes on the same tick, and the tick never goes back, so the events
            // are in order as they are made.
            tick += long(random() % 200);
            // Every fifth note lasts 40 ticks, a third of a beat, to bring in triplets. The others
            // last 1 to 700, so no duration is zero.
            const long duration = (i % 5 == 0) ? 40 : long(random() % 700) + 1;
            events.push_back(NoteOn(tick, duration, int(40 + random() % 50)));
        }
        const long songEnd = tick + 500;
        notation.BuildTrack(events.data(), long(events.size()), 120, 480, songEnd, grid, fillIn,
                            kind, 0, 60);
        const long G = grid == 0 ? 120 : grid == 1 ? 60 : grid == 2 ? 30 : 15;
        // Half the step, where rounding turns: 60, 30, 15, and 8 for the step of 15, where plain
        // division would give 7.
        const long g = grid == 3 ? 8 : G / 2;
        for (int staff = 0; staff < (kind == STAFF_GRAND ? 2 : 1); ++staff) {
            const auto& items = notation.Items(0, staff);
            SCOPED_TRACE("round " + std::to_string(round) + " staff " + std::to_string(staff));
            // Equal starts pass, as the comparison is strict; chords need that.
            ASSERT_TRUE(
                std::is_sorted(items.begin(), items.end(),
                               [](const auto& a, const auto& b) { return a.start < b.start; }));
            // LastCount() belongs to the staff built last, which is the lower one of a grand
            // staff.
            if (staff == (kind == STAFF_GRAND ? 1 : 0)) {
                EXPECT_EQ(notation.LastCount(), long(items.size()));
            }
            std::map<int, std::vector<tagNOTATIONITEM>> pieces;
            for (const tagNOTATIONITEM& item : items) {
                ASSERT_GT(item.length, 0) << Describe({item});
                EXPECT_EQ(item.noteClass, notation.ClassOf(item.length));
                if (!item.IsRest()) {
                    pieces[item.eventIndex].push_back(item);
                }
            }
            for (auto& [index, parts] : pieces) {
                std::stable_sort(parts.begin(), parts.end(),
                                 [](const auto& a, const auto& b) { return a.start < b.start; });
                long sum = 0;
                for (std::size_t k = 0; k < parts.size(); ++k) {
                    sum += parts[k].length;
                    const bool last = k + 1 == parts.size();
                    // Only a note's last piece may lack a tie, and each earlier one must name the
                    // start of the piece after it.
                    EXPECT_EQ(parts[k].tieToNext, last ? 0 : 1) << Describe(parts);
                    if (!last) {
                        EXPECT_EQ(parts[k].continuationTick, parts[k + 1].start) << Describe(parts);
                    }
                }
                const tagEVENT& e = events[std::size_t(index)];
                // Triplet members keep their own ticks and fill-in changes lengths, so the sum
                // rule below holds for neither.
                if (parts[0].tripletUnit != 0 || fillIn)
                    continue;
                const long r = e.duration % G;
                // A duration of 135 on the 30-tick grid leaves r = 15, which is not under g = 15,
                // so q = 150. On the 15-tick grid a duration of 8 is rounded down to 0, and the
                // max raises it to one step of 15.
                const long q = (grid == 3 ? r <= g : r < g) ? e.duration - r : e.duration + G - r;
                EXPECT_EQ(sum, std::max(G, q)) << Describe(parts);
            }
        }
    }
}

} // namespace
