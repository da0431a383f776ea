#pragma once
// Lays out one staff of a score row or printed system: the header (lines, clef, key and meter
// signatures) and the notation items as notes, chords, rests, accidentals, ledger lines, dots,
// ties, stems, beams and triplet marks, with bar lines and measure numbers. It chooses stem
// directions, beams and every symbol's x, and answers the marks to paint (ScoreMarks.h); it
// paints nothing. The screen and the printer share it; they differ in the tick-to-x scale, the
// padding, the colours and where the staff stops. It records a measure map (bar x, header width,
// tick span per measure) that the screen uses to turn x into ticks and back.

#include "editors/score/CNotation.h"
#include "editors/score/NoteSpelling.h"
#include "editors/score/ScoreMarks.h"

#include "shell/MusicFont.h"

#include <records/WinTypes.h>

#include <QColor>
#include <QFontMetricsF>
#include <QRectF>

#include <array>
#include <utility>
#include <vector>

class CMusic;

// The music font's measures that the staff layout uses, in pixels.
struct StaffMetrics {
    qreal ascent = 0;
    qreal u = 0; // the staff unit: cell height less internal leading
    qreal qAdvance = 0;
    qreal qBlack = 0;
    qreal sharpBlack = 0;
    qreal flatBlack = 0;
    qreal naturalBlack = 0;
    qreal ledgerBlack = 0;
    qreal trebleWidth = 0; // A + B widths
    qreal sharpWidth = 0;
    qreal flatWidth = 0;
    qreal naturalWidth = 0;
    qreal digitWidth = 0;
    // The widths of every code as the font gives them; a code left unmeasured (b = 0) is taken
    // to have the quarter note's advance as its ink.
    std::array<MusicGlyphWidths, 256> glyphs{};

    qreal s() const { return u / 4; }
    static StaffMetrics From(const MusicFont& font);
};

struct MeasureMapEntry {
    qreal barX = 0;
    qreal endX = 0;
    qreal headerWidth = 0;
    long firstTick = 0;
    long lastTick = 0;
    long measure = 0;
};

inline constexpr std::size_t kMaxMeasureMap = 500;

// Where a staff's items go and what is drawn with them.
struct StaffPlacement {
    qreal Y = 0;           // the staff's origin
    int clef = 0;          // 0 treble, 1 bass
    qreal noteAreaX = 0;   // the running x offset at the origin tick
    long originTick = 0;   // the tick at noteAreaX
    qreal scale = 240;     // pixels per four quarter notes
    long padding = 20;     // ticks a note on a bar line stands right of it
    qreal rightEdge = 0;   // empty measures are drawn until a bar line passes it
    long lastMeasure = -1; // no measure after this one is started (-1: no limit)
    qreal barExtendTo = 0; // the upper staff of a grand staff: bar lines reach this y
    bool measureNumbers = true;
    bool highlightSelected = true;
    bool printing = false; // accidentals step by their own width; numbers in the text font
    int rowKey = 0;        // the key in force at the row's start
    int rowNumerator = 4;
    int rowDenominator = 4;
};

// A row of the screen or a system's row on paper: one staff or a grand staff, placed alike on
// both.
struct StaffRowFrame {
    std::array<qreal, 2> origins{}; // the upper and lower staves' origins
    qreal lowerTop = 0;             // the lower staff's top line
    bool grand = false;
    int kind = 0; // a single staff's kind (STAFF_TREBLE or STAFF_BASS)
    qreal noteAreaX = 0;
    long originTick = 0;
    qreal scale = 240;
    long padding = 20;
    qreal rightEdge = 0;
    long lastMeasure = -1;
    bool measureNumbers = true; // over the upper staff
    bool printing = false;
    int key = 0;
    int numerator = 4;
    int denominator = 4;

    int Clef(int staff) const { return grand ? staff : kind == 1 ? 1 : 0; }
    // The placement of the upper (0) or lower (1) staff.
    StaffPlacement Staff(int staff) const;
};

class StaffLayout {
public:
    // Texts (the measure numbers) are measured with text.
    StaffLayout(CMusic* song, const SpellingTable& table, const StaffMetrics& metrics,
                const QFontMetricsF& text);

    // Staff position of a pitch (half line spacings, the treble's bottom line is 2) in a key.
    int PositionOf(int pitch, int key, int clef) const;
    // The cell top of a glyph at a staff position.
    qreal CellTop(qreal Y, int position) const;

    // Five lines, the clef, the key signature and (with meter) the meter; returns the x after.
    qreal PlaceHeader(qreal Y, int clef, qreal lineLeft, qreal lineRight, qreal clefX, int key,
                      int numerator, int denominator, bool meter);
    // Places the items first..last of a staff.
    void PlaceItems(const std::vector<tagNOTATIONITEM>& items, int first, int last,
                    const StaffPlacement& placement);
    // The marks placed since the last call, in painting order.
    ScoreMarks TakeMarks();

    const std::vector<MeasureMapEntry>& Map() const { return m_map; }
    // The x of a tick on the staff placed last, with the key and meter changes drawn before it.
    qreal TickX(long tick) const;
    // Whether the stems of the chords of pitches go up on a clef.
    static bool StemDirection(const std::vector<int>& pitches, int clef);
    // The glyph of a note of class at stem direction; beamed notes and inner chord notes take
    // plain heads.
    static BYTE NoteGlyph(int noteClass, bool rest, bool up, bool beamed, bool plainHead);
    static BYTE HighlightHead(int noteClass);

private:
    using Role = ScoreMark::Role;
    struct Chord {
        std::vector<int> items;
        bool rest = false;
        long start = 0;
        long length = 0;
        int low = 127;
        int high = 0;
        qreal x = 0;
        qreal lowY = 0;
        qreal highY = 0;
        bool beamed = false;
        bool up = true;
    };

    void Glyph(Role role, qreal x, qreal cellTop, BYTE code, QColor color);
    void Line(Role role, qreal x1, qreal y1, qreal x2, qreal y2, QColor color);
    QRectF Text(Role role, qreal x, qreal y, const QString& text, QColor color);
    void Arc(Role role, const QRectF& box, const QPointF& from, const QPointF& to);
    qreal PlaceKeySignature(qreal Y, int clef, int key, int previousKey, qreal x);
    qreal PlaceMeter(qreal Y, int numerator, int denominator, qreal x);
    qreal XOfTick(long tick) const;
    long PaddedTick(long tick) const;
    void StartMeasure(long measure);
    // The stem direction of a beat group and the side its ties bend to.
    struct GroupStems {
        bool up = true;
        bool tieBelow = true;
    };

    void PlaceBeat(std::vector<int>& pending);
    std::vector<int> PitchesOf(const std::vector<int>& indices) const;
    // Sets each chord's stem direction: the group's, or a run's of its own between rests. A
    // group that shares its beat with other notes (tookBeat false or fewer pitches than the
    // beat) points its stems away from them.
    GroupStems ChooseStems(std::vector<Chord>& chords, const std::vector<int>& beatPitches,
                           bool tookBeat) const;
    // Marks the chords that a beam joins: notes next to notes, every note of a triplet.
    void ChooseBeams(std::vector<Chord>& chords, bool triplet) const;
    // The chord's x: at its padded tick (short notes and rests centred in their span), moved
    // right to keep clear of the ink before it.
    void PlaceChordX(Chord& chord);
    // Places the chords of a group with their heads, accidentals, ledgers, dots and ties.
    void PlaceGroup(std::vector<Chord>& chords, bool triplet, bool tieBelow);
    void BuildChords(std::vector<int>& pending, std::vector<Chord>& chords, std::size_t maxChords);
    void PlaceChord(Chord& chord, bool up, bool triplet);
    void PlaceNote(const tagNOTATIONITEM& item, qreal x, bool up, bool beamed, bool plain,
                   bool triplet, Chord& chord);
    void PlaceAccidental(const tagNOTATIONITEM& item, qreal x, qreal y);
    // The sign a note shows with the step's state t of the measure (0 for none); updates t.
    BYTE AccidentalOf(const tagNOTATIONITEM& item, int& t) const;
    qreal AccidentalX(BYTE sign, qreal x) const;
    // The left and right edges of a glyph's ink with its cell at x.
    std::pair<qreal, qreal> Ink(BYTE code, qreal x) const;
    // The least room between two neighbouring symbols.
    qreal Clearance() const;
    // The leftmost ink of a chord at its x: heads, rests and the accidentals it will show.
    qreal ChordInkLeft(const Chord& chord) const;
    void PlaceLedgers(int position, qreal x);
    void PlaceTie(const tagNOTATIONITEM& item, const Chord& chord, qreal y, bool below);
    void PlaceTieArc(qreal x1, qreal x2, qreal y, bool below);
    void PlaceTieIntoSystem(const Chord& chord, bool below);
    bool IsQuarterTriplet(const tagNOTATIONITEM& item) const;
    // Which member (0 to 2) of a quarter-note triplet an item is, by its place in the beat.
    std::size_t TripletMember(const tagNOTATIONITEM& item) const;
    // Brackets the chords of m_bracket; an end that lies on another system or row stays open
    // (no hook), and the mark stands over the triplet's middle chord when this part holds it.
    void PlaceTripletBracket(bool openRight);
    void PlaceStems(const std::vector<Chord>& chords, bool ownEnds);
    void PlaceBeams(const std::vector<Chord>& chords, bool up, bool triplet);
    void PlaceTripletMark(const std::vector<Chord>& chords, bool up);
    int BeamCount(long length) const;

    CMusic* m_song;
    const SpellingTable& m_table;
    StaffMetrics m_m;
    QFontMetricsF m_text;
    ScoreMarks m_marks;
    long m_c = 120;

    // State of the staff being placed.
    const std::vector<tagNOTATIONITEM>* m_items = nullptr;
    StaffPlacement m_p;
    qreal m_offset = 0;
    long m_lastStarted = -1;
    int m_key = 0;
    int m_numerator = 4;
    int m_denominator = 4;
    std::array<int, 127> m_accidentals{}; // per staff step -36 .. 90
    bool m_firstGroup = true;             // the first beat group of the staff is next
    // The right edge of the ink drawn so far in the staff's flow (bar lines, signatures, notes,
    // rests and dots) and the tick where that flow goes on: a chord starting there or later is
    // moved right, if need be, so that it keeps clear of what stands before it.
    qreal m_inkRight = 0;
    long m_flowTick = 0;
    // The boxes of the measure numbers placed on the staff, which brackets keep clear of.
    std::vector<QRectF> m_numbers;
    // A quarter-note triplet spans two beats: its first group opens the bracket, the next one
    // closes it; the bracket's chords are kept until then.
    bool m_bracketOpen = false;
    std::vector<Chord> m_bracket;
    // Chords of the open triplet drawn before this staff began (a system or a row that starts
    // inside the triplet); its part here is bracketed from the note area's left edge.
    std::size_t m_bracketCarried = 0;
    std::vector<MeasureMapEntry> m_map;
};
