#pragma once
// The ALSA sequencer's ports come from a module beside the platform library (RtMidi), loaded
// only where the system has a sequencer: elsewhere RtMidi, ALSA and JACK stay out of the
// process.

#include "../module/ModuleDevices.h"

#include <unistd.h>

namespace platform {

template <typename List>
void AddSequencerPorts(List* list, const char* entry) {
    if (access("/dev/snd/seq", R_OK | W_OK) == 0)
        AddModuleDevices(list, PLATFORM_MIDI_MODULE, entry);
}

} // namespace platform
