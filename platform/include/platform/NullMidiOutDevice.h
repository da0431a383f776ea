#pragma once
// An output device that accepts every message and sends it nowhere.

#include "platform/MidiOutDevice.h"

namespace platform {

class NullMidiOutDevice final : public MidiOutDevice {
public:
    explicit NullMidiOutDevice(std::string name = "MIDI Out Null Device")
        : MidiOutDevice(std::move(name)) {}

protected:
    int DoOpen() override { return MIDI_OK; }
    int DoClose() override { return MIDI_OK; }
    int DoSendShort(std::uint32_t) override { return MIDI_OK; }
    int DoSendLong(const std::uint8_t*, std::size_t) override { return MIDI_OK; }
};

} // namespace platform
