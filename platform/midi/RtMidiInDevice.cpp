/*
 * Opens an ALSA sequencer input port by name and passes each non-empty message on to Receive.
 */
#include "RtMidiInDevice.h"

#include "RtMidiClient.h"

namespace platform {

RtMidiInDevice::RtMidiInDevice(std::string portName) : MidiInDevice(std::move(portName)) {}

RtMidiInDevice::~RtMidiInDevice() {
    // From the base's destructor a virtual call would no longer reach this class's DoClose.
    Close();
}

std::vector<std::string> RtMidiInDevice::PortNames() {
    return RtMidiPortNames<RtMidiIn>();
}

int RtMidiInDevice::DoOpen() {
    return OpenRtMidiPort(Name(), &m_failed, m_in, [this](RtMidiIn& in) {
        // System-exclusive, timing and active-sensing messages all pass.
        in.ignoreTypes(false, false, false);
        // Set before the port opens, so that the first message already finds it; OnInput gets this
        // device back through self.
        in.setCallback(OnInput, this);
    });
}

int RtMidiInDevice::DoClose() {
    if (m_in) {
        // Closing waits for RtMidi's input thread to end.
        m_in->closePort();
        m_in.reset();
    }
    return MIDI_OK;
}

void RtMidiInDevice::OnInput(double, std::vector<unsigned char>* message, void* self) {
    if (message && !message->empty()) {
        static_cast<RtMidiInDevice*>(self)->Receive(message->data(), message->size());
    }
}

} // namespace platform
