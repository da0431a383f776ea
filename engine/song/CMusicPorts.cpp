// The song's output and input port maps and the devices behind them.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMIDIInDeviceManager.h"
#include "seqcore/CMIDIOutDeviceManager.h"

#include "seqcore/BusyByte.h"

#include <algorithm>
#include <new>

namespace {

// Each map is a list indexed by port that holds a device number. Setting the number of ports drops
// the old map and starts every port without a device; the device setters then fill in single
// ports, open the device and mark it as used by this song. Looking up a port's device wraps the
// port number around the map, while the setters refuse a port outside it. Output changes are
// passed on through the default device in m_data and PublishEcho, whereas the input map is
// replaced or changed only under the input manager's dispatch lock.
constexpr DWORD IN_BUFFER_SIZE = 65535;
constexpr WORD NO_IN_DEVICE = CMIDIInDeviceManager::NULL_DEVICE;

// May return null, so every caller tests the result; the same holds for Midm.
CMIDIOutDeviceManager* Modm() {
    return GetEngine()->GetMODM();
}

CMIDIInDeviceManager* Midm() {
    return GetEngine()->GetMIDM();
}

} // namespace

// ---- Output ports ----

BOOL CMusic::SetNumOutPorts(WORD n) {
    // The old map is gone before the new one is allocated, so after FALSE the song has no output
    // ports.
    DeleteOutPortMap();
    try {
        m_outPorts.assign(n, CMIDIOutDeviceManager::NULL_DEVICE);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

short CMusic::OutPortToDevice(WORD port) const {
    if (m_outPorts.empty()) {
        return CMIDIOutDeviceManager::NULL_DEVICE;
    }
    // With two ports, port 5 uses the device of port 1. The test for an empty map above also
    // prevents a division by zero here.
    return m_outPorts[port % m_outPorts.size()];
}

short CMusic::OutDeviceToPort(short device) const {
    if (device < CMIDIOutDeviceManager::MAPPER) {
        return -1;
    }
    // When several ports share a device, the lowest port is the answer.
    const auto found = std::find(m_outPorts.begin(), m_outPorts.end(), device);
    return found == m_outPorts.end() ? -1 : static_cast<short>(found - m_outPorts.begin());
}

BOOL CMusic::SetOutPortDevice(WORD port, short device) {
    CMIDIOutDeviceManager* modm = Modm();
    if (!modm || port >= m_outPorts.size() || device < CMIDIOutDeviceManager::NULL_DEVICE ||
        device >= modm->GetNumDevices()) {
        return FALSE;
    }
    const short old = m_outPorts[port];
    // Must be stored before the search below, which would otherwise still find the old device at
    // this port. With ports {2, 2}, setting port 0 to 3 leaves device 2 in use through port 1.
    m_outPorts[port] = device;
    // The song no longer uses a device that none of its ports names any more.
    if (old != device && OutDeviceToPort(old) < 0) {
        modm->SetDeviceUsed(old, GetNumber(), FALSE);
    }
    // Port 0 doubles as the song's default output, so its device is copied to m_data as well.
    if (port == 0 && m_data) {
        BusyHold hold;
        m_data->defaultDevice = device;
    }
    PublishEcho();
    // If opening fails, the port keeps naming the device, but the device is not marked as used.
    if (!modm->Open(device)) {
        return FALSE;
    }
    modm->SetDeviceUsed(device, GetNumber(), TRUE);
    return TRUE;
}

char* CMusic::GetOutPortDeviceName(WORD port, char* out) {
    CMIDIOutDeviceManager* modm = Modm();
    return modm ? modm->GetName(OutPortToDevice(port), out) : nullptr;
}

BOOL CMusic::IsOpenOutPort(WORD port) {
    CMIDIOutDeviceManager* modm = Modm();
    return modm && modm->IsOpen(OutPortToDevice(port));
}

BOOL CMusic::OpenOutPort(WORD port) {
    CMIDIOutDeviceManager* modm = Modm();
    return modm && modm->Open(OutPortToDevice(port));
}

BOOL CMusic::CloseOutPort(WORD port) {
    CMIDIOutDeviceManager* modm = Modm();
    return modm && modm->Close(OutPortToDevice(port));
}

short CMusic::GetDefaultOutDevice(short fallback) const {
    return m_outPorts.empty() ? fallback : m_outPorts[0];
}

int CMusic::DeleteOutPortMap() {
    // The use marks have to be dropped while the map still lists the devices.
    if (CMIDIOutDeviceManager* modm = Modm()) {
        for (short device : m_outPorts) {
            modm->SetDeviceUsed(device, GetNumber(), FALSE);
        }
    }
    m_outPorts.clear();
    m_outPorts.shrink_to_fit();
    if (m_data) {
        BusyHold hold;
        m_data->defaultDevice = CMIDIOutDeviceManager::NULL_DEVICE;
    }
    PublishEcho();
    return 1;
}

// ---- Input ports ----

BOOL CMusic::SetNumInPorts(WORD n) {
    // Takes back the old buffers and unregisters the song before anything new is built; with n = 0
    // that is the whole job.
    DeleteInPortMap();
    if (n == 0) {
        return TRUE;
    }
    CMIDIInDeviceManager* midm = Midm();
    try {
        std::vector<std::unique_ptr<InPortBuffer>> buffers;
        for (WORD i = 0; i < n; ++i) {
            auto buffer = std::make_unique<InPortBuffer>();
            buffer->data.resize(IN_BUFFER_SIZE);
            // The header points into the vector's storage, so data must not be resized from here
            // on. Each buffer is its own heap object, so the header's address survives moves of
            // the outer list.
            buffer->header.data = buffer->data.data();
            buffer->header.bufferLength = IN_BUFFER_SIZE;
            buffers.push_back(std::move(buffer));
        }
        // Everything that can run out of memory is built before the members are touched, so under
        // the lock there is only a move.
        std::vector<WORD> ports(n, NO_IN_DEVICE);
        m_inBuffers = std::move(buffers);
        // Without a manager this is an empty lock that guards nothing. It ends with the try block,
        // so the registration below runs without it.
        auto lock = midm ? midm->LockDispatch() : std::unique_lock<std::mutex>();
        m_inPorts = std::move(ports);
    } catch (const std::bad_alloc&) {
        m_inBuffers.clear();
        return FALSE;
    }
    return midm && m_data ? midm->RegisterCallMusic(this) : TRUE;
}

WORD CMusic::InPortToDevice(WORD port) const {
    if (m_inPorts.empty()) {
        return NO_IN_DEVICE;
    }
    return m_inPorts[port % m_inPorts.size()];
}

WORD CMusic::InDeviceToPort(WORD device) const {
    const auto found = std::find(m_inPorts.begin(), m_inPorts.end(), device);
    // Ports without a device hold NO_IN_DEVICE themselves, so a search for that value would find
    // one of them; it is answered as not found.
    return found == m_inPorts.end() || device == NO_IN_DEVICE
               ? NO_IN_DEVICE
               : static_cast<WORD>(found - m_inPorts.begin());
}

BOOL CMusic::SetInPortDevice(WORD port, WORD device) {
    CMIDIInDeviceManager* midm = Midm();
    if (!midm || port >= m_inPorts.size() || device >= midm->GetNumDevices()) {
        return FALSE;
    }
    const WORD old = m_inPorts[port];
    {
        // The inner block ends the lock before ReleaseInDevices, which may close a device and must
        // not do so under it.
        auto lock = midm->LockDispatch();
        m_inPorts[port] = device;
    }
    // The old device is released only when no other port of this song still names it.
    if (old != device && InDeviceToPort(old) == NO_IN_DEVICE) {
        ReleaseInDevices({old});
    }
    if (!midm->Open(device)) {
        return FALSE;
    }
    midm->SetDeviceUsed(device, GetNumber(), TRUE);
    return TRUE;
}

// The song stops using these devices; each is closed once no other song uses it.
void CMusic::ReleaseInDevices(const std::vector<WORD>& devices) {
    CMIDIInDeviceManager* midm = Midm();
    if (!midm) {
        return;
    }
    for (WORD device : devices) {
        midm->SetDeviceUsed(device, GetNumber(), FALSE);
        if (!midm->IsDeviceOtherUsed(device, GetNumber())) {
            midm->Close(device);
        }
    }
}

char* CMusic::GetInPortDeviceName(WORD port, char* out) {
    CMIDIInDeviceManager* midm = Midm();
    return midm ? midm->GetName(InPortToDevice(port), out) : nullptr;
}

BOOL CMusic::IsOpenInPort(WORD port) {
    CMIDIInDeviceManager* midm = Midm();
    return midm && midm->IsOpen(InPortToDevice(port));
}

BOOL CMusic::OpenInPort(WORD port) {
    CMIDIInDeviceManager* midm = Midm();
    return midm && midm->Open(InPortToDevice(port));
}

BOOL CMusic::CloseInPort(WORD port) {
    CMIDIInDeviceManager* midm = Midm();
    return midm && midm->Close(InPortToDevice(port));
}

// Does not wrap the port as InPortToDevice does: a port outside the map gives null. The pointer is
// valid until the input map is deleted or resized.
MIDIHDR* CMusic::GetMIDIInHdr(WORD port) {
    return port < m_inBuffers.size() ? &m_inBuffers[port]->header : nullptr;
}

int CMusic::DeleteInPortMap() {
    CMIDIInDeviceManager* midm = Midm();
    std::vector<WORD> old;
    {
        auto lock = midm ? midm->LockDispatch() : std::unique_lock<std::mutex>();
        // The swap empties the live map in one step under the lock and leaves the old devices in a
        // local list for the slow work.
        old.swap(m_inPorts);
    }
    // Closing waits for the input thread, so it happens outside the dispatch lock.
    ReleaseInDevices(old);
    if (midm) {
        for (const auto& buffer : m_inBuffers) {
            // The manager has to give up each header before the clear below frees the memory it
            // points to.
            midm->WithdrawBuffer(&buffer->header);
        }
    }
    m_inBuffers.clear();
    return midm && m_data ? midm->UnregisterCallMusic(GetNumber()) : 1;
}
