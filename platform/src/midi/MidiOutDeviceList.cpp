/*
 * Hands out the MIDI outputs: a replacement list while one is set, otherwise the system's, built
 * on first request and then kept.
 */
#include "platform/MidiOutDevice.h"
#include "platform/SoftSynthDevice.h"

#include "SequencerPorts.h"

#include <optional>

namespace platform {
namespace {

std::mutex g_listMutex;
std::optional<MidiOutDeviceList> g_system;
std::optional<MidiOutDeviceList> g_replacement;

const MidiOutDeviceList& SystemList() {
    if (!g_system) {
        // The synthesizer is put in first, so it is listed even when no sequencer port is found.
        MidiOutDeviceList list{SystemSynthesizer()};
        AddSequencerPorts(&list, "RtMidiOutputs");
        g_system = std::move(list);
    }
    return *g_system;
}

} // namespace

MidiOutDeviceList MidiOutDevices() {
    std::lock_guard lock(g_listMutex);
    // Returned by value, so the caller can go through its copy without the lock.
    return g_replacement ? *g_replacement : SystemList();
}

void SetMidiOutDevices(MidiOutDeviceList devices) {
    std::lock_guard lock(g_listMutex);
    g_replacement = std::move(devices);
}

void UseSystemMidiOutDevices() {
    std::lock_guard lock(g_listMutex);
    g_replacement.reset();
}

} // namespace platform
