// The module's entry points: the ALSA sequencer's ports as devices of the platform's lists.

#include "RtMidiInDevice.h"
#include "RtMidiOutDevice.h"

extern "C" void RtMidiOutputs(platform::MidiOutDeviceList* list) {
    for (std::string& name : platform::RtMidiOutDevice::PortNames())
        list->push_back(std::make_shared<platform::RtMidiOutDevice>(std::move(name)));
}

extern "C" void RtMidiInputs(platform::MidiInDeviceList* list) {
    for (std::string& name : platform::RtMidiInDevice::PortNames())
        list->push_back(std::make_shared<platform::RtMidiInDevice>(std::move(name)));
}
