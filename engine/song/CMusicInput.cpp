// What arrives on the song's input ports: filters, the recording, echo to the output (MIDI
// thru), the input procedures, and the song's echo, sync, synth-mode and autosave settings.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CMsgController.h"

#include "platform/WindowMessages.h"
#include "seqcore/BusyByte.h"

#include <algorithm>
#include <utility>

namespace {

// The filter kind of a channel message: notes, key pressure, controller, program, channel
// pressure, pitch bend.
int KindOf(BYTE status) {
    // Note-off (8) and note-on (9) share kind 0; 0xA to 0xE give 1 to 5. The result indexes the
    // type filter, so the status must lie between 0x80 and 0xEF.
    const int high = status >> 4;
    return high <= 9 ? 0 : high - 9;
}

} // namespace

// A channel message passes the filters, then is recorded, echoed and given to the input
// procedures; a filtered one reaches none of these. Kinds other than short and long data are
// ignored.
BOOL CMusic::ProcessMIDIInput(UINT kind, std::uintptr_t p1, std::uintptr_t p2) {
    if (kind == MIM_DATA) {
        uniQUAD message{static_cast<std::uint32_t>(p1)};
        const BYTE status = message.b[0];
        // System messages have no channel in their low four bits, so they skip the filters,
        // recording and echo but still reach the input procedures.
        if (status >= 0xF0) {
            SystemMessageProcess(message);
        } else {
            // One copy serves both filter tests and SendEcho, so a message is handled by a single
            // set of settings.
            const EchoSettings echo = m_echo;
            if (!echo.channelFilter[status & 0x0F] || !echo.typeFilter[KindOf(status)]) {
                return TRUE;
            }
            KeepRecorded(kind, p1);
            SendEcho(echo, message);
        }
        CallRegisterProcedures(MCB_MIDI_INPUT, 1, message.dw, p2);
    } else if (kind == MIM_LONGDATA) {
        // Long data is recorded and reported without passing the channel and type filters, and it
        // is not echoed.
        KeepRecorded(kind, p1);
        const auto* header = reinterpret_cast<const MIDIHDR*>(p1);
        CallRegisterProcedures(MCB_MIDI_INPUT, 2, reinterpret_cast<MCBPARAM>(header->data),
                               header->bytesRecorded);
    }
    return TRUE;
}

// ---- External sync ----

BOOL CMusic::SystemMessageProcess(uniQUAD message) {
    if (!m_data || !(m_data->sync & SYNC_FOLLOW)) {
        return TRUE;
    }
    // What moves the transport is done on the user-interface thread, by the message window.
    switch (message.b[0]) {
    // Song position comes low 7 bits first, in sixteenths: data bytes 16 and 1 give 16 + 1 * 128 =
    // 144.
    case 0xF2:
        PostSync(CMsgController::SYNC_POSITION,
                 TicksOfSixteenths(message.b[1] + message.b[2] * 128L));
        break;
    // The clock is handled at once on the calling thread, under the engine block, while the
    // transport messages around it are posted.
    case 0xF8:
        AdvanceByClock();
        break;
    case 0xFA:
    case 0xFB:
        PostSync(CMsgController::SYNC_PLAY, 0);
        break;
    case 0xFC:
        PostSync(CMsgController::SYNC_PAUSE, 0);
        break;
    default:
        break;
    }
    return TRUE;
}

void CMusic::PostSync(int action, long tick) {
    // Without a message window the request is dropped. The action takes the low 8 bits and the
    // song number the bits above, so song 3 with action 2 is sent as 0x302; an action must
    // therefore stay below 256.
    if (CMsgController* window = GetEngine()->GetMsgCtrlWnd()) {
        platform::PostMessage(window->Handle(), CMsgController::MSG_SYNC,
                              WPARAM(GetNumber()) << 8 | WPARAM(action), tick);
    }
}

// One clock of an external clock moves a playing song on by ticks per clock.
void CMusic::AdvanceByClock() {
    // Taken before the play test, so the test and the position update happen under the same hold.
    BusyHold hold(GetEngine()->GetEngineBlock());
    if (!IsPlay()) {
        return;
    }
    // At least one tick per clock, so a song whose ticks per clock is 0 still moves.
    const long tick = m_data->tick + std::max<long>(1, m_data->ticksPerClock);
    m_data->tick = tick;
    m_data->tickAccumulator = tick;
    // The milliseconds follow the tempo map (not the tick count).
    m_data->msec = TickToMSec(tick);
    m_data->msecAccumulator = m_data->msec;
}

// ---- Echo settings and input filters ----

int CMusic::SetEchoMode(int mode) {
    if (mode < 0 || mode > 2) {
        return 0;
    }
    // ProcessMIDIInput reads m_echo and not this member, so each echo and filter setter calls
    // PublishEcho after storing its value. A value out of range changes nothing and returns 0.
    m_echoMode = mode;
    PublishEcho();
    return 1;
}

int CMusic::SetEchoPort(int port) {
    if (port < -1) {
        return 0;
    }
    m_echoPort = port;
    PublishEcho();
    return 1;
}

int CMusic::SetEchoChannel(int channel) {
    if (channel < 0 || channel > 15) {
        return 0;
    }
    m_echoChannel = channel;
    PublishEcho();
    return 1;
}

int CMusic::SetEchoKey(int key) {
    if (key < -127 || key > 127) {
        return 0;
    }
    m_echoKey = key;
    PublishEcho();
    return 1;
}

int CMusic::SetEchoVelocity(int velocity) {
    if (velocity < -127 || velocity > 127) {
        return 0;
    }
    m_echoVelocity = velocity;
    PublishEcho();
    return 1;
}

int CMusic::IsEnableChannelFilter(int channel) const {
    return channel >= 0 && channel < 16 ? m_channelFilter[channel] : 0;
}

int CMusic::EnableChannelFilter(int channel, int on) {
    if (channel < 0 || channel >= 16) {
        return 0;
    }
    // Returns the previous setting, so a result of 0 can mean either that it was off or that the
    // channel was out of range.
    const int was = std::exchange(m_channelFilter[channel], on);
    PublishEcho();
    return was;
}

int CMusic::IsEnableTypeFilter(int kind) const {
    return kind >= 0 && kind < 6 ? m_typeFilter[kind] : 0;
}

int CMusic::EnableTypeFilter(int kind, int on) {
    if (kind < 0 || kind >= 6) {
        return 0;
    }
    const int was = std::exchange(m_typeFilter[kind], on);
    PublishEcho();
    return was;
}

// ---- Sync, synth mode and autosave ----

BYTE CMusic::SetSyncType(BYTE type) {
    // Refused while the song plays; the 0 returned then can also be a genuine previous type.
    if (IsPlay() || !m_data) {
        return 0;
    }
    BusyHold hold;
    return std::exchange(m_data->sync, type);
}

WORD CMusic::SetSyncOutPort(WORD port) {
    CMIDIOutDeviceManager* modm = GetEngine()->GetMODM();
    if (IsPlay() || !m_data || !modm) {
        return 0;
    }
    const short device = modm->GetDevice(OutPortToDevice(port));
    BusyHold hold;
    // The device and the port it was looked up from change under one hold and must stay a pair.
    m_data->clockDevice = device;
    return std::exchange(m_syncOutPort, port);
}

void CMusic::SetSynthMode(SBANK mode) {
    m_synthMode = mode <= 2 ? mode : 255;
}

WORD CMusic::SetAutoSaveTime(WORD minutes) {
    m_autoSaveTime = minutes;
    // Setting the time restarts the countdown; 0 switches autosave off, as AutoSaveCount then
    // returns FALSE.
    m_autoSaveCount = minutes;
    return minutes;
}

BOOL CMusic::AutoSaveCount() {
    // The count stands still during playback. With a time of 5, four calls return FALSE and the
    // fifth returns TRUE and starts over.
    if (IsPlay() || m_autoSaveTime == 0) {
        return FALSE;
    }
    if (m_autoSaveCount <= 1) {
        m_autoSaveCount = m_autoSaveTime;
        return TRUE;
    }
    --m_autoSaveCount;
    return FALSE;
}
