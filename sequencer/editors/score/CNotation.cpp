/*
 * Converts a track's events into notation items, notes and rests whose lengths can be written, and
 * looks items up by tick, pitch or event. A build sets the grid, then sweeps the events twice for
 * each staff, first counting, then storing. In a sweep each note is rounded or kept as a triplet,
 * gaps become rests, and every span is split at bars and then at beats before it is emitted. The
 * beat unit, remainder and triplet countdown are members shared along that path, so a sweep has to
 * start by resetting them.
 */
#include "editors/score/CNotation.h"

#include "editors/score/NoteSpelling.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

CNotation::CNotation(CMusic* song) : m_song(song) {
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        m_lists[i].track = int(i);
}

void CNotation::SetGrid(int scoreGrid) {
    const long c = m_song ? std::max<long>(m_song->GetTimebase(), 1) : 120;
    m_c = c;
    m_d = c >> 4;
    m_c32 = c >> 5;
    const long c2 = c >> 1, c4 = c >> 2, c8 = c >> 3;
    // Ascending upper limits for ClassOf. With a timebase of 480 they are 90, 150, 210, 330, 450,
    // 690, 930, 1410 and 1890, so a length of 240 is class 4, 480 is class 6 and 1920 is class 10.
    m_bounds = {c8 + m_d,     c4 + m_d,    c4 + c8 + m_d, c2 + c8 + m_d, c2 + c4 + c8 + m_d,
                c + c2 - m_d, 2 * c - m_d, 3 * c - m_d,   4 * c - m_d};
    m_lowerTolerance = false;
    switch (scoreGrid) {
    case 0:
        m_grid = c, m_tolerance = c2;
        break;
    case 1:
        m_grid = c2, m_tolerance = c4;
        break;
    case 2:
        m_grid = c4, m_tolerance = c8;
        break;
    default:
        // On this finest grid a remainder equal to the tolerance rounds down; on the coarser ones
        // it rounds up.
        m_grid = c8, m_tolerance = c8 - m_d, m_lowerTolerance = true;
        break;
    }
    // The grid is used as a modulus, and a tiny timebase would shift it to zero.
    m_grid = std::max<long>(m_grid, 1);
}

int CNotation::ClassOf(long length) const {
    for (std::size_t i = 0; i < m_bounds.size(); ++i)
        if (length <= m_bounds[i])
            return int(i) + 1;
    return 10;
}

long CNotation::MeasureStart(long tick) const {
    return m_song->MeasureToTick(m_song->TickToMeasure(tick));
}

long CNotation::BeatUnitAt(long tick) const {
    return std::max<long>(1, std::min(m_c, m_song->TickPerBeat(tick)));
}

// Rounds to the grid by the remainder. With grid 240 and tolerance 120, offset 350 has remainder
// 110 and goes to 240, while 370 has 130 and goes to 480.
long CNotation::QuantiseOffset(long offset) const {
    const long r = offset % m_grid;
    const bool down = m_lowerTolerance ? r <= m_tolerance : r < m_tolerance;
    return down ? offset - r : offset + m_grid - r;
}

// The grid restarts at each bar, so a bar of odd length does not shift the rounding in later bars.
// A tick close to the end of a bar can round to the start of the next.
long CNotation::QuantiseStart(long tick) const {
    const long m = MeasureStart(tick);
    return m + QuantiseOffset(tick - m);
}

bool CNotation::IsStaffNote(const tagEVENT& event) const {
    if (!CTrack::IsNote(event))
        return false;
    if (m_staffKind != STAFF_GRAND)
        return true;
    // The two passes of a grand staff divide the keys at the split key, which itself belongs to
    // the upper staff, so each note lands on exactly one staff.
    return m_pass == 0 ? NoteKey(event) >= m_splitKey : NoteKey(event) < m_splitKey;
}

void CNotation::BuildTrack(const tagEVENT* events, long eventCount, long /*timebase*/,
                           long /*ticksPerMeasure*/, long songEndTick, int scoreGrid, int fillIn,
                           int staffKind, int track, int splitKey) {
    if (!m_song || track < 0 || track > 255)
        return;
    SetGrid(scoreGrid);
    m_staffKind = staffKind == STAFF_GRAND ? STAFF_GRAND : (staffKind == STAFF_BASS ? 1 : 0);
    m_splitKey = splitKey;
    m_pass = 0;
    // Without events the sweep still runs and fills the track with rests up to the end of the
    // song's last measure.
    if (!events)
        eventCount = 0;

    TrackLists& lists = m_lists[std::size_t(track)];
    lists.upper.clear();
    lists.lower.clear();
    lists.staffCount = m_staffKind == STAFF_GRAND ? 2 : 1;
    BuildStaff(events, eventCount, songEndTick, fillIn, lists.upper);
    if (m_staffKind == STAFF_GRAND) {
        m_pass = 1;
        BuildStaff(events, eventCount, songEndTick, fillIn, lists.lower);
    }
}

void CNotation::BuildStaff(const tagEVENT* events, long eventCount, long songEndTick, int fillIn,
                           std::vector<tagNOTATIONITEM>& out) {
    // With m_fill null, Emit just counts, which gives the size to reserve. Both sweeps read the
    // same events from the same reset state, so they emit the same items.
    m_fill = nullptr;
    Sweep(events, eventCount, songEndTick, fillIn);
    m_lastCount = m_count;
    std::vector<tagNOTATIONITEM> items;
    items.reserve(std::size_t(m_count));
    m_fill = &items;
    Sweep(events, eventCount, songEndTick, fillIn);
    m_fill = nullptr;
    // A long note emits all its pieces before the next event is read, so its later pieces can
    // start after notes that follow. The stable sort restores start order, which HitTest relies
    // on, and keeps chord notes in event order.
    std::stable_sort(
        items.begin(), items.end(),
        [](const tagNOTATIONITEM& a, const tagNOTATIONITEM& b) { return a.start < b.start; });
    out = std::move(items);
}

void CNotation::Sweep(const tagEVENT* events, long eventCount, long songEndTick, int fillIn) {
    m_count = 0;
    m_remainder = 0;
    m_tripletCountdown = 0;
    m_tripletStart.reset();
    m_beatUnit = BeatUnitAt(0);
    long end = 0;
    for (long i = 0; i < eventCount; ++i) {
        const tagEVENT& e = events[i];
        if (!IsStaffNote(e))
            continue;
        const long tick = e.tick;
        const long w = BeatUnitAt(tick);
        bool member = false;
        // A new triplet is looked for when no members of an earlier one are outstanding.
        if (m_tripletCountdown == 0)
            FindTriplet(events, eventCount, i, w);
        if (m_tripletCountdown != 0)
            member = IsTripletMember(tick, e.duration);

        long start = tick;
        long D = e.duration;
        // Triplet members keep their played start and length, as the grid would distort them.
        // Other notes get at least one grid step: with grid 240, a duration of 30 rounds to 0 and
        // is raised to 240.
        if (!member) {
            start = QuantiseStart(tick);
            D = std::max(m_grid, QuantiseOffset(std::max<long>(e.duration, 0)));
            if (fillIn == 1)
                D = FillInLength(events, eventCount, i, start, D);
        }
        // Gaps within the tolerance are swallowed. The rest takes the index of the note after it;
        // the closing rest takes eventCount.
        if (start - end > m_tolerance) {
            const long r = QuantiseStart(end);
            SplitAtBars(r, start - r, NOTATION_REST, 0, m_beatUnit, i);
        }
        SplitAtBars(start, D, NoteKey(e), member ? m_tripletUnit : 0, w, i);
        // The maximum keeps a long chord note from being followed by a rest after its shorter
        // neighbours end.
        end = std::max(end, start + D);
    }
    const long r = QuantiseStart(end);
    const long last = m_song->MeasureToTick(m_song->TickToMeasure(songEndTick) + 1);
    if (last - r > m_tolerance)
        SplitAtBars(r, last - r, NOTATION_REST, 0, m_beatUnit, eventCount);
    m_tripletCountdown = 0;
    m_tripletStart.reset();
}

// Decides whether a triplet starts at this note. It needs a start near a beat, a length close to a
// triplet unit that the grid allows, and notes at three positions one unit apart. On success the
// countdown holds the number of fitting notes, chord notes included.
bool CNotation::FindTriplet(const tagEVENT* events, long eventCount, long index, long beatUnit) {
    const long c = m_c, d = m_d, c32 = m_c32;
    const long t = events[index].tick;
    const long D = events[index].duration;
    const long p = (t - MeasureStart(t)) % beatUnit;
    // Off the beat, just short notes near half of m_c may open a triplet: at timebase 480, a
    // duration up to 120 at an offset from 210 to 270.
    if (d < p && p < c - d) {
        const long half = c >> 1;
        if (!(D <= (c >> 2) && half - d <= p && p <= half + d))
            return false;
    }
    long u = 0;
    // At timebase 480 the candidate units are 320, 160 and 80 ticks; the smallest is tried on the
    // finest grid alone.
    if (std::labs(2 * c / 3 - D) < d && m_grid <= (c >> 1))
        u = 2 * c / 3;
    else if (std::labs(c / 3 - D) <= c32 && m_grid <= (c >> 2))
        u = c / 3;
    else if (std::labs(c / 6 - D) <= c32 && m_grid == (c >> 3))
        u = c / 6;
    if (u == 0)
        return false;

    m_tripletCountdown = 0;
    // A triplet whose third position falls in another measure is rejected.
    if (m_song->TickToMeasure(t) != m_song->TickToMeasure(t + 2 * u))
        return false;
    long expected = t;
    int positions = 1;
    long counted = 0;
    for (long i = index; i < eventCount && events[i].tick <= t + 2 * u + c32; ++i) {
        const tagEVENT& e = events[i];
        if (!IsStaffNote(e))
            continue;
        const bool fits = std::labs(e.duration - u) <= c32;
        // expected is the position reached so far. For notes of 160 at 0, 160 and 320, it moves
        // twice and positions ends at 3; a second note at 0 raises counted to 4 but not positions.
        if (std::labs(e.tick - expected) <= c32) {
            counted += fits;
        } else if (std::labs(e.tick - (expected + u)) <= c32) {
            expected += u;
            if (fits) {
                ++counted;
                ++positions;
            }
        }
    }
    if (positions < 3)
        return false;
    m_tripletCountdown = counted;
    m_tripletUnit = u;
    m_tripletStart.reset();
    return true;
}

// Accepts a note of the unit's length near one of the three positions, measured from the first
// member accepted. Each acceptance uses up one count, and the last closes the triplet so that
// Sweep can look for another. A refused note is rounded like any other.
bool CNotation::IsTripletMember(long tick, long duration) {
    const long u = m_tripletUnit;
    if (std::labs(duration - u) > m_c32)
        return false;
    if (!m_tripletStart)
        m_tripletStart = tick;
    const long s = *m_tripletStart;
    const bool at = std::labs(tick - s) <= m_c32 || std::labs(tick - (s + u)) <= m_c32 ||
                    std::labs(tick - (s + 2 * u)) <= m_c32;
    if (!at)
        return false;
    if (--m_tripletCountdown <= 0) {
        m_tripletCountdown = 0;
        m_tripletStart.reset();
    }
    return true;
}

// Adjusts a length so that small gaps close. With timebase and beat 480, a note from 0 of length
// 240 grows to 359 if the next starts at 360, and to 479 if the next starts at 960. Without a
// later note it is kept.
long CNotation::FillInLength(const tagEVENT* events, long eventCount, long index, long start,
                             long D) {
    const long f = (m_c >> 3) - (m_c >> 4);
    const long X = start + D;
    const long m = MeasureStart(X);
    const long b = BeatUnitAt(X);
    const long r = (X - m) % b;
    // An end on or just past a beat is pulled back to one tick before it, so 0 to 480 becomes 479.
    if (r < f && D > f)
        return D - r - 1;
    for (long i = index + 1; i < eventCount; ++i) {
        if (!IsStaffNote(events[i]))
            continue;
        const long N = QuantiseStart(events[i].tick);
        // Notes starting well before the end, such as the other notes of a chord, do not limit the
        // length.
        if (N <= X - f)
            continue;
        if (std::labs(N - X) <= f)
            return D;
        if ((N - m) / b == (X - m) / b)
            return D + N - X - 1;
        return D + b - r - 1;
    }
    return D;
}

void CNotation::SplitAtBars(long start, long length, int pitch, long tripletUnit, long beatUnit,
                            long eventIndex) {
    m_beatUnit = beatUnit;
    long m = MeasureStart(start);
    long L = std::max<long>(m_song->TickPerMeasure(start), 1);
    long e = m + L;
    int crossed = 0;
    // An overhang within the tolerance stays in the bar. With bars of 1920 and tolerance 120, a
    // note at 1440 of length 960 gives 480 up to the bar line and 480 after it, the second marked
    // as tied from the bar.
    while (start + length > e + m_tolerance) {
        const long partLength = start >= m ? e - start : L;
        EmitPieces(std::max(m, start), partLength, pitch, true, tripletUnit, m, 0, eventIndex);
        m = e;
        L = std::max<long>(m_song->TickPerMeasure(m + 1), 1);
        e = m + L;
        m_beatUnit = BeatUnitAt(m);
        crossed = 1;
    }
    const long partLength = start >= m ? length : start + length - m;
    EmitPieces(std::max(m, start), partLength, pitch, false, tripletUnit, m, crossed, eventIndex);
}

void CNotation::EmitPieces(long start, long length, int pitch, bool continuation, long tripletUnit,
                           long measureStart, int tiedFromBar, long eventIndex) {
    // Triplet notes are emitted whole, since cutting them at beats would break the unit.
    if (tripletUnit != 0) {
        Emit(start, length, pitch, continuation, tiedFromBar, tripletUnit, eventIndex);
        return;
    }
    for (;;) {
        bool more = false;
        const long piece = NextPiece(length, start, m_beatUnit, measureStart, more);
        Emit(start, piece, pitch, continuation || more, tiedFromBar, 0, eventIndex);
        // NextPiece leaves what is still to be written in m_remainder; a piece of zero length ends
        // the loop, which could not advance otherwise.
        if (!more || piece <= 0)
            return;
        start += piece;
        length = m_remainder;
    }
}

void CNotation::Emit(long start, long length, int pitch, bool tieToNext, int tiedFromBar,
                     long tripletUnit, long eventIndex) {
    ++m_count;
    if (!m_fill)
        return;
    tagNOTATIONITEM item;
    item.start = std::int32_t(start);
    item.length = std::int32_t(length);
    item.eventIndex = std::int32_t(eventIndex);
    item.pitch = std::uint8_t(pitch);
    item.noteClass = std::uint8_t(ClassOf(length));
    item.tiedFromBar = std::uint8_t(tiedFromBar);
    item.tieToNext = tieToNext ? 1 : 0;
    item.continuationTick = tieToNext ? std::int32_t(start + length) : 0;
    item.tripletUnit = std::int32_t(tripletUnit);
    m_fill->push_back(item);
}

// Takes one writable piece off the front of a length and sets more when the rest needs another.
long CNotation::NextPiece(long length, long start, long beatUnit, long measureStart, bool& more) {
    const long c = m_c, d = m_d;
    const long b = std::max<long>(beatUnit, 1);
    long p = (start - measureStart) % b;
    if (p < 0)
        p += b;
    long piece = length;
    if (p == 0 && length >= b) {
        const long c2 = c >> 1, c4 = c >> 2, c8 = c >> 3;
        const long values[] = {4 * c, 3 * c, 2 * c, c + c2, c, c2 + c4, c2, c4 + c8, c4};
        // From a beat, the largest listed value that fits is taken: at timebase 480, 1200 gives
        // 960 and leaves 240. A remainder of at most m_d is kept in the piece, so 500 stays one
        // piece.
        for (long v : values)
            if (v <= length) {
                piece = v;
                break;
            }
        m_remainder = length - piece;
        more = m_remainder > d;
        if (!more) {
            piece = length;
            m_remainder = 0;
        }
        return piece;
    }
    m_remainder = 0;
    more = false;
    // Off the beat, or when shorter than one, the piece is cut at the next beat: offset 240 and
    // length 480 with beat 480 give 240 and 240.
    if (p + length >= b) {
        m_remainder = length - (b - p);
        if (m_remainder >= d) {
            piece = b - p;
            more = true;
        }
    }
    const long half = c >> 1, threeQuarters = (c >> 1) + (c >> 2);
    // About five eighths of m_c has no single note value, so it is cut at the half: 300 from a
    // beat becomes 240 and 60. A remainder already cut off at the beat is added back.
    if (half + d < piece && piece <= m_bounds[3]) {
        const long cut = half - p;
        m_remainder = (more ? m_remainder : 0) + piece - cut;
        piece = cut;
        more = true;
    } else if (threeQuarters + d < piece && piece <= m_bounds[4]) {
        // About seven eighths is cut by position: 420 becomes 360 and 60 from a beat, but 180 and
        // 240 from offset 60, where the cut lands on the half.
        const long cut = p < d ? threeQuarters : (c >> 2) + (c >> 3);
        m_remainder = (more ? m_remainder : 0) + piece - cut;
        piece = cut;
        more = true;
    }
    return piece;
}

void CNotation::FindEventRange(int track, long fromTick, long toTick, long& first,
                               long& last) const {
    first = -1;
    last = -1;
    const TrackLists& lists = Lists(track);
    for (int staff = 0; staff < std::max(lists.staffCount, 1); ++staff) {
        for (const tagNOTATIONITEM& item : Items(track, staff)) {
            if (item.IsRest() || item.start >= toTick)
                continue;
            if (item.start >= fromTick && (first < 0 || item.eventIndex < first))
                first = item.eventIndex;
            // This also counts notes starting before fromTick, so an empty range shows in first
            // staying -1, not in last.
            last = std::max<long>(last, item.eventIndex);
        }
    }
}

long CNotation::HitTest(int track, int pitch, long tick, int& itemIndex, int staff, int firstItem,
                        int lastItem, long tolerance) const {
    itemIndex = -1;
    const std::vector<tagNOTATIONITEM>& items = Items(track, staff);
    if (items.empty() || !m_song)
        return -1;
    int key = 0;
    if (m_song->GetNumTracks() > 0)
        if (const tagKEYSIGNATURE* k = m_song->GetKey(m_song->TickToKeyIndex(tick)))
            key = k->sharpsFlats;
    const int last = std::min<int>(lastItem, int(items.size()) - 1);
    int found = -1;
    for (int i = std::max(firstItem, 0); i <= last; ++i) {
        // Items are in start order, so the first one past the tick ends the search. For tick 500
        // and tolerance 30, a start of 480 matches and 510 does not.
        if (items[std::size_t(i)].start > tick)
            return -1;
        if (items[std::size_t(i)].start >= tick - tolerance) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return -1;
    const long at = items[std::size_t(found)].start;
    auto match = [&](int wanted) -> int {
        for (int i = found; i <= last && items[std::size_t(i)].start == at; ++i)
            if (!items[std::size_t(i)].IsRest() && items[std::size_t(i)].pitch == wanted)
                return i;
        return -1;
    };
    // The exact pitch wins; neighbours up to two semitones away are tried next, as long as
    // CloseOnStaff accepts them in the key at this tick.
    int hit = match(pitch);
    if (hit < 0)
        for (int delta : {1, -1, 2, -2}) {
            const int candidate = pitch + delta;
            if (candidate < 0 || candidate > 127 ||
                !NoteSpelling::CloseOnStaff(key, pitch, candidate))
                continue;
            if ((hit = match(candidate)) >= 0)
                break;
        }
    if (hit < 0)
        return -1;
    itemIndex = hit;
    return items[std::size_t(hit)].eventIndex;
}

int CNotation::FindItem(int track, long eventIndex, int firstItem, int lastItem, int& staff) const {
    const TrackLists& lists = Lists(track);
    for (int s = 0; s < (lists.staffCount == 2 ? 2 : 1); ++s) {
        const std::vector<tagNOTATIONITEM>& items = Items(track, s);
        const int last = std::min<int>(lastItem, int(items.size()) - 1);
        for (int i = std::max(firstItem, 0); i <= last; ++i) {
            const tagNOTATIONITEM& item = items[std::size_t(i)];
            if (item.eventIndex > eventIndex)
                break;
            // A rest carries the index of the note after it, so the index alone would match the
            // wrong item. staff is written on success alone.
            if (!item.IsRest() && item.eventIndex == eventIndex) {
                staff = s;
                return i;
            }
        }
    }
    return -1;
}

void CNotation::FreeTrack(int track) {
    // The mask keeps the index within 0 to 255; a count of zero staves still reads as one empty
    // staff in the lookups.
    TrackLists& lists = m_lists[std::size_t(track & 0xFF)];
    lists.upper = {};
    lists.lower = {};
    lists.staffCount = 0;
}

void CNotation::FreeLists() {
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        FreeTrack(int(i));
}
