#pragma once
// MIDI output devices behind one interface: the software synthesizer, the ALSA sequencer ports,
// the null device and, in tests, the recording device. Sends to one device are serialised, so
// the play timer, the MIDI-input echo and the user interface may all send at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Result codes of device calls; 0 is success. The back end keeps the last one per device.
enum MidiResult : int {
    MIDI_OK = 0,
    MIDI_ERROR = 1,         // the device or its driver refused the call
    MIDI_NOT_OPEN = 2,      // a send on a device that is not open
    MIDI_INVALID_PARAM = 3, // a message that cannot be sent (no data, not a MIDI message)
    MIDI_NO_DEVICE = 4,     // the device has gone away
};

// Number of bytes of the short message whose status byte is given: 1 to 3, or 0 for a byte
// that does not start a short message (data bytes, 0xF0 and 0xF7).
int MidiShortMessageLength(std::uint8_t status);

// One output device. Opening is counted: every Open needs its Close, and the device is really
// opened by the first and closed by the last, so two users (the mapper and the device's own
// number) can share it. Every public call runs under the device's own lock.
class MidiOutDevice {
public:
    explicit MidiOutDevice(std::string name) : m_name(std::move(name)) {}
    virtual ~MidiOutDevice() = default;
    MidiOutDevice(const MidiOutDevice&) = delete;
    MidiOutDevice& operator=(const MidiOutDevice&) = delete;

    const std::string& Name() const { return m_name; }
    bool IsOpen() const;
    int Open();
    int Close(); // MIDI_NOT_OPEN when not open
    // A packed short message: status in the low byte, data 1 and data 2 in bytes 1 and 2.
    int SendShort(std::uint32_t message);
    // A complete system-exclusive message, F0 to F7.
    int SendLong(const std::uint8_t* data, std::size_t length);

protected:
    virtual int DoOpen() = 0;
    virtual int DoClose() = 0;
    virtual int DoSendShort(std::uint32_t message) = 0;
    virtual int DoSendLong(const std::uint8_t* data, std::size_t length) = 0;

private:
    mutable std::mutex m_mutex;
    int m_openCount = 0;
    std::string m_name;
};

// The output devices that device numbers 0..n-1 name, the software synthesizer first (the
// mapper, device -1, means entry 0). Built once, on first use.
using MidiOutDeviceList = std::vector<std::shared_ptr<MidiOutDevice>>;
MidiOutDeviceList MidiOutDevices();

// Puts another list in place of the system's (a recording device in tests) until
// UseSystemMidiOutDevices() puts the system's back.
void SetMidiOutDevices(MidiOutDeviceList devices);
void UseSystemMidiOutDevices();

} // namespace platform
