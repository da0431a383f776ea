#pragma once
// The one engine object of the library, reached through GetEngine(). It binds the bridge
// library by name and through it the output back end, owns the EngineBlock shared with the
// back end, the table of 256 songs (song 255 is the clipboard song), the MIDI device managers
// and the message object that receives the back end's notices, and it starts and stops the
// playback of whole songs.
//
// Thread: every member runs on the user-interface thread, except the block reads of the
// MIDI-input callback. Back-end calls go through the Sub* wrappers, which use the transfer set
// of the current bit type and return 0 (or null) while no bridge is loaded.

#include "records/EngineBlock.h"
#include "records/WinTypes.h"
#include "records/tagEVENT.h"
#include "seqcore/TransferTable.h"

#include <cstdint>
#include <memory>

namespace platform {
class Clock;
class SharedLibrary;
} // namespace platform

class CMusic;
class CMsgController;
class CRemoteWindow;
class CMIDIOutDeviceManager;
class CMIDIInDeviceManager;
class CWavePlay;
class COrbManager;

class CEngine {
public:
    CEngine();
    ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // Binding and creation.
    BOOL ConnectSubModule();
    BOOL TerminateSubModule();
    BOOL IsTransferLoaded() const { return m_module != nullptr; }
    BOOL SetBitType(BYTE bitType);
    BOOL Create(BYTE bitType);
    BOOL Delete();

    // Songs.
    CMusic* CreateMusic(int index);
    BOOL DeleteMusic(BYTE n);
    BOOL DeleteMusics();
    void UpdateUseMusicsMap();
    CMusic* GetMusic(BYTE n) const { return m_musics[n]; }
    CMusic* GetClipBoard() const { return m_musics[CLIPBOARD_SONG]; }
    int GetNumMusics() const { return m_block ? m_block->songCount : 0; }
    CMusic* GetUseMusic(int pos) const;
    int GetUseMusicNumber(int pos) const;
    tagMUSIC* GetMusicPointer(BYTE n) const { return m_block ? &m_block->songs[n] : nullptr; }
    BOOL SetActiveMusic(BYTE n);
    BOOL LoadMusic(BYTE n);
    // Takes one track of a song out of the play list (its sounding notes are cut), under the
    // busy byte; true when it was not linked.
    BOOL UnlinkPlayTrack(CMusic& music, short number);
    BOOL UpdateOutDevice();

    // Playback of every song of the song list; each takes the busy byte around its loop.
    BOOL Play(int notify);
    BOOL Pause(int notify, int backup);
    BOOL Stop(int notify, int backup);
    // Playback of one song; the caller holds the busy byte. Pass the song number as a BYTE:
    // Stop(int, int) is the all-songs operation.
    BOOL Play(BYTE n, int notify);
    BOOL Stop(BYTE n, int notify);

    // Timer settings. The delay is held to MIN_TIMER_DELAY..MAX_TIMER_DELAY ms.
    static constexpr DWORD MIN_TIMER_DELAY = 1;
    static constexpr DWORD MAX_TIMER_DELAY = 10;
    BOOL SetTimerDelay(DWORD ms);
    BOOL SetPostTimerDelay(DWORD ms);

    // Message object and lyric display window.
    BOOL CreateMessageControlWindow();
    BOOL DeleteMessageControlWindow();
    BOOL SetLyricWindow(HWND window);

    // Records for the lyric display; each does nothing and returns 1 without a window, and
    // returns -1 when there is nothing to send or the window did not take the record.
    // The active song's title: the byte count sent.
    long TitleTransmit(HWND window);
    // The active song's lyric text: the byte count sent.
    long LyricTransmit(HWND window);
    // The record of a display line (type 17, the line and its change-line entry): 0.
    long LineInfoTransmit(HWND window, short line);
    // The lyric text in lines for the lyric page: 0.
    long LyricTextTransmit(HWND window);
    // Event `index` of a track as it plays; lyric types only from the song's lyric track: 0.
    long RTEventTransmit(HWND window, BYTE song, BYTE track, long index);
    // Markup for the lyric window's info pane, or the text that clears it.
    BOOL DisplayHtm(const char* text);
    BOOL ClearHtm();
    // One WM_COPYDATA record (LyricDataCode) from the message window, queued with a copy of its
    // bytes; false when the window does not exist.
    BOOL SendLyricRecord(HWND window, std::uintptr_t code, const void* data, DWORD bytes);
    // A notice (LyricCommand) queued for the lyric window; false when none is known or it has
    // gone.
    BOOL SendLyricCommand(WPARAM code);
    // Stopped notice, title, lyric text and started notice to a live lyric window.
    void RefreshLyricDisplay();
    // Tells a lyric window that is still there that the engine goes away (LCMD_ENGINE_CLOSED),
    // once: the library's end calls it while the program's message bus still carries the
    // notice to another program, and the engine's destruction calls it again.
    void PostEngineClosed();

    // Accessors of engine and block fields; block fields read 0 while there is no block.
    short GetLyricTimming() const { return m_block ? m_block->lyricLead : 0; }
    void SetLyricTimming(short ms);
    BYTE GetBitType() const { return m_bitType; }
    BOOL IsWinNT() const { return m_winNT; }
    int GetMajorVersion() const { return m_majorVersion; }
    DWORD GetTimerDelay() const { return m_block ? m_block->period : 0; }
    // The tick moves it: read under the busy byte.
    long GetCurrentPlayTime() const;
    int GetNumPlayMusics() const { return m_block ? m_block->songsPlaying : 0; }
    int GetNumPlayTracks() const { return m_block ? m_block->playTracks : 0; }
    BOOL IsTimerProcess() const;
    // 1 takes the busy byte, waiting while a tick runs; 0 gives back what 1 took (and nothing
    // else: a tick's hold is never released from here). Both on the same thread.
    void SetTimerProcess(int busy);
    UINT GetTimer() const { return m_block ? m_block->timerSetting : 0; }
    void SetTimer(UINT setting);
    UINT GetTimerID() const { return m_block ? m_block->timerId : 0; }
    UINT GetTimerResolution() const { return m_block ? m_block->resolution : 0; }
    void SetTimerResolution(UINT ms);
    DWORD GetNumSendBytes() const { return m_block ? m_block->bytesThisTick : 0; }
    BOOL IsPlay() const { return GetTimerID() != 0; }
    BYTE GetActiveMusic() const { return m_block ? m_block->activeSong : 0; }
    CMsgController* GetMsgCtrlWnd() const { return m_msgController; }
    HWND GetLyricWindow() const { return m_lyricWindow; }
    CMIDIOutDeviceManager* GetMODM() const { return m_modm; }
    CMIDIInDeviceManager* GetMIDM() const { return m_midm; }
    CWavePlay* GetWavePlayer() const { return m_wavePlay; }
    // The sound card's bank manager; null when its library is missing.
    COrbManager* GetOrbManager() const { return m_orbManager; }
    EngineBlock* GetEngineBlock() const { return m_block; }

    // The clock that count-in and panic wait on; the system clock unless one is set.
    platform::Clock& GetClock() const { return *m_clock; }
    void SetClock(platform::Clock* clock);

    // Back-end wrappers: the transfer function of the same operation from the current set.
    void* SubGetAddress(void* backEnd);
    void* SubMemoryAlloc(DWORD bytes);
    BOOL SubMemoryFree(void* backEnd);
    HWND SubSetNotifyWindow(HWND window);
    BOOL SubIsOutDeviceOpen(short device);
    BOOL SubOutDeviceOpen(short device);
    BOOL SubOutDeviceClose(short device);
    BOOL SubSendEventMsg(short device, tagEVENT* event);
    BOOL SubSendSysExMsg(tagSYSEX* entry);
    BOOL SubSendShortMsg(short device, DWORD message);
    BOOL SubSendLongMsg(short device, BYTE* data, DWORD length);
    DWORD SubGetOutDeviceFlags(short device);
    void SubSetOutDeviceFlags(short device, DWORD flags);

private:
    const TransferTable* Set() const;
    EngineBlock* SubInitEngine();
    BOOL SubAddPlayTrack(tagTRACK* backEnd);
    BOOL SubDeletePlayTrack(tagTRACK* backEnd);
    BOOL SubPlay();
    BOOL SubStop();
    void SetBlockDefaults();
    void UnloadTransfer();

    std::unique_ptr<platform::SharedLibrary> m_module; // the bridge, null until connected
    TransferTable m_transfer16{};
    TransferTable m_transfer32{};
    HWND m_lyricWindow = nullptr;
    BYTE m_bitType = 32;
    BOOL m_winNT = TRUE;
    int m_majorVersion = 0;
    EngineBlock* m_block = nullptr;
    bool m_busyTaken = false; // SetTimerProcess(1) holds the busy byte
    CMusic* m_musics[MAX_SONGS] = {};
    CMsgController* m_msgController = nullptr;
    CRemoteWindow* m_msgParent = nullptr; // the hidden window the message window belongs to
    CMIDIOutDeviceManager* m_modm = nullptr;
    CMIDIInDeviceManager* m_midm = nullptr;
    CWavePlay* m_wavePlay = nullptr;
    COrbManager* m_orbManager = nullptr;
    platform::Clock* m_clock;
};

// The engine object of this library.
CEngine* GetEngine();
