/*
 * Plays one timer period for the songs in the block's list. Run takes the busy byte, sends due
 * note-offs, steps the linked tracks, then clicks, ends or advances each playing song, and last
 * stops the timer or reports the position. Events are thus played at the position the previous
 * period left, and the new position counts from the next. Bytes sent add up in the block, and
 * passing the limit puts the remaining tracks off to a later tick.
 */
#include "PlayTick.h"

#include "Backend.h"
#include "PlayList.h"

#include "midiport32/midiport32.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace midiport32 {
namespace {

constexpr std::uint32_t SHORT_MESSAGE_BYTES = 3;
constexpr std::uint32_t TRACK_CATEGORY_LYRIC = 0x2000;
constexpr std::uint32_t METRONOME_ACCENT = 1;
constexpr std::uint32_t METRONOME_WHILE_RECORDING = 2;
constexpr std::uint32_t METRONOME_ALWAYS = 4;
constexpr std::uint8_t SYNC_FOLLOW_CLOCK = 1;
constexpr std::uint8_t SYNC_SEND_CLOCK = 2;
constexpr std::uint32_t MIDI_CLOCK = 0xF8;
constexpr std::uint32_t MIDI_STOP = 0xFC;
constexpr int CLOCKS_PER_QUARTER = 24;

bool IsPlaying(const tagMUSIC& song) {
    return (song.status & MS_PLAY) != 0 && (song.status & MS_PAUSE) == 0;
}

std::uint8_t ClampToData(int value) {
    return std::uint8_t(std::clamp(value, 0, 127));
}

// Rounds toward minus infinity, where C++ division rounds toward zero: -1 / 480 gives -1 here, not
// 0, so positions before tick 0 don't share a beat or clock with those after it.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The notice's wParam: song in the high byte, the track number sign-extended below it, so that
// the meta track (-1) sets every bit.
WPARAM EventNoticeParam(const tagTRACK& track) {
    // Song 2, track 5 gives 0x205.
    return WPARAM(std::intptr_t(track.song) << 8 | std::intptr_t(track.number));
}

// Added in 64 bits and capped, so that a huge duration yields the last possible tick instead of
// wrapping to one already past.
std::int32_t EndTick(std::int32_t tick, std::int32_t duration) {
    return std::int32_t(std::min<std::int64_t>(std::int64_t(tick) + duration,
                                               std::numeric_limits<std::int32_t>::max()));
}

} // namespace

void PlayTick::Run(Backend& backend) {
    EngineBlock& block = backend.block;
    // The timer never waits for the engine: a taken byte costs this period its work, and the count
    // lets the next one make up the time.
    if (!TryTakeBusy(block)) {
        m_skipped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // The block's count normally stands at 1, for the current period itself, so two skipped ticks
    // give a catch-up of 3. The floor of 1 keeps the song moving if the block's count is 0.
    const std::int32_t missed = block.missedTicks + m_skipped.exchange(0);
    const std::int32_t catchUp = std::max(missed, 1);
    block.missedTicks = 1;
    block.bytesThisTick = 0;

    // Note-offs come before the tracks, so a key that ends on the tick where it is struck again is
    // released first, not cut just after its new note-on.
    for (int i = 0; i < block.songCount; ++i) {
        const std::uint8_t n = block.songList[i];
        const tagMUSIC& song = block.songs[n];
        if (IsPlaying(song)) {
            backend.devices.DueNoteOffs(n, song.tick, block);
        }
    }

    PlayTrackNode* const tail = &block.tail;
    // The limit is tested between tracks, so one track may overshoot it. The null test covers a
    // block whose sentinels aren't linked yet.
    for (PlayTrackNode* node = block.head.next;
         node != nullptr && node != tail && block.bytesThisTick <= block.byteLimit;) {
        // Read before the step, which may unlink the track and free this node.
        PlayTrackNode* next = node->next;
        StepTrack(backend, *node->track);
        node = next;
    }

    // Play time counts the periods a skipped tick missed, as the songs' positions do.
    block.playTime += catchUp * std::int32_t(block.period);

    bool anyPlaying = false;
    for (int i = 0; i < block.songCount; ++i) {
        const std::uint8_t n = block.songList[i];
        tagMUSIC& song = block.songs[n];
        if (!IsPlaying(song)) {
            continue;
        }
        // Clicks before the position moves, so the click falls on the same tick as the events just
        // played.
        ClickMetronome(backend, n);
        // The comparison is strict, so events lying on endTick itself have had their turn. A
        // recording song runs on past its end.
        if ((song.status & MS_RECORD) == 0 && song.tick > song.endTick) {
            EndSong(backend, n);
            continue;
        }
        anyPlaying = true;
        // A song that follows an outside clock still counts as playing, but its position isn't
        // moved here.
        if ((song.sync & SYNC_FOLLOW_CLOCK) == 0) {
            const std::int32_t before = song.tick;
            song.tickAccumulator += catchUp * song.ticksPerPeriod;
            song.msecAccumulator += double(catchUp) * block.period;
            song.msec += catchUp * std::int32_t(block.period);
            // The accumulator keeps the fraction and the tick is rounded from it afresh, so no
            // error builds up: at 0.96 ticks a period the ticks run 1, 2, 3 from 0.96, 1.92, 2.88.
            song.tick = std::int32_t(std::floor(song.tickAccumulator + 0.5));
            SendClocks(backend, n, before);
        }
    }

    bool stopped = false;
    if (!anyPlaying) {
        block.stoppedByItself = 1; // before the stop notice goes out
        // Runs on the timer's own thread, where Kill doesn't join. It clears the play time and
        // sends its own notice, hence no position notice follows in this tick.
        _32_Stop();
        stopped = true;
    }

    if (block.reportInterval != 0 && !stopped) {
        m_reportAccumulator += block.period;
        // Strictly greater: with a period of 10 and an interval of 50 the notice goes out on the
        // sixth tick, at 60, and the count starts again from 0.
        if (m_reportAccumulator > block.reportInterval) {
            m_reportAccumulator = 0;
            Notify(block.stateMessage, block.positionCode, block.playTime);
        }
    }
    ReleaseBusy(block);
}

void PlayTick::StepTrack(Backend& backend, tagTRACK& track) {
    EngineBlock& block = backend.block;
    const tagMUSIC& song = block.songs[track.song];
    std::int32_t index = track.playIndex;
    if (index >= track.count) {
        // A track with no events left stays linked until the song passes its endTick. Its last
        // notes may still sound after that; they remain scheduled in the device context.
        if (song.tick > track.endTick) {
            MarkEnded(track);
            UnlinkTrack(block, track);
        }
        return;
    }
    const tagEVENT* events = track.events;
    if ((track.category & TRACK_CATEGORY_LYRIC) != 0 && track.song == block.activeSong) {
        // Syllables go to the lyric display ahead of their time; nothing else here is played.
        const std::int64_t horizon = std::int64_t(song.tick) + song.leadTicks;
        // With the song at 960 and a lead of 96, syllables up to tick 1056 are announced now.
        while (index < track.count && horizon >= events[index].tick) {
            if (track.mute == 0 && IsLyricLikeType(events[index].type)) {
                Notify(block.eventMessage, EventNoticeParam(track), index);
            }
            ++index;
        }
    } else {
        while (index < track.count && song.tick >= events[index].tick) {
            if (track.mute == 0 && IsPlayableType(events[index].type)) {
                // Stored before the event is played, because the notices PlayEvent sends carry
                // this index and a refused event must be retried from here.
                track.playIndex = index;
                if (!PlayEvent(backend, track, events[index])) {
                    return; // this event and the rest of the track wait for the next tick
                }
            }
            // Muted events are stepped over too, so unmuting doesn't release a backlog.
            ++index;
        }
    }
    track.playIndex = index;
}

bool PlayTick::PlayEvent(Backend& backend, tagTRACK& track, const tagEVENT& event) {
    EngineBlock& block = backend.block;
    tagMUSIC& song = block.songs[track.song];
    switch (event.type) {
    case EVT_CHANNEL: {
        std::uint32_t message = event.msg;
        // A track channel of 16 or more leaves the event's own channel: 0x93 on a track set to
        // channel 9 becomes 0x99, with 16 it stays 0x93.
        if (track.channel < 16) {
            message = (message & ~0x0Fu) | track.channel;
        }
        if ((message & 0xF0) == 0x90) {
            // Clamped, not wrapped: key 120 transposed by 12 becomes 127. A velocity pushed down
            // to 0 turns the message into a note-off, which SendEvent passes on without scheduling
            // anything.
            const std::uint8_t key = ClampToData(int((message >> 8) & 0x7F) + track.transpose);
            const std::uint8_t velocity =
                ClampToData(int((message >> 16) & 0x7F) + track.velocityOffset);
            message =
                (message & 0xFF0000FFu) | std::uint32_t(key) << 8 | std::uint32_t(velocity) << 16;
        }
        if (!backend.devices.SendEvent(track.device, message, EndTick(event.tick, event.duration),
                                       track.song, &track)) {
            return false;
        }
        block.bytesThisTick += SHORT_MESSAGE_BYTES;
        return true;
    }
    case EVT_METER: {
        const int denominator = int(event.msg & 0xFF);
        const int numerator = int((event.msg >> 8) & 0xFF);
        tagMETRONOME& metronome = song.metronome;
        if (denominator == 0) {
            return true; // no such meter
        }
        // 0x0608 is 6/8; at a timebase of 480 a beat is 480 * 4 / 8 = 240 ticks.
        metronome.ticksPerBeat = song.timebase * 4 / denominator;
        // Setting the next beat to the current one and the measure to full makes the next
        // metronome check start a new measure with an accent.
        metronome.nextBeat = metronome.ticksPerBeat > 0 ? song.tick / metronome.ticksPerBeat : 0;
        metronome.beatsPerMeasure = numerator;
        metronome.beatInMeasure = numerator;
        return true;
    }
    case EVT_TEMPO: {
        if (event.msg == 0) {
            return true; // no such tempo
        }
        // The message holds microseconds per quarter: 500000 is 120 bpm, which at a timebase of
        // 480 is 0.96 ticks a millisecond, or 9.6 for a 10 ms period.
        const float bpm = 60000000.0f / float(event.msg);
        const double ticksPerMs = double(bpm) / 60000.0 * song.timebase;
        song.ticksPerPeriod = ticksPerMs * block.period;
        const long lead = std::lround(ticksPerMs * block.lyricLead);
        // The lead is a 16-bit field, so a fast tempo with a fine timebase is capped instead of
        // turning negative.
        song.leadTicks =
            std::int16_t(std::clamp<long>(lead, std::numeric_limits<std::int16_t>::min(),
                                          std::numeric_limits<std::int16_t>::max()));
        return true;
    }
    case EVT_MCI:
    case EVT_WAVE:
        Notify(block.eventMessage, EventNoticeParam(track), track.playIndex);
        return true;
    case EVT_SYSEX:
        // System exclusive data isn't sent from here; the engine gets a notice with the event's
        // index, and a value above 255 passes silently.
        if (event.msg0 <= 255) {
            Notify(block.eventMessage, EventNoticeParam(track), track.playIndex);
        }
        return true;
    default:
        return true;
    }
}

void PlayTick::ClickMetronome(Backend& backend, std::uint8_t n) {
    EngineBlock& block = backend.block;
    tagMUSIC& song = block.songs[n];
    tagMETRONOME& metronome = song.metronome;
    if (metronome.ticksPerBeat <= 0) {
        return;
    }
    const std::int32_t beat = std::int32_t(FloorDiv(song.tick, metronome.ticksPerBeat));
    if (beat < metronome.nextBeat) {
        return;
    }
    // A catch-up may pass more than one beat: the beat count moves on by all of them and the
    // click is the one of the last beat.
    const std::int32_t passed = beat - metronome.nextBeat + 1;
    // With beat 4 expected and the song now in beat 6, three beats passed and 7 is next.
    metronome.nextBeat = beat + 1;
    bool accent = false;
    const std::int32_t perMeasure = metronome.beatsPerMeasure;
    if (perMeasure > 0) {
        std::int32_t inMeasure = metronome.beatInMeasure;
        // A count outside the measure, as after a change to fewer beats, is taken as a finished
        // measure, so the next beat is the first.
        if (inMeasure < 0 || inMeasure > perMeasure) {
            inMeasure = perMeasure;
        }
        accent = inMeasure == perMeasure;
        inMeasure = accent ? 1 : inMeasure + 1;
        if (passed > 1) {
            // In 4/4 with beat 3 clicked last and three beats passed, inMeasure is now 4, position
            // is (3 + 2) % 4 = 1, and the one click is that of beat 2, unaccented.
            const std::int32_t position = (inMeasure - 1 + (passed - 1) % perMeasure) % perMeasure;
            accent = position == 0;
            inMeasure = position + 1;
        }
        metronome.beatInMeasure = inMeasure;
    }
    const bool due =
        ((metronome.flags & METRONOME_WHILE_RECORDING) != 0 && (song.status & MS_RECORD) != 0) ||
        (metronome.flags & METRONOME_ALWAYS) != 0;
    // Tested after the counting, so a metronome switched on in mid-song falls in on the right
    // beat.
    if (!due) {
        return;
    }
    const bool accented = accent && (metronome.flags & METRONOME_ACCENT) != 0;
    const std::int16_t device = accented ? metronome.accentDevice : metronome.beatDevice;
    const std::uint32_t message = accented ? metronome.accentClick.msg : metronome.beatClick.msg;
    const std::int32_t duration =
        accented ? metronome.accentClick.duration : metronome.beatClick.duration;
    // No track owns the click; its note-off is found by the song number n. A refusal is ignored,
    // as the beat has already been counted.
    backend.devices.SendEvent(device, message, EndTick(song.tick, duration), n, nullptr);
    block.bytesThisTick += SHORT_MESSAGE_BYTES;
}

void PlayTick::EndSong(Backend& backend, std::uint8_t n) {
    EngineBlock& block = backend.block;
    tagMUSIC& song = block.songs[n];
    if (song.tracks != nullptr) {
        // Run calls this after its walk over the play list, so nodes may be freed freely here.
        // Each delete also cuts the track's notes.
        for (int i = 0; i < MAX_TRACKS; ++i) {
            if (song.tracks[i].node != nullptr) {
                _32_DeletePlayTrack(&song.tracks[i]);
            }
        }
    }
    // Notes of tracks that left the list earlier and the metronome's last click would have no
    // tick left to end them.
    backend.devices.SongNotesOff(n, block);
    song.atEnd = 1;
    song.status = MS_STOPPED;
    if (block.songsPlaying > 0) {
        --block.songsPlaying;
    }
    if ((song.sync & SYNC_SEND_CLOCK) != 0) {
        backend.devices.With(song.clockDevice,
                             [](OutDeviceContext& c) { return c.SendShort(MIDI_STOP); });
    }
    Notify(block.stateMessage, block.stopCode, n);
}

void PlayTick::SendClocks(Backend& backend, std::uint8_t n, std::int32_t before) {
    tagMUSIC& song = backend.block.songs[n];
    if ((song.sync & SYNC_SEND_CLOCK) == 0 || song.timebase == 0) {
        return;
    }
    // One clock for each 24th of a quarter that the position passed in this tick.
    const std::int64_t due = FloorDiv(std::int64_t(song.tick) * CLOCKS_PER_QUARTER, song.timebase) -
                             FloorDiv(std::int64_t(before) * CLOCKS_PER_QUARTER, song.timebase);
    // Counting from absolute positions avoids drift: at a timebase of 480 a clock falls every 20
    // ticks, so moving from 15 to 45 passes 20 and 40 and sends two.
    for (std::int64_t i = 0; i < due; ++i) {
        backend.devices.With(song.clockDevice,
                             [](OutDeviceContext& c) { return c.SendShort(MIDI_CLOCK); });
    }
    if (due > 0) {
        song.lastClockTick = song.tick;
    }
}

} // namespace midiport32
