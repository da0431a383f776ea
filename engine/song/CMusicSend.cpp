// Short and long messages sent with a track's settings or on the song's default device, the
// echo of what arrives on the song's input (MIDI thru), and the devices behind the ports.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMIDIInDeviceManager.h"
#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CTrack.h"

#include "seqcore/BusyByte.h"

#include <algorithm>

namespace {

// Matches note-off and note-on on any channel by masking out the channel nibble. Polyphonic
// aftertouch (0xA0) does not match, so Transform leaves its key number alone.
bool IsNote(BYTE status) {
    return (status & 0xF0) == 0x80 || (status & 0xF0) == 0x90;
}

// MIDI data bytes run from 0 to 127, because a set top bit would mark a status byte. Key 120
// raised by 12 therefore becomes 127, not 132.
BYTE Clamp(int value) {
    return static_cast<BYTE>(std::clamp(value, 0, 127));
}

// A channel (0..15, else the message keeps its own), a key offset and a velocity offset applied
// to a channel message; a note's velocity 0 stays 0.
uniQUAD Transform(uniQUAD message, int channel, int key, int velocity) {
    if (channel >= 0 && channel <= 15) {
        // Only the low nibble is replaced: status 0x93 with channel 5 becomes 0x95.
        message.b[0] = static_cast<BYTE>((message.b[0] & 0xF0) | channel);
    }
    if (IsNote(message.b[0])) {
        message.b[1] = Clamp(message.b[1] + key);
        // A note-on with velocity 0 means note-off, so adding the offset would turn a release into
        // a sounding note.
        if (message.b[2] > 0) {
            message.b[2] = Clamp(message.b[2] + velocity);
        }
    }
    return message;
}

uniQUAD WithTrack(uniQUAD message, CTrack& track) {
    return Transform(message, track.GetChannel(), track.GetKey(), track.GetVelocity());
}

CMIDIOutDeviceManager* OutDeviceManager() {
    return GetEngine()->GetMODM();
}

} // namespace

// The number is checked before the lookup; a slot without a track then fails in the overload that
// takes the pointer.
BOOL CMusic::SendShortMsg(int track, DWORD message) {
    if (track < 0 || track >= MAX_TRACKS) {
        return FALSE;
    }
    return SendShortMsg(GetTrack(track), message);
}

BOOL CMusic::SendShortMsg(CTrack* track, DWORD message) {
    CMIDIOutDeviceManager* modm = OutDeviceManager();
    if (!track || !modm) {
        return FALSE;
    }
    return modm->SendShortMsg(track->GetOutDevice(), WithTrack(uniQUAD{message}, *track).dw);
}

// Sent exactly as given: no track is involved, so no channel, key or velocity is applied.
BOOL CMusic::SendShortMsg(DWORD message) {
    CMIDIOutDeviceManager* modm = OutDeviceManager();
    return modm && m_data && modm->SendShortMsg(m_data->defaultDevice, message);
}

BOOL CMusic::SendLongMsg(BYTE* data, DWORD length) {
    CMIDIOutDeviceManager* modm = OutDeviceManager();
    return modm && m_data && modm->SendLongMsg(m_data->defaultDevice, data, length);
}

BOOL CMusic::Echo(uniQUAD message) {
    return SendEcho(MakeEchoSettings(), message);
}

// Works from the settings passed in, not from the song's fields. Having nothing to echo, or no
// output manager, counts as success.
BOOL CMusic::SendEcho(const EchoSettings& echo, uniQUAD message) {
    CMIDIOutDeviceManager* modm = OutDeviceManager();
    if (!echo.on || !modm) {
        return TRUE;
    }
    message = Transform(message, echo.channel, echo.key, echo.velocity);
    return modm->SendShortMsg(echo.device, message.dw);
}

// The filters are copied before the early return, so the result carries them even when the echo is
// off. Mode 2 is off, mode 1 uses the song's own echo settings, and other modes follow the active
// track.
CMusic::EchoSettings CMusic::MakeEchoSettings() {
    EchoSettings echo;
    std::copy(std::begin(m_channelFilter), std::end(m_channelFilter), echo.channelFilter);
    std::copy(std::begin(m_typeFilter), std::end(m_typeFilter), echo.typeFilter);
    CMIDIOutDeviceManager* modm = OutDeviceManager();
    if (m_echoMode == 2 || !modm || !m_data) {
        return echo;
    }
    echo.on = true;
    echo.device = m_data->defaultDevice;
    if (m_echoMode == 1) {
        echo.channel = m_echoChannel;
        echo.key = m_echoKey;
        echo.velocity = m_echoVelocity;
        // Port -1 keeps the default device set above.
        if (m_echoPort != -1) {
            echo.device = modm->GetDevice(OutPortToDevice(static_cast<WORD>(m_echoPort)));
        }
    } else if (CTrack* active = GetTrack(int(GetActiveTrack()))) {
        echo.channel = active->GetChannel();
        echo.key = active->GetKey();
        echo.velocity = active->GetVelocity();
    }
    return echo;
}

void CMusic::PublishEcho() {
    if (BusyHold::HeldHere()) {
        // The input thread takes the busy byte under the dispatch lock: never the other way.
        BusyHold::AfterRelease(this, [this] { PublishEcho(); });
        return;
    }
    // The settings are built before the dispatch lock is taken, so the lock covers just the
    // assignment.
    const EchoSettings echo = MakeEchoSettings();
    CMIDIInDeviceManager* midm = GetEngine()->GetMIDM();
    auto lock = midm ? midm->LockDispatch() : std::unique_lock<std::mutex>();
    m_echo = echo;
}

// Works out every device again from its port. Tracks go first, because the default device is then
// read from the active track.
BOOL CMusic::SetAllOutDevice() {
    CMIDIOutDeviceManager* modm = OutDeviceManager();
    if (!modm || !m_data) {
        return TRUE;
    }
    const auto deviceOf = [&](int port) { return modm->GetDevice(OutPortToDevice(WORD(port))); };
    for (int pos = 0; pos < GetNumTracks(); ++pos) {
        if (CTrack* track = GetUseTrack(pos)) {
            track->SetOutDevice(deviceOf(track->GetPort()));
        }
    }
    for (WORD entry = 0; entry < SYSEX_SLOTS; ++entry) {
        if (IsSysExUsed(entry)) {
            SetSysExOutDevice(entry, deviceOf(GetSysExPort(entry)));
        }
    }
    CTrack* active = GetTrack(int(GetActiveTrack()));
    {
        // The inner scope releases the busy byte before PublishEcho, which would otherwise put
        // itself off until the release.
        BusyHold hold;
        m_data->defaultDevice = active ? active->GetOutDevice() : GetDefaultOutDevice(-2);
        tagMETRONOME& metronome = m_data->metronome;
        metronome.beatDevice = deviceOf(metronome.beatPort);
        metronome.accentDevice = deviceOf(metronome.accentPort);
        m_data->clockDevice = deviceOf(m_syncOutPort);
    }
    PublishEcho();
    return TRUE;
}

BOOL CMusic::UpdateOutDevice() {
    return GetEngine()->UpdateOutDevice();
}
