// Copies between tracks: one event with its own payload, the set-up values, a whole track.

#include "seqcore/CTrack.h"

#include "seqcore/CMusic.h"

#include "seqcore/BusyByte.h"

#include <cstring>

// Duplicates track content so that the copy owns its payloads: an event whose message refers to a
// text, data or lyric entry of the source gets a new entry in this track, and its message is
// rewritten to match. CopyTrackSet goes through the ordinary setters, which also send to the
// device. Copy empties this track, takes the set-up, then brings over events, lyric text, change
// lines and slots in bulk, and works out the ends last because they are read from the copied
// events.
int CTrack::CopyEvent(DWORD index, CTrack* src, tagEVENT* event) {
    BusyHold hold; // the play tick reads the events
    tagEVENT* target = GetEvent(index, 1);
    if (target == nullptr || src == nullptr || event == nullptr)
        return 0;
    const tagEVENT e = *event;
    *target = e;
    if (OwnsTextSlot(e.type)) {
        const tagTEXTBUFFER* slot = src->GetTextBuffer(e.msg, nullptr);
        if (slot == nullptr)
            return 0;
        const long copy = AddTextBuffer(slot->text, slot->kind);
        if (copy < 0)
            return 0;
        m_events[index].msg = DWORD(copy);
    } else if (e.type == EVT_UNKNOWN_DATA) {
        const tagUNKNOWDATA* slot = src->GetUnknowData(e.msg);
        if (slot == nullptr)
            return 0;
        const long copy = AddUnknowData(slot->data, slot->size, slot->kind);
        if (copy < 0)
            return 0;
        m_events[index].msg = DWORD(copy);
    } else if (e.type == EVT_LYRIC) {
        // A private copy: the source may be this track, whose text may move as it grows.
        char text[256];
        if (src->GetLyric(&e, text) <= 0)
            return 0;
        const long offset = AddLyricText(text);
        if (offset < 0)
            return 0;
        // Only the low 16 bits hold the text offset; the high half is kept. 0x00050010 with new
        // offset 0x0200 becomes 0x00050200.
        m_events[index].msg = (e.msg & 0xFFFF0000u) | DWORD(offset);
    }
    MarkChanged();
    return 1;
}

int CTrack::CopyTrackSet(CTrack* src) {
    if (src == nullptr)
        return 0;
    // Port and channel come before the sound settings, so that the messages those setters send
    // reach the right device and channel.
    SetPort(WORD(src->GetPort()));
    SetMute(src->IsMute());
    SetChannel(src->GetChannel());
    SetBank(src->GetBank());
    SetInstrument(src->GetInstrument());
    SetVolume(src->GetVolume());
    SetPan(src->GetPan());
    SetKey(src->GetKey());
    SetVelocity(src->GetVelocity());
    SetReverb(src->GetReverb());
    SetChorus(src->GetChorus());
    return SetName(src->GetName(nullptr));
}

int CTrack::Copy(CTrack* src) {
    BusyHold hold; // the play tick reads the events
    if (src == nullptr || m_record == nullptr)
        return 0;
    // Must be tested before Delete, which would otherwise destroy the source.
    if (src == this)
        return 1;
    if (!Delete() || !CopyTrackSet(src))
        return 0;
    const long count = src->GetNumEvents();
    if (count != 0) {
        // Allocates and sets the count; the entries hold nothing useful until the block copy below
        // fills them.
        if (!SetNumEvents(count))
            return 0;
        std::memcpy(m_events, src->GetEvents(1), std::size_t(count) * sizeof(tagEVENT));
    }
    if (src->GetLyricSize() != 0) {
        if (!SetLyricSize(src->GetLyricSize()))
            return 0;
        std::memcpy(m_lyric, src->GetLyric(), src->GetLyricSize());
    }
    const DWORD lines = src->GetNumChangeLines();
    if (lines != 0) {
        if (!SetNumChangeLines(lines))
            return 0;
        std::memcpy(m_changeLines, src->GetChangeLines(), lines * sizeof(std::int32_t));
    }
    if (!CopySlots(src))
        return 0;
    m_record->selection = src->GetData()->selection;
    m_record->selected = src->GetData()->selected;
    MarkChanged();
    UpdateMaxLength();
    UpdateMaxDuration();
    return SongUpdateMaxLength(1);
}
