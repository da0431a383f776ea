/*
 * Hands out the MIDI inputs: a replacement list while one is set, otherwise the system's, which is
 * built on first request and then kept.
 */
#include "platform/MidiInDevice.h"

#include "SequencerPorts.h"

#include <optional>

namespace platform {
namespace {

std::mutex g_inListMutex;
std::optional<MidiInDeviceList> g_inSystem;
std::optional<MidiInDeviceList> g_inReplacement;

// The caller holds g_inListMutex, which keeps two threads from building the list at once.
const MidiInDeviceList& SystemInList() {
    if (!g_inSystem) {
        MidiInDeviceList list;
        AddSequencerPorts(&list, "RtMidiInputs");
        g_inSystem = std::move(list);
    }
    return *g_inSystem;
}

} // namespace

MidiInDeviceList MidiInDevices() {
    std::lock_guard lock(g_inListMutex);
    return g_inReplacement ? *g_inReplacement : SystemInList();
}

void SetMidiInDevices(MidiInDeviceList devices) {
    std::lock_guard lock(g_inListMutex);
    // An empty list counts as a replacement too and hides the system's devices.
    g_inReplacement = std::move(devices);
}

void UseSystemMidiInDevices() {
    std::lock_guard lock(g_inListMutex);
    g_inReplacement.reset();
}

} // namespace platform
