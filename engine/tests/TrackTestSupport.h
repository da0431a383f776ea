/*
 * Builds event values, feeds them to a track through InsertEvent and reads the track back as plain
 * vectors that a test can compare. Note and Controller pack a channel message and pass it to
 * Event; Insert then spreads the fields over the track's argument list. Ticks, Types and
 * ExpectConsistent work on the copy that Events takes, while Syllables asks the track for each
 * event. ExpectConsistent recomputes totals from the events and compares them with what the track
 * reports. The helpers keep no state between calls.
 */
#pragma once
// Helpers for track tests: building events and checking what must hold of every event array.

#include "seqcore/CIndependentTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tracktest {

inline tagEVENT Event(std::int32_t tick, BYTE type, DWORD msg = 0, std::int32_t duration = 0,
                      BYTE flags = 0, WORD msg0 = 0) {
    // Value initialisation zeroes whatever the assignments below don't set.
    tagEVENT e{};
    e.tick = tick;
    e.type = type;
    e.msg = msg;
    e.duration = duration;
    e.flags = flags;
    e.msg0 = msg0;
    return e;
}

inline tagEVENT Note(std::int32_t tick, std::int32_t duration, BYTE key = 60, BYTE flags = 0) {
    // The status is in the low byte, then the key, then a fixed velocity of 100: key 60 gives
    // 0x643C90.
    return Event(tick, EVT_CHANNEL, 0x90 | DWORD(key) << 8 | 100 << 16, duration, flags);
}

inline tagEVENT Controller(std::int32_t tick, BYTE number, BYTE value) {
    // Packed like a note: controller 7 with value 1 gives 0x0107B0.
    return Event(tick, EVT_CHANNEL, 0xB0 | DWORD(number) << 8 | DWORD(value) << 16);
}

inline int Insert(CTrack& t, const tagEVENT& e) {
    return t.InsertEvent(long(e.tick), long(e.duration), e.msg0, e.msg, e.type, e.flags, nullptr,
                         0);
}

inline std::vector<tagEVENT> Events(CTrack& t) {
    const tagEVENT* e = t.GetEvents(1);
    // A null array gives an empty vector. Otherwise the events are copied, so the result stays
    // valid when the track is edited later.
    return e ? std::vector<tagEVENT>(e, e + t.GetNumEvents()) : std::vector<tagEVENT>{};
}

inline std::vector<std::int32_t> Ticks(CTrack& t) {
    std::vector<std::int32_t> ticks;
    for (const tagEVENT& e : Events(t))
        ticks.push_back(e.tick);
    return ticks;
}

inline std::vector<BYTE> Types(CTrack& t) {
    std::vector<BYTE> types;
    for (const tagEVENT& e : Events(t))
        types.push_back(e.type);
    return types;
}

// The texts of the track's syllables, in event order.
inline std::vector<std::string> Syllables(CTrack& t) {
    std::vector<std::string> texts;
    for (long i = 0; i < t.GetNumEvents(); ++i) {
        char out[256];
        // The type is tested first, so GetLyric runs for lyric events alone, and a negative result
        // skips the buffer, which may not have been filled.
        if (t.GetEvent(DWORD(i), 1)->type == EVT_LYRIC && t.GetLyric(DWORD(i), out) >= 0)
            texts.push_back(out);
    }
    return texts;
}

// Checks order, selection bookkeeping, the track's end and its longest note.
inline void ExpectConsistent(CTrack& t) {
    const std::vector<tagEVENT> events = Events(t);
    long selected = 0;
    long end = 0;
    long longest = 0;
    std::size_t misplaced = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const tagEVENT& e = events[i];
        // Only the first misplaced event is kept. Index 0 has no predecessor to compare with, so 0
        // can mean "none".
        if (i > 0 && misplaced == 0) {
            const tagEVENT& p = events[i - 1];
            if (t.ComparePriority(p.tick, p.type, e.tick, e.type) == 1)
                misplaced = i;
        }
        // This counts events only while EVENT_SELECTED has the value 1, as the masked bit itself
        // is added.
        selected += e.flags & EVENT_SELECTED;
        // A note lasts until tick plus duration, so one at 10 lasting 50 ends at 60, after a
        // controller at 40.
        const long e_end = CTrack::IsNote(e) ? long(e.tick) + e.duration : e.tick;
        end = std::max(end, e_end);
        if (CTrack::IsNote(e))
            longest = std::max<long>(longest, e.duration);
    }
    // A failed ASSERT leaves this helper but not the calling test.
    ASSERT_EQ(misplaced, 0u) << "event out of order";
    EXPECT_EQ(t.GetNumSelectEvents(), selected);
    EXPECT_EQ(t.IsEventSelected() != 0, selected != 0);
    // Without the first condition an empty track would count as fully selected, since 0 equals 0.
    EXPECT_EQ(t.IsAllSelected() != 0, selected != 0 && selected == long(events.size()));
    EXPECT_EQ(t.GetTotalTS(), end);
    EXPECT_EQ(t.GetMaxDuration(), longest);
    EXPECT_LE(t.GetNumEvents(), t.GetEventSpaceSize());
    if (!events.empty()) {
        ASSERT_LT(t.GetEndEventIndex(), events.size());
        const tagEVENT& last = events[t.GetEndEventIndex()];
        // Ends are compared rather than indexes, so any of several events that share the latest
        // end will do.
        EXPECT_EQ(CTrack::IsNote(last) ? long(last.tick) + last.duration : long(last.tick), end);
        if (longest > 0) {
            ASSERT_LT(t.GetMaxDurationIndex(), events.size());
            EXPECT_EQ(events[t.GetMaxDurationIndex()].duration, longest);
        }
    }
}

} // namespace tracktest
