/*
 * Turns the notation items of one staff into a list of glyphs, lines, texts and arcs, and paints
 * nothing itself. PlaceItems resets the state of the staff and walks the items beat by beat,
 * calling StartMeasure at bar lines; PlaceBeat splits a beat into groups of chords and takes each
 * through stem direction, beaming, placing and joining. The offset grows with every signature
 * inside the row and moves whatever follows. Callers collect the marks with TakeMarks, while TickX
 * answers for the staff placed last.
 */
#include "editors/score/StaffLayout.h"

#include <seqcore/CMusic.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr BYTE kTreble = 0x26, kBass = 0x3F, kSharp = 0x23, kFlat = 0x62, kNatural = 0x6E;
constexpr BYTE kDot = 0x2E, kStemUp = 0x5C, kStemDown = 0x7C, kBeamUp = 0x1A, kBeamDown = 0x1B;
constexpr BYTE kTriplet = 0xA3, kSextuplet = 0xA4, kPlainUp = 0x71, kPlainDown = 0x51;

// Indexed by note class less one. Classes 2 and 3, 4 and 5, 6 and 7, and 8 and 9 share a glyph,
// because PlaceNote adds the dot of the odd ones as a mark of its own.
constexpr std::array<BYTE, 10> kStemUpGlyph{0x72, 0xDA, 0xDA, 0x65, 0x65,
                                            0x71, 0x71, 0x68, 0x68, 0x77};
constexpr std::array<BYTE, 10> kStemDownGlyph{0x52, 0x58, 0x58, 0x45, 0x45,
                                              0x51, 0x51, 0x48, 0x48, 0x77};
constexpr std::array<BYTE, 10> kRestGlyph{0xA8, 0xC5, 0xC5, 0xE4, 0xE4,
                                          0xCE, 0xCE, 0xEE, 0xEE, 0xB7};

// Staff positions of the key-signature accidentals: [clef][flats 0, sharps 1].
constexpr int kKeyPositions[2][2][7] = {
    {{6, 9, 5, 8, 4, 7, 3}, {10, 7, 11, 8, 5, 9, 6}},
    {{4, 7, 3, 6, 2, 5, 1}, {8, 5, 9, 6, 3, 7, 4}},
};

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

// Keeps classes outside 1 to 10 inside the glyph tables: 0 gives index 0 and 12 gives index 9.
int ClassIndex(int noteClass) {
    return std::clamp(noteClass, 1, 10) - 1;
}

} // namespace

StaffMetrics StaffMetrics::From(const MusicFont& font) {
    StaffMetrics m;
    m.ascent = font.Ascent();
    m.u = font.StaffUnit();
    m.qAdvance = font.Advance('q');
    m.qBlack = font.BlackBoxWidth('q');
    m.sharpBlack = font.BlackBoxWidth(kSharp);
    m.flatBlack = font.BlackBoxWidth(kFlat);
    m.naturalBlack = font.BlackBoxWidth(kNatural);
    m.ledgerBlack = font.BlackBoxWidth('_');
    // The left bearing plus the ink, without the space the font leaves on the right.
    auto ab = [&](BYTE code) {
        const MusicGlyphWidths w = font.Widths(code);
        return w.a + w.b;
    };
    m.trebleWidth = ab(kTreble);
    m.sharpWidth = ab(kSharp);
    m.flatWidth = ab(kFlat);
    m.naturalWidth = ab(kNatural);
    // One digit's width stands for all digits, so a meter's width depends only on how many digits
    // it has.
    m.digitWidth = ab('4');
    // Codes without a glyph keep the default entry. Ink and AccidentalX take an ink width of zero
    // or less as unknown and fall back to general widths.
    for (int code = 0; code < 256; ++code)
        if (font.HasGlyph(BYTE(code)))
            m.glyphs[std::size_t(code)] = font.Widths(BYTE(code));
    return m;
}

StaffPlacement StaffRowFrame::Staff(int staff) const {
    StaffPlacement p;
    p.Y = origins[staff == 0 ? 0 : 1];
    p.clef = Clef(staff);
    p.noteAreaX = noteAreaX;
    p.originTick = originTick;
    p.scale = scale;
    p.padding = padding;
    p.rightEdge = rightEdge;
    p.lastMeasure = lastMeasure;
    // Only the upper staff of a grand staff draws its bar lines on across the gap; 0 makes them
    // end at the staff's own bottom line.
    p.barExtendTo = grand && staff == 0 ? lowerTop : 0;
    p.measureNumbers = measureNumbers && staff == 0;
    p.highlightSelected = !printing;
    p.printing = printing;
    p.rowKey = key;
    p.rowNumerator = numerator;
    p.rowDenominator = denominator;
    return p;
}

// The timebase divides in many places below, so it is kept at 1 or more.
StaffLayout::StaffLayout(CMusic* song, const SpellingTable& table, const StaffMetrics& metrics,
                         const QFontMetricsF& text)
    : m_song(song), m_table(table), m_m(metrics), m_text(text),
      m_c(std::max<long>(song ? song->GetTimebase() : 120, 1)) {}

ScoreMarks StaffLayout::TakeMarks() {
    ScoreMarks marks;
    // Swapping leaves the list empty, so the next staff or batch starts without old marks.
    marks.swap(m_marks);
    return marks;
}

void StaffLayout::Glyph(Role role, qreal x, qreal cellTop, BYTE code, QColor color) {
    ScoreMark mark;
    mark.role = role;
    mark.at = {x, cellTop};
    mark.code = code;
    mark.color = color;
    m_marks.push_back(mark);
}

void StaffLayout::Line(Role role, qreal x1, qreal y1, qreal x2, qreal y2, QColor color) {
    ScoreMark mark;
    mark.kind = ScoreMark::Kind::LINE;
    mark.role = role;
    mark.at = {x1, y1};
    mark.to = {x2, y2};
    mark.color = color;
    m_marks.push_back(mark);
}

QRectF StaffLayout::Text(Role role, qreal x, qreal y, const QString& text, QColor color) {
    ScoreMark mark;
    mark.kind = ScoreMark::Kind::TEXT;
    mark.role = role;
    mark.at = {x, y};
    mark.text = text;
    mark.color = color;
    // The box goes back to the caller, so that StartMeasure can remember where measure numbers
    // stand for PlaceTripletBracket.
    mark.box = QRectF(x, y, m_text.horizontalAdvance(text), m_text.height());
    m_marks.push_back(mark);
    return mark.box;
}

void StaffLayout::Arc(Role role, const QRectF& box, const QPointF& from, const QPointF& to) {
    ScoreMark mark;
    mark.kind = ScoreMark::Kind::ARC;
    mark.role = role;
    mark.box = box;
    mark.from = from;
    mark.to = to;
    m_marks.push_back(mark);
}

// Positions count half line spacings upward, with 2 on the bottom line and 10 on the top line. The
// bass clef puts the same pitch 12 positions, or six line spacings, higher.
int StaffLayout::PositionOf(int pitch, int key, int clef) const {
    const int step = NoteSpelling::Row(m_table, key)[std::size_t(std::clamp(pitch, 0, 127))].step;
    return clef == 1 ? step + 12 : step;
}

qreal StaffLayout::CellTop(qreal Y, int position) const {
    // Rounds to a whole pixel. Position 2 gives Y itself; with Y 100 and a spacing of 10, position
    // 5 gives 110 - 25 = 85.
    return std::floor(Y + m_m.s() - position * m_m.s() / 2 + 0.5);
}

bool StaffLayout::StemDirection(const std::vector<int>& pitches, int clef) {
    if (pitches.empty())
        return true;
    // These pitches lie on the middle line of the bass and treble staff.
    const int middle = clef == 1 ? 50 : 71;
    const auto [low, high] = std::minmax_element(pitches.begin(), pitches.end());
    if (*low == *high)
        return *low < middle;
    // The note farther from the middle line decides. In the treble clef, 60 and 74 are 11 and 3
    // away, so the stem goes up; at equal distances, or for a single note on the middle line, it
    // goes down.
    return std::abs(middle - *low) > std::abs(middle - *high);
}

BYTE StaffLayout::NoteGlyph(int noteClass, bool rest, bool up, bool beamed, bool plainHead) {
    const int i = ClassIndex(noteClass);
    if (rest)
        return kRestGlyph[std::size_t(i)];
    // These notes take the glyph of classes 6 and 7 whatever their own class, since the beams or
    // the chord's outer note show the length.
    if (beamed || plainHead)
        return up ? kPlainUp : kPlainDown;
    return up ? kStemUpGlyph[std::size_t(i)] : kStemDownGlyph[std::size_t(i)];
}

BYTE StaffLayout::HighlightHead(int noteClass) {
    return noteClass >= 10 ? 0x77 : noteClass >= 8 ? 0xFA : 0xCF;
}

// Places the five lines, the clef and the signatures, and returns the x where they end. The treble
// clef's width is used for both clefs, so the signatures of a grand staff line up.
qreal StaffLayout::PlaceHeader(qreal Y, int clef, qreal lineLeft, qreal lineRight, qreal clefX,
                               int key, int numerator, int denominator, bool meter) {
    const qreal s = m_m.s();
    for (int k = 0; k < 5; ++k) {
        const qreal y = Y + m_m.ascent - m_m.u + k * s;
        Line(Role::STAFF_LINE, lineLeft, y, lineRight, y, kBlack);
    }
    Glyph(Role::CLEF, clefX, Y, clef == 1 ? kBass : kTreble, kBlack);
    qreal x = clefX + m_m.trebleWidth;
    x = PlaceKeySignature(Y, clef, key, 0, x);
    if (meter)
        x = PlaceMeter(Y, numerator, denominator, x);
    return x;
}

qreal StaffLayout::PlaceKeySignature(qreal Y, int clef, int key, int previousKey, qreal x) {
    x += std::max<qreal>(5, Clearance());
    const qreal s = m_m.s();
    // A change to no accidentals is shown by naturals where the old signs stood: going from three
    // flats to 0 draws three naturals at the flats' positions. Other changes draw the new signs
    // alone.
    const bool naturals = key == 0 && previousKey != 0;
    const int shown = naturals ? previousKey : key;
    // The position table holds seven signs for each kind.
    const int count = std::min(std::abs(shown), 7);
    const BYTE code = naturals ? kNatural : shown < 0 ? kFlat : kSharp;
    // With the font's own widths, neighbouring signs keep a clearance between their inks.
    const qreal step = (!m_p.printing      ? m_m.sharpWidth
                        : code == kFlat    ? m_m.flatWidth
                        : code == kNatural ? m_m.naturalWidth
                                           : m_m.sharpWidth) +
                       (m_m.glyphs[code].b > 0 ? Clearance() : 0);
    for (int i = 0; i < count; ++i) {
        const int position = kKeyPositions[clef == 1 ? 1 : 0][shown > 0 ? 1 : 0][i];
        Glyph(Role::KEY_SIGN, x, std::floor(Y + s - position * s / 2 + 0.5), code, kBlack);
        x += step;
    }
    return x;
}

qreal StaffLayout::PlaceMeter(qreal Y, int numerator, int denominator, qreal x) {
    x += std::max<qreal>(5, Clearance());
    const qreal s = m_m.s();
    auto digits = [&](int value, qreal top) {
        const QByteArray text = QByteArray::number(value);
        qreal at = x;
        for (char ch : text) {
            Glyph(Role::METER, at, top, BYTE(ch), kBlack);
            at += m_m.digitWidth;
        }
    };
    digits(denominator, Y - s);
    digits(numerator, Y - 3 * s);
    // The return value allows for the wider number: with digits 12 wide, 3/4 adds 17 after the
    // leading space and 12/8 adds 29. Both numbers start at the same x.
    x += m_m.digitWidth + 5;
    if (numerator > 9 || denominator > 9)
        x += m_m.digitWidth;
    return x;
}

// Moves a tick right by a padding that shrinks evenly over the measure, so notes clear the bar
// line before them without being pushed over the next. With a padding of 20 in a measure of 480
// ticks, tick 0 moves by 20, tick 240 by 10 and tick 479 by 1.
long StaffLayout::PaddedTick(long tick) const {
    const long m = m_song->MeasureToTick(m_song->TickToMeasure(tick));
    const long L = std::max<long>(m_song->TickPerMeasure(tick), 1);
    return tick + m_p.padding - m_p.padding * (tick - m) / L;
}

qreal StaffLayout::XOfTick(long tick) const {
    // At a scale of 240 and a timebase of 120 a tick is half a pixel wide. The offset holds the
    // note area's edge and the signatures met so far, so this fits the measure being placed; TickX
    // serves for later lookups.
    return m_p.scale / (4.0 * m_c) * qreal(PaddedTick(tick) - m_p.originTick) + m_offset;
}

// Ends the previous measure in the map, draws the bar line and number, and makes room for a
// changed signature. It has to run before the measure's notes are placed, as they depend on the
// new offset, key and cleared accidentals.
void StaffLayout::StartMeasure(long measure) {
    const long first = m_song->MeasureToTick(DWORD(measure));
    // Uses the tick without padding and the offset before this measure's signatures, which stand
    // right of the bar line.
    const qreal barX = m_p.scale / (4.0 * m_c) * qreal(first - m_p.originTick) + m_offset;
    if (!m_map.empty()) {
        m_map.back().endX = barX - 1;
        m_map.back().lastTick = first - 1;
    }
    const qreal s = m_m.s();
    const qreal top = m_p.Y + m_m.ascent - m_m.u;
    const qreal bottom = m_p.barExtendTo > 0 ? m_p.barExtendTo : m_p.Y + m_m.ascent;
    Line(Role::BAR_LINE, barX, top, barX, bottom, kBlack);
    if (m_p.measureNumbers)
        m_numbers.push_back(Text(Role::MEASURE_NUMBER, barX, m_p.printing ? m_p.Y - s : m_p.Y - 10,
                                 QString::number(measure + 1), m_p.printing ? kBlack : kRed));

    int key = 0;
    if (const tagKEYSIGNATURE* k = m_song->TickToKey(first))
        key = k->sharpsFlats;
    int numerator = 4, denominator = 4;
    if (const tagMETERSIGNATURE* meter = m_song->TickToMeter(first))
        numerator = meter->numerator, denominator = meter->denominator;
    qreal header = 0;
    // A new key repeats the meter after it; a new meter alone leaves the key out.
    if (key != m_key) {
        qreal x = PlaceKeySignature(m_p.Y, m_p.clef, key, m_key, barX);
        x = PlaceMeter(m_p.Y, numerator, denominator, x);
        header = x - barX;
    } else if (numerator != m_numerator || denominator != m_denominator) {
        header = PlaceMeter(m_p.Y, numerator, denominator, barX) - barX;
    }
    m_offset += header;
    m_inkRight = std::max(m_inkRight, barX + header);
    m_key = key;
    m_numerator = numerator;
    m_denominator = denominator;
    // The end values are provisional until the next bar line sets them.
    if (m_map.size() < kMaxMeasureMap)
        m_map.push_back({barX, barX, header, first, first, measure});
    // An accidental holds to the end of its measure only.
    m_accidentals.fill(0);
    m_lastStarted = measure;
}

// Places the items from first to last, both included, and then bar lines up to the right edge or
// the last measure. The items have to be in order of start, because beats are cut from consecutive
// ones.
void StaffLayout::PlaceItems(const std::vector<tagNOTATIONITEM>& items, int first, int last,
                             const StaffPlacement& placement) {
    m_items = &items;
    m_p = placement;
    m_offset = placement.noteAreaX;
    m_key = placement.rowKey;
    m_numerator = placement.rowNumerator;
    m_denominator = placement.rowDenominator;
    m_accidentals.fill(0);
    m_firstGroup = true;
    m_inkRight = placement.noteAreaX;
    m_flowTick = 0;
    m_numbers.clear();
    m_bracket.clear();
    // A staff may begin inside a quarter-note triplet. The count of members before it then starts
    // the bracket already open.
    const bool startsInTriplet =
        first >= 0 && first < int(items.size()) && IsQuarterTriplet(items[std::size_t(first)]);
    m_bracketCarried = startsInTriplet ? TripletMember(items[std::size_t(first)]) : 0;
    m_bracketOpen = m_bracketCarried > 0;
    m_lastStarted = long(m_song->TickToMeasure(placement.originTick));
    m_map.clear();
    // The first entry stands for the measure at the origin and carries the whole header as its
    // width, which is why TickX starts adding at the second.
    m_map.push_back(
        {0, 0, placement.noteAreaX, placement.originTick, placement.originTick, m_lastStarted});

    last = std::min(last, int(items.size()) - 1);
    const auto measureOf = [&](long tick) { return long(m_song->TickToMeasure(tick)); };
    const auto beatOf = [&](long tick) {
        const long m = m_song->MeasureToTick(m_song->TickToMeasure(tick));
        // A beat is at most a quarter note long. With a timebase of 120, tick 150 is in beat 1
        // when the meter's beat is 120 or 240 ticks, and in beat 2 when it is 60.
        return (tick - m) / std::max<long>(1, std::min(m_c, m_song->TickPerBeat(tick)));
    };
    for (int i = std::max(first, 0); i <= last;) {
        const tagNOTATIONITEM& item = items[std::size_t(i)];
        const long measure = measureOf(item.start);
        if (m_p.lastMeasure >= 0 && measure > m_p.lastMeasure)
            break;
        // A loop, because empty measures between two items need their bar lines and signatures as
        // well.
        while (m_lastStarted < measure)
            StartMeasure(m_lastStarted + 1);
        std::vector<int> beat;
        const long b = beatOf(item.start);
        int j = i;
        for (; j <= last; ++j) {
            const long start = items[std::size_t(j)].start;
            // The measure is compared too, since beat numbers start again in each one.
            if (measureOf(start) != measure || beatOf(start) != b)
                break;
            beat.push_back(j);
        }
        PlaceBeat(beat);
        i = j;
    }
    // A triplet that goes on past this system or row.
    if (!m_bracket.empty())
        PlaceTripletBracket(true);
    // Empty measures up to the right edge (or the last measure of a printed system).
    for (int guard = 0; guard < int(kMaxMeasureMap); ++guard) {
        const long next = m_lastStarted + 1;
        if (m_p.lastMeasure >= 0 && next > m_p.lastMeasure + 1)
            break;
        const long tick = m_song->MeasureToTick(DWORD(next));
        const qreal barX = m_p.scale / (4.0 * m_c) * qreal(tick - m_p.originTick) + m_offset;
        // The closing bar line of a printed system has no number and no signature, which belong to
        // the next system.
        if (m_p.lastMeasure >= 0 && next == m_p.lastMeasure + 1) {
            m_map.back().endX = barX - 1;
            m_map.back().lastTick = tick - 1;
            Line(Role::BAR_LINE, barX, m_p.Y + m_m.ascent - m_m.u, barX,
                 m_p.barExtendTo > 0 ? m_p.barExtendTo : m_p.Y + m_m.ascent, kBlack);
            break;
        }
        StartMeasure(next);
        // Tested after the measure has started, so the map reaches past the right edge.
        if (barX > m_p.rightEdge)
            break;
    }
}

// Finds x after the staff is done by adding up the signatures of the measures begun by that tick.
// It gives the position in time, without the shift PlaceChordX may add to keep signs apart.
qreal StaffLayout::TickX(long tick) const {
    qreal offset = m_p.noteAreaX;
    for (std::size_t i = 1; i < m_map.size() && m_map[i].firstTick <= tick; ++i)
        offset += m_map[i].headerWidth;
    return m_p.scale / (4.0 * m_c) * qreal(PaddedTick(tick) - m_p.originTick) + offset;
}

bool StaffLayout::IsQuarterTriplet(const tagNOTATIONITEM& item) const {
    // With a timebase of 120 the unit has to be within 7 ticks of 80.
    return item.tripletUnit != 0 && std::labs(item.tripletUnit - 2 * m_c / 3) <= (m_c >> 4);
}

// Takes one voice out of the pending items, as a chain of chords in which each starts where the
// last one ends; the rest stays for the next round. The front item is taken in any case, so
// PlaceBeat's loop comes to an end.
void StaffLayout::BuildChords(std::vector<int>& pending, std::vector<Chord>& chords,
                              std::size_t maxChords) {
    const std::vector<tagNOTATIONITEM>& items = *m_items;
    // With a timebase of 120 this is 7 ticks. Items 0 to 60, 0 to 120 and 60 to 120 give a chain
    // of the first and third, and leave the second as another voice.
    const long tolerance = m_c >> 4;
    const tagNOTATIONITEM& head = items[std::size_t(pending.front())];
    const bool triplet = head.tripletUnit != 0;
    auto open = [&](int index) {
        const tagNOTATIONITEM& item = items[std::size_t(index)];
        Chord chord;
        chord.items.push_back(index);
        chord.rest = item.IsRest();
        chord.start = item.start;
        chord.length = item.length;
        chords.push_back(chord);
    };
    open(pending.front());
    std::vector<int> left;
    for (std::size_t k = 1; k < pending.size(); ++k) {
        const tagNOTATIONITEM& item = items[std::size_t(pending[k])];
        Chord& current = chords.back();
        // Triplet items and plain ones never share a group, since their beams and marks follow
        // different rules.
        if ((item.tripletUnit != 0) != triplet) {
            left.push_back(pending[k]);
        } else if (std::labs(item.start - current.start) <= tolerance &&
                   std::labs(item.length - current.length) <= tolerance &&
                   item.IsRest() == current.rest) {
            current.items.push_back(pending[k]);
        } else if (std::labs(item.start - (current.start + current.length)) <= tolerance &&
                   chords.size() < maxChords) {
            open(pending[k]);
        } else {
            left.push_back(pending[k]);
        }
    }
    pending = std::move(left);
    for (Chord& chord : chords)
        for (int index : chord.items)
            if (!items[std::size_t(index)].IsRest()) {
                chord.low = std::min<int>(chord.low, items[std::size_t(index)].pitch);
                chord.high = std::max<int>(chord.high, items[std::size_t(index)].pitch);
            }
}

// The pitches of the notes (not the rests) among the items.
std::vector<int> StaffLayout::PitchesOf(const std::vector<int>& indices) const {
    std::vector<int> pitches;
    for (int index : indices)
        if (!(*m_items)[std::size_t(index)].IsRest())
            pitches.push_back((*m_items)[std::size_t(index)].pitch);
    return pitches;
}

StaffLayout::GroupStems StaffLayout::ChooseStems(std::vector<Chord>& chords,
                                                 const std::vector<int>& beatPitches,
                                                 bool tookBeat) const {
    std::vector<int> groupItems;
    for (const Chord& c : chords)
        if (!c.rest)
            groupItems.insert(groupItems.end(), c.items.begin(), c.items.end());
    const std::vector<int> groupPitches = PitchesOf(groupItems);
    // The last voice of a beat also leaves nothing pending, so the note counts are compared too
    // before the group is taken for the whole beat.
    const bool tookAll = tookBeat && beatPitches.size() == groupPitches.size();
    bool up = StemDirection(groupPitches, m_p.clef);
    bool tieBelow = up;
    if (!tookAll && !groupPitches.empty()) {
        // Two voices in one beat: the group's stems point away from the beat's other notes.
        auto average = [](const std::vector<int>& v) {
            double sum = 0;
            for (int p : v)
                sum += p;
            return v.empty() ? 0.0 : sum / double(v.size());
        };
        // Pitches 72 and 60 in separate voices average 66, so the higher voice points up and the
        // lower one down, with ties on the opposite side of the stems.
        up = average(beatPitches) < average(groupPitches);
        tieBelow = !up;
    }
    for (Chord& c : chords)
        c.up = up;
    // Runs of notes parted by rests take their own directions.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t k = 0; k < chords.size(); ++k) {
        if (chords[k].rest)
            continue;
        // A gap in the indices starts a new run: note, rest, note, note gives the runs 0 to 0 and
        // 2 to 3.
        if (runs.empty() || runs.back().second + 1 != k)
            runs.push_back({k, k});
        else
            runs.back().second = k;
    }
    if (runs.size() > 1)
        for (const auto& [from, to] : runs) {
            std::vector<int> run;
            for (std::size_t k = from; k <= to; ++k)
                run.insert(run.end(), chords[k].items.begin(), chords[k].items.end());
            const bool runUp = StemDirection(PitchesOf(run), m_p.clef);
            for (std::size_t k = from; k <= to; ++k)
                chords[k].up = runUp;
        }
    return {up, tieBelow};
}

// A plain note is beamed only next to another note of its group. Triplet notes are marked as
// beamed even when PlaceBeams will draw nothing for them, because PlaceStems goes by the same
// flag.
void StaffLayout::ChooseBeams(std::vector<Chord>& chords, bool triplet) const {
    for (std::size_t k = 0; k < chords.size(); ++k) {
        Chord& c = chords[k];
        if (c.rest) {
            c.beamed = false;
        } else if (triplet) {
            c.beamed = true;
        } else if (chords.size() < 2 || m_bracketOpen) {
            c.beamed = false;
        } else {
            const bool prevNote = k > 0 && !chords[k - 1].rest;
            const bool nextNote = k + 1 < chords.size() && !chords[k + 1].rest;
            c.beamed = prevNote || nextNote;
        }
    }
}

void StaffLayout::PlaceChordX(Chord& chord) {
    chord.x = XOfTick(chord.start);
    // Centred in its span, but never left of its own start.
    if (chord.rest || chord.length < (m_c >> 3) + (m_c >> 4))
        chord.x += std::max<qreal>(0, (m_p.scale / (4.0 * m_c) * qreal(chord.length)) / 2 -
                                          m_m.qAdvance / 2);
    // Pushes a chord right until its ink clears what is already drawn. A chord that starts before
    // the last measured one ends belongs to another voice and keeps its place in time, so the
    // voices stay aligned.
    if (chord.start >= m_flowTick) {
        chord.x += std::max<qreal>(0, m_inkRight + Clearance() - ChordInkLeft(chord));
        m_flowTick = chord.start + chord.length;
    }
}

// Chords are positioned and drawn one at a time, since each placement needs the ink edge and the
// accidentals left by the chord before.
void StaffLayout::PlaceGroup(std::vector<Chord>& chords, bool triplet, bool tieBelow) {
    for (Chord& c : chords) {
        PlaceChordX(c);
        PlaceChord(c, c.up, triplet);
        if (m_firstGroup && m_p.printing)
            PlaceTieIntoSystem(c, tieBelow);
        if (triplet)
            continue;
        for (int index : c.items) {
            const tagNOTATIONITEM& item = (*m_items)[std::size_t(index)];
            if (!item.IsRest())
                PlaceTie(item, c, CellTop(m_p.Y, PositionOf(item.pitch, m_key, m_p.clef)),
                         tieBelow);
        }
    }
    m_firstGroup = false;
}

// Works through the voices of one beat. PlaceGroup has to come before the stems, marks and beams,
// which use the x and the outer note heights it fills in.
void StaffLayout::PlaceBeat(std::vector<int>& pending) {
    const std::vector<tagNOTATIONITEM>& items = *m_items;
    // Taken before the groups use up the items, because each group compares itself with the whole
    // beat.
    const std::vector<int> beatPitches = PitchesOf(pending);
    while (!pending.empty()) {
        std::vector<Chord> chords;
        const bool quarterTriplet = IsQuarterTriplet(items[std::size_t(pending.front())]);
        // A group that closes a quarter-note triplet takes no more chords than the bracket lacks.
        const std::size_t held = m_bracketCarried + m_bracket.size();
        // With two members already held, the next group may add one chord, so that it does not run
        // on into the following triplet.
        const std::size_t maxChords =
            quarterTriplet && m_bracketOpen ? (held < 3 ? 3 - held : 1) : 16;
        BuildChords(pending, chords, maxChords);
        const bool triplet = items[std::size_t(chords.front().items.front())].tripletUnit != 0;
        const GroupStems stems = ChooseStems(chords, beatPitches, pending.empty());
        ChooseBeams(chords, triplet);
        PlaceGroup(chords, triplet, stems.tieBelow);
        PlaceStems(chords, quarterTriplet);
        if (quarterTriplet) {
            // A quarter-note triplet spans two beats, so copies of its chords wait here. With a
            // timebase of 120, the chords at 0 and 80 come from the first beat and the one at 160
            // closes the bracket in the second.
            m_bracket.insert(m_bracket.end(), chords.begin(), chords.end());
            m_bracketOpen = m_bracketCarried + m_bracket.size() < 3;
            if (!m_bracketOpen) {
                PlaceTripletBracket(false);
                m_bracket.clear();
                m_bracketCarried = 0;
            }
        } else if (triplet) {
            PlaceTripletMark(chords, stems.up);
        }
        if (chords.size() > 1)
            PlaceBeams(chords, stems.up, triplet);
    }
}

void StaffLayout::PlaceChord(Chord& chord, bool up, bool triplet) {
    const std::vector<tagNOTATIONITEM>& items = *m_items;
    // y grows downward, so the lowest note has the largest y; these start values give way to any
    // note.
    chord.lowY = -1e9;
    chord.highY = 1e9;
    const bool several = chord.items.size() > 1;
    const int outer = up ? chord.high : chord.low;
    std::vector<int> order = chord.items;
    if (up)
        std::reverse(order.begin(), order.end());
    int drawn = 0;
    bool outerDone = false;
    for (int index : order) {
        if (++drawn > 63)
            break;
        const tagNOTATIONITEM& item = items[std::size_t(index)];
        bool plain = false;
        if (several && !item.IsRest() && item.noteClass < 7) {
            // In an unbeamed chord one head at the outer pitch keeps the glyph of its class, and
            // the others are plain. Otherwise each note would repeat the sign for its length.
            plain = item.pitch != outer || outerDone;
            outerDone = outerDone || item.pitch == outer;
        }
        PlaceNote(item, chord.x, up, chord.beamed, plain, triplet, chord);
    }
}

void StaffLayout::PlaceNote(const tagNOTATIONITEM& item, qreal x, bool up, bool beamed, bool plain,
                            bool triplet, Chord& chord) {
    const qreal s = m_m.s();
    // A rest has a fixed height and leaves the chord's note heights alone, so it does not stretch
    // stems or beams.
    if (item.IsRest()) {
        const BYTE rest = NoteGlyph(item.noteClass, true, up, false, false);
        Glyph(Role::REST, x, m_p.Y - 2 * s, rest, kBlack);
        m_inkRight = std::max(m_inkRight, Ink(rest, x).second);
        return;
    }
    const int position = PositionOf(item.pitch, m_key, m_p.clef);
    const qreal y = CellTop(m_p.Y, position);
    const BYTE glyph = NoteGlyph(item.noteClass, false, up, beamed, plain);
    Glyph(Role::HEAD, x, y, glyph, kBlack);
    m_inkRight = std::max(m_inkRight, Ink(glyph, x).second);
    PlaceAccidental(item, x, y);
    PlaceLedgers(position, x);
    if (m_p.highlightSelected) {
        Glyph(Role::SELECTED_HEAD, x, y, HighlightHead(item.noteClass), kRed);
        // Refers to the mark just added, so nothing may be placed between these two lines.
        m_marks.back().event = long(item.eventIndex);
    }
    const int cls = item.noteClass;
    if (!triplet && (cls == 3 || cls == 5 || cls == 7 || cls == 9)) {
        Glyph(Role::DOT, x + 1.5 * m_m.qAdvance, y, kDot, kBlack);
        m_inkRight = std::max(m_inkRight, Ink(kDot, x + 1.5 * m_m.qAdvance).second);
    }
    chord.lowY = std::max(chord.lowY, y);
    chord.highY = std::min(chord.highY, y);
}

// Tells which sign a note needs and updates t, the state of its staff position: 0 follows the key,
// 1 is sharp, -1 flat and 2 natural. Two sharpened notes in a row get one sign; an unaltered note
// after them gets a natural. After a natural, a note altered by the key gets the key's sign back
// and t returns to 0.
BYTE StaffLayout::AccidentalOf(const tagNOTATIONITEM& item, int& t) const {
    const SpellingEntry entry = NoteSpelling::Row(m_table, m_key)[item.pitch];
    BYTE sign = 0;
    if (entry.code == ACC_SHARP && t != 1)
        sign = kSharp, t = 1;
    else if (entry.code == ACC_FLAT && t != -1)
        sign = kFlat, t = -1;
    else if (entry.code == ACC_NATURAL && t != 2)
        sign = kNatural, t = 2;
    else if (entry.code == ACC_NONE && (t == 1 || t == -1))
        sign = kNatural, t = 2;
    else if (t == 2 && entry.code == ACC_NONE && NoteSpelling::IsKeyAltered(m_key, item.pitch % 12))
        sign = m_key > 0 ? kSharp : kFlat, t = 0;
    return sign;
}

void StaffLayout::PlaceAccidental(const tagNOTATIONITEM& item, qreal x, qreal y) {
    const SpellingEntry entry = NoteSpelling::Row(m_table, m_key)[item.pitch];
    // The added 36 makes room for steps below zero.
    int& t = m_accidentals[std::size_t(std::clamp(entry.step + 36, 0, 126))];
    if (const BYTE sign = AccidentalOf(item, t))
        Glyph(Role::ACCIDENTAL, AccidentalX(sign, x), y, sign, kBlack);
}

// Left of the head by the sign's black-box width; with the font's own widths, its ink ends a
// clearance before the head's ink.
qreal StaffLayout::AccidentalX(BYTE sign, qreal x) const {
    const MusicGlyphWidths& w = m_m.glyphs[sign];
    if (w.b <= 0)
        return x - (sign == kFlat ? m_m.flatBlack : m_m.sharpBlack);
    // If the head's ink starts at x + 1, the clearance is 3 and the sign has a bearing of 1 and a
    // width of 8, the result is x - 11. Its ink ends at x - 2, three pixels before the head.
    return Ink(kPlainUp, x).first - Clearance() - w.a - w.b;
}

std::pair<qreal, qreal> StaffLayout::Ink(BYTE code, qreal x) const {
    const MusicGlyphWidths& w = m_m.glyphs[code];
    if (w.b <= 0)
        return {x, x + m_m.qAdvance};
    return {x + w.a, x + w.a + w.b};
}

qreal StaffLayout::Clearance() const {
    return std::max<qreal>(2, m_m.s() / 3);
}

// Works out how far left the chord's ink will reach, signs included. It has to run before the
// chord is drawn, while the accidental state is still the one PlaceChord will meet.
qreal StaffLayout::ChordInkLeft(const Chord& chord) const {
    const std::vector<tagNOTATIONITEM>& items = *m_items;
    // A copy, so that this trial does not use up the signs that are still to be drawn.
    std::array<int, 127> state = m_accidentals;
    qreal left = 1e9;
    for (int index : chord.items) {
        const tagNOTATIONITEM& item = items[std::size_t(index)];
        if (item.IsRest()) {
            left = std::min(
                left, Ink(NoteGlyph(item.noteClass, true, true, false, false), chord.x).first);
            continue;
        }
        left = std::min(left, Ink(kPlainUp, chord.x).first);
        const int step = NoteSpelling::Row(m_table, m_key)[item.pitch].step;
        if (const BYTE sign = AccidentalOf(item, state[std::size_t(std::clamp(step + 36, 0, 126))]))
            left = std::min(left, Ink(sign, AccidentalX(sign, chord.x)).first);
    }
    return left;
}

// Draws a line at each even position from the staff out to the note. Integer division puts the
// line of a note in a space on the staff's side: position 13 gets the line at 12, and -1 the line
// at 0.
void StaffLayout::PlaceLedgers(int position, qreal x) {
    const qreal s = m_m.s();
    const qreal left = x - (m_m.ledgerBlack - m_m.qBlack) / 2;
    const qreal bottom = m_p.Y + m_m.ascent;
    for (int p = position; p > 11; p -= 2) {
        const qreal y = bottom - s * (p / 2 - 1);
        Line(Role::LEDGER, left, y, left + m_m.ledgerBlack, y, kBlack);
    }
    for (int p = position; p <= 0; p += 2) {
        const qreal y = bottom + s * (1 - p / 2);
        Line(Role::LEDGER, left, y, left + m_m.ledgerBlack, y, kBlack);
    }
}

void StaffLayout::PlaceTie(const tagNOTATIONITEM& item, const Chord& chord, qreal y, bool below) {
    // A continuation within a sixteenth of a quarter of the chord's own start gives no arc.
    if (!item.tieToNext || std::labs(item.continuationTick - chord.start) <= (m_c >> 4))
        return;
    // A tie whose next note lies beyond the right edge ends at that edge.
    PlaceTieArc(chord.x + m_m.qAdvance, std::min(XOfTick(item.continuationTick), m_p.rightEdge), y,
                below);
}

void StaffLayout::PlaceTieIntoSystem(const Chord& chord, bool below) {
    // A note tied over from the previous system's last bar gets an arc from the note area's
    // start.
    for (int index : chord.items) {
        const tagNOTATIONITEM& item = (*m_items)[std::size_t(index)];
        if (item.IsRest() || !item.tiedFromBar ||
            std::labs(item.start - m_p.originTick) > (m_c >> 4))
            continue;
        const qreal y = CellTop(m_p.Y, PositionOf(item.pitch, m_key, m_p.clef));
        PlaceTieArc(m_p.noteAreaX, chord.x, y, below);
    }
}

void StaffLayout::PlaceTieArc(qreal x1, qreal x2, qreal y, bool below) {
    if (x2 <= x1)
        return;
    const qreal s = m_m.s();
    const int span = int(x2 - x1);
    // Widens the ellipse beyond both ends, so that the visible part is a flatter curve: a span of
    // 100 adds 8 on each side.
    const int extend = 4 * (span / 2) / 25;
    const int w = int(2 * s);
    qreal y0 = y + m_m.ascent + s / 2;
    if (below) {
        const QRectF box(x1 - extend, y0 - 3 * w / 2, x2 - x1 + 2 * extend, 4 * s);
        Arc(Role::TIE, box, QPointF(x1, y0), QPointF(x2, y0));
    } else {
        y0 -= int(s / 2);
        const QRectF box(x1 - extend, y0 - w / 2, x2 - x1 + 2 * extend, 4 * s);
        // The order of the end points picks the half of the ellipse: left to right is the lower
        // one, right to left the upper.
        Arc(Role::TIE, box, QPointF(x2, y0), QPointF(x1, y0));
    }
}

// Builds stems from stacked glyph pieces. In a group they reach its outermost note, so that they
// end level at the beam.
void StaffLayout::PlaceStems(const std::vector<Chord>& chords, bool ownEnds) {
    qreal groupTop = 1e9, groupLow = -1e9;
    for (const Chord& c : chords)
        if (!c.rest) {
            groupTop = std::min(groupTop, c.highY);
            groupLow = std::max(groupLow, c.lowY);
        }
    // At least one pixel, or the loops below would not end.
    const qreal step = std::max<qreal>(m_m.u / 2, 1);
    for (const Chord& c : chords) {
        if (c.rest)
            continue;
        const bool several = c.items.size() > 1;
        // A single unbeamed note has its stem in its glyph. A chord shorter than four quarters
        // needs one drawn to join its heads.
        if (!c.beamed && !(several && c.length < 4 * m_c))
            continue;
        // In a quarter-note triplet each chord's stem ends at its own outer note.
        const qreal top = ownEnds ? c.highY : groupTop;
        const qreal low = ownEnds ? c.lowY : groupLow;
        if (c.up) {
            for (qreal y = c.lowY; y > top; y -= step)
                Glyph(Role::STEM, c.x, y, kStemUp, kBlack);
            // The last piece sits exactly at the end, whatever is left over from the step.
            Glyph(Role::STEM, c.x, top, kStemUp, kBlack);
        } else {
            for (qreal y = low; y > c.highY; y -= step)
                Glyph(Role::STEM, c.x, y, kStemDown, kBlack);
            Glyph(Role::STEM, c.x, c.highY, kStemDown, kBlack);
        }
    }
}

// With a timebase of 120 the limits are 22 and 52 ticks: 15 gives three beams, 30 and 45 give two,
// and 60 gives one.
int StaffLayout::BeamCount(long length) const {
    const long sixteenth = m_c >> 4;
    if (length <= (m_c >> 3) + sixteenth)
        return 3;
    if (length <= (m_c >> 2) + (m_c >> 3) + sixteenth)
        return 2;
    return 1;
}

void StaffLayout::PlaceBeams(const std::vector<Chord>& chords, bool up, bool triplet) {
    const std::vector<tagNOTATIONITEM>& items = *m_items;
    qreal beamY = up ? 1e9 : -1e9;
    for (const Chord& c : chords)
        if (!c.rest)
            beamY = up ? std::min(beamY, c.highY) : std::max(beamY, c.lowY);
    const qreal pieceStep = std::max<qreal>(m_m.qBlack / 2, 1);
    const BYTE piece = up ? kBeamUp : kBeamDown;
    auto beam = [&](qreal from, qreal to, int level) {
        // Further beams are stacked from the outer one toward the notes.
        const qreal y = beamY + level * pieceStep * (up ? 1 : -1);
        for (qreal x = from; x < to; x += pieceStep)
            Glyph(Role::BEAM, x, y, piece, kBlack);
        Glyph(Role::BEAM, to, y, piece, kBlack);
    };
    for (std::size_t k = 0; k + 1 < chords.size(); ++k) {
        const Chord& a = chords[k];
        const Chord& b = chords[k + 1];
        if (a.rest || b.rest || !a.beamed || !b.beamed || b.start - a.start < (m_c >> 4))
            continue;
        const int na = BeamCount(a.length), nb = BeamCount(b.length);
        const int classA = items[std::size_t(a.items.front())].noteClass;
        const int classB = items[std::size_t(b.items.front())].noteClass;
        if (classA == classB) {
            // Triplet notes are shorter than the plain notes with the same beams. At a timebase of
            // 120, 40 ticks count as 2 and draw one beam, and 80 count as 1 and draw none.
            const int n = na - (triplet ? 1 : 0); // none for quarters in a triplet
            for (int level = 0; level < n; ++level)
                beam(a.x, b.x, level);
            continue;
        }
        // Chords of different classes share the smaller number of beams, and the rest become stubs
        // a quarter of the distance long. After 60 ticks, a last chord of 30 gets one full beam
        // and one stub on its left.
        const int joined = std::min(na, nb);
        for (int level = 0; level < joined; ++level)
            beam(a.x, b.x, level);
        const qreal quarter = (b.x - a.x) / 4;
        if (na > nb) {
            const bool before = k > 0 && !chords[k - 1].rest &&
                                items[std::size_t(chords[k - 1].items.front())].noteClass <= classA;
            if (!before)
                for (int level = joined; level < na; ++level)
                    beam(a.x, a.x + quarter, level);
        } else if (nb > na) {
            const bool lastOrRest = k + 2 >= chords.size() || chords[k + 2].rest;
            // If another note follows, the next pair decides about the extra beams.
            if (lastOrRest)
                for (int level = joined; level < nb; ++level)
                    beam(b.x - quarter, b.x, level);
        }
    }
}

void StaffLayout::PlaceTripletMark(const std::vector<Chord>& chords, bool up) {
    if (chords.size() < 2)
        return;
    qreal top = 1e9, low = -1e9;
    for (const Chord& c : chords)
        if (!c.rest)
            top = std::min(top, c.highY), low = std::max(low, c.lowY);
    // Still at their start values, so the group holds nothing but rests.
    if (top > low)
        return;
    const bool sextuplet =
        chords.size() == 6 && std::labs(chords[0].length - m_c / 6) <= (m_c >> 5);
    if (sextuplet) {
        const qreal x = up ? chords[3].x : (chords[2].x + chords[3].x) / 2;
        Glyph(Role::TRIPLET, x, up ? top - m_m.u : low + 1.25 * m_m.u, kSextuplet, kBlack);
        return;
    }
    const qreal half = m_m.qBlack / 2;
    Glyph(Role::TRIPLET, chords[1].x + (up ? half : -half), up ? top - m_m.u : low + 1.25 * m_m.u,
          kTriplet, kBlack);
}

// Counts the triplet members before this one from its place within a quarter. At a timebase of 120
// the members start at 0, 80 and 160, which leave 0, 80 and 40, so 80 means one before and 40
// means two.
std::size_t StaffLayout::TripletMember(const tagNOTATIONITEM& item) const {
    const long measure = m_song->MeasureToTick(m_song->TickToMeasure(item.start));
    const long offset = (item.start - measure) % std::max<long>(m_c, 1);
    const long tolerance = m_c >> 4;
    if (std::labs(offset - 2 * m_c / 3) <= tolerance)
        return 1;
    return std::labs(offset - m_c / 3) <= tolerance ? 2 : 0;
}

// An open side has no hook: on the left the line starts at the note area's edge, on the right it
// runs one head width further.
void StaffLayout::PlaceTripletBracket(bool openRight) {
    // Over the three notes when most stems go up, else under them, the mark in the middle.
    int upCount = 0;
    qreal top = 1e9, low = -1e9;
    for (const Chord& c : m_bracket) {
        if (c.rest)
            continue;
        upCount += c.up ? 1 : -1;
        top = std::min(top, c.highY);
        low = std::max(low, c.lowY);
    }
    if (top > low)
        return;
    const bool above = upCount > 0;
    const qreal s = m_m.s();
    const bool openLeft = m_bracketCarried > 0;
    const qreal left = openLeft ? qreal(m_p.noteAreaX) : m_bracket.front().x;
    const qreal right = m_bracket.back().x + m_m.qBlack * (openRight ? 2 : 1);
    qreal markTop = above ? top - m_m.u : low + 1.25 * m_m.u;
    // The line runs through the mark's middle; its ends bend toward the notes.
    qreal lineY = markTop + m_m.ascent - s;
    const qreal hook = above ? s : -s;
    // A bracket above the notes rises over a measure number in its way.
    if (above) {
        const QRectF span(QPointF(left, lineY - s), QPointF(right, lineY + hook));
        for (const QRectF& number : m_numbers) {
            if (!span.intersects(number))
                continue;
            // Brings the hooks' lower ends a clearance above the number: with the ends at 50, the
            // number's top at 44 and a clearance of 3, the bracket rises by 9.
            const qreal lift = lineY + hook + Clearance() - number.top();
            markTop -= lift;
            lineY -= lift;
        }
    }
    // A part of a split triplet carries the mark over the triplet's middle chord, if it has it.
    const std::size_t middleChord = 1 - std::min<std::size_t>(m_bracketCarried, 1);
    const bool mark =
        !openLeft && !openRight ? true : m_bracketCarried <= 1 && middleChord < m_bracket.size();
    const qreal middle = !openLeft && !openRight ? (left + right) / 2
                         : mark                  ? m_bracket[middleChord].x + m_m.qBlack / 2
                                                 : (left + right) / 2;
    // Without a mark the gap is zero, and the two halves of the line meet.
    const qreal gap = mark ? m_m.qBlack / 2 + 2 : 0;
    if (!openLeft)
        Line(Role::TRIPLET, left, lineY + hook, left, lineY, kBlack);
    Line(Role::TRIPLET, left, lineY, middle - gap, lineY, kBlack);
    Line(Role::TRIPLET, middle + gap, lineY, right, lineY, kBlack);
    if (!openRight)
        Line(Role::TRIPLET, right, lineY, right, lineY + hook, kBlack);
    if (mark)
        Glyph(Role::TRIPLET, middle - m_m.qBlack / 2, markTop, kTriplet, kBlack);
}
