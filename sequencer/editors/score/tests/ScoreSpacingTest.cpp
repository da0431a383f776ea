// The symbols of a drawn staff keep apart: the ink of notes, rests, dots, accidentals, clefs,
// signatures and bar lines never meets another's, on the screen and at a printer's size. Stems
// and beams join their heads, the heads of one chord and the meter's numbers stand together, as
// they should.

#include "NotationFixture.h"
#include "RecordingCanvas.h"

#include "editors/score/StaffLayout.h"
#include "shell/MusicFont.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr BYTE kJoining[] = {0x5C, 0x7C, 0x1A, 0x1B}; // stem and beam pieces

class ScoreSpacing : public NotationTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(MusicFont::Install(QStringLiteral(VELOTTA_BIN_DIR "/Velotta.ttf")));
    }

    struct Box {
        QRectF ink;
        std::string what;
        BYTE code = 0;
        qreal x = 0;
    };

    // Draws the notes on a treble staff in a key with the music font at pixelSize: the header
    // (clef, key, 4/4), then the items from the first measure on at the screen's zoom, scaled as
    // a printer scales it. Texts are set in half the music font's size when printing, as the
    // printer does, else in the window's font.
    std::vector<Box> Draw(const std::vector<Note>& notes, int key, qreal pixelSize,
                          bool printing = false, long firstMeasure = 0) {
        if (key != 0) {
            EXPECT_TRUE(song->InsertKey(0L, key, 0, 0));
            EXPECT_TRUE(song->UpdateMeasure());
        }
        events = Events(notes);
        const long origin = 480 * firstMeasure;
        const auto& items = Build(events, 3, 0, STAFF_TREBLE, origin + 480L * 8);
        const MusicFont font(pixelSize);
        EXPECT_TRUE(font.IsValid());
        const StaffMetrics metrics = StaffMetrics::From(font);
        RecordingCanvas canvas;
        if (printing)
            canvas.textFont.setPixelSize(int(pixelSize / 2));
        StaffLayout staff(song, table, metrics, QFontMetricsF(canvas.textFont));
        const qreal Y = 4 * metrics.u;
        StaffPlacement p;
        p.Y = Y;
        p.noteAreaX = staff.PlaceHeader(Y, 0, 10, 1e6, 15, key, 4, 4, true);
        p.scale = 240 * metrics.u / 24; // a 24-pixel staff unit at the screen's zoom
        p.padding = 20;
        p.rightEdge = 1e6;
        p.originTick = origin;
        p.lastMeasure = firstMeasure + 7;
        p.rowKey = key;
        p.printing = printing;
        const int first = int(std::find_if(items.begin(), items.end(),
                                           [&](const auto& i) { return i.start >= origin; }) -
                              items.begin());
        staff.PlaceItems(items, first, int(items.size()) - 1, p);
        PaintMarks(staff.TakeMarks(), canvas, events.data(), long(events.size()));
        space = metrics.s();

        std::vector<Box> boxes;
        for (const RecordingCanvas::GlyphCall& g : canvas.glyphs) {
            if (std::find(std::begin(kJoining), std::end(kJoining), g.code) != std::end(kJoining))
                continue;
            const QRectF ink =
                font.Path(g.code).boundingRect().translated(g.x, g.y + metrics.ascent);
            boxes.push_back(
                {ink, "glyph " + std::to_string(g.code) + " at x " + std::to_string(int(g.x)),
                 g.code, g.x});
        }
        // Bar lines: vertical lines over the staff right of the header.
        for (const RecordingCanvas::LineCall& l : canvas.lines)
            if (l.x1 == l.x2 && l.x1 > p.noteAreaX && std::abs(l.y2 - l.y1) >= metrics.u - 1)
                boxes.push_back({QRectF(l.x1, std::min(l.y1, l.y2), 1, std::abs(l.y2 - l.y1)),
                                 "bar line at x " + std::to_string(int(l.x1))});
        // Measure numbers, and the pieces of triplet brackets (short lines off the bar lines,
        // neither staff nor ledger lines).
        const QFontMetricsF text(canvas.textFont);
        for (const RecordingCanvas::TextCall& t : canvas.texts)
            boxes.push_back({QRectF(t.x, t.y, text.horizontalAdvance(t.text), text.height()),
                             "measure number " + t.text.toStdString()});
        for (const RecordingCanvas::LineCall& l : canvas.lines) {
            const bool staffLine = l.x1 == 10;
            const bool barLine = l.x1 == l.x2 && std::abs(l.y2 - l.y1) >= metrics.u - 1;
            const bool ledger = l.y1 == l.y2 && std::abs(l.x2 - l.x1 - metrics.ledgerBlack) < 0.5;
            if (!staffLine && !barLine && !ledger)
                brackets.push_back(QRectF(QPointF(std::min(l.x1, l.x2), std::min(l.y1, l.y2)),
                                          QPointF(std::max(l.x1, l.x2), std::max(l.y1, l.y2)))
                                       .adjusted(-0.5, -0.5, 0.5, 0.5));
        }
        return boxes;
    }

    static bool IsNote(BYTE code) {
        return std::string_view("\x72\xDA\x65\x71\x68\x77\x52\x58\x45\x51\x48").find(char(code)) !=
               std::string_view::npos;
    }

    static bool IsDigit(const Box& box) { return box.code >= '0' && box.code <= '9'; }

    // Every two boxes keep at least `gap` apart, but for the heads of one chord and the two
    // numbers of the meter.
    void ExpectApart(const std::vector<Box>& boxes, qreal gap) {
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& a = boxes[i];
                const Box& b = boxes[j];
                if (a.x == b.x &&
                    ((IsNote(a.code) && IsNote(b.code)) || (IsDigit(a) && IsDigit(b))))
                    continue;
                const QRectF grown = a.ink.adjusted(-gap, -gap / 4, gap, gap / 4);
                EXPECT_FALSE(grown.intersects(b.ink)) << a.what << " meets " << b.what;
            }
    }

    std::vector<tagEVENT> events;
    std::vector<QRectF> brackets;
    const SpellingTable table = NoteSpelling::BuildDrawingTable();
    qreal space = 0;
};

// The demo song's melody: notes a measure apart that last a little past three quarters, so that
// each measure ends in a dotted sixteenth and short rests, with sharps and flats after the bar
// lines.
std::vector<NotationTest::Note> DemoMelody() {
    std::vector<NotationTest::Note> notes;
    for (int i = 0; i < 8; ++i)
        notes.push_back({480L * i, 400, 61 + 2 * i});
    return notes;
}

TEST_F(ScoreSpacing, TheDemoMelodyOnTheScreen) {
    ExpectApart(Draw(DemoMelody(), 0, 32), 1);
}

TEST_F(ScoreSpacing, AMelodyInAKeyAtAPrintersSize) {
    // D major: the key's sharps beside the meter, a C natural and a sharp again in one measure,
    // sixteenths and eighth triplets.
    std::vector<Note> notes = {{0, 120, 62},  {120, 120, 60}, {240, 60, 61},  {300, 60, 64},
                               {360, 30, 66}, {390, 30, 68},  {420, 60, 69},  {480, 40, 71},
                               {520, 40, 73}, {560, 40, 74},  {600, 120, 70}, {720, 240, 63}};
    const std::vector<Box> boxes = Draw(notes, 2, 133, true);
    ExpectApart(boxes, space / 4);
}

// A quarter-note triplet right after the bar line of measure 21: its bracket keeps clear of
// the measure number.
TEST_F(ScoreSpacing, TripletBracketsKeepClearOfMeasureNumbers) {
    std::vector<Note> notes = {{0, 480, 74},   {480, 80, 71},  {560, 80, 69},  {640, 80, 71},
                               {720, 120, 71}, {840, 120, 69}, {960, 480, 67}, {1440, 480, 79}};
    for (Note& note : notes)
        note.tick += 480 * 19;
    for (bool printing : {false, true}) {
        const std::vector<Box> boxes = Draw(notes, 0, printing ? 133 : 32, printing, 19);
        ASSERT_FALSE(brackets.empty());
        for (const Box& box : boxes) {
            if (box.what.rfind("measure number", 0) != 0)
                continue;
            for (const QRectF& line : brackets) {
                EXPECT_FALSE(line.intersects(box.ink))
                    << box.what << (printing ? " printed" : " on the screen");
            }
        }
        brackets.clear();
        events.clear();
    }
}

} // namespace
