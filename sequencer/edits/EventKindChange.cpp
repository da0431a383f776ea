// The event list's kind choice: an event becomes an event of another kind at the same tick,
// keeping what the two kinds share (channel, velocity, length) and starting the rest afresh.

#include "edits/EventListEdit.h"

#include "common/NoteNames.h"
#include "edits/SongEditScope.h"

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

namespace event_list {

namespace {

constexpr BYTE NO_CHANNEL_OVERRIDE = 128;
constexpr BYTE TEXT_SLOT_PLAIN = 1;
constexpr DWORD DEFAULT_KEY = 60;
constexpr DWORD DEFAULT_VELOCITY = 100;
constexpr DWORD WHEEL_CENTRE_HIGH = 64;

DWORD Message(BYTE status, DWORD data1, DWORD data2) {
    return status | data1 << 8 | data2 << 16;
}

} // namespace

void EventListEditor::FinishLyric() {
    if (m_trackObject->HasLyric() && m_trackObject->GetChangeLines() == nullptr)
        m_trackObject->AddNumChangeLines(1);
    m_trackObject->ReconstructLyric(1);
    m_trackObject->UpdateMaxLength();
    m_trackObject->UpdateMaxDuration();
    m_song.UpdateMaxLength(0, 1);
}

std::optional<DWORD> EventListEditor::ChangeKind(DWORD row, int kind) {
    const tagEVENT* live = Event(row);
    if (live == nullptr || kind < 0 || kind >= KIND_COUNT)
        return std::nullopt;
    const tagEVENT old = *live;
    if (GetEventKindIndex(old.type, BYTE(old.msg)) == kind)
        return row;
    if (!BackupChange(row))
        return std::nullopt;

    const BYTE status = BYTE(old.msg & 0xF0);
    const bool wasChannel = old.type == EVT_CHANNEL && status >= 0x80 && status < 0xF0;
    const bool wasNote = CTrack::IsNote(old);
    const bool wasKeyPressure = wasChannel && status == 0xA0;
    const bool wasLyricFamily = IsLyricLikeType(old.type) && old.type <= EVT_PREPARE_LINE;
    const BYTE override = m_trackObject->GetChannel();
    const BYTE channel = wasChannel                       ? BYTE(old.msg & 0x0F)
                         : override < NO_CHANNEL_OVERRIDE ? BYTE(override & 0x0F)
                                                          : 0;
    const long quarter = m_song.GetTimebase();
    const DWORD d1 = (old.msg >> 8) & 0x7F;
    const DWORD d2 = (old.msg >> 16) & 0x7F;

    tagEVENT e = old;
    e.msg0 = 0;
    e.flags = 0;
    e.duration = 0;
    auto channelMessage = [&](BYTE newStatus, DWORD data1, DWORD data2) {
        e.type = EVT_CHANNEL;
        e.msg = Message(BYTE(newStatus | channel), data1, data2);
    };
    auto textEvent = [&](BYTE type, BYTE slotKind) {
        e.type = type;
        e.msg = DWORD(m_trackObject->AddTextBuffer("", slotKind));
    };
    bool lyric = false;
    switch (kind) {
    case KIND_NOTE:
        e.duration = old.type == EVT_LYRIC ? old.duration : quarter;
        channelMessage(0x90, wasKeyPressure ? d1 : DEFAULT_KEY,
                       wasKeyPressure ? d2 : DEFAULT_VELOCITY);
        break;
    case KIND_KEY_AFTERTOUCH:
        channelMessage(0xA0, wasNote ? d1 : DEFAULT_KEY, wasNote ? d2 : DEFAULT_VELOCITY);
        break;
    case KIND_CONTROL:
        channelMessage(0xB0, 0, 0);
        break;
    case KIND_INSTRUMENT:
        channelMessage(0xC0, 0, 0);
        break;
    case KIND_CHANNEL_AFTERTOUCH:
        channelMessage(0xD0, wasNote || wasKeyPressure ? d2 : DEFAULT_VELOCITY, 0);
        break;
    case KIND_PITCH_WHEEL:
        channelMessage(0xE0, 0, WHEEL_CENTRE_HIGH);
        break;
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
        e.duration = wasNote ? old.duration : quarter;
        char syllable[] = "---";
        const long offset = m_trackObject->AddLyricText(syllable);
        if (offset < 0)
            return std::nullopt;
        e.type = EVT_LYRIC;
        e.msg = DWORD(sizeof syllable - 1) << 16 | DWORD(offset);
        lyric = true;
        break;
    }
    case KIND_LINE_BREAK:
    case KIND_NEXT_LINE:
        e.type = kind == KIND_LINE_BREAK ? EVT_LINE_BREAK : EVT_PREPARE_LINE;
        e.msg = 0;
        lyric = true;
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
    // Deselected through the track, so that its count of selected events stays right.
    if (old.flags & EVENT_SELECTED)
        m_trackObject->Deselect(long(row));
    m_edit->EditEvent(m_trackObject, row, [&](tagEVENT& event) { event = e; });
    m_trackObject->ComputeMSec(row);
    if (lyric || wasLyricFamily)
        FinishLyric();
    m_song.SetDataChange(1);
    return row;
}

} // namespace event_list
