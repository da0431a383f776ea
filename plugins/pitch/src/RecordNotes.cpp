/*
 * Turns the recogniser's frames into timed note events and writes such events into a track.
 * RecognizedEvents only builds and adjusts the list; the song changes in RecordEvents, which makes
 * its undo record first.
 */
#include "RecordNotes.h"

#include "CHrkRecognizer.h"
#include "EngineCallbacks.h"

#include <records/EventFields.h>

#include <algorithm>
#include <cmath>

namespace {

// Frames further apart than this do not join into one note.
constexpr long kJoinGapMs = 80;
// Notes shorter than this are fragments of a vibrato or a glide.
constexpr long kShortestNoteMs = 100;

} // namespace

std::vector<tagEVENT> RecognizedEvents(const CHrkRecognizer& recognizer, CMusic* music, int channel,
                                       int velocityEntry) {
    std::vector<tagEVENT> events =
        recognizer.Frames().GetEvents(channel, kJoinGapMs, kShortestNoteMs);
    // The window length is in seconds, so times 500 is half of it in milliseconds: 0.08 s gives
    // 40.
    const long halfWindow = std::lround(recognizer.Analyzer().GetEffectiveWindowLength() * 500);
    const EngineCallbacks& engine = Engine();
    for (tagEVENT& event : events) {
        // A note heard at 30 ms with a half window of 40 starts at 0, not before the song. The
        // tick is converted from the shifted time, so this has to come first.
        event.msec = std::max(0L, long(event.msec) - halfWindow);
        event.tick = engine.MSecToTick(music, event.msec);
        if (velocityEntry > 0) {
            // Entry 28 gives velocity 100. The lower limit of 1 matters because a MIDI note-on
            // with velocity 0 means note-off.
            event.msg = WithData2(event.msg, std::clamp(128 - velocityEntry, 1, 127));
        }
    }
    return events;
}

bool RecordEvents(CMusic* music, short track, std::vector<tagEVENT>& events) {
    if (events.empty())
        return false;
    const EngineCallbacks& engine = Engine();
    CMusicBackupData* backup =
        engine.CreateMusicBackupData(music, const_cast<char*>("Record from Tonegrab"));
    // Without an undo record the function leaves before the track is touched.
    if (!backup)
        return false;
    // The call gets the address of the backup pointer, so Backup must come after it and use the
    // pointer as it then stands.
    engine.RecordTrack(music, BYTE(track), DWORD(events.size()), events.data(), &backup, 1);
    engine.Backup(music, backup);
    engine.UpdateFromThru(music, 0, 1);
    // -4: changed by a plug-in.
    engine.CallRegisterProcedures(music, MCB_DATA_UPDATE, MCBPARAM(std::intptr_t(-4)), 0, 0);
    engine.CallRegisterProcedures(music, MCB_DATA_UPDATE, MCBPARAM(track), 0, 0);
    return true;
}
