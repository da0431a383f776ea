/*
 * Adds random deviations to the selected note-ons of the selected tracks. Randomize picks the
 * number source and hands it to RandomizeWith, a template, so that the built-in generator is
 * called directly and not through a std::function. Tracks with a changed note are sorted again and
 * get new milliseconds.
 */
#include "edits/RandomizeEdit.h"

#include "dialogs/DialogConventions.h"
#include "edits/SongEditScope.h"
#include "edits/TrackChanges.h"

#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <algorithm>
#include <chrono>

namespace {

// A deviation between -amount and amount - 1; a negative amount deviates by nothing.
template <typename Random>
int Deviation(Random& random, int amount) {
    // Also keeps the modulo below from dividing by zero.
    if (amount <= 0)
        return 0;
    // Amount 10 takes the remainder by 20, 0 to 19, and shifts it to -10 to 9.
    return int(random() % std::uint32_t(2 * amount)) - amount;
}

// The default source: a xorshift generator seeded from the clock, cheap enough for a million
// notes.
class ClockSeeded {
public:
    // Setting the lowest bit keeps the state from being 0, a value that xorshift could not leave.
    ClockSeeded()
        : m_state(std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()) | 1) {}
    std::uint32_t operator()() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }

private:
    std::uint32_t m_state;
};

template <typename Random>
bool RandomizeWith(CMusic* song, const RandomizeParams& params, Random& random) {
    // An amount of 0 counts as switched off, so that such a call returns before an undo step is
    // begun.
    const bool velocity = params.velocity && params.velocityAmount != 0;
    const bool length = params.length && params.lengthAmount != 0;
    const bool time = params.time && params.timeAmount != 0;
    if (!velocity && !length && !time)
        return false;
    SongEditScope edit(song);
    ChangeTracks(edit, dialogs::UNDO_RANDOMIZE, TrackScope::SELECTED, [&](CTrack* track) {
        const bool changed = edit.EachEvent(track, [&](tagEVENT& e, long) {
            if (!(e.flags & EVENT_SELECTED) || e.type != EVT_CHANNEL ||
                MsgKind(e.msg) != MIDI_NOTE_ON)
                return false;
            if (velocity) {
                // The sum is signed, so velocity 5 with deviation -10 gives -5 and is then clamped
                // to 0. Numbers are drawn in the order velocity, length, time, which a repeatable
                // source depends on.
                const int v = int(MsgData2(e.msg)) + Deviation(random, params.velocityAmount);
                e.msg = WithData2(e.msg, std::clamp(v, 0, 127));
            }
            if (length)
                e.duration = std::max(0, e.duration + Deviation(random, params.lengthAmount));
            if (time)
                e.tick = std::max(0, e.tick + Deviation(random, params.timeAmount));
            return true;
        });
        // Sorting keeps the milliseconds the events had: moved notes get theirs anew.
        if (changed) {
            track->SortEvents();
            track->ComputeMSec();
        }
        // Tells ChangeTracks whether this track had a selected note-on.
        return changed;
    });
    edit.Notify(dialogs::HINT_EDIT);
    return true;
}

} // namespace

bool Randomize(CMusic* song, const RandomizeParams& params, RandomSource random) {
    // An empty std::function tests false and leads to the clock-seeded generator.
    if (random)
        return RandomizeWith(song, params, random);
    ClockSeeded clockSeeded;
    return RandomizeWith(song, params, clockSeeded);
}
