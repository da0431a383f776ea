#pragma once
// One song of the engine: its play record in the shared EngineBlock, its tracks and maps, its
// ports, callbacks, play range and transport. The engine keeps up to 256 of them (song 255 is
// the clipboard song); callers reach a song only through these members.
//
// Members are grouped by concern; each group is implemented in its own file under engine/song/
// (named in the group's heading), and its data members sit in the same group below.

#include "records/EngineBlock.h"
#include "records/WinTypes.h"
#include "records/tagEVENT.h"
#include "seqcore/MidiInHeader.h"
#include "seqcore/MusicCallback.h"

#include <memory>
#include <mutex>
#include <vector>

// The synth mode a song asks of the sound card: 0 to 2; 255 leaves the card as it is.
using SBANK = BYTE;

class CMusic {
public:
    // --- Life cycle and identity (CMusic.cpp) ---
    CMusic();
    virtual ~CMusic();
    CMusic(const CMusic&) = delete;
    CMusic& operator=(const CMusic&) = delete;

    virtual tagMUSIC* GetData() { return m_data; }

    // Binds the song to the engine's record of that number and builds the minimal song;
    // 0 when the engine has no record for the number.
    int Create(BYTE number);
    int Delete();
    BYTE GetNumber() const { return m_data ? m_data->number : 0; }
    void SetNumber(BYTE number);

    // --- Callbacks and play range (CMusicCallbacks.cpp) ---
    // Registration returns the key, -1 when the list cannot grow. Lists may change while they
    // are walked, from a procedure or from another thread: a walk sees slots appended during it
    // and skips slots freed during it.
    int RegisterCallback(DWORD mask, MusicCallbackProc proc, void* user);
    BOOL UnregisterCallback(int key);
    BOOL DeleteCallbacks();
    BOOL CallRegisterProcedures(DWORD mask, MCBPARAM p1, MCBPARAM p2, MCBPARAM p3);
    BOOL CallPositionChangeProcedures();
    BOOL CallStatusChangeProcedures();
    BOOL CallFromThruChangeProcedures();
    BOOL CallDataUpdateProcedures(long hint);

    long GetFrom() const { return m_from; }
    long GetThru() const { return m_thru; }
    BOOL SetFrom(long tick, int notify);
    BOOL SetThru(long tick, int notify);
    BOOL SetFromThru(long from, long thru, int notify);

    // --- Ports and devices (CMusicPorts.cpp) ---
    // Output ports map to output devices (-2 a port without one), input ports to input
    // devices (0xFFFF none); port numbers at or above the count wrap around.
    BOOL SetNumOutPorts(WORD n);
    WORD GetNumOutPorts() const { return static_cast<WORD>(m_outPorts.size()); }
    short OutPortToDevice(WORD port) const;
    short OutDeviceToPort(short device) const;
    BOOL SetOutPortDevice(WORD port, short device);
    char* GetOutPortDeviceName(WORD port, char* out);
    BOOL IsOpenOutPort(WORD port);
    BOOL OpenOutPort(WORD port);
    BOOL CloseOutPort(WORD port);
    short GetDefaultOutDevice(short fallback) const;
    int DeleteOutPortMap();

    BOOL SetNumInPorts(WORD n);
    WORD GetNumInPorts() const { return static_cast<WORD>(m_inPorts.size()); }
    WORD InPortToDevice(WORD port) const;
    WORD InDeviceToPort(WORD device) const;
    BOOL SetInPortDevice(WORD port, WORD device);
    char* GetInPortDeviceName(WORD port, char* out);
    BOOL IsOpenInPort(WORD port);
    BOOL OpenInPort(WORD port);
    BOOL CloseInPort(WORD port);
    MIDIHDR* GetMIDIInHdr(WORD port);
    int DeleteInPortMap();

    // --- MIDI input, echo and sync (CMusicInput.cpp) ---
    // Runs on the MIDI-input thread for every message of an input port of this song.
    BOOL ProcessMIDIInput(UINT kind, std::uintptr_t p1, std::uintptr_t p2);
    BOOL Echo(uniQUAD message);

    int GetEchoMode() const { return m_echoMode; }
    int SetEchoMode(int mode);
    int GetEchoPort() const { return m_echoPort; }
    int SetEchoPort(int port);
    int GetEchoChannel() const { return m_echoChannel; }
    int SetEchoChannel(int channel);
    int GetEchoKey() const { return m_echoKey; }
    int SetEchoKey(int key);
    int GetEchoVelocity() const { return m_echoVelocity; }
    int SetEchoVelocity(int velocity);
    // Filters of channels 0..15 and of the kinds 0..5 (notes, key pressure, controller,
    // program, channel pressure, pitch bend); the setters return the previous setting.
    int IsEnableChannelFilter(int channel) const;
    int EnableChannelFilter(int channel, int on);
    int IsEnableTypeFilter(int kind) const;
    int EnableTypeFilter(int kind, int on);

    BYTE GetSyncType() const { return m_data ? m_data->sync : 0; }
    BYTE SetSyncType(BYTE type);
    WORD GetSyncOutPort() const { return m_syncOutPort; }
    WORD SetSyncOutPort(WORD port);

    SBANK GetSynthMode() const { return m_synthMode; }
    void SetSynthMode(SBANK mode);
    WORD GetAutoSaveTime() const { return m_autoSaveTime; }
    WORD SetAutoSaveTime(WORD minutes);
    void SetAutoSaveCount(int count) { m_autoSaveCount = count; }
    BOOL AutoSaveCount();

    // --- Transport (CMusicTransport.cpp) ---
    BOOL IsPlay() const;

protected:
    int Create();

private:
    // --- Life cycle and identity ---
    tagMUSIC* m_data = nullptr;

    // --- Callbacks and play range ---
    struct CallbackSlot {
        int key; // -1 in a freed slot
        DWORD mask;
        MusicCallbackProc proc; // null in a freed slot
        void* user;
    };
    BOOL NotifyFromThru(int notify);
    std::vector<CallbackSlot> m_callbacks;
    mutable std::mutex m_callbackMutex; // guards m_callbacks, never held during a call
    long m_from = 0;
    long m_thru = 0;

    // --- Ports and devices ---
    struct InPortBuffer {
        MIDIHDR header;
        std::vector<BYTE> data;
    };
    void ReleaseInDevices(const std::vector<WORD>& devices);
    std::vector<short> m_outPorts;
    std::vector<WORD> m_inPorts; // changed under the input manager's dispatch lock
    std::vector<std::unique_ptr<InPortBuffer>> m_inBuffers;

    // --- MIDI input, echo and sync ---
    int m_echoMode = 0;  // 0 follow the active track, 1 fixed, 2 off
    int m_echoPort = -1; // -1 the song's default device
    int m_echoChannel = 0;
    int m_echoKey = 0;
    int m_echoVelocity = 0;
    int m_channelFilter[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int m_typeFilter[6] = {1, 1, 1, 1, 1, 1};
    WORD m_syncOutPort = 0;
    SBANK m_synthMode = 0;
    WORD m_autoSaveTime = 0;
    int m_autoSaveCount = 0;
};
