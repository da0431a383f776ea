#pragma once
// The engine's view of the MIDI output devices: their names and product ids, which songs use
// which device, and opening, closing and sending through the back end. Device numbers: -1 the
// mapper, 0..n-1 the system's devices (counted once, at creation), -2 the null device, which is
// always open and swallows every send; any other number is invalid.
//
// Thread: the user-interface thread; sends also from the MIDI-input thread (echo).

#include "records/WinTypes.h"
#include "seqcore/DeviceUseMarks.h"

#include <string>
#include <vector>

class CMIDIOutDeviceManager {
public:
    CMIDIOutDeviceManager();
    // Closes every device that is open, from the mapper up.
    ~CMIDIOutDeviceManager();
    CMIDIOutDeviceManager(const CMIDIOutDeviceManager&) = delete;
    CMIDIOutDeviceManager& operator=(const CMIDIOutDeviceManager&) = delete;

    BOOL CheckDevices(int);
    int GetNumDevices() const { return static_cast<int>(m_names.size()); }

    // Use marks per song: the mapper and the devices only.
    BOOL SetDeviceUsed(short device, BYTE song, BOOL used);
    BOOL IsDeviceUsed(short device, BYTE song) const;
    BOOL IsDeviceOtherUsed(short device, BYTE song) const;

    // The device when it can be opened (tried by opening and closing it), else -2.
    short GetDevice(short device);
    char* GetName(short device, char* out);
    // A stable 16-bit id made from the device's name; -1 for -2 and invalid numbers.
    int GetPID(short device) const;

    BOOL IsOpen(short device);
    BOOL Open(short device);
    BOOL Close(short device);
    BOOL SendShortMsg(short device, DWORD message);
    BOOL SendLongMsg(short device, BYTE* data, DWORD length);
    DWORD GetFlags(short device);
    void SetFlags(short device, DWORD flags);

    static constexpr short MAPPER = -1;
    static constexpr short NULL_DEVICE = -2;
    static constexpr const char* NULL_DEVICE_NAME = "MIDI Out Null Device";

private:
    bool IsValid(short device) const;
    bool IsReal(short device) const; // the mapper or a device
    const std::string* NameOf(short device) const;

    std::vector<std::string> m_names; // the system's devices, read at creation
    std::string m_nameBuffer;         // what GetName returns
    DeviceUseMarks m_used;            // index 0 the mapper, i + 1 device i
};
