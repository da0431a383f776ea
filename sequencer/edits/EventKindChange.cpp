// The event list's kind choice: an event becomes an event of another kind at the same tick,
// keeping what the two kinds share (channel, velocity, length) and starting the rest afresh.

#include "edits/EventListEdit.h"

#include "common/NoteNames.h"
#include "edits/SongEditScope.h"

#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

namespace event_list {

namespace {

constexpr BYTE NO_CHANNEL_OVERRIDE = 128;
constexpr BYTE TEXT_SLOT_PLAIN = 1;
constexpr DWORD DEFAULT_KEY = 60;
constexpr DWORD DEFAULT_VELOCITY = 100;
// As the upper 7 bits this stands for 64 * 128 = 8192, the middle of the wheel's 14-bit range.
constexpr DWORD WHEEL_CENTRE_HIGH = 64;

// Packs the status into the lowest byte and the data bytes above it: 0x90, 60, 100 gives 0x643C90.
DWORD Message(BYTE status, DWORD data1, DWORD data2) {
    return status | data1 << 8 | data2 << 16;
}

// The message of a channel kind for an event that was `old`: a note and key aftertouch take each
// other's key and velocity, channel aftertouch the velocity of either; the rest start afresh.
DWORD ChannelMessageOfKind(const tagEVENT& old, int kind, BYTE channel) {
    const bool wasNote = CTrack::IsNote(old);
    const bool wasKeyPressure = old.type == EVT_CHANNEL && MsgKind(old.msg) == MIDI_KEY_PRESSURE;
    // These two are read from any old event but used only when it was a note or key aftertouch;
    // for other types the bytes mean something else.
    const DWORD d1 = DWORD(MsgKey(old.msg));
    const DWORD d2 = DWORD(MsgVelocity(old.msg));
    switch (kind) {
    case KIND_NOTE:
        return Message(MIDI_NOTE_ON | channel, wasKeyPressure ? d1 : DEFAULT_KEY,
                       wasKeyPressure ? d2 : DEFAULT_VELOCITY);
    case KIND_KEY_AFTERTOUCH:
        return Message(MIDI_KEY_PRESSURE | channel, wasNote ? d1 : DEFAULT_KEY,
                       wasNote ? d2 : DEFAULT_VELOCITY);
    case KIND_CONTROL:
        return Message(MIDI_CONTROL_CHANGE | channel, 0, 0);
    case KIND_INSTRUMENT:
        return Message(MIDI_PROGRAM_CHANGE | channel, 0, 0);
    // Channel aftertouch has a single data byte, so the old velocity moves from the second data
    // byte to the first.
    case KIND_CHANNEL_AFTERTOUCH:
        return Message(MIDI_CHANNEL_PRESSURE | channel,
                       wasNote || wasKeyPressure ? d2 : DEFAULT_VELOCITY, 0);
    // Only the pitch wheel is left here, as EventOfKind calls this for kinds up to
    // KIND_PITCH_WHEEL alone. It starts at rest.
    default:
        return Message(MIDI_PITCH_BEND | channel, 0, WHEEL_CENTRE_HIGH);
    }
}

} // namespace

// Run after a lyric or line event came or went. A track with lyrics but no line table gets one
// line before the lyric is rebuilt, and the track's maxima are renewed before the song's.
void EventListEditor::FinishLyric() {
    if (m_trackObject->HasLyric() && m_trackObject->GetChangeLines() == nullptr)
        m_trackObject->AddNumChangeLines(1);
    m_trackObject->ReconstructLyric(1);
    m_trackObject->UpdateMaxLength();
    m_trackObject->UpdateMaxDuration();
    m_song.UpdateMaxLength(0, 1);
}

// Builds the new event apart from the track and then writes it over the old one in a single edit,
// so the row stays the same. Needs m_edit open, which CommitChoice sees to.
std::optional<DWORD> EventListEditor::ChangeKind(DWORD row, int kind) {
    const tagEVENT* live = Event(row);
    if (live == nullptr || kind < 0 || kind >= KIND_COUNT)
        return std::nullopt;
    // A copy, since the old type and flags are still needed after the event has been overwritten.
    const tagEVENT old = *live;
    // Choosing the kind the event already has counts as success, without an undo record.
    if (GetEventKindIndex(old.type, MsgStatus(old.msg)) == kind)
        return row;
    if (!BackupChange(row))
        return std::nullopt;
    bool lyric = false;
    const std::optional<tagEVENT> e = EventOfKind(old, kind, &lyric);
    if (!e)
        return std::nullopt;
    // Deselected through the track, so that its count of selected events stays right.
    if (old.flags & EVENT_SELECTED)
        m_trackObject->Deselect(long(row));
    m_edit->EditEvent(m_trackObject, row, [&](tagEVENT& event) { event = *e; });
    m_trackObject->ComputeMSec(row);
    // The flag covers an event that becomes a lyric or line event; the type test covers one that
    // stops being one, whose text must leave the lyric too.
    if (lyric || (IsLyricLikeType(old.type) && old.type <= EVT_PREPARE_LINE))
        FinishLyric();
    m_song.SetDataChange(1);
    return row;
}

// Starts from a copy, so the tick carries over, and clears what depends on the kind. The event is
// not yet in the track when this returns, but any text it refers to has already been added there.
std::optional<tagEVENT> EventListEditor::EventOfKind(const tagEVENT& old, int kind, bool* lyric) {
    tagEVENT e = old;
    e.msg0 = 0;
    e.flags = 0;
    e.duration = 0;
    const long quarter = m_song.GetTimebase();
    // Relies on the channel kinds being numbered before all others.
    if (kind <= KIND_PITCH_WHEEL) {
        // A channel message keeps the channel of one, else takes the track's channel override.
        const BYTE kindOfOld = MsgKind(old.msg);
        const bool wasChannel =
            old.type == EVT_CHANNEL && kindOfOld >= MIDI_NOTE_OFF && kindOfOld < 0xF0;
        const BYTE override = m_trackObject->GetChannel();
        // The old event's own channel wins. Otherwise an override below 128 gives its low four
        // bits, so 19 means channel 3, and anything higher gives channel 0.
        const BYTE channel = wasChannel                       ? BYTE(MsgChannel(old.msg))
                             : override < NO_CHANNEL_OVERRIDE ? BYTE(override & 0x0F)
                                                              : 0;
        e.type = EVT_CHANNEL;
        e.msg = ChannelMessageOfKind(old, kind, channel);
        // Only notes get a length here; a lyric hands over its own, any other event gives a
        // quarter note.
        if (kind == KIND_NOTE)
            e.duration = old.type == EVT_LYRIC ? old.duration : quarter;
        return e;
    }
    // For text kinds the message holds what AddTextBuffer returned, and CommitValue1 later passes
    // it to SetTextBuffer to reach the same text.
    auto textEvent = [&](BYTE type, BYTE slotKind) {
        e.type = type;
        e.msg = DWORD(m_trackObject->AddTextBuffer("", slotKind));
    };
    switch (kind) {
    case KIND_SYSTEM_EXCLUSIVE:
        e.type = EVT_SYSEX;
        e.msg = 0;
        break;
    case KIND_MCI_COMMAND:
        textEvent(EVT_MCI, TEXT_SLOT_PLAIN);
        break;
    case KIND_WAVE:
        e.type = EVT_WAVE;
        e.msg = 0;
        break;
    case KIND_LYRIC: {
        e.duration = CTrack::IsNote(old) ? old.duration : quarter;
        char syllable[] = "---";
        const long offset = m_trackObject->AddLyricText(syllable);
        if (offset < 0)
            return std::nullopt;
        e.type = EVT_LYRIC;
        // Length in the upper 16 bits, offset in the lower: three characters at offset 40 give
        // 0x00030028. The subtraction leaves out the terminating zero.
        e.msg = DWORD(sizeof syllable - 1) << 16 | DWORD(offset);
        *lyric = true;
        break;
    }
    case KIND_LINE_BREAK:
    case KIND_NEXT_LINE:
        e.type = kind == KIND_LINE_BREAK ? EVT_LINE_BREAK : EVT_PREPARE_LINE;
        e.msg = 0;
        *lyric = true;
        break;
    case KIND_IMAGE:
        e.duration = old.duration;
        textEvent(EVT_DISPLAY, TEXT_SLOT_PLAIN);
        break;
    case KIND_SINGER:
        e.type = EVT_SINGER;
        e.msg = 0;
        break;
    case KIND_TEXT:
        e.duration = old.duration;
        textEvent(EVT_SMF_TEXT, EVT_SMF_TEXT);
        break;
    default:
        e.duration = old.duration;
        textEvent(EVT_SMF_LYRIC, EVT_SMF_LYRIC);
        break;
    }
    return e;
}

} // namespace event_list
