// The staff layout's rules, painted on a recording canvas: stem directions, chord heads,
// accidentals within a measure, ledger lines, key changes and ties; and the marks the layout
// answers, by what they stand for.

#include "NotationFixture.h"
#include "RecordingCanvas.h"

#include "editors/score/StaffLayout.h"

#include <algorithm>
#include <map>

namespace {

class StaffDrawing : public NotationTest {
protected:
    // A 24-pixel staff unit; the widths are round numbers so that places can be computed.
    static StaffMetrics Metrics() {
        StaffMetrics m;
        m.ascent = 30;
        m.u = 24;
        m.qAdvance = 10;
        m.qBlack = 8;
        m.sharpBlack = 6;
        m.flatBlack = 5;
        m.naturalBlack = 4;
        m.ledgerBlack = 14;
        m.trebleWidth = 20;
        m.sharpWidth = 7;
        m.flatWidth = 6;
        m.naturalWidth = 5;
        m.digitWidth = 9;
        return m;
    }

    // Builds track 0 from notes and lays it out on a staff at y 100, from the first item at or
    // after originTick (a printed system starting there when printing).
    ScoreMarks Lay(const std::vector<Note>& notes, int clef = 0, int rowKey = 0,
                   long originTick = 0, bool printing = false, long lastMeasure = -1) {
        events = Events(notes);
        const auto& items = Build(events, 3, 0, clef == 1 ? STAFF_BASS : STAFF_TREBLE, 1900);
        StaffLayout staff(song, table, Metrics(), QFontMetricsF(QFont()));
        StaffPlacement p;
        p.Y = 100;
        p.clef = clef;
        p.noteAreaX = 80;
        p.originTick = originTick;
        p.scale = 240;
        p.padding = 20;
        p.rightEdge = 2000;
        p.rowKey = rowKey;
        p.printing = printing;
        p.lastMeasure = lastMeasure;
        const int first = int(std::find_if(items.begin(), items.end(),
                                           [&](const auto& i) { return i.start >= originTick; }) -
                              items.begin());
        staff.PlaceItems(items, first, int(items.size()) - 1, p);
        map = staff.Map();
        for (long tick : {240L, 720L})
            tickX[tick] = staff.TickX(tick);
        return staff.TakeMarks();
    }

    // The notes laid out as Lay does and painted.
    RecordingCanvas Draw(const std::vector<Note>& notes, int clef = 0, int rowKey = 0,
                         long originTick = 0, bool printing = false, long lastMeasure = -1) {
        const ScoreMarks marks = Lay(notes, clef, rowKey, originTick, printing, lastMeasure);
        RecordingCanvas canvas;
        PaintMarks(marks, canvas, events.data(), long(events.size()));
        return canvas;
    }

    static std::vector<ScoreMark> Only(const ScoreMarks& marks, ScoreMark::Role role) {
        std::vector<ScoreMark> only;
        for (const ScoreMark& m : marks)
            if (m.role == role)
                only.push_back(m);
        return only;
    }

    std::vector<tagEVENT> events;
    std::vector<MeasureMapEntry> map;
    std::map<long, qreal> tickX; // TickX of the third beats of measures 1 and 2
    const SpellingTable table = NoteSpelling::BuildDrawingTable();
};

TEST_F(StaffDrawing, StemDirectionsFollowTheMiddleLine) {
    struct Case {
        std::vector<int> pitches;
        int clef;
        bool up;
    };
    const Case cases[] = {
        {{71}, 0, false},        {{69}, 0, true},      {{72, 76, 79}, 0, false},
        {{60, 64, 67}, 0, true}, {{50}, 1, false},     {{48}, 1, true},
        {{65, 77}, 0, false},    {{59, 83}, 0, false}, // equally far: down
    };
    for (const Case& c : cases)
        EXPECT_EQ(StaffLayout::StemDirection(c.pitches, c.clef), c.up)
            << c.pitches.front() << " on clef " << c.clef;
}

TEST_F(StaffDrawing, ChordHeadsAndStems) {
    // A C4-E4-G4 quarter chord: stems up, the full quarter glyph only on the highest note.
    const RecordingCanvas chord = Draw({{0, 120, 60}, {0, 120, 64}, {0, 120, 67}});
    const auto heads = chord.Codes({0x71, 0x51});
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_EQ(std::count(heads.begin(), heads.end(), 0x71), 3) << "plain heads and the glyph";
    EXPECT_GT(chord.Count(0x5C), 0) << "a stem joins the chord";
    EXPECT_EQ(chord.Count(0x7C), 0);

    // Two eighths on one beat are beamed: plain heads, stems and one row of beam pieces.
    const RecordingCanvas beamed = Draw({{0, 60, 72}, {60, 60, 74}});
    EXPECT_EQ(beamed.Count(0x51), 2) << "stems down above the middle line, plain heads";
    EXPECT_GT(beamed.Count(0x1B), 0);
    EXPECT_EQ(beamed.Count(0x45), 0) << "no flagged eighth glyph";

    // A single eighth keeps its flag glyph and takes no stem pieces.
    const RecordingCanvas single = Draw({{0, 60, 67}});
    EXPECT_EQ(single.Count(0x65), 1);
    EXPECT_EQ(single.Count(0x5C) + single.Count(0x7C), 0);
}

TEST_F(StaffDrawing, AccidentalsLastToTheBarLine) {
    ASSERT_TRUE(song->InsertKey(0L, 1, 0, 0)); // G major
    ASSERT_TRUE(song->UpdateMeasure());
    // F natural, F sharp in the same measure, F sharp again after the bar line.
    const RecordingCanvas canvas =
        Draw({{0, 120, 65}, {120, 120, 66}, {480, 120, 66}, {600, 120, 61}}, 0, 1);
    EXPECT_EQ(canvas.Codes({0x23, 0x62, 0x6E}), (std::vector<int>{0x6E, 0x23, 0x23}))
        << "natural, the key's sharp restored, nothing on the next bar's F#, C# sharp";
}

TEST_F(StaffDrawing, LedgerLinesAndPositions) {
    const StaffLayout renderer(song, table, Metrics(), QFontMetricsF(QFont()));
    EXPECT_EQ(renderer.PositionOf(64, 0, 0), 2) << "E4 on the treble's bottom line";
    EXPECT_EQ(renderer.PositionOf(43, 0, 1), 2) << "G2 on the bass's bottom line";
    EXPECT_EQ(renderer.PositionOf(60, 0, 1), 12) << "middle C above the bass staff";

    auto ledgerLines = [](const RecordingCanvas& c) {
        return std::count_if(c.lines.begin(), c.lines.end(),
                             [](const auto& l) { return l.y1 == l.y2 && l.x2 - l.x1 == 14; });
    };
    // Middle C: one ledger line below the treble staff, one above the bass staff.
    const RecordingCanvas treble = Draw({{0, 120, 60}});
    EXPECT_EQ(ledgerLines(treble), 1);
    const RecordingCanvas bass = Draw({{0, 120, 60}}, 1);
    EXPECT_EQ(ledgerLines(bass), 1);
    // A5 (position 12 on treble) has one, C6 (position 14) two; G4 none.
    EXPECT_EQ(ledgerLines(Draw({{0, 120, 81}})), 1);
    EXPECT_EQ(ledgerLines(Draw({{0, 120, 84}})), 2);
    EXPECT_EQ(ledgerLines(Draw({{0, 120, 67}})), 0);
}

TEST_F(StaffDrawing, KeyChangeToCDrawsNaturalsAndWidensTheMeasure) {
    ASSERT_TRUE(song->InsertKey(0L, 2, 0, 0));
    ASSERT_TRUE(song->InsertKey(480L, 0, 0, 0));
    ASSERT_TRUE(song->UpdateMeasure());
    const RecordingCanvas canvas = Draw({{0, 480, 62}, {480, 480, 62}}, 0, 2);
    EXPECT_EQ(canvas.Count(0x6E), 2) << "two naturals for the two sharps";
    // Entry 0 is the row's start; entry 1 the second measure, which opens with the signature.
    ASSERT_GE(map.size(), 3u);
    EXPECT_EQ(map[0].headerWidth, 80);
    EXPECT_GT(map[1].headerWidth, 0) << "measure 2 starts with a signature";
    EXPECT_EQ(map[2].headerWidth, 0);
    EXPECT_EQ(map[1].firstTick, 480);
    EXPECT_EQ(map[0].lastTick, 479);
    // Measure numbers in red above each bar line.
    ASSERT_FALSE(canvas.texts.empty());
    EXPECT_EQ(canvas.texts.front().text, QStringLiteral("2"));
}

TEST_F(StaffDrawing, TiesJoinThePiecesOfANote) {
    // A half note across the bar line: two pieces and one arc between them.
    const RecordingCanvas canvas = Draw({{360, 240, 67}});
    ASSERT_EQ(canvas.arcs.size(), 1u);
    const QRectF arc = canvas.arcs.front();
    EXPECT_LT(arc.left(), map[1].barX) << "the arc starts before the bar line";
    EXPECT_GT(arc.right(), map[1].barX);
}

TEST_F(StaffDrawing, TieIntoASystemStartsAtTheNoteArea) {
    // A half note across the bar line, its second piece opening a printed system at bar 2.
    const RecordingCanvas printed = Draw({{360, 240, 67}}, 0, 0, 480, true);
    ASSERT_EQ(printed.arcs.size(), 1u);
    EXPECT_LE(printed.arcs.front().left(), 80) << "from the note area's start";
    EXPECT_GT(printed.arcs.front().right(), 80);
    // On screen, or for a piece not tied from the previous bar, no such arc.
    EXPECT_TRUE(Draw({{360, 240, 67}}, 0, 0, 480, false).arcs.empty());
    EXPECT_TRUE(Draw({{480, 240, 67}}, 0, 0, 480, true).arcs.empty());
}

TEST_F(StaffDrawing, TickXFollowsTheSignaturesDrawn) {
    // Ticks map to x as the notes do: a key change widens its measure, and ticks after it move
    // right by the signature's width.
    ASSERT_TRUE(song->InsertKey(0L, 2, 0, 0));
    ASSERT_TRUE(song->InsertKey(480L, 0, 0, 0));
    ASSERT_TRUE(song->UpdateMeasure());
    const auto plain = [](long tick, long origin) {
        const long padded = tick + 20 - 20 * (tick % 480) / 480;
        return 80 + 240.0 / 480 * qreal(padded - origin);
    };
    Draw({{0, 480, 62}, {480, 480, 62}}, 0, 2, 0, true);
    ASSERT_GE(map.size(), 2u);
    ASSERT_GT(map[1].headerWidth, 0);
    EXPECT_DOUBLE_EQ(tickX[240], plain(240, 0)) << "before the change";
    EXPECT_DOUBLE_EQ(tickX[720], plain(720, 0) + map[1].headerWidth) << "after it";
    // A printed system that starts at the change has the key in its own header.
    Draw({{480, 480, 62}}, 0, 0, 480, true);
    EXPECT_DOUBLE_EQ(tickX[720], plain(720, 480));
}

TEST_F(StaffDrawing, TripletMarksAndTheQuarterTripletBracket) {
    struct Case {
        const char* name;
        std::vector<Note> notes;
        int marks;
        int bracketLines; // horizontal and vertical lines of brackets
    };
    const Case cases[] = {
        {"eighth triplet", {{0, 40, 67}, {40, 40, 69}, {80, 40, 71}}, 1, 0},
        {"quarter triplet", {{0, 80, 67}, {80, 80, 69}, {160, 80, 71}}, 1, 4},
        {"two quarter triplets",
         {{0, 80, 67}, {80, 80, 69}, {160, 80, 71}, {240, 80, 72}, {320, 80, 71}, {400, 80, 69}},
         2,
         8},
    };
    for (const Case& c : cases) {
        const RecordingCanvas canvas = Draw(c.notes);
        EXPECT_EQ(canvas.Count(0xA3), c.marks) << c.name;
        // Bracket lines: the lines that are not staff, bar or ledger lines (none here).
        const long staffAndBars =
            std::count_if(canvas.lines.begin(), canvas.lines.end(), [](const auto& l) {
                return (l.y1 == l.y2 && l.x1 == 0) || (l.x1 == l.x2 && l.y1 == 106 && l.y2 == 130);
            });
        EXPECT_EQ(long(canvas.lines.size()) - staffAndBars, c.bracketLines) << c.name;
    }
    // The bracket's mark sits between the first and the third note; no beams join quarters.
    const RecordingCanvas quarter = Draw({{0, 80, 67}, {80, 80, 69}, {160, 80, 71}});
    std::vector<qreal> heads;
    for (const auto& g : quarter.glyphs)
        if (g.code == 0x71 || g.code == 0x51)
            heads.push_back(g.x);
    ASSERT_EQ(heads.size(), 3u);
    const auto mark = std::find_if(quarter.glyphs.begin(), quarter.glyphs.end(),
                                   [](const auto& g) { return g.code == 0xA3; });
    ASSERT_NE(mark, quarter.glyphs.end());
    EXPECT_GT(mark->x, heads[0]);
    EXPECT_LT(mark->x, heads[2]);
    EXPECT_EQ(quarter.Count(0x1A) + quarter.Count(0x1B), 0);
}

// A staff that starts inside a quarter triplet (a row scrolled into it, or a system break before
// its last notes) brackets the part it shows, open toward the part it does not; the mark stands
// over the middle note wherever that note is drawn.
TEST_F(StaffDrawing, APartOfASplitQuarterTripletIsBracketed) {
    const std::vector<Note> notes = {{0, 80, 67}, {80, 80, 69}, {160, 80, 71}, {240, 120, 72}};
    const struct {
        long origin;
        int marks;
        int hooks; // the vertical ends of the bracket
    } cases[] = {{0, 1, 2}, {80, 1, 1}, {160, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        const RecordingCanvas canvas = Draw(notes, 0, 0, c.origin);
        EXPECT_EQ(canvas.Count(0xA3), c.marks);
        // Bracket lines lie above the staff (y < 106) or below it (y > 130): not staff lines,
        // stems or bar lines.
        long horizontal = 0, hooks = 0;
        for (const auto& l : canvas.lines) {
            const bool outside = std::max(l.y1, l.y2) < 106 || std::min(l.y1, l.y2) > 130;
            if (!outside || l.x1 == 0)
                continue;
            (l.y1 == l.y2 ? horizontal : hooks) += 1;
        }
        EXPECT_GE(horizontal, 1);
        EXPECT_EQ(hooks, c.hooks);
    }
}

// What the layout places for small passages, told by role without painting.
TEST_F(StaffDrawing, LayoutPlacesHeadsStemsBeamsAndAccidentals) {
    using Role = ScoreMark::Role;
    struct Case {
        const char* what;
        std::vector<Note> notes;
        std::size_t heads, accidentals, ledgers;
        bool stems, beams;
    };
    const Case cases[] = {
        {"two beamed eighths", {{0, 60, 72}, {60, 60, 74}}, 2, 0, 0, true, true},
        {"a single eighth keeps its flag", {{0, 60, 67}}, 1, 0, 0, false, false},
        {"a quarter chord", {{0, 120, 60}, {0, 120, 64}, {0, 120, 67}}, 3, 0, 1, true, false},
        {"F sharp in C", {{0, 120, 66}}, 1, 1, 0, false, false},
        {"sharp, then the same sharp note", {{0, 120, 66}, {120, 120, 66}}, 2, 1, 0, false, false},
        {"a whole note under the staff", {{0, 480, 57}}, 1, 0, 2, false, false},
    };
    for (const Case& c : cases) {
        const ScoreMarks marks = Lay(c.notes);
        const auto heads = Only(marks, Role::HEAD);
        EXPECT_EQ(heads.size(), c.heads) << c.what;
        EXPECT_EQ(Only(marks, Role::ACCIDENTAL).size(), c.accidentals) << c.what;
        EXPECT_EQ(Only(marks, Role::LEDGER).size(), c.ledgers) << c.what;
        EXPECT_EQ(!Only(marks, Role::STEM).empty(), c.stems) << c.what;
        EXPECT_EQ(!Only(marks, Role::BEAM).empty(), c.beams) << c.what;
        // An accidental stands left of its head, on its line.
        for (const ScoreMark& sign : Only(marks, Role::ACCIDENTAL)) {
            ASSERT_FALSE(heads.empty());
            EXPECT_LT(sign.at.x(), heads.front().at.x()) << c.what;
            EXPECT_EQ(sign.at.y(), heads.front().at.y()) << c.what;
        }
        // Heads go left to right in time; a chord's heads share one x.
        for (std::size_t k = 1; k < heads.size(); ++k)
            EXPECT_GE(heads[k].at.x(), heads[k - 1].at.x()) << c.what;
    }
    const auto chord = Only(Lay({{0, 120, 60}, {0, 120, 64}, {0, 120, 67}}), Role::HEAD);
    EXPECT_EQ(chord.front().at.x(), chord.back().at.x());
}

// The layout does not depend on the selection: a selected note's highlight is a mark that the
// painting shows only while its event is selected.
TEST_F(StaffDrawing, SelectedHeadsShowWhenPainted) {
    const ScoreMarks marks = Lay({{0, 120, 67}, {120, 120, 69}});
    const auto selectable = Only(marks, ScoreMark::Role::SELECTED_HEAD);
    ASSERT_EQ(selectable.size(), 2u);
    EXPECT_EQ(selectable[0].event, 0);
    EXPECT_EQ(selectable[1].event, 1);
    const auto red = [&](const std::vector<tagEVENT>& list) {
        RecordingCanvas canvas;
        PaintMarks(marks, canvas, list.data(), long(list.size()));
        return std::count_if(canvas.glyphs.begin(), canvas.glyphs.end(),
                             [](const auto& g) { return g.color == QColor(255, 0, 0); });
    };
    EXPECT_EQ(red(events), 0);
    events[1].flags |= EVENT_SELECTED;
    EXPECT_EQ(red(events), 1);
    EXPECT_EQ(red({}), 0) << "no events: nothing is selected";
}

// Screen rows and printed systems place their staves alike from one frame.
TEST_F(StaffDrawing, RowFramesPlaceSingleAndGrandStaves) {
    struct Case {
        const char* what;
        bool grand;
        int kind, staff;
        bool printing;
        qreal Y, barExtendTo;
        int clef;
        bool numbers, highlights;
    };
    const Case cases[] = {
        {"a treble staff on screen", false, STAFF_TREBLE, 0, false, 100, 0, 0, true, true},
        {"a bass staff printed", false, STAFF_BASS, 0, true, 100, 0, 1, true, false},
        {"a grand staff's upper staff", true, STAFF_TREBLE, 0, false, 100, 190, 0, true, true},
        {"a grand staff's lower staff", true, STAFF_TREBLE, 1, false, 172, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        StaffRowFrame frame;
        frame.origins = {100, 172};
        frame.lowerTop = 190;
        frame.grand = c.grand;
        frame.kind = c.kind;
        frame.printing = c.printing;
        frame.noteAreaX = 64;
        frame.key = 2;
        const StaffPlacement p = frame.Staff(c.staff);
        EXPECT_EQ(p.Y, c.Y) << c.what;
        EXPECT_EQ(p.barExtendTo, c.barExtendTo) << c.what;
        EXPECT_EQ(p.clef, c.clef) << c.what;
        EXPECT_EQ(p.measureNumbers, c.numbers) << c.what;
        EXPECT_EQ(p.highlightSelected, c.highlights) << c.what;
        EXPECT_EQ(p.printing, c.printing) << c.what;
        EXPECT_EQ(p.noteAreaX, 64) << c.what;
        EXPECT_EQ(p.rowKey, 2) << c.what;
    }
}

} // namespace
