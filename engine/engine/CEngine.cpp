// The engine object: construction, creation of the shared block and the engine's parts, and
// the timer settings.

#include "seqcore/CEngine.h"

#include "seqcore/BusyByte.h"

#include "seqcore/CMIDIInDeviceManager.h"
#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CMusic.h"
#include "seqcore/COrbManager.h"
#include "seqcore/CWavePlay.h"
#include "seqcore/LyricProtocol.h"

#include "platform/Clock.h"
#include "platform/SharedLibrary.h"
#include "platform/SystemInfo.h"
#include "platform/WindowMessages.h"

#include <algorithm>

namespace {

// Lives as long as the program, so GetEngine never returns null, and the destructor closes the
// engine at exit.
CEngine g_engine;

} // namespace

CEngine* GetEngine() {
    return &g_engine;
}

CEngine::CEngine()
    : m_majorVersion(platform::SystemMajorVersion()), m_clock(&platform::SystemClock()) {}

CEngine::~CEngine() {
    PostEngineClosed();
    // UnloadTransfer has to follow, since Delete still calls the back end to stop it and to close
    // output devices.
    Delete();
    UnloadTransfer();
}

void CEngine::PostEngineClosed() {
    if (m_lyricWindow && platform::IsWindow(m_lyricWindow)) {
        platform::PostMessage(m_lyricWindow, WM_USER, LCMD_ENGINE_CLOSED, 0);
    }
    // Forgotten after the first notice, so the window is not told twice.
    m_lyricWindow = nullptr;
}

void CEngine::SetClock(platform::Clock* clock) {
    m_clock = clock ? clock : &platform::SystemClock();
}

// Each step relies on the ones before it, and the first failure ends the call. Parts already built
// stay in their members until Delete removes them.
BOOL CEngine::Create(BYTE bitType) {
    SetBitType(bitType);
    if (!Delete()) {
        return FALSE;
    }
    EngineBlock* backEnd = SubInitEngine();
    // SubInitEngine gives the block's address as the back end knows it; SubGetAddress turns that
    // into the one the engine reads and writes through.
    m_block = static_cast<EngineBlock*>(SubGetAddress(backEnd));
    if (!m_block) {
        return FALSE;
    }
    SetBlockDefaults();
    // The play list's sentinels hold back-end addresses: the timer walks them.
    m_block->head.next = &backEnd->tail;
    // In the empty list head and tail point at each other, and each outer link points at its own
    // sentinel, so a walk beyond either end stays there.
    m_block->head.previous = &backEnd->head;
    m_block->tail.next = &backEnd->tail;
    m_block->tail.previous = &backEnd->head;

    m_modm = new CMIDIOutDeviceManager;
    if (!m_modm->CheckDevices(0)) {
        return FALSE;
    }
    m_midm = new CMIDIInDeviceManager;
    if (!m_midm->CheckDevices(0)) {
        return FALSE;
    }
    m_wavePlay = new CWavePlay;
    m_wavePlay->QueryDevices();
    // Without its library the engine goes on without a bank manager.
    m_orbManager = new COrbManager;
    if (!m_orbManager->Create()) {
        delete m_orbManager;
        m_orbManager = nullptr;
    }

    auto* clipboard = new CMusic;
    m_musics[CLIPBOARD_SONG] = clipboard;
    return clipboard->Create(CLIPBOARD_SONG);
}

void CEngine::SetBlockDefaults() {
    EngineBlock& b = *m_block;
    b.stateMessage = WM_USER;
    b.eventMessage = WM_USER + 1;
    b.stopCode = SMN_STOP;
    b.positionCode = SMN_POSITION;
    b.progCode = SMN_PROG;
    b.songCount = 0;
    b.songsPlaying = 0;
    b.playTracks = 0;
    b.activeSong = 0;
    b.stoppedByItself = 0;
    b.playTime = 0;
    // Must be cleared before SetTimerDelay and SetPostTimerDelay, which wait for this byte and
    // would spin forever on a leftover value.
    b.busy = 0;
    b.timerSetting = 1;
    b.timerId = 0;
    b.resolution = 1;
    SetTimerDelay(1);
    b.bytesThisTick = 0;
    SetPostTimerDelay(0);
    b.missedTicks = 1;
    b.lyricLead = 100;
}

BOOL CEngine::Delete() {
    if (!m_module) {
        return TRUE;
    }
    // A failure here is remembered, not acted on, so the remaining parts are still removed.
    const BOOL songs = DeleteMusics();
    if (m_block) {
        // The back end is stopped before the device managers go.
        SubStop();
    }
    delete m_midm;
    m_midm = nullptr;
    delete m_modm;
    m_modm = nullptr;
    delete m_wavePlay;
    m_wavePlay = nullptr;
    delete m_orbManager;
    m_orbManager = nullptr;
    const BOOL windows = DeleteMessageControlWindow();
    return songs && windows;
}

BOOL CEngine::SetTimerDelay(DWORD ms) {
    if (!m_block) {
        return FALSE;
    }
    // The timer runs every 1 to 10 ms; a period outside would stall or starve playback.
    ms = std::clamp<DWORD>(ms, MIN_TIMER_DELAY, MAX_TIMER_DELAY);
    BusyHold hold(m_block);
    m_block->period = ms;
    // The limit grows with the period, 64 bytes per millisecond: 1 ms allows 64 and 10 ms allows
    // 640. Both fields change under one hold, so the tick never sees a new period with an old
    // limit.
    m_block->byteLimit = ms * 64;
    return TRUE;
}

BOOL CEngine::SetPostTimerDelay(DWORD ms) {
    if (!m_block) {
        return FALSE;
    }
    BusyHold hold(m_block);
    m_block->reportInterval = ms;
    return TRUE;
}

void CEngine::SetLyricTimming(short ms) {
    // A null block holds nothing, so the hold may come before the test.
    BusyHold hold(m_block);
    if (m_block) {
        m_block->lyricLead = ms;
    }
}

void CEngine::SetTimer(UINT setting) {
    if (m_block) {
        m_block->timerSetting = setting;
    }
}

void CEngine::SetTimerResolution(UINT ms) {
    if (m_block) {
        m_block->resolution = ms;
    }
}

long CEngine::GetCurrentPlayTime() const {
    if (!m_block)
        return 0;
    BusyHold hold(m_block);
    return m_block->playTime;
}

BOOL CEngine::IsTimerProcess() const {
    // The byte does not tell the play tick from an engine call that holds it, and the answer may
    // be out of date as soon as it is given.
    return m_block && IsBusy(*m_block);
}

// Does not nest: two calls with 1 are undone by one call with 0. Both must come from the same
// thread, because the depth of a hold is counted per thread.
void CEngine::SetTimerProcess(int busy) {
    if (!m_block) {
        return;
    }
    if (busy && !m_busyTaken) {
        BusyHold::Take(m_block);
        m_busyTaken = true;
    } else if (!busy && m_busyTaken) {
        // Cleared before the release, which may run deferred actions that call this method again.
        m_busyTaken = false;
        BusyHold::Release();
    }
}
