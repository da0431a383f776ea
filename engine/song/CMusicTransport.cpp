// Play, pause, stop and positions of one song, and what goes out on its clock port.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CTrack.h"

#include "seqcore/BusyByte.h"

#include "platform/WindowMessages.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr DWORD MIDI_START = 0xFA;
constexpr DWORD MIDI_CONTINUE = 0xFB;
constexpr DWORD MIDI_STOP = 0xFC;
constexpr DWORD MIDI_SONG_POSITION = 0xF2;

EngineBlock* Block() {
    return GetEngine()->GetEngineBlock();
}

} // namespace

long CMusic::GetPosition() const {
    BusyHold hold;
    return m_data ? m_data->tick : 0;
}

long CMusic::GetMSecPosition() const {
    BusyHold hold;
    return m_data ? m_data->msec : 0;
}

BOOL CMusic::IsPlay() const {
    return m_data && (m_data->status & MS_PLAY) && !(m_data->status & MS_PAUSE);
}

BOOL CMusic::SendClockMessage(DWORD message) {
    CMIDIOutDeviceManager* modm = GetEngine()->GetMODM();
    return modm && modm->SendShortMsg(m_data->clockDevice, message);
}

// ---- Play, pause and stop ----

BOOL CMusic::Play(int notify) {
    {
        BusyHold hold(Block());
        if (!PlayProcess(notify))
            return FALSE;
    }
    AnnouncePlay(0);
    return TRUE;
}

void CMusic::AnnouncePlay(int notify) {
    if (notify) {
        CallStatusChangeProcedures();
    }
    CEngine& engine = *GetEngine();
    const HWND lyric = engine.GetLyricWindow();
    if (lyric && platform::IsWindow(lyric)) {
        engine.TitleTransmit(lyric);
        engine.LyricTransmit(lyric);
    }
}

BOOL CMusic::PlayProcess(int notify) {
    if (!m_data) {
        return FALSE;
    }
    if (IsPlay()) {
        return TRUE;
    }
    if (m_data->status & MS_PAUSE) {
        SetStatus(MS_PAUSE, 0, notify);
    }
    if (m_data->status & MS_RECORD) {
        m_data->atEnd = 0; // a recording never rewinds
    }
    if (m_data->atEnd && !SetPositionProcess(0, -1, notify)) {
        return FALSE;
    }
    if (!(m_data->status & MS_PLAY)) {
        SetStatus(MS_PLAY, 1, notify);
    }
    if (!SetPlaySpeed() || !SetMetronomeBeat()) {
        return FALSE;
    }
    if ((m_data->sync & SYNC_SEND) && !SendSongPosition()) {
        return FALSE;
    }
    return GetEngine()->Play(GetNumber(), notify);
}

// Ticks per timer period and the lyric lead in ticks, from the tempo in force.
BOOL CMusic::SetPlaySpeed() {
    const tagTEMPO* tempo = TickToTempo(m_data->tick);
    if (!tempo) {
        return FALSE;
    }
    CEngine& engine = *GetEngine();
    const double ticksPerMs = double(tempo->bpm) * m_data->timebase / 60000.0;
    BusyHold hold;
    m_data->ticksPerPeriod = ticksPerMs * engine.GetTimerDelay();
    // Lead ticks straight from ticks per millisecond: no division by a zero period.
    m_data->leadTicks =
        static_cast<std::int16_t>(std::lround(ticksPerMs * engine.GetLyricTimming()));
    return TRUE;
}

// The metronome stays silent on the beat the play starts on and clicks from the next one.
BOOL CMusic::SetMetronomeBeat() {
    const tagMETERSIGNATURE* meter = TickToMeter(m_data->tick);
    if (!meter) {
        return FALSE;
    }
    // At least one tick per beat and one beat per measure, whatever the timebase and meter.
    const long ticksPerBeat =
        std::max<long>(1, m_data->timebase * 4L / std::max<int>(1, meter->denominator));
    const long beats = std::max<int>(1, meter->numerator);
    BusyHold hold;
    tagMETRONOME& m = m_data->metronome;
    m.ticksPerBeat = ticksPerBeat;
    m.nextBeat = m_data->tick / ticksPerBeat + 1;
    m.beatsPerMeasure = meter->numerator;
    m.beatInMeasure = ((m_data->tick - meter->tick) % (ticksPerBeat * beats)) / ticksPerBeat + 1;
    return TRUE;
}

// Start at tick 0; elsewhere the song position in sixteenths, then continue.
BOOL CMusic::SendSongPosition() {
    if (m_data->tick == 0) {
        return SendClockMessage(MIDI_START);
    }
    const long sixteenths = SixteenthsAt(m_data->tick);
    const DWORD position =
        MIDI_SONG_POSITION | DWORD(sixteenths & 0x7F) << 8 | DWORD((sixteenths >> 7) & 0x7F) << 16;
    return SendClockMessage(position) && SendClockMessage(MIDI_CONTINUE);
}

// A sixteenth is 6 MIDI clocks. Ticks per clock is timebase / 24, which is 0 below a timebase
// of 24: the timebase counts then, a sixteenth being a quarter of it.
long CMusic::SixteenthsAt(long tick) const {
    if (m_data->ticksPerClock > 0) {
        return tick / m_data->ticksPerClock / 6;
    }
    return m_data->timebase ? tick * 4 / m_data->timebase : 0;
}

long CMusic::TicksOfSixteenths(long sixteenths) const {
    if (m_data->ticksPerClock > 0) {
        return sixteenths * m_data->ticksPerClock * 6;
    }
    return sixteenths * m_data->timebase / 4;
}

// A recording ends once the busy byte is free again: ending it waits for the input thread,
// which takes the busy byte to read the position of what it records.
BOOL CMusic::Pause(int notify, int backup) {
    CancelCountIn();
    {
        BusyHold hold(Block());
        if (!PauseProcess(notify, backup)) {
            return FALSE;
        }
    }
    return RecordStop(notify, backup);
}

BOOL CMusic::PauseProcess(int notify, int) {
    if (!IsPlay()) {
        return TRUE;
    }
    SetStatus(MS_PAUSE, 1, notify);
    SetStatus(MS_RECORD, 0, notify);
    if (!GetEngine()->Stop(GetNumber(), notify)) {
        return FALSE;
    }
    if (m_data->sync & SYNC_SEND) {
        SendClockMessage(MIDI_STOP);
    }
    return SettleTempoChange();
}

BOOL CMusic::Stop(int notify, int backup) {
    CancelCountIn();
    {
        BusyHold hold(Block());
        if (!StopProcess(notify, backup)) {
            return FALSE;
        }
    }
    return RecordStop(notify, backup);
}

BOOL CMusic::StopProcess(int notify, int) {
    if (!m_data) {
        return FALSE;
    }
    if (m_data->status & MS_STOPPED) {
        return SetPositionProcess(0, -1, notify);
    }
    const bool wasPlaying = IsPlay();
    SetStatus(MS_STOPPED, 1, notify);
    if (wasPlaying) {
        if (m_data->sync & SYNC_SEND) {
            SendClockMessage(MIDI_STOP);
        }
        if (!GetEngine()->Stop(GetNumber(), notify)) {
            return FALSE;
        }
    }
    return SetPositionProcess(0, -1, notify) && SettleTempoChange();
}

// A tempo changed during playback: the milliseconds of the tempo map are made right again.
BOOL CMusic::SettleTempoChange() {
    if (!IsUpdateMSec()) {
        return TRUE;
    }
    SetTempoChange(0);
    return UpdateTempoMSec(0);
}

// ---- Positions ----

namespace {

// Runs place on the meta track and then on every used track; a track that fails makes the
// result false, but the others are still placed.
template <class Place>
BOOL PlaceTracks(CMusic& music, Place place) {
    BOOL result = TRUE;
    if (CTrack* meta = music.GetMetaTrack(); meta && !place(*meta)) {
        result = FALSE;
    }
    for (int pos = 0; pos < music.GetNumTracks(); ++pos) {
        if (CTrack* track = music.GetUseTrack(pos); track && !place(*track)) {
            result = FALSE;
        }
    }
    return result;
}

} // namespace

bool CMusic::SendsControls(int send) const {
    return send == 1 || (send == -1 && IsSendControls());
}

BOOL CMusic::SetPosition(long tick, int send, int notify) {
    if (!m_data) {
        return FALSE;
    }
    if (tick == m_data->tick && !SendsControls(send)) {
        return TRUE;
    }
    return MovePosition(&CMusic::SetPositionProcess, tick, send, notify);
}

BOOL CMusic::SetMSecPosition(long ms, int send, int notify) {
    if (!m_data) {
        return FALSE;
    }
    if (ms == m_data->msec && !SendsControls(send)) {
        return TRUE;
    }
    return MovePosition(&CMusic::SetMSecPositionProcess, ms, send, notify);
}

// A recording keeps its place; a playing song pauses around the move and plays on, unless the
// move took it to its end.
BOOL CMusic::MovePosition(BOOL (CMusic::*process)(long, int, int), long where, int send,
                          int notify) {
    if (IsRecord()) {
        return notify ? CallPositionChangeProcedures() : TRUE;
    }
    const bool wasPlaying = IsPlay();
    if (wasPlaying && !Pause(0, 1)) {
        return FALSE;
    }
    {
        BusyHold hold(Block());
        if (!(this->*process)(where, send, notify)) {
            return FALSE;
        }
    }
    if (wasPlaying) {
        if (m_data->atEnd) {
            SetStatus(MS_STOPPED, 1, notify);
        } else if (!Play(0)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CMusic::SetPositionProcess(long tick, int send, int notify) {
    m_data->atEnd = 0;
    const bool controls = SendsControls(send);
    const BOOL placed =
        PlaceTracks(*this, [&](CTrack& track) { return track.SetPosition(tick, controls); });
    return StorePosition(tick, TickToMSec(tick), notify) && placed;
}

BOOL CMusic::SetMSecPositionProcess(long ms, int send, int notify) {
    m_data->atEnd = 0;
    const bool controls = SendsControls(send);
    const BOOL placed =
        PlaceTracks(*this, [&](CTrack& track) { return track.SetMSecPosition(ms, controls); });
    return StorePosition(MSecToTick(ms), ms, notify) && placed;
}

BOOL CMusic::StorePosition(long tick, long ms, int notify) {
    m_data->tick = tick;
    m_data->tickAccumulator = tick;
    m_data->msec = ms;
    m_data->msecAccumulator = ms;
    if (tick >= m_data->endTick) {
        m_data->atEnd = 1;
    }
    return notify ? CallPositionChangeProcedures() : TRUE;
}

BOOL CMusic::SendControls(long tick) {
    if (tick == -1) {
        tick = GetPosition();
    }
    for (int pos = 0; pos < GetNumTracks(); ++pos) {
        CTrack* track = GetUseTrack(pos);
        if (track && !track->SendControls(tick)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CMusic::SetSendControls(int on) {
    const int was = m_sendControls;
    m_sendControls = on;
    if (on && !was) {
        return SendControls(-1);
    }
    if (on != was) {
        SetDataChange(1);
    }
    return TRUE;
}

BOOL CMusic::MoveNextMeasure() {
    if (!m_data || m_data->endTick == 0 || m_data->atEnd) {
        return TRUE;
    }
    const long next = MeasureToTick(TickToMeasure(m_data->tick) + 1);
    return SetPosition(std::min<long>(next, m_data->endTick), -1, 1);
}

BOOL CMusic::MovePrevMeasure() {
    if (!m_data || m_data->tick == 0) {
        return TRUE;
    }
    const DWORD measure = TickToMeasure(m_data->tick);
    return SetPosition(measure == 0 ? 0 : std::max(0L, MeasureToTick(measure - 1)), -1, 1);
}

BOOL CMusic::PlayAll() {
    return GetEngine()->Play(1);
}

BOOL CMusic::PauseAll(int notify) {
    return GetEngine()->Pause(notify, 1);
}

BOOL CMusic::StopAll(int notify) {
    return GetEngine()->Stop(notify, 1);
}

BOOL CMusic::MoveNextMeasureAll() {
    return TRUE;
}

BOOL CMusic::MovePrevMeasureAll() {
    return TRUE;
}
