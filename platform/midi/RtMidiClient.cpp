/*
 * Tests whether this process may read and write the ALSA sequencer device, and turns RtMidi's
 * error callbacks into a flag.
 */
#include "RtMidiClient.h"

#include <alsa/asoundlib.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* SEQUENCER_DEVICE = "/dev/snd/seq";

void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

bool HasMidiSequencer() {
    snd_lib_error_set_handler(QuietAlsaError);
    return access(SEQUENCER_DEVICE, R_OK | W_OK) == 0;
}

void OnRtMidiError(RtMidiError::Type type, const std::string&, void* failed) {
    // Warnings leave the flag alone, and nothing here clears it.
    if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) {
        *static_cast<bool*>(failed) = true;
    }
}

} // namespace platform
