#include "platform/MidiInDevice.h"

#include "SequencerPorts.h"

#include <optional>

namespace platform {
namespace {

std::mutex g_listMutex;
std::optional<MidiInDeviceList> g_system;
std::optional<MidiInDeviceList> g_replacement;

const MidiInDeviceList& SystemList() {
    if (!g_system) {
        MidiInDeviceList list;
        AddSequencerPorts(&list, "RtMidiInputs");
        g_system = std::move(list);
    }
    return *g_system;
}

} // namespace

MidiInDeviceList MidiInDevices() {
    std::lock_guard lock(g_listMutex);
    return g_replacement ? *g_replacement : SystemList();
}

void SetMidiInDevices(MidiInDeviceList devices) {
    std::lock_guard lock(g_listMutex);
    g_replacement = std::move(devices);
}

void UseSystemMidiInDevices() {
    std::lock_guard lock(g_listMutex);
    g_replacement.reset();
}

} // namespace platform
