// The MIDI input devices of the engine, their lent buffers and the input procedure.

#include "seqcore/CMIDIInDeviceManager.h"

#include "seqcore/CMusic.h"

#include "platform/MidiInDevice.h"

#include <algorithm>
#include <cstring>
#include <deque>

// One input device of the system; its address is the device's handle while it is open.
struct HMIDIIN__ final : platform::MidiInHandler {
    HMIDIIN__(CMIDIInDeviceManager& owner, WORD number,
              std::shared_ptr<platform::MidiInDevice> device)
        : manager(owner), number(number), device(std::move(device)) {}

    void OnMidiShort(std::uint32_t message, std::uint32_t timeMs) override {
        MidiInProc(this, MIM_DATA, message, timeMs);
    }

    // A whole message fills as many lent buffers as it needs; without a buffer it is lost.
    void OnMidiLong(const std::uint8_t* data, std::size_t length, std::uint32_t timeMs) override {
        // With 256-byte buffers a message of 600 bytes arrives as parts of 256, 256 and 88. One
        // buffer can serve all three, because MidiInProc normally lends it again before returning;
        // the header must therefore not be touched after that call.
        while (length > 0) {
            MIDIHDR* header = TakeBuffer();
            if (!header) {
                return;
            }
            const std::size_t n = std::min<std::size_t>(length, header->bufferLength);
            std::memcpy(header->data, data, n);
            header->bytesRecorded = static_cast<DWORD>(n);
            header->flags |= MHDR_DONE;
            data += n;
            length -= n;
            MidiInProc(this, MIM_LONGDATA, reinterpret_cast<std::uintptr_t>(header), timeMs);
        }
    }

    // Takes the oldest lent buffer. Once it is out of the queue, Withdraw and ReturnBuffers no
    // longer reach it, and it belongs to the input procedure until it is lent again.
    MIDIHDR* TakeBuffer() {
        std::lock_guard lock(queueMutex);
        if (queue.empty()) {
            return nullptr;
        }
        MIDIHDR* header = queue.front();
        queue.pop_front();
        header->flags &= ~MHDR_INQUEUE;
        return header;
    }

    void Withdraw(MIDIHDR* header) {
        std::lock_guard lock(queueMutex);
        // The flags change only if the header was in this port's queue, so the call is harmless on
        // ports that never had it.
        if (std::erase(queue, header)) {
            header->flags = (header->flags & ~MHDR_INQUEUE) | MHDR_DONE;
        }
    }

    // Gives every waiting buffer back marked done without calling MidiInProc; bytesRecorded is
    // still the 0 that AddBuffer stored.
    void ReturnBuffers() {
        std::lock_guard lock(queueMutex);
        for (MIDIHDR* header : queue) {
            header->flags = (header->flags & ~MHDR_INQUEUE) | MHDR_DONE;
        }
        queue.clear();
    }

    CMIDIInDeviceManager& manager;
    const WORD number;
    const std::shared_ptr<platform::MidiInDevice> device;
    // Atomic because the input procedure reads it through Handle while another thread may open or
    // close the port.
    std::atomic<bool> open{false};
    std::mutex queueMutex;
    std::deque<MIDIHDR*> queue;
};

// Offers one message to every registered song that has this device on a port, in order of song
// number, then lends a long buffer again.
void MidiInProc(HMIDIIN handle, UINT kind, std::uintptr_t p1, std::uintptr_t p2) {
    CMIDIInDeviceManager& manager = handle->manager;
    {
        // Registration takes the same lock, so a song can't be unregistered by another thread in
        // the middle of this round.
        auto lock = manager.LockDispatch();
        // The counter is an int because a BYTE would wrap from 255 to 0 and the loop would not
        // end.
        for (int n = 0; n < 256; ++n) {
            if (CMusic* music = manager.GetCallMusic(static_cast<BYTE>(n), handle)) {
                music->ProcessMIDIInput(kind, p1, p2);
            }
        }
    }
    // The header is read again after the songs have seen it, so a song must not free it while
    // handling the message. During a reset it stays out of the queue, which is being emptied.
    if (kind == MIM_LONGDATA && !manager.IsCurrentReset()) {
        manager.AddBuffer(handle->number, reinterpret_cast<MIDIHDR*>(p1), sizeof(MIDIHDR));
    }
}

CMIDIInDeviceManager::CMIDIInDeviceManager() {
    const platform::MidiInDeviceList devices = platform::MidiInDevices();
    // The cap keeps any port from getting the number that stands for the null device. A port's
    // number is its index in m_ports.
    const std::size_t count = std::min<std::size_t>(devices.size(), NULL_DEVICE);
    for (std::size_t i = 0; i < count; ++i) {
        m_ports.push_back(std::make_unique<HMIDIIN__>(*this, static_cast<WORD>(i), devices[i]));
    }
}

CMIDIInDeviceManager::~CMIDIInDeviceManager() {
    // Closing waits for input that still calls into this manager, so it has to happen while the
    // ports and the song table exist.
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        Close(static_cast<WORD>(i));
    }
}

BOOL CMIDIInDeviceManager::CheckDevices(int) {
    m_used.Allocate(m_ports.size());
    return TRUE;
}

// Keeps the code of the latest device call, success included. Calls turned down before they reach
// a device leave the former code in place.
BOOL CMIDIInDeviceManager::Result(int code) {
    m_lastResult = code;
    return code == platform::MIDI_OK;
}

// Null for an invalid number and for a closed port alike, so callers need only one test.
HMIDIIN CMIDIInDeviceManager::Handle(WORD device) const {
    if (!IsValid(device) || !m_ports[device]->open) {
        return nullptr;
    }
    return m_ports[device].get();
}

BOOL CMIDIInDeviceManager::SetDeviceUsed(WORD device, BYTE song, BOOL used) {
    return IsValid(device) && m_used.Set(device, song, used);
}

BOOL CMIDIInDeviceManager::IsDeviceUsed(WORD device, BYTE song) const {
    return IsValid(device) && m_used.IsUsed(device, song);
}

BOOL CMIDIInDeviceManager::IsDeviceOtherUsed(WORD device, BYTE song) const {
    return IsValid(device) && m_used.IsOtherUsed(device, song);
}

WORD CMIDIInDeviceManager::GetDevice(WORD device) {
    if (!IsValid(device)) {
        return NULL_DEVICE;
    }
    if (IsOpen(device)) {
        return device;
    }
    platform::MidiInDevice& d = *m_ports[device]->device;
    // Tries the device by opening it briefly, without starting input or marking the port open. One
    // that can't be opened is answered with the null device.
    if (!Result(d.Open(m_ports[device].get()))) {
        return NULL_DEVICE;
    }
    d.Close();
    return device;
}

// The result points into a buffer that the next call overwrites. A given out must have room for
// the whole name and its terminator; it is left untouched when the number is invalid.
char* CMIDIInDeviceManager::GetName(WORD device, char* out) {
    if (device == NULL_DEVICE) {
        m_nameBuffer = NULL_DEVICE_NAME;
    } else if (IsValid(device)) {
        m_nameBuffer = m_ports[device]->device->Name();
    } else {
        return nullptr;
    }
    if (out) {
        std::strcpy(out, m_nameBuffer.c_str());
    }
    return m_nameBuffer.data();
}

BOOL CMIDIInDeviceManager::IsOpen(WORD device) const {
    return device == NULL_DEVICE || Handle(device) != nullptr;
}

BOOL CMIDIInDeviceManager::Open(WORD device) {
    if (device == NULL_DEVICE || IsOpen(device)) {
        return TRUE;
    }
    if (!IsValid(device)) {
        return FALSE;
    }
    HMIDIIN__& port = *m_ports[device];
    if (!Result(port.device->Open(&port))) {
        return FALSE;
    }
    // Set before Start, since input may arrive at once and MidiInProc can lend a buffer again only
    // on an open port. The Close after a failed Start also depends on it.
    port.open = true;
    if (!Result(port.device->Start())) {
        Close(device);
        return FALSE;
    }
    return TRUE;
}

// The caller must not hold the dispatch lock: the input thread may be waiting for it in MidiInProc
// while this call waits for that thread.
BOOL CMIDIInDeviceManager::Close(WORD device) {
    if (device == NULL_DEVICE) {
        return TRUE;
    }
    if (!IsValid(device)) {
        return FALSE;
    }
    HMIDIIN__& port = *m_ports[device];
    if (!port.open) {
        return TRUE;
    }
    port.device->Stop();
    // Waits for the input thread to leave the device, so nothing arrives after this.
    if (!Result(port.device->Close())) {
        return FALSE;
    }
    // Reached only when the device really closed; after a failure the port still counts as open
    // and keeps its buffers, so Close can be repeated.
    port.open = false;
    port.ReturnBuffers();
    return TRUE;
}

BOOL CMIDIInDeviceManager::Start(WORD device) {
    if (device == NULL_DEVICE) {
        return TRUE;
    }
    const HMIDIIN port = Handle(device);
    return port && Result(port->device->Start());
}

// The port stays open and its buffers stay lent, so Start can resume with them.
BOOL CMIDIInDeviceManager::Stop(WORD device) {
    if (device == NULL_DEVICE) {
        return TRUE;
    }
    const HMIDIIN port = Handle(device);
    return port && Result(port->device->Stop());
}

BOOL CMIDIInDeviceManager::Reset(WORD device) {
    if (device == NULL_DEVICE) {
        return TRUE;
    }
    // Raised before the device is reset, so that a long message finished by the reset does not put
    // its buffer back in the queue.
    m_reset = true;
    const HMIDIIN port = Handle(device);
    if (!port || !Result(port->device->Reset())) {
        return FALSE; // the flag stays set, as after a failed reset
    }
    port->ReturnBuffers();
    m_reset = false;
    return TRUE;
}

// Only marks the header, which AddBuffer demands. The order is prepare, add, then Reset or
// WithdrawBuffer, unprepare, and Close last, because unpreparing needs an open port.
BOOL CMIDIInDeviceManager::PrepareHeader(WORD device, MIDIHDR* header, UINT size) {
    if (device == NULL_DEVICE) {
        return TRUE;
    }
    if (!Handle(device) || !header || !header->data || size < sizeof(MIDIHDR)) {
        return FALSE;
    }
    header->flags |= MHDR_PREPARED;
    return TRUE;
}

BOOL CMIDIInDeviceManager::AddBuffer(WORD device, MIDIHDR* header, UINT size) {
    if (device == NULL_DEVICE) {
        return TRUE;
    }
    const HMIDIIN port = Handle(device);
    // A header already in the queue is refused; queued twice, it could be filled again while a
    // song still reads it.
    if (!port || !header || size < sizeof(MIDIHDR) || !(header->flags & MHDR_PREPARED) ||
        (header->flags & MHDR_INQUEUE)) {
        return FALSE;
    }
    std::lock_guard lock(port->queueMutex);
    header->flags = (header->flags & ~MHDR_DONE) | MHDR_INQUEUE;
    header->bytesRecorded = 0;
    port->queue.push_back(header);
    return TRUE;
}

BOOL CMIDIInDeviceManager::UnprepareHeader(WORD device, MIDIHDR* header, UINT size) {
    if (device == NULL_DEVICE) {
        return TRUE;
    }
    // A header still lent is refused, because the input thread could write to it at any moment.
    if (!Handle(device) || !header || size < sizeof(MIDIHDR) || (header->flags & MHDR_INQUEUE)) {
        return FALSE;
    }
    header->flags &= ~MHDR_PREPARED;
    return TRUE;
}

void CMIDIInDeviceManager::WithdrawBuffer(MIDIHDR* header) {
    if (header && (header->flags & MHDR_INQUEUE)) {
        // The header does not say which port holds it, so each one is asked. A buffer already
        // taken for a message is not waited for.
        for (const auto& port : m_ports) {
            port->Withdraw(header);
        }
    }
}

BOOL CMIDIInDeviceManager::RegisterCallMusic(CMusic* music) {
    if (!music) {
        return FALSE;
    }
    auto lock = LockDispatch();
    // The song's number is its slot, so a second song with the same number replaces the first.
    m_callMusics[music->GetNumber()] = music;
    return TRUE;
}

BOOL CMIDIInDeviceManager::UnregisterCallMusic(BYTE song) {
    auto lock = LockDispatch();
    m_callMusics[song] = nullptr;
    return TRUE;
}

// Takes no lock itself; MidiInProc holds the dispatch lock around both this lookup and the use of
// the song.
CMusic* CMIDIInDeviceManager::GetCallMusic(BYTE song, HMIDIIN handle) const {
    CMusic* music = m_callMusics[song];
    if (!music || !handle || music->InDeviceToPort(handle->number) == NULL_DEVICE) {
        return nullptr;
    }
    return music;
}
