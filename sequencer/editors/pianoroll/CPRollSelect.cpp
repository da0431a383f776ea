// Selection in the piano roll by a key range or rectangle and by a free-drawn outline: the
// outline's edges are turned into crossings of the key rows, and a note is inside when an odd
// number of crossings on its row lie before its start.
#include "CPRollView.h"

#include "seqcore/CTrack.h"

#include <algorithm>
#include <cstdlib>

void CPRollView::SelectNotesInRange(long t1, int k1, long t2, int k2) {
    CTrack* track = Track();
    if (track == nullptr)
        return;
    const tagEVENT* events = track->GetEvents(1);
    const long count = track->GetNumEvents();
    const long first = std::min(t1, t2), last = std::max(t1, t2);
    const int low = std::min(k1, k2), high = std::max(k1, k2);
    for (long i = 0; i < count && events != nullptr; ++i) {
        const tagEVENT& e = events[i];
        if (e.tick > last)
            break;
        const int key = int((e.msg >> 8) & 0xFF);
        if (e.type == 0 && (e.msg & 0xF0) == 0x90 && e.tick + e.duration >= first && key >= low &&
            key <= high)
            track->Select(i);
    }
}

void CPRollView::AddEdgeCrossings(int k1, long t1, int k2, long t2) {
    if (k1 == k2)
        return;
    const long step = std::labs(t1 - t2) / std::abs(k1 - k2);
    // From the upper end down to the row above the lower end.
    const bool firstIsUpper = k1 > k2;
    const int upper = firstIsUpper ? k1 : k2, lower = firstIsUpper ? k2 : k1;
    long tick = firstIsUpper ? t1 : t2;
    const long toward = firstIsUpper ? t2 : t1;
    const long direction = toward >= tick ? step : -step;
    for (int key = upper; key > lower; --key) {
        m_crossings.push_back({tick, key});
        tick += direction;
    }
}

void CPRollView::SelectNotesInOutline() {
    CTrack* track = Track();
    if (track == nullptr)
        return;
    const tagEVENT* events = track->GetEvents(1);
    const long count = track->GetNumEvents();
    const long last = LastTickToDraw();
    auto crossingsBefore = [this](int key, long tick) {
        return std::count_if(m_crossings.begin(), m_crossings.end(),
                             [&](const Crossing& c) { return c.key == key && c.tick < tick; });
    };
    for (long i = FindFirstVisibleEvent(m_currentTrack); i < count && events != nullptr; ++i) {
        const tagEVENT& e = events[i];
        if (e.tick > last)
            break;
        if (e.type != 0 || (e.msg & 0xF0) != 0x90)
            continue;
        const int key = int((e.msg >> 8) & 0xFF);
        const auto n = crossingsBefore(key, e.tick);
        if (n % 2 == 1 || crossingsBefore(key, e.tick + e.duration) != n)
            track->Select(i);
    }
}
