// The controller graph's start values against a walk back over the events, on a track of random
// messages over several checkpoints, and what they follow when the events change.
#include "editors/controller/ControlStartValues.h"

#include <records/WinTypes.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr long kStep = ControlStartValues::STEP;

// Random control changes, wheel, after-touch and notes on channels 0 to 3, and a few events
// that are not channel messages.
std::vector<tagEVENT> RandomEvents(long count, unsigned seed) {
    std::minstd_rand random(seed);
    const DWORD statuses[] = {0xB0, 0xB0, 0xD0, 0xE0, 0x90};
    std::vector<tagEVENT> events(std::size_t(count), tagEVENT{});
    for (long i = 0; i < count; ++i) {
        tagEVENT& e = events[std::size_t(i)];
        e.tick = std::int32_t(i);
        e.type = random() % 50 == 0 ? EVT_MARKER : EVT_CHANNEL;
        e.msg = statuses[random() % 5] | DWORD(random() % 4) | DWORD(random() % 128) << 8 |
                DWORD(random() % 128) << 16;
    }
    return events;
}

// The values before events[index] found by walking back from it.
ControlStartValues::Values WalkBack(const std::vector<tagEVENT>& events, int channel, long index) {
    ControlStartValues::Values values;
    bool wheel = false;
    bool afterTouch = false;
    std::vector<bool> control(128, false);
    for (long k = index - 1; k >= 0; --k) {
        const tagEVENT& e = events[std::size_t(k)];
        if (e.type != EVT_CHANNEL || int(e.msg & 0x0F) != channel)
            continue;
        const int data1 = int(e.msg >> 8 & 0x7F);
        const int data2 = int(e.msg >> 16 & 0x7F);
        if ((e.msg & 0xF0) == 0xB0 && !control[std::size_t(data1)]) {
            control[std::size_t(data1)] = true;
            values.control[std::size_t(data1)] = std::int16_t(data2);
        } else if ((e.msg & 0xF0) == 0xE0 && !wheel) {
            wheel = true;
            values.wheel = std::int16_t(data2 * 128 + data1 - 8192);
        } else if ((e.msg & 0xF0) == 0xD0 && !afterTouch) {
            afterTouch = true;
            values.afterTouch = std::int16_t(data1);
        }
    }
    return values;
}

void ExpectSame(const ControlStartValues::Values& found, const ControlStartValues::Values& walked,
                long index) {
    EXPECT_EQ(found.control, walked.control) << "before event " << index;
    EXPECT_EQ(found.wheel, walked.wheel) << "before event " << index;
    EXPECT_EQ(found.afterTouch, walked.afterTouch) << "before event " << index;
}

} // namespace

TEST(ControlStartValuesTest, MatchTheWalkBackAtAndAroundCheckpoints) {
    const long count = 3 * kStep + 100;
    const std::vector<tagEVENT> events = RandomEvents(count, 7);
    ControlStartValues start;
    // Far positions first, then back: checkpoints made ahead serve the earlier ones.
    for (long index : {count, 0L, 1L, kStep - 1, kStep, kStep + 1, 2 * kStep + 17, count - 1}) {
        for (int channel : {0, 3}) {
            SCOPED_TRACE(channel);
            ExpectSame(start.Before(events.data(), count, channel, index),
                       WalkBack(events, channel, index), index);
        }
    }
}

TEST(ControlStartValuesTest, NothingBeforeTheFirstChangeAndChannelsApart) {
    std::vector<tagEVENT> events(3, tagEVENT{});
    events[0] = {0, 0, 0, 0, EVT_CHANNEL, 0, 0, 0x4007B1}; // controller 7 = 64 on channel 2
    events[1] = {0, 0, 0, 0, EVT_CHANNEL, 0, 0, 0x7F7FE1}; // wheel at the top, channel 2
    events[2] = {0, 0, 0, 0, EVT_CHANNEL, 0, 0, 0x0005D0}; // after-touch 5 on channel 1
    ControlStartValues start;
    const auto& none = start.Before(events.data(), 3, 1, 0);
    EXPECT_EQ(none.control[7], ControlStartValues::NONE);
    EXPECT_EQ(none.wheel, ControlStartValues::NONE);
    const auto& channel2 = start.Before(events.data(), 3, 1, 3);
    EXPECT_EQ(channel2.control[7], 64);
    EXPECT_EQ(channel2.wheel, 8191);
    EXPECT_EQ(channel2.afterTouch, ControlStartValues::NONE);
    EXPECT_EQ(start.Before(events.data(), 3, 0, 3).afterTouch, 5);
    EXPECT_EQ(start.Before(events.data(), 3, 0, 3).control[7], ControlStartValues::NONE);
}

TEST(ControlStartValuesTest, FollowNewEventsAndEditsOnceCleared) {
    const long count = 2 * kStep + 5;
    std::vector<tagEVENT> events = RandomEvents(count, 11);
    ControlStartValues start;
    start.Before(events.data(), count, 0, count);
    // An edit in place: the owner clears what it found.
    for (long k = 0; k < kStep; ++k)
        events[std::size_t(k)].msg = 0x0007B0 | DWORD(k % 100) << 16;
    start.Clear();
    ExpectSame(start.Before(events.data(), count, 0, count), WalkBack(events, 0, count), count);
    // Fewer events: found anew without a Clear.
    const long fewer = kStep + 3;
    ExpectSame(start.Before(events.data(), fewer, 0, fewer), WalkBack(events, 0, fewer), fewer);
}
