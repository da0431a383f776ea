/*
 * Takes MIDI input from a sequencer port through RtMidi and passes its bytes to the base class's
 * Receive. RtMidi's errors arrive through a callback that sets a flag, so the flag is checked
 * after the calls.
 */
#include "RtMidiInDevice.h"

#include "RtMidiClient.h"

namespace platform {

RtMidiInDevice::RtMidiInDevice(std::string portName) : MidiInDevice(std::move(portName)) {}

RtMidiInDevice::~RtMidiInDevice() {
    // Closed here because DoClose can no longer reach this class's version from the base
    // destructor.
    Close();
}

std::vector<std::string> RtMidiInDevice::PortNames() {
    std::vector<std::string> names;
    std::unique_ptr<RtMidiIn> client = MakeRtMidiClient<RtMidiIn>();
    if (!client) {
        return names;
    }
    bool failed = false;
    client->setErrorCallback(OnRtMidiError, &failed);
    const unsigned count = client->getPortCount();
    for (unsigned i = 0; i < count && !failed; ++i) {
        std::string name = client->getPortName(i);
        if (!failed && !name.empty()) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

int RtMidiInDevice::DoOpen() {
    std::unique_ptr<RtMidiIn> in = MakeRtMidiClient<RtMidiIn>();
    if (!in) {
        return MIDI_NO_DEVICE;
    }
    m_failed = false;
    in->setErrorCallback(OnRtMidiError, &m_failed);
    // System-exclusive, timing and active-sensing messages all pass.
    in->ignoreTypes(false, false, false);
    // Set before the port opens, so the first message already finds its callback.
    in->setCallback(OnInput, this);
    // Ports are found by name: their numbers shift when other ports come and go.
    const unsigned count = in->getPortCount();
    for (unsigned i = 0; i < count && !m_failed; ++i) {
        // Where ports share a name, the first one is opened.
        if (in->getPortName(i) == Name()) {
            in->openPort(i, RTMIDI_CLIENT_NAME);
            if (m_failed || !in->isPortOpen()) {
                return MIDI_ERROR;
            }
            // Kept only on success; on the other paths the client is destroyed with the local
            // pointer and m_in stays as it was.
            m_in = std::move(in);
            return MIDI_OK;
        }
    }
    return MIDI_NO_DEVICE;
}

int RtMidiInDevice::DoClose() {
    if (m_in) {
        // Closing waits for RtMidi's input thread to end.
        m_in->closePort();
        m_in.reset();
    }
    return MIDI_OK;
}

// Called on RtMidi's input thread. The time argument is ignored because Receive stamps messages
// itself.
void RtMidiInDevice::OnInput(double, std::vector<unsigned char>* message, void* self) {
    if (message && !message->empty()) {
        static_cast<RtMidiInDevice*>(self)->Receive(message->data(), message->size());
    }
}

} // namespace platform
