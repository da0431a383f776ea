// Count-in before a recording and the panic reset of the connected instruments. Both wait
// between messages on the engine's clock, sleeping rather than spinning.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CMsgController.h"

#include "seqcore/BusyByte.h"
#include "song/CountInRunner.h"

#include "platform/Clock.h"

#include <algorithm>
#include <array>

namespace {

// Sent on all 16 channels of every output port, in this order.
constexpr std::array<DWORD, 19> PANIC_MESSAGES = {
    0x0079B0, // reset all controllers
    0x0000B0, // bank select 0
    0x0000C0, // program 0
    0x0A01B0, // modulation 10
    0x6E07B0, // volume 110
    0x400AB0, // pan centre
    0x7F0BB0, // expression 127
    0x505BB0, // reverb 80
    0x0A5DB0, // chorus 10
    0x0065B0, // registered parameter, high 0
    0x0064B0, // registered parameter, low 0
    0x0206B0, // data entry 2: bend range 2 semitones
    0x0164B0, // registered parameter, low 1
    0x0040B0, // sustain off
    0x0041B0, // portamento off
    0x7F65B0, // registered parameter, high none
    0x7F64B0, // registered parameter, low none
    0x4000E0, // pitch bend centre
    0x007BB0, // all notes off
};

// The note-off of a note-on: same channel and key, velocity 0.
DWORD NoteOff(DWORD noteOn) {
    return 0x80 | (noteOn & 0x0F) | (noteOn & 0xFF00);
}

} // namespace

BOOL CMusic::RecordCountIn(int notify) {
    if (notify) {
        CallRegisterProcedures(MCB_BUSY, 1, 0, 0);
    }
    CountIn(nullptr);
    if (notify) {
        CallRegisterProcedures(MCB_BUSY, 0, 0, 0);
    }
    return TRUE;
}

bool CMusic::IsCountingIn() const {
    return m_countIn && m_countIn->IsRunning();
}

void CMusic::CancelCountIn() {
    if (m_countIn) { // gone while the song is destroyed
        m_countIn->Cancel();
    }
}

void CMusic::StartCountedIn(int notify) {
    {
        BusyHold hold;
        if (!PlayProcess(0)) {
            return;
        }
    }
    if (GetEngine()->GetMsgCtrlWnd()) {
        PostSync(CMsgController::SYNC_COUNTED_IN, notify);
    } else {
        AnnouncePlay(notify); // no windows to tell
    }
}

void CMusic::CountIn(const std::atomic<bool>* cancelled) {
    const long position = GetPosition();
    const tagMETERSIGNATURE* meter = TickToMeter(position);
    CMIDIOutDeviceManager* modm = GetEngine()->GetMODM();
    if (!meter || !modm || !m_data) {
        return;
    }
    const long ticksPerBeat = std::max<long>(1, meter->ticksPerBeat);
    const long clicks = long(GetRecordCountIn()) * meter->numerator;
    const auto msAfter = [&](long ticks) {
        return TickToMSec(position + ticks) - TickToMSec(position);
    };
    const long beat = msAfter(ticksPerBeat);
    const tagMETRONOME& metronome = m_data->metronome;
    const long click = msAfter(metronome.beatClick.duration);
    // How far the position lies into its beat: the last interval is that long.
    const long part = msAfter((position - meter->tick) % ticksPerBeat);
    const DWORD noteOn = metronome.beatClick.msg;
    platform::Clock& clock = GetEngine()->GetClock();

    for (long i = 0; i < clicks && !(cancelled && *cancelled); ++i) {
        const std::int64_t start = clock.NowMs();
        const bool lastPart = i == clicks - 1 && part > 0;
        modm->SendShortMsg(metronome.beatDevice, noteOn);
        if (click < beat) {
            const long held = lastPart ? std::min(click, part) : click;
            clock.SleepUntilMs(start + held);
            modm->SendShortMsg(metronome.beatDevice, NoteOff(noteOn));
            clock.SleepUntilMs(start + (lastPart ? part : beat));
        } else {
            clock.SleepUntilMs(start + (lastPart ? part : beat));
            modm->SendShortMsg(metronome.beatDevice, NoteOff(noteOn));
        }
    }
}

BOOL CMusic::Panic(int controls) {
    const bool wasPlaying = IsPlay();
    if (wasPlaying && !Pause(0, 1)) {
        return FALSE;
    }
    CMIDIOutDeviceManager* modm = GetEngine()->GetMODM();
    platform::Clock& clock = GetEngine()->GetClock();
    for (WORD port = 0; modm && port < GetNumOutPorts(); ++port) {
        const short device = OutPortToDevice(port);
        for (DWORD message : PANIC_MESSAGES) {
            for (DWORD channel = 0; channel < 16; ++channel) {
                modm->SendShortMsg(device, message + channel);
            }
            // Instruments get a moment between the kinds of reset.
            clock.SleepUntilMs(clock.NowMs() + 1);
        }
    }
    if (SendsControls(controls) && !SendControls(-1)) {
        return FALSE;
    }
    return !wasPlaying || Play(0);
}
