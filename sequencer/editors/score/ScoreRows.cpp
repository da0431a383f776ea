/*
 * Lays out the visible part of each staff row for the screen. For each staff, StaffLayout first
 * places the header, whose end fixes the note area's left edge; that edge then gives the last
 * visible tick, the item range and finally the notes. The two batches of marks are taken
 * separately so that the notes can be clipped to the note area. The rows are updated in place with
 * their item ranges, and the map kept is that of the last staff placed.
 */
#include "editors/score/ScoreRows.h"

#include <seqcore/CMusic.h>

#include <algorithm>

namespace {

// The first and last items of a staff that the row shows: from the item before `from` (and
// its chord) to the first at or after `to`.
std::pair<int, int> VisibleItems(const std::vector<tagNOTATIONITEM>& items, long from, long to) {
    const int count = int(items.size());
    const auto startsBefore = [](const tagNOTATIONITEM& i, long t) { return i.start < t; };
    auto before = std::lower_bound(items.begin(), items.end(), from, startsBefore);
    // Starts one item early, then steps back over equal starts to take in its whole chord. With
    // starts 0, 100, 100, 200 and a from of 200, first goes from 2 to 1.
    int first = int(before - items.begin()) - 1;
    while (first > 0 && items[std::size_t(first - 1)].start == items[std::size_t(first)].start)
        --first;
    // Without an earlier item first is -1 and becomes 0. The inner maximum keeps the clamp's
    // bounds in order for an empty list.
    first = std::clamp(first, 0, std::max(count - 1, 0));
    auto after = std::lower_bound(items.begin(), items.end(), to, startsBefore);
    const int last = after == items.end() ? count - 1 : int(after - items.begin());
    return {first, last};
}

ScoreMark FrameLine(qreal x1, qreal y1, qreal x2, qreal y2) {
    ScoreMark mark;
    mark.kind = ScoreMark::Kind::LINE;
    mark.role = ScoreMark::Role::STAFF_LINE;
    mark.at = {x1, y1};
    mark.to = {x2, y2};
    return mark;
}

StaffRowFrame FrameOf(const ScoreRowsInput& in, const tagSTAFFROW& row, int key, int numerator,
                      int denominator) {
    StaffRowFrame frame;
    frame.origins = {qreal(row.origin), qreal(row.origin2)};
    frame.lowerTop = row.top2;
    frame.grand = row.kind == STAFF_GRAND;
    frame.kind = row.kind;
    frame.originTick = in.startTick;
    frame.scale = in.zoom;
    frame.padding = in.padding;
    frame.rightEdge = in.right;
    frame.key = key;
    frame.numerator = numerator;
    frame.denominator = denominator;
    return frame;
}

} // namespace

ScoreRowsLayout LayOutScoreRows(const ScoreRowsInput& in, const QFontMetricsF& text,
                                std::vector<tagSTAFFROW>& rows) {
    ScoreRowsLayout layout;
    layout.noteAreaX = in.noteAreaX;
    StaffLayout staves(in.song, *in.spelling, in.metrics, text);
    int key = 0;
    if (const tagKEYSIGNATURE* k = in.song->TickToKey(in.startTick))
        key = k->sharpsFlats;
    int numerator = 4, denominator = 4;
    if (const tagMETERSIGNATURE* meter = in.song->TickToMeter(in.startTick))
        numerator = meter->numerator, denominator = meter->denominator;
    const long c = std::max<long>(in.song->GetTimebase(), 1);
    for (tagSTAFFROW& row : rows) {
        if (row.lyricRow)
            continue;
        const int count = row.kind == STAFF_GRAND ? 2 : 1;
        // Four neighbouring vertical lines make a brace four pixels thick.
        if (count == 2)
            for (int x = 3; x <= 6; ++x)
                layout.frame.push_back(FrameLine(x, row.top, x, row.bottom2));
        StaffRowFrame frame = FrameOf(in, row, key, numerator, denominator);
        for (int staff = 0; staff < count; ++staff) {
            const std::vector<tagNOTATIONITEM>& items = in.notation->Items(row.track, staff);
            if (items.empty())
                continue;
            ScoreRowsLayout::Staff laid;
            laid.track = row.track;
            layout.noteAreaX =
                int(staves.PlaceHeader(frame.origins[std::size_t(staff)], frame.Clef(staff), 10,
                                       in.right, 15, key, numerator, denominator, true));
            // Empties the layout's list, so that the next call returns the notes alone.
            laid.header = staves.TakeMarks();
            // Turns the pixels right of the header into ticks and adds a quarter note. With a
            // timebase of 120, a width of 640, an edge at 160 and a zoom of 240 this is 120 + 120
            // * 480 * 4 / 240 = 1080 ticks after the start.
            const long rightTick =
                in.startTick + c + c * (in.width - layout.noteAreaX) * 4 / std::max(in.zoom, 1);
            const auto [first, last] = VisibleItems(items, in.startTick, rightTick);
            (staff == 0 ? row.firstItem : row.firstItem2) = first;
            (staff == 0 ? row.lastItem : row.lastItem2) = last;
            // A single staff repeats its range in the second pair, so both pairs hold the visible
            // items.
            if (count == 1)
                row.firstItem2 = first, row.lastItem2 = last;
            frame.noteAreaX = layout.noteAreaX;
            staves.PlaceItems(items, first, last, frame.Staff(staff));
            laid.items = staves.TakeMarks();
            layout.staves.push_back(std::move(laid));
            layout.map = staves.Map();
            layout.mapValid = true;
        }
    }
    if (!rows.empty())
        layout.frame.push_back(FrameLine(10, rows.front().top, 10, rows.back().bottom2));
    return layout;
}
