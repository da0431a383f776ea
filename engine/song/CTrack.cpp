// The track object: its record fields, set-up values and the messages that bring a device
// into the track's state, and playback positioning.

#include "seqcore/CTrack.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CMusic.h"

#include "records/EventFields.h"
#include "seqcore/BusyByte.h"

#include <algorithm>
#include <cstring>

namespace {

// Fills a set-up byte that has no value. MIDI data bytes end at 127, so 255 cannot clash with a
// real setting, and the senders below skip it with a plain test against 128.
constexpr BYTE NOT_SET = 255;

// 255 stays "not set"; any other value above the MIDI range is clamped to 127.
BYTE ClampSetup(BYTE value) {
    return value == NOT_SET ? NOT_SET : std::min<BYTE>(value, 127);
}

// Packs a message with the status in the lowest byte, then the two data bytes: status 0xB2,
// controller 7 and value 100 give 0x6407B2. MsgStatus and ApplyOverride rely on this order.
DWORD ShortMessage(BYTE status, BYTE data1, BYTE data2 = 0) {
    return DWORD(status) | DWORD(data1) << 8 | DWORD(data2) << 16;
}

} // namespace

CTrack::CTrack() = default;

CTrack::~CTrack() {
    // Frees what the track owns without touching the owning song, which may be going away.
    m_music = nullptr;
    Delete();
}

tagTRACK* CTrack::GetData() {
    return m_record;
}

// Binds the object to the song's record first, because SetMusic and SetNumber write into that
// record. The Create() called last resets the other fields but leaves the song and number just
// stored.
int CTrack::Create(CMusic* music, short number) {
    if (music == nullptr)
        return 0;
    tagTRACK* record = music->GetTrackData(number, 1);
    if (record == nullptr)
        return 0;
    m_record = record;
    SetMusic(music);
    SetNumber(number);
    return Create();
}

void CTrack::ResetObject() {
    m_volume = m_pan = m_chorus = m_reverb = m_program = NOT_SET;
    m_bank = 0xFFFF;
    m_port = 0;
    m_maxDuration = 0;
    m_maxDurationEvent = 0;
    m_endEvent = 0;
    // Without a record the object's own members are still reset; the rest needs the record.
    if (m_record == nullptr)
        return;
    BusyHold hold;
    tagTRACK& r = *m_record;
    r.playerState = 8;
    r.mute = r.ended = r.melody = r.reserved = 0;
    r.category = 0;
    r.device = -2;
    // No channel of its own: ApplyOverride then leaves the channel in the events' messages, and no
    // set-up messages go out.
    r.channel = 255;
    r.transpose = r.velocityOffset = 0;
    r.endTick = r.endMsec = r.playIndex = 0;
    r.capacity = r.count = 0;
    r.events = nullptr;
    r.bank = nullptr;
    r.node = nullptr;
    r.selected = r.selection = 0;
    m_events = nullptr;
}

// Delete must come before ResetObject, which sets the events pointer to null without freeing the
// block; the other way round the block would be lost.
int CTrack::Create() {
    if (!Delete())
        return 0;
    ResetObject();
    return SetNumEvents(0);
}

// Runs all five deletions before combining their results, so a failure in one does not keep the
// others from freeing their memory. DeleteEvents already drops the texts and change lines, so
// those two calls then find nothing left.
int CTrack::Delete() {
    const int events = DeleteEvents();
    const int lines = DeleteChangeLines();
    const int lyric = DeleteLyric();
    const int texts = DeleteTextBuffers();
    const int datas = DeleteUnknowDatas();
    return events && lines && lyric && texts && datas;
}

// Gives the song's number as stored in the record, not a pointer to the song; 0 also stands for no
// record or no song.
BYTE CTrack::GetMusic() {
    return m_record ? m_record->song : 0;
}

short CTrack::GetNumber() {
    return m_record ? m_record->number : 0;
}

int CTrack::SetNumber(short number) {
    if (m_record == nullptr)
        return 0;
    BusyHold hold;
    m_record->number = number;
    return 1;
}

void CTrack::SetMusic(CMusic* music) {
    m_music = music;
    if (m_record != nullptr) {
        BusyHold hold;
        m_record->song = music ? music->GetNumber() : 0;
    }
}

// Passes the request on only when this is the song's active track, so edits to other tracks do not
// refresh the echo settings.
void CTrack::PublishEcho() {
    if (m_music != nullptr && m_record != nullptr && m_music->GetActiveTrack() == m_record->number)
        m_music->PublishEcho();
}

void CTrack::MarkChanged() {
    if (m_music != nullptr)
        m_music->SetDataChange(1);
}

// ---- Record fields ----

BYTE CTrack::GetChannel() {
    return m_record ? m_record->channel : 255;
}

// Values below 16 force the track's messages onto that channel; 16 and 255 both leave the events'
// own channels alone. The set-up is sent even when the channel is unchanged, so a repeated call
// brings the device up to date again.
int CTrack::SetChannel(BYTE channel) {
    if (m_record == nullptr)
        return 0;
    // 17 to 254 fold to 16, while 255 is kept as the reset value: 40 is stored as 16.
    if (channel > 16 && channel < 255)
        channel = 16;
    if (m_record->channel != channel) {
        {
            BusyHold hold;
            m_record->channel = channel;
        }
        MarkChanged();
        PublishEcho();
    }
    return SendTrackSetMsg();
}

int CTrack::IsMute() {
    return m_record ? m_record->mute : 0;
}

int CTrack::SetMute(int mute) {
    if (m_record == nullptr)
        return 0;
    {
        BusyHold hold;
        m_record->mute = BYTE(mute);
    }
    MarkChanged();
    return 1;
}

int CTrack::IsEnd() {
    return m_record ? m_record->ended : 0;
}

// Does not mark the song changed, since the flag is playback state that WalkToPosition sets as
// well.
int CTrack::SetEnd(int end) {
    if (m_record == nullptr)
        return 0;
    BusyHold hold;
    m_record->ended = BYTE(end);
    return 1;
}

char CTrack::GetKey() {
    return m_record ? char(m_record->transpose) : 0;
}

// Marks the song and refreshes the echo only on a real change. The inner block ends the busy hold
// before the song is called.
int CTrack::SetKey(char key) {
    if (m_record == nullptr)
        return 0;
    if (m_record->transpose != key) {
        {
            BusyHold hold;
            m_record->transpose = std::int8_t(key);
        }
        MarkChanged();
        PublishEcho();
    }
    return 1;
}

char CTrack::GetVelocity() {
    return m_record ? char(m_record->velocityOffset) : 0;
}

int CTrack::SetVelocity(char velocity) {
    if (m_record == nullptr)
        return 0;
    if (m_record->velocityOffset != velocity) {
        {
            BusyHold hold;
            m_record->velocityOffset = std::int8_t(velocity);
        }
        MarkChanged();
        PublishEcho();
    }
    return 1;
}

int CTrack::IsLyric() {
    return (GetCategory() & CATEGORY_LYRIC) ? 1 : 0;
}

// A major lyric track has the lyric bit without the minor one; a minor lyric track has both. The
// setters below keep the two bits in step with this.
int CTrack::IsMajorLyric() {
    return IsLyric() && !(GetCategory() & CATEGORY_MINOR_LYRIC);
}

int CTrack::IsMinorLyric() {
    return IsLyric() && (GetCategory() & CATEGORY_MINOR_LYRIC);
}

// Clears the minor bit in either case, so switching a minor lyric track off here leaves it with no
// lyric mark at all.
int CTrack::SetMajorLyric(int on) {
    DWORD category = GetCategory() & ~CATEGORY_MINOR_LYRIC;
    category = on ? category | CATEGORY_LYRIC : category & ~CATEGORY_LYRIC;
    return SetCategory(category);
}

int CTrack::SetMinorLyric(int on) {
    const DWORD bits = CATEGORY_LYRIC | CATEGORY_MINOR_LYRIC;
    return SetCategory(on ? GetCategory() | bits : GetCategory() & ~bits);
}

int CTrack::IsMelody() {
    return m_record ? m_record->melody : 0;
}

int CTrack::SetMelody(int on) {
    if (m_record == nullptr)
        return 0;
    m_record->melody = BYTE(on);
    MarkChanged();
    return 1;
}

DWORD CTrack::GetCategory() {
    return m_record ? m_record->category : 0;
}

int CTrack::SetCategory(DWORD category) {
    if (m_record == nullptr)
        return 0;
    {
        BusyHold hold;
        m_record->category = category;
    }
    MarkChanged();
    return 1;
}

WORD CTrack::GetLanguageCode() {
    return WORD(GetCategory() & CATEGORY_LANGUAGE);
}

int CTrack::SetLanguageCode(WORD code) {
    return SetCategory(GetCategory() | (code & CATEGORY_LANGUAGE));
}

BYTE CTrack::GetReserved() {
    return m_record ? m_record->reserved : 0;
}

int CTrack::SetReserved(BYTE value) {
    if (m_record == nullptr)
        return 0;
    m_record->reserved = value;
    return 1;
}

short CTrack::GetOutDevice() {
    return m_record ? m_record->device : -2;
}

// Stores the device without marking the song changed; the port is what SetPort records as an edit.
int CTrack::SetOutDevice(short device) {
    if (m_record == nullptr)
        return 0;
    {
        BusyHold hold;
        m_record->device = device;
    }
    PublishEcho();
    return 1;
}

long CTrack::GetTotalTS() {
    return m_record ? m_record->endTick : 0;
}

long CTrack::GetTotalAT() {
    return m_record ? m_record->endMsec : 0;
}

long CTrack::GetCurrentIndex() {
    BusyHold hold; // the play tick moves the index
    return m_record ? m_record->playIndex : 0;
}

long CTrack::GetCurrentPlayIndex() {
    return GetCurrentIndex();
}

long CTrack::GetEventSpaceSize() {
    return m_record ? m_record->capacity : 0;
}

long CTrack::GetNumSelectEvents() {
    return m_record ? m_record->selected : 0;
}

// The record holds the bank's address as the memory manager handed it out; a non-zero engineSide
// turns it into the address the engine uses, as EngineAddress does for events.
tagSYSEX* CTrack::GetSysExs(int engineSide) {
    if (m_record == nullptr || m_record->bank == nullptr)
        return nullptr;
    if (!engineSide)
        return m_record->bank;
    return static_cast<tagSYSEX*>(GetEngine()->SubGetAddress(m_record->bank));
}

int CTrack::SetSysExs(tagSYSEX* sysExs) {
    if (m_record == nullptr || sysExs == nullptr)
        return 0;
    BusyHold hold;
    m_record->bank = sysExs;
    return 1;
}

// ---- Name and set-up values ----

char* CTrack::GetName(char* out) {
    if (out != nullptr)
        std::strcpy(out, m_name);
    return m_name;
}

int CTrack::SetName(const char* name) {
    if (name == nullptr)
        return 0;
    std::size_t length = strnlen(name, 256);
    std::memcpy(m_name, name, length);
    m_name[length] = '\0';
    MarkChanged();
    return 1;
}

// The devices are resolved before the set-up is sent, so the messages go to the device of the new
// port. They are sent even if resolving failed, and the failure still shows in the result.
int CTrack::SetPort(WORD port) {
    if (m_port != short(port)) {
        m_port = short(port);
        MarkChanged();
    }
    // The song resolves the device of every port user again, this track's included.
    const int resolved = m_music == nullptr || m_music->SetAllOutDevice();
    return SendTrackSetMsg() && resolved;
}

// Replaces the low four bits of the status byte, so it suits channel messages only, which is what
// both callers pass. With track channel 3, 0x643C90 becomes 0x643C93.
DWORD CTrack::ApplyOverride(DWORD message) {
    const BYTE channel = GetChannel();
    if (channel < 16)
        message = (message & ~DWORD(0x0F)) | channel;
    return message;
}

int CTrack::SendShort(DWORD message) {
    CMIDIOutDeviceManager* devices = GetEngine()->GetMODM();
    return devices != nullptr && devices->SendShortMsg(GetOutDevice(), message) ? 1 : 0;
}

// Sends the stored set-up in a fixed order and stops at the first failure. A track without a
// channel of its own has nowhere to send it, and that counts as success.
int CTrack::SendTrackSetMsg() {
    const BYTE channel = GetChannel();
    if (channel >= 16)
        return 1;
    const BYTE control = BYTE(0xB0 | channel);
    // 0xFFFF means both halves are unset, but one half alone may also be 255, hence the separate
    // tests. The bank goes before the program because a MIDI bank select takes effect with the
    // next program change.
    if (m_bank != 0xFFFF) {
        if (GetBank(1) < 128 && !SendShort(ShortMessage(control, 0, GetBank(1))))
            return 0;
        if (GetBank(0) < 128 && !SendShort(ShortMessage(control, 32, GetBank(0))))
            return 0;
    }
    if (m_program < 128 && !SendShort(ShortMessage(BYTE(0xC0 | channel), m_program)))
        return 0;
    const std::pair<BYTE, BYTE> controllers[] = {
        {7, m_volume}, {10, m_pan}, {91, m_reverb}, {93, m_chorus}};
    for (auto [number, value] : controllers) {
        if (value < 128 && !SendShort(ShortMessage(control, number, value)))
            return 0;
    }
    return 1;
}

// Shared path of the one-byte setters: clamp, store, mark the song if the value differs, then
// send. The message goes out even for an unchanged value. A negative controller asks for a message
// with one data byte, as a program change needs.
int CTrack::SetSetupByte(BYTE& member, BYTE value, BYTE status, int controller) {
    const BYTE stored = ClampSetup(value);
    if (stored != member) {
        member = stored;
        MarkChanged();
    }
    const BYTE channel = GetChannel();
    // An unset value or a track without a channel is only stored, which is still a success.
    if (stored >= 128 || channel >= 16)
        return 1;
    if (controller < 0)
        return SendShort(ShortMessage(BYTE(status | channel), stored));
    return SendShort(ShortMessage(BYTE(status | channel), BYTE(controller), stored));
}

int CTrack::SetInstrument(BYTE program) {
    return SetSetupByte(m_program, program, 0xC0, -1);
}

int CTrack::SetVolume(BYTE volume) {
    return SetSetupByte(m_volume, volume, 0xB0, 7);
}

int CTrack::SetPan(BYTE pan) {
    return SetSetupByte(m_pan, pan, 0xB0, 10);
}

int CTrack::SetReverb(BYTE reverb) {
    return SetSetupByte(m_reverb, reverb, 0xB0, 91);
}

int CTrack::SetChorus(BYTE chorus) {
    return SetSetupByte(m_chorus, chorus, 0xB0, 93);
}

int CTrack::SetBank(BYTE msb, BYTE lsb) {
    // The high byte is the MSB and the low byte the LSB, each clamped by itself: MSB 1 with an
    // unset LSB gives 0x01FF, and then just controller 0 is sent.
    const WORD bank = WORD(ClampSetup(msb) << 8 | ClampSetup(lsb));
    if (bank != m_bank) {
        m_bank = bank;
        MarkChanged();
    }
    const BYTE channel = GetChannel();
    if (m_bank == 0xFFFF || channel >= 16)
        return 1;
    const BYTE control = BYTE(0xB0 | channel);
    if (GetBank(1) < 128 && !SendShort(ShortMessage(control, 0, GetBank(1))))
        return 0;
    if (GetBank(0) < 128 && !SendShort(ShortMessage(control, 32, GetBank(0))))
        return 0;
    // The program is repeated because a bank select alone does not change the sound that is
    // playing on the channel.
    if (m_program < 128)
        return SendShort(ShortMessage(BYTE(0xC0 | channel), m_program));
    return 1;
}

int CTrack::SetBank(WORD bank) {
    return SetBank(BYTE(bank >> 8), BYTE(bank & 0xFF));
}

// ---- Playback positioning ----

// Moves the play index to the first event at or after `target`, by tick or by millisecond,
// sending the passed events that `sendable` accepts when `send` is set.
int CTrack::WalkToPosition(long target, int send, bool byMSec) {
    if (m_record == nullptr)
        return 0;
    BusyHold hold;
    const long count = GetNumEvents();
    if (count == 0 || m_events == nullptr)
        return 1;
    auto start = [byMSec](const tagEVENT& e) { return long(byMSec ? e.msec : e.tick); };
    // Even the last event starts before the target, so nothing is left to play: the track is
    // marked ended, and neither the index nor the device is touched.
    if (start(m_events[count - 1]) < target) {
        m_record->ended = 1;
        return 1;
    }
    const tagMUSIC* song = m_music ? m_music->GetData() : nullptr;
    const long current = song ? long(byMSec ? song->msec : song->tick) : 0;
    // Going back, or sending again for the current position, starts over from the first event and
    // the set-up values. Going forward continues from the present play index, so events already
    // passed are not sent twice.
    if (target < current || (target == current && send)) {
        m_record->playIndex = 0;
        if (send)
            SendTrackSetMsg();
    } else if (target == current) {
        return 1;
    }
    long index = std::clamp<long>(m_record->playIndex, 0, count);
    // Stops at the first event that is not before the target: with events at ticks 0, 480, 480 and
    // 960 and target 480, the index ends at 1 and both events at 480 are still to be played.
    for (; index < count && start(m_events[index]) < target; ++index) {
        const tagEVENT& e = m_events[index];
        if (!send || e.type != EVT_CHANNEL)
            continue;
        const BYTE status = MsgStatus(e.msg);
        // By millisecond, everything but note-ons is sent, note-offs included; by tick, note-offs
        // are left out too, since both note kinds lie below MIDI_KEY_PRESSURE.
        const bool sendable =
            byMSec ? MsgKind(status) != MIDI_NOTE_ON : status >= MIDI_KEY_PRESSURE;
        if (sendable)
            SendShort(ApplyOverride(e.msg));
    }
    m_record->playIndex = std::int32_t(index);
    return 1;
}

int CTrack::SetPosition(long tick, int send) {
    return WalkToPosition(tick, send, false);
}

int CTrack::SetMSecPosition(long msec, int send) {
    return WalkToPosition(msec, send, true);
}

// Brings the device to the state it would have at the tick, without moving the play index: the
// set-up first, then the passed channel messages other than notes. A tick of -1 means the song's
// present position. Events exactly at the tick are included, unlike in WalkToPosition.
int CTrack::SendControls(long tick) {
    if (m_record == nullptr)
        return 0;
    if (tick == -1) {
        const tagMUSIC* song = m_music ? m_music->GetData() : nullptr;
        tick = song ? song->tick : 0;
    }
    if (!SendTrackSetMsg())
        return 0;
    const long count = GetNumEvents();
    for (long i = 0; i < count && m_events[i].tick <= tick; ++i) {
        const tagEVENT& e = m_events[i];
        if (e.type == EVT_CHANNEL && MsgStatus(e.msg) >= MIDI_KEY_PRESSURE &&
            !SendShort(ApplyOverride(e.msg)))
            return 0;
    }
    return 1;
}
