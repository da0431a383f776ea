/*
 * Opens an ALSA sequencer output port by name and sends short and long messages through Send,
 * which needs the client that a successful open left in m_out.
 */
#include "RtMidiOutDevice.h"

#include "RtMidiClient.h"

namespace platform {

RtMidiOutDevice::RtMidiOutDevice(std::string portName) : MidiOutDevice(std::move(portName)) {}

RtMidiOutDevice::~RtMidiOutDevice() {
    if (m_out) {
        DoClose();
    }
}

std::vector<std::string> RtMidiOutDevice::PortNames() {
    return RtMidiPortNames<RtMidiOut>();
}

int RtMidiOutDevice::DoOpen() {
    return OpenRtMidiPort(Name(), &m_failed, m_out, [](RtMidiOut&) {});
}

int RtMidiOutDevice::DoClose() {
    m_out->closePort();
    m_out.reset();
    return MIDI_OK;
}

int RtMidiOutDevice::Send(const std::uint8_t* data, std::size_t length) {
    // Cleared first, so that an earlier error does not fail this message.
    m_failed = false;
    m_out->sendMessage(data, length);
    return m_failed ? MIDI_ERROR : MIDI_OK;
}

int RtMidiOutDevice::DoSendShort(std::uint32_t message) {
    // The lowest byte goes first: 0x00643C90 becomes 90 3C 64, and the first byte decides how many
    // are sent.
    const std::uint8_t bytes[3] = {std::uint8_t(message), std::uint8_t(message >> 8),
                                   std::uint8_t(message >> 16)};
    return Send(bytes, std::size_t(MidiShortMessageLength(bytes[0])));
}

int RtMidiOutDevice::DoSendLong(const std::uint8_t* data, std::size_t length) {
    return Send(data, length);
}

} // namespace platform
