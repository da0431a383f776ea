// A long random walk of edits on a track, checked after every step against a plain list of
// the same events: same contents, track order, selection count, end and longest note.

#include "TrackTestSupport.h"

#include <algorithm>
#include <random>

using namespace tracktest;

namespace {

// Events are compared on what the edits change; msec fields are left out.
bool Less(const tagEVENT& a, const tagEVENT& b) {
    // Ordering by tick, type, msg, duration and the selected bit lets both lists be sorted alike
    // and lets Same call two events equal when neither is less. A field missing here, such as msg0
    // or the other flag bits, can differ without the walk noticing.
    if (a.tick != b.tick)
        return a.tick < b.tick;
    if (a.type != b.type)
        return a.type < b.type;
    if (a.msg != b.msg)
        return a.msg < b.msg;
    if (a.duration != b.duration)
        return a.duration < b.duration;
    return (a.flags & EVENT_SELECTED) < (b.flags & EVENT_SELECTED);
}

bool Same(const tagEVENT& a, const tagEVENT& b) {
    return !Less(a, b) && !Less(b, a);
}

// A plain unordered list of what the track should hold. Each step makes the same edit here in the
// simplest way, and ExpectSameAs then compares contents.
class Reference {
public:
    void Add(const tagEVENT& e) { m_events.push_back(e); }
    // The reference copy of an event the track holds.
    tagEVENT& Find(const tagEVENT& e) {
        // Several events can be equal in every compared field. Taking the first match is enough,
        // since swapping such events changes no comparison.
        auto it = std::find_if(m_events.begin(), m_events.end(),
                               [&e](const tagEVENT& r) { return Same(r, e); });
        EXPECT_NE(it, m_events.end());
        return *it;
    }
    void Remove(const tagEVENT& e) {
        tagEVENT& found = Find(e);
        m_events.erase(m_events.begin() + (&found - m_events.data()));
    }
    template <class Pred>
    void RemoveIf(Pred pred) {
        m_events.erase(std::remove_if(m_events.begin(), m_events.end(), pred), m_events.end());
    }
    void ExpectSameAs(CTrack& t) const {
        // Sorted copies are compared, so this says nothing about the order inside the track. The
        // sizes must be checked first, as std::mismatch reads the second list for the full length
        // of the first.
        std::vector<tagEVENT> mine = m_events;
        std::vector<tagEVENT> theirs = Events(t);
        std::sort(mine.begin(), mine.end(), Less);
        std::sort(theirs.begin(), theirs.end(), Less);
        ASSERT_EQ(mine.size(), theirs.size());
        const auto differ = std::mismatch(mine.begin(), mine.end(), theirs.begin(), Same);
        ASSERT_TRUE(differ.first == mine.end())
            << "event " << (differ.first - mine.begin()) << " differs";
    }
    std::size_t Size() const { return m_events.size(); }

private:
    std::vector<tagEVENT> m_events;
};

class RandomWalk : public ::testing::Test {
protected:
    tagEVENT RandomEvent() {
        const std::int32_t tick = std::int32_t(Pick(0, 2000));
        switch (Pick(0, 5)) {
        case 0:
        case 1:
            return Note(tick, std::int32_t(Pick(1, 400)), BYTE(Pick(30, 90)));
        case 2:
            return Controller(tick, BYTE(Pick(0, 10)), BYTE(Pick(0, 127)));
        case 3:
            return Event(tick, EVT_MARKER, DWORD(Pick(0, 1000)));
        case 4:
            return Event(tick, EVT_LINE_BREAK);
        default:
            return Event(tick, EVT_PREPARE_LINE);
        }
    }
    long Pick(long low, long high) { return std::uniform_int_distribution<long>(low, high)(rng); }
    // Needs at least one event, since a range of 0 to -1 is not valid for the distribution. The
    // walk keeps to this by only inserting while there are fewer than 20.
    DWORD AnyIndex() { return DWORD(Pick(0, track.GetNumEvents() - 1)); }
    // Returns a copy, so the value stays usable after an edit moves events inside the track.
    tagEVENT At(DWORD index) { return *track.GetEvent(index, 1); }

    // The fixed seed makes a run repeatable with one standard library; the distribution may give
    // other numbers with another.
    std::mt19937 rng{20240613};
    CIndependentTrack track;
    Reference ref;
};

TEST_F(RandomWalk, EveryEditKeepsTheArrayConsistent) {
    ASSERT_TRUE(track.Create(nullptr, 0));
    for (int step = 0; step < 2500; ++step) {
        const long count = track.GetNumEvents();
        // Once the track holds 600 events, 0 to 2 no longer insert and fall through to the slide
        // in the last branch. So do 10 and those draws of 7 that skip the deletion.
        const long op = count < 20 ? 0 : Pick(0, 10);
        SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
        if (op <= 2 && count < 600) {
            tagEVENT e = RandomEvent();
            if (Pick(0, 3) == 0)
                e.flags = EVENT_SELECTED;
            ASSERT_TRUE(Insert(track, e));
            ref.Add(e);
        } else if (op == 3) {
            const DWORD i = AnyIndex();
            ref.Remove(At(i));
            ASSERT_TRUE(track.DeleteEvent(i, 0));
        } else if (op == 4) {
            const DWORD i = AnyIndex();
            // The lookup must come before the track is edited, because the selected bit is part of
            // what Same compares.
            tagEVENT& r = ref.Find(At(i));
            ASSERT_TRUE(track.Reverse(long(i)));
            r.flags ^= EVENT_SELECTED;
        } else if (op == 5) {
            const DWORD i = AnyIndex();
            const long tick = Pick(0, 2000);
            ref.Find(At(i)).tick = std::int32_t(tick);
            DWORD at = 0;
            ASSERT_TRUE(track.ChangeEventPosition(i, tick, &at));
            ASSERT_EQ(track.GetEvent(at, 1)->tick, tick);
        } else if (op == 6) {
            const DWORD i = AnyIndex();
            tagEVENT& r = ref.Find(At(i));
            const long duration = Pick(1, 900);
            // Only notes keep a duration; for other types the call succeeds and the duration is
            // expected to be 0.
            r.duration = CTrack::IsNote(r) ? std::int32_t(duration) : 0;
            ASSERT_TRUE(track.ChangeEventDuration(i, duration));
        } else if (op == 7 && Pick(0, 4) == 0) {
            ref.RemoveIf([](const tagEVENT& e) { return (e.flags & EVENT_SELECTED) != 0; });
            ASSERT_TRUE(track.DeleteSelectEvents(0, 0));
        } else if (op == 8) {
            DWORD first = AnyIndex();
            DWORD last = std::min<DWORD>(first + DWORD(Pick(0, 15)), DWORD(count - 1));
            if (count > 100 && first == 0 && last == DWORD(count - 1))
                continue;
            for (DWORD i = first; i <= last; ++i)
                ref.Remove(At(i));
            ASSERT_TRUE(track.DeleteMultiEvents(first, last));
        } else if (op == 9) {
            std::vector<tagEVENT> batch(std::size_t(Pick(1, 40)));
            for (tagEVENT& e : batch)
                e = RandomEvent();
            std::stable_sort(batch.begin(), batch.end(),
                             [](const tagEVENT& a, const tagEVENT& b) { return a.tick < b.tick; });
            const int shift = int(Pick(-300, 300));
            for (tagEVENT e : batch) {
                // The loop works on copies, because MergeEvents applies the shift itself and must
                // get the unshifted batch. Ticks stop at 0: an event at 100 shifted by -300 lands
                // on 0.
                e.tick = std::max(0, e.tick + shift);
                ref.Add(e);
            }
            ASSERT_TRUE(track.MergeEvents(DWORD(batch.size()), batch.data(), shift, 1));
        } else {
            const DWORD first = AnyIndex();
            const DWORD last = std::min<DWORD>(first + DWORD(Pick(0, 30)), DWORD(count - 1));
            const long delta = Pick(-500, 500);
            // The track is still unmoved here, so At gives the old events. Finding an already
            // moved twin does no harm: with delta 10 and equal events at 40 and 50, the list ends
            // with 50 and 60 whichever entry is moved second.
            for (DWORD i = first; i <= last; ++i) {
                tagEVENT& r = ref.Find(At(i));
                r.tick = std::int32_t(std::max(0L, long(r.tick) + delta));
            }
            ASSERT_TRUE(track.SlideEvents(first, last, delta));
        }
        ASSERT_NO_FATAL_FAILURE(ref.ExpectSameAs(track));
        ASSERT_NO_FATAL_FAILURE(ExpectConsistent(track));
        // Catches failures that do not return by themselves, such as a missed lookup in Find, so
        // the walk ends at the first step that went wrong.
        if (HasFailure())
            return;
    }
    EXPECT_GT(ref.Size(), 100u);
}

} // namespace
