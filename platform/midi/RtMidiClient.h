#pragma once
// Clients of the ALSA sequencer through RtMidi, for the devices of both directions. Where there
// is no sequencer there is no client; RtMidi's and ALSA's own error printing is silenced, and
// errors raised during a call are caught in a flag.

#include "platform/MidiOutDevice.h"

#include <rtmidi/RtMidi.h>

#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* RTMIDI_CLIENT_NAME = "Velotta";

// True when the ALSA sequencer can be reached; silences ALSA's error printing.
bool HasMidiSequencer();

// RtMidi prints its errors to std::cerr before it throws them; while an object of this class
// lives, that stream writes nowhere.
class QuietStandardError {
public:
    QuietStandardError() : m_saved(std::cerr.rdbuf(&m_null)) {}
    ~QuietStandardError() { std::cerr.rdbuf(m_saved); }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    class NullBuffer final : public std::streambuf {
    protected:
        int overflow(int c) override { return c; }
    };
    NullBuffer m_null;
    std::streambuf* m_saved;
};

// A client of the sequencer (RtMidiIn or RtMidiOut), or null where there is none.
template <class Client>
std::unique_ptr<Client> MakeRtMidiClient() {
    if (!HasMidiSequencer()) {
        return nullptr;
    }
    QuietStandardError quiet;
    try {
        return std::make_unique<Client>(RtMidi::LINUX_ALSA, RTMIDI_CLIENT_NAME);
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

// RtMidi's error callback: sets the bool that failed points to on an error (not a warning).
void OnRtMidiError(RtMidiError::Type type, const std::string& text, void* failed);

// The names of the sequencer's ports of that direction; none where there is no sequencer.
template <class Client>
std::vector<std::string> RtMidiPortNames() {
    std::vector<std::string> names;
    std::unique_ptr<Client> client = MakeRtMidiClient<Client>();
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

// Opens the port called name on a new client, after prepare(client) ran; errors of RtMidi set
// *failed, now and in later calls on the client. MIDI_OK with the client in opened.
template <class Client, class Prepare>
int OpenRtMidiPort(const std::string& name, bool* failed, std::unique_ptr<Client>& opened,
                   Prepare prepare) {
    std::unique_ptr<Client> client = MakeRtMidiClient<Client>();
    if (!client) {
        return MIDI_NO_DEVICE;
    }
    *failed = false;
    client->setErrorCallback(OnRtMidiError, failed);
    prepare(*client);
    // Ports are found by name: their numbers shift when other ports come and go.
    const unsigned count = client->getPortCount();
    for (unsigned i = 0; i < count && !*failed; ++i) {
        if (client->getPortName(i) == name) {
            client->openPort(i, RTMIDI_CLIENT_NAME);
            if (*failed || !client->isPortOpen()) {
                return MIDI_ERROR;
            }
            opened = std::move(client);
            return MIDI_OK;
        }
    }
    return MIDI_NO_DEVICE;
}

} // namespace platform
