/*
 * Replays a track's channel messages in order, so that a later message overwrites an earlier one.
 * Before extends the checkpoints as far as it needs, copies the one at or below the index and
 * applies the fewer than STEP events left. Apply serves both the building and that last stretch.
 */
#include "ControlStartValues.h"
#include "records/EventFields.h"

#include <algorithm>

void ControlStartValues::Clear() {
    m_events = nullptr;
    m_count = 0;
    m_channel = -1;
    m_checkpoints.clear();
}

void ControlStartValues::Apply(Values& values, const tagEVENT& e) const {
    if (e.type != EVT_CHANNEL || MsgChannel(e.msg) != m_channel)
        return;
    const int data1 = MsgKey(e.msg);
    const int data2 = MsgVelocity(e.msg);
    switch (MsgKind(e.msg)) {
    case 0xB0:
        values.control[std::size_t(data1)] = std::int16_t(data2);
        break;
    case 0xD0:
        values.afterTouch = std::int16_t(data1);
        break;
    case 0xE0:
        // Joins two 7-bit halves and centres them on zero: data1 0 with data2 64 gives 0, 127 with
        // 127 gives 8191.
        values.wheel = std::int16_t(data2 * 128 + data1 - 8192);
        break;
    default:
        break;
    }
}

const ControlStartValues::Values& ControlStartValues::Before(const tagEVENT* events, long count,
                                                             int channel, long index) {
    if (events != m_events || count != m_count || channel != m_channel) {
        Clear();
        m_events = events;
        m_count = count;
        m_channel = channel;
    }
    index = std::clamp(index, 0L, count);
    if (m_checkpoints.empty())
        m_checkpoints.emplace_back();
    const std::size_t checkpoint = std::size_t(index / STEP);
    // The last step ends at checkpoint * STEP, at most index and so at most count: no event past
    // the array is read.
    while (m_checkpoints.size() <= checkpoint) {
        Values next = m_checkpoints.back();
        const long from = long(m_checkpoints.size() - 1) * STEP;
        for (long k = from; k < from + STEP; ++k)
            Apply(next, events[k]);
        m_checkpoints.push_back(next);
    }
    // The next call overwrites this member, and with it what an earlier returned reference shows.
    m_found = m_checkpoints[checkpoint];
    for (long k = long(checkpoint) * STEP; k < index; ++k)
        Apply(m_found, events[k]);
    return m_found;
}
