// The MIDI output devices as the engine sees them: names, use marks, and the back end's
// operations with the mapper, the null device and invalid numbers sorted out first.

#include "seqcore/CMIDIOutDeviceManager.h"

#include "seqcore/CEngine.h"

#include "platform/MidiOutDevice.h"

#include <cstring>

CMIDIOutDeviceManager::CMIDIOutDeviceManager() {
    // Names are read once, and a device's number is its place in this list, so devices that appear
    // later are not seen.
    for (const auto& device : platform::MidiOutDevices()) {
        m_names.push_back(device->Name());
    }
}

CMIDIOutDeviceManager::~CMIDIOutDeviceManager() {
    // Starts at the mapper, which the back end can hold open like a numbered device; the null
    // device has nothing to close.
    for (short device = MAPPER; device < GetNumDevices(); ++device) {
        if (IsOpen(device)) {
            Close(device);
        }
    }
}

BOOL CMIDIOutDeviceManager::CheckDevices(int) {
    // One row more than there are devices: the mapper uses row 0 and device 0 uses row 1, so three
    // devices need four rows.
    m_used.Allocate(m_names.size() + 1);
    return TRUE;
}

// Accepts the null device, which IsReal leaves out. Calls that reach the back end or the use marks
// must have ruled it out first.
bool CMIDIOutDeviceManager::IsValid(short device) const {
    return device >= NULL_DEVICE && device < GetNumDevices();
}

bool CMIDIOutDeviceManager::IsReal(short device) const {
    return device >= MAPPER && device < GetNumDevices();
}

BOOL CMIDIOutDeviceManager::SetDeviceUsed(short device, BYTE song, BOOL used) {
    return IsReal(device) && m_used.Set(device + 1, song, used);
}

BOOL CMIDIOutDeviceManager::IsDeviceUsed(short device, BYTE song) const {
    return IsReal(device) && m_used.IsUsed(device + 1, song);
}

BOOL CMIDIOutDeviceManager::IsDeviceOtherUsed(short device, BYTE song) const {
    return IsReal(device) && m_used.IsOtherUsed(device + 1, song);
}

// Answers with the device itself if it can be used, else with the null device. One that was closed
// is opened for the test and closed again; one already open is not disturbed.
short CMIDIOutDeviceManager::GetDevice(short device) {
    if (!IsValid(device)) {
        return NULL_DEVICE;
    }
    if (IsOpen(device)) {
        return device;
    }
    if (!Open(device)) {
        return NULL_DEVICE;
    }
    Close(device);
    return device;
}

const std::string* CMIDIOutDeviceManager::NameOf(short device) const {
    // The mapper means the first device, the software synthesizer.
    const int index = device == MAPPER ? 0 : device;
    // The second test matters when there are no devices: the mapper still counts as real, but
    // index 0 would lie outside the empty list.
    if (!IsReal(device) || index >= GetNumDevices()) {
        return nullptr;
    }
    return &m_names[index];
}

// The returned pointer is good until the next call, which reuses the buffer; out needs room for
// the full name.
char* CMIDIOutDeviceManager::GetName(short device, char* out) {
    if (device == NULL_DEVICE) {
        m_nameBuffer = NULL_DEVICE_NAME;
    } else if (const std::string* name = NameOf(device)) {
        m_nameBuffer = *name;
    } else {
        return nullptr;
    }
    if (out) {
        std::strcpy(out, m_nameBuffer.c_str());
    }
    return m_nameBuffer.data();
}

int CMIDIOutDeviceManager::GetPID(short device) const {
    const std::string* name = NameOf(device);
    if (!name) {
        return -1;
    }
    // FNV-1a over the name, folded to 16 bits: the same name gives the same id on every run.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : *name) {
        hash = (hash ^ c) * 16777619u;
    }
    // The upper half is mixed into the lower: 0x12345678 gives 0x1234 ^ 0x5678 = 0x444C. Results
    // run from 0 to 65535, so -1 is free to mean no name. Two names can share an id, and the
    // mapper has that of the first device.
    return static_cast<int>((hash ^ (hash >> 16)) & 0xFFFF);
}

BOOL CMIDIOutDeviceManager::IsOpen(short device) {
    if (!IsValid(device)) {
        return FALSE;
    }
    // The null device counts as open at all times, so Open succeeds on it without asking the back
    // end.
    return device == NULL_DEVICE || GetEngine()->SubIsOutDeviceOpen(device);
}

BOOL CMIDIOutDeviceManager::Open(short device) {
    if (!IsValid(device)) {
        return FALSE;
    }
    // Keeps the back end from being asked to open the same device twice.
    if (IsOpen(device)) {
        return TRUE;
    }
    return GetEngine()->SubOutDeviceOpen(device);
}

BOOL CMIDIOutDeviceManager::Close(short device) {
    if (!IsValid(device)) {
        return FALSE;
    }
    if (!IsOpen(device)) {
        return TRUE;
    }
    return device == NULL_DEVICE || GetEngine()->SubOutDeviceClose(device);
}

BOOL CMIDIOutDeviceManager::SendShortMsg(short device, DWORD message) {
    if (!IsValid(device)) {
        return FALSE;
    }
    // Messages to the null device are dropped and reported as sent. Whether a real device is open
    // is not checked here but left to the back end's answer.
    return device == NULL_DEVICE || GetEngine()->SubSendShortMsg(device, message);
}

BOOL CMIDIOutDeviceManager::SendLongMsg(short device, BYTE* data, DWORD length) {
    if (!IsValid(device)) {
        return FALSE;
    }
    return device == NULL_DEVICE || GetEngine()->SubSendLongMsg(device, data, length);
}

DWORD CMIDIOutDeviceManager::GetFlags(short device) {
    // The null device has no flags in the back end: it reads as 0, and SetFlags ignores it.
    if (!IsReal(device)) {
        return 0;
    }
    return GetEngine()->SubGetOutDeviceFlags(device);
}

void CMIDIOutDeviceManager::SetFlags(short device, DWORD flags) {
    if (IsReal(device)) {
        GetEngine()->SubSetOutDeviceFlags(device, flags);
    }
}
