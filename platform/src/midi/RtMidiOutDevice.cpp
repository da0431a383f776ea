/*
 * Plays MIDI through a port of the ALSA sequencer by way of RtMidi. Listing ports and opening one
 * both start from a fresh client, and a client is kept in m_out only once its port is open.
 * Sending and closing use m_out without testing it, so they need a successful DoOpen first. RtMidi
 * reports errors through a callback that sets a flag, which is read after the calls.
 */
#include "RtMidiOutDevice.h"

#include <alsa/asoundlib.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <iostream>
#include <streambuf>

namespace platform {
namespace {

constexpr const char* CLIENT_NAME = "Velotta";
constexpr const char* SEQUENCER_DEVICE = "/dev/snd/seq";

// Stands in for ALSA's default handler, which prints to stderr.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// RtMidi prints its errors to std::cerr before it throws them; while one is being made, that
// stream writes nowhere.
class NullBuffer final : public std::streambuf {
protected:
    // Returning the character reports it as written, so the stream does not go into an error
    // state.
    int overflow(int c) override { return c; }
};

// A client of the ALSA sequencer, or null where there is none.
std::unique_ptr<RtMidiOut> MakeClient() {
    snd_lib_error_set_handler(QuietAlsaError);
    if (access(SEQUENCER_DEVICE, R_OK | W_OK) != 0) {
        return nullptr;
    }
    NullBuffer quiet;
    std::streambuf* saved = std::cerr.rdbuf(&quiet);
    std::unique_ptr<RtMidiOut> out;
    try {
        out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, CLIENT_NAME);
    } catch (const RtMidiError&) {
        out.reset();
    }
    // The old buffer has to be back before quiet goes out of scope, or std::cerr would write
    // through a destroyed object.
    std::cerr.rdbuf(saved);
    return out;
}

// Warnings leave the flag alone, so they do not make a call count as failed.
void OnRtMidiError(RtMidiError::Type type, const std::string&, void* failed) {
    if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) {
        *static_cast<bool*>(failed) = true;
    }
}

} // namespace

RtMidiOutDevice::RtMidiOutDevice(std::string portName) : MidiOutDevice(std::move(portName)) {}

RtMidiOutDevice::~RtMidiOutDevice() {
    // The base class's destructor can no longer reach this class's DoClose, so an open port is
    // closed here.
    if (m_out) {
        DoClose();
    }
}

std::vector<std::string> RtMidiOutDevice::PortNames() {
    std::vector<std::string> names;
    std::unique_ptr<RtMidiOut> client = MakeClient();
    if (!client) {
        return names;
    }
    bool failed = false;
    client->setErrorCallback(OnRtMidiError, &failed);
    unsigned count = client->getPortCount();
    for (unsigned i = 0; i < count && !failed; ++i) {
        std::string name = client->getPortName(i);
        if (!failed && !name.empty()) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

int RtMidiOutDevice::DoOpen() {
    std::unique_ptr<RtMidiOut> out = MakeClient();
    if (!out) {
        return MIDI_NO_DEVICE;
    }
    m_failed = false;
    // The callback keeps this address for as long as the client lives, which is why the flag is a
    // member and not a local.
    out->setErrorCallback(OnRtMidiError, &m_failed);
    // Ports are found by name: their numbers shift when other ports come and go.
    unsigned count = out->getPortCount();
    for (unsigned i = 0; i < count && !m_failed; ++i) {
        if (out->getPortName(i) == Name()) {
            out->openPort(i, CLIENT_NAME);
            if (m_failed || !out->isPortOpen()) {
                return MIDI_ERROR;
            }
            m_out = std::move(out);
            return MIDI_OK;
        }
    }
    return MIDI_NO_DEVICE;
}

int RtMidiOutDevice::DoClose() {
    m_out->closePort();
    m_out.reset();
    return MIDI_OK;
}

int RtMidiOutDevice::Send(const std::uint8_t* data, std::size_t length) {
    m_failed = false;
    m_out->sendMessage(data, length);
    return m_failed ? MIDI_ERROR : MIDI_OK;
}

int RtMidiOutDevice::DoSendShort(std::uint32_t message) {
    // The first byte to send is the lowest one: 0x643C90 becomes 90 3C 64. The status byte then
    // decides how many of the three are sent.
    const std::uint8_t bytes[3] = {std::uint8_t(message), std::uint8_t(message >> 8),
                                   std::uint8_t(message >> 16)};
    return Send(bytes, std::size_t(MidiShortMessageLength(bytes[0])));
}

int RtMidiOutDevice::DoSendLong(const std::uint8_t* data, std::size_t length) {
    return Send(data, length);
}

} // namespace platform
