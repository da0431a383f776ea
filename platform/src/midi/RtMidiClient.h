#pragma once
// Clients of the ALSA sequencer through RtMidi, for the devices of both directions. Where there
// is no sequencer there is no client; RtMidi's and ALSA's own error printing is silenced, and
// errors raised during a call are caught in a flag.

#include <rtmidi/RtMidi.h>

#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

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

} // namespace platform
