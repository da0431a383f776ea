#pragma once
// MIDI input devices behind one interface: the ALSA sequencer ports through RtMidi and, in
// tests, a scripted device. A device turns the bytes it takes in into whole messages: short
// messages one by one, system-exclusive messages reassembled from F0 to F7, real-time bytes
// delivered at once even in the middle of another message.

#include "platform/MidiOutDevice.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Receives what an open, started device takes in, on the device's input thread (RtMidi's, or
// the injecting thread of a test device). It must not open, close, start, stop or reset the
// device it is called from.
class MidiInHandler {
public:
    virtual ~MidiInHandler() = default;
    // A short message packed as on output: status in the low byte, data 1 and data 2 above.
    // timeMs counts from the device's Start.
    virtual void OnMidiShort(std::uint32_t message, std::uint32_t timeMs) = 0;
    // One whole system-exclusive message, F0 to F7.
    virtual void OnMidiLong(const std::uint8_t* data, std::size_t length, std::uint32_t timeMs) = 0;
};

// One input device. After Close returns, its handler is not called again.
class MidiInDevice {
public:
    // Longest system-exclusive message kept; a longer one is dropped whole.
    static constexpr std::size_t MAX_LONG_MESSAGE = 1 << 20;

    explicit MidiInDevice(std::string name) : m_name(std::move(name)) {}
    virtual ~MidiInDevice() = default;
    MidiInDevice(const MidiInDevice&) = delete;
    MidiInDevice& operator=(const MidiInDevice&) = delete;

    const std::string& Name() const { return m_name; }
    bool IsOpen() const;
    bool IsStarted() const;
    // Opens the device for one handler; MIDI_ERROR when it is already open.
    int Open(MidiInHandler* handler);
    int Close(); // MIDI_NOT_OPEN when not open
    // Deliveries begin; time stamps count from here.
    int Start();
    // Deliveries pause; a system-exclusive message under way is dropped.
    int Stop();
    // As Stop: the device is quiet and holds nothing half-received.
    int Reset();

protected:
    virtual int DoOpen() = 0;
    virtual int DoClose() = 0;
    // Subclasses hand in the bytes they take in, on their input thread; a call may hold
    // several messages or a part of one. Bytes received while stopped are dropped.
    void Receive(const std::uint8_t* bytes, std::size_t length);

private:
    void Parse(std::uint8_t byte, std::uint32_t timeMs);
    void ClearPartial();

    std::mutex m_control;       // serialises Open, Close, Start, Stop and Reset
    mutable std::mutex m_mutex; // guards the state below; held while delivering
    MidiInHandler* m_handler = nullptr;
    bool m_started = false;
    std::int64_t m_startMs = 0;
    // Parser state.
    std::uint8_t m_runningStatus = 0;
    std::uint8_t m_data[2] = {};
    int m_dataCount = 0;
    bool m_inLong = false;
    bool m_longOverflow = false;
    std::vector<std::uint8_t> m_long;
    std::string m_name;
};

// The input devices that device numbers 0..n-1 name. Built once, on first use.
using MidiInDeviceList = std::vector<std::shared_ptr<MidiInDevice>>;
MidiInDeviceList MidiInDevices();

// Puts another list in place of the system's (a scripted device in tests);
// UseSystemMidiInDevices() puts the system's back.
void SetMidiInDevices(MidiInDeviceList devices);
void UseSystemMidiInDevices();

} // namespace platform
