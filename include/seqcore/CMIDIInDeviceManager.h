#pragma once
// The engine's MIDI input devices: it opens them itself with the engine's input procedure, keeps
// which songs use which device and which song registered under each number, and lends each
// open device the system-exclusive buffers (input headers) that songs add to it. Input device
// numbers: 0..n-1 the system's devices (counted once, at creation), 0xFFFF the null device,
// which is always open and never delivers anything.
//
// Thread: the user-interface thread, except GetCallMusic and the input procedure, which run on
// the MIDI-input thread. A song's input ports change under LockDispatch(), so the input thread
// never sees them half changed, and a song that unregisters is not called afterwards.

#include "records/WinTypes.h"
#include "seqcore/DeviceUseMarks.h"
#include "seqcore/MidiInHeader.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CMusic;

// An open input device; null when closed.
struct HMIDIIN__;
using HMIDIIN = HMIDIIN__*;

// The engine's input procedure for every open input device (on the input thread): hands what
// arrived to each song with an input port on that device, and gives a filled buffer back to the
// device unless a reset is under way.
void MidiInProc(HMIDIIN handle, UINT kind, std::uintptr_t p1, std::uintptr_t p2);

class CMIDIInDeviceManager {
public:
    CMIDIInDeviceManager();
    // Closes every device that is open.
    ~CMIDIInDeviceManager();
    CMIDIInDeviceManager(const CMIDIInDeviceManager&) = delete;
    CMIDIInDeviceManager& operator=(const CMIDIInDeviceManager&) = delete;

    BOOL CheckDevices(int);
    int GetNumDevices() const { return static_cast<int>(m_ports.size()); }

    BOOL SetDeviceUsed(WORD device, BYTE song, BOOL used);
    BOOL IsDeviceUsed(WORD device, BYTE song) const;
    BOOL IsDeviceOtherUsed(WORD device, BYTE song) const;

    WORD GetDevice(WORD device);
    char* GetName(WORD device, char* out);

    BOOL IsOpen(WORD device) const;
    // Opens the device with MidiInProc and starts input at once.
    BOOL Open(WORD device);
    BOOL Close(WORD device);
    BOOL Start(WORD device);
    BOOL Stop(WORD device);
    // Stops input and hands back every buffer still lent (marked done, not reported).
    BOOL Reset(WORD device);
    BOOL PrepareHeader(WORD device, MIDIHDR* header, UINT size);
    BOOL AddBuffer(WORD device, MIDIHDR* header, UINT size);
    BOOL UnprepareHeader(WORD device, MIDIHDR* header, UINT size);
    // Takes a buffer back from whichever device holds it (marked done), so that its owner may
    // free it while the device stays open for other songs.
    void WithdrawBuffer(MIDIHDR* header);
    BOOL IsCurrentReset() const { return m_reset.load(); }

    BOOL RegisterCallMusic(CMusic* music);
    BOOL UnregisterCallMusic(BYTE song);
    // The song registered under that number when one of its input ports maps to the device
    // that has this handle; else null. Call with the dispatch lock held.
    CMusic* GetCallMusic(BYTE song, HMIDIIN handle) const;
    std::unique_lock<std::mutex> LockDispatch() const { return std::unique_lock(m_dispatch); }

    int GetLastResult() const { return m_lastResult; }

    static constexpr WORD NULL_DEVICE = 0xFFFF;
    static constexpr const char* NULL_DEVICE_NAME = "MIDI In Null Device";

private:
    bool IsValid(WORD device) const { return device < m_ports.size(); }
    // The device's handle when it is open, else null.
    HMIDIIN Handle(WORD device) const;
    BOOL Result(int code);

    std::atomic<int> m_lastResult{0};
    std::vector<std::unique_ptr<HMIDIIN__>> m_ports; // one per device, read at creation
    DeviceUseMarks m_used;
    std::string m_nameBuffer;
    std::atomic<bool> m_reset{false};
    std::atomic<CMusic*> m_callMusics[256] = {};
    mutable std::mutex m_dispatch;
};
