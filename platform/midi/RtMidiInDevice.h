#pragma once
// An input port of the ALSA sequencer through RtMidi. RtMidi's thread hands in what arrives;
// RtMidi's errors are caught and kept as result codes; nothing is printed.

#include "platform/MidiInDevice.h"

#include <memory>
#include <string>
#include <vector>

class RtMidiIn;

namespace platform {

class RtMidiInDevice final : public MidiInDevice {
public:
    explicit RtMidiInDevice(std::string portName);
    ~RtMidiInDevice() override;

    // The names of the system's input ports; none where there is no ALSA sequencer.
    static std::vector<std::string> PortNames();

protected:
    int DoOpen() override;
    int DoClose() override;

private:
    static void OnInput(double delta, std::vector<unsigned char>* message, void* self);

    std::unique_ptr<RtMidiIn> m_in;
    bool m_failed = false; // set by RtMidi's error callback during a call
};

} // namespace platform
