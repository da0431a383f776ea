#pragma once
// An output port of the ALSA sequencer through RtMidi. RtMidi's errors are caught and kept as
// result codes; nothing is printed.

#include "platform/MidiOutDevice.h"

#include <memory>
#include <string>
#include <vector>

class RtMidiOut;

namespace platform {

class RtMidiOutDevice final : public MidiOutDevice {
public:
    explicit RtMidiOutDevice(std::string portName);
    ~RtMidiOutDevice() override;

    // The names of the system's output ports; none where there is no ALSA sequencer.
    static std::vector<std::string> PortNames();

protected:
    int DoOpen() override;
    int DoClose() override;
    int DoSendShort(std::uint32_t message) override;
    int DoSendLong(const std::uint8_t* data, std::size_t length) override;

private:
    int Send(const std::uint8_t* data, std::size_t length);

    std::unique_ptr<RtMidiOut> m_out;
    bool m_failed = false; // set by RtMidi's error callback during a call
};

} // namespace platform
