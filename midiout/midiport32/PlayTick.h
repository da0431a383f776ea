#pragma once
// One period of playback: due note-offs, the due events of every linked track, the metronome,
// the end of each song, the songs' positions, MIDI clock and the notices to the engine. Runs on
// the timer's thread while holding the engine block's busy byte; a period that finds the byte
// taken is counted and caught up by the next.

#include "records/EngineBlock.h"

#include <atomic>
#include <cstdint>

namespace midiport32 {

struct Backend;

class PlayTick {
public:
    void Run(Backend& backend);
    // A new start of the timer: the position notices count their interval again, and ticks
    // skipped while an earlier run was busy are not caught up by this one.
    void Restart() {
        m_reportAccumulator = 0;
        m_skipped = 0;
    }

private:
    void StepTrack(Backend& backend, tagTRACK& track);
    bool PlayEvent(Backend& backend, tagTRACK& track, const tagEVENT& event);
    void ClickMetronome(Backend& backend, std::uint8_t song);
    void EndSong(Backend& backend, std::uint8_t song);
    void SendClocks(Backend& backend, std::uint8_t song, std::int32_t before);

    std::atomic<std::int32_t> m_skipped{0}; // ticks skipped since the block's count was read
    std::uint32_t m_reportAccumulator = 0;
};

} // namespace midiport32
