/*
 * Convert walks the messages once, turning each arrival time into a tick and building m_events in
 * the same order. A note-on adds an event and a pending entry that points at it by index; the
 * matching note-off adds no event but fills in the duration through that index. Indices must
 * therefore stay valid until the walk ends, which is why events are only appended until then and
 * the punch filter runs last.
 */
#include "RecordConverter.h"

#include "seqcore/CMusic.h"

#include <algorithm>
#include <cstdio>

RecordConverter::RecordConverter(CMusic& song, bool punch, long punchIn, long punchOut)
    : m_song(song), m_punch(punch), m_punchIn(punchIn), m_punchOut(punchOut) {}

std::vector<tagEVENT> RecordConverter::Convert(const RecordedMessages& messages) {
    m_events.clear();
    m_pending.clear();
    m_events.reserve(messages.size());
    m_pending.reserve(PENDING_NOTES);
    for (const RecordedMessage& message : messages) {
        const long tick = m_song.MSecToTick(message.msec);
        if (message.kind == RecordedMessage::LONG) {
            // Tested before the bank is touched, so data outside the punch range takes up no bank
            // entry.
            if (InPunch(tick)) {
                AddSystemExclusive(message, tick);
            }
            continue;
        }
        // The status is in the lowest byte: 0x00403C90 gives status 0x90, key 0x3C and velocity
        // 0x40, a note-on on channel 0.
        const BYTE status = BYTE(message.message);
        const BYTE key = BYTE(message.message >> 8);
        const BYTE velocity = BYTE(message.message >> 16);
        const BYTE high = status & 0xF0;
        // A note-on with velocity 0 counts as a note-off, as MIDI defines it, and falls to the
        // next branch.
        if (high == 0x90 && velocity > 0) {
            Add(tick, message.msec, EVT_CHANNEL, 0, message.message);
            OpenNote(message.message, tick);
        } else if (high == 0x80 || high == 0x90) {
            CloseNotes(status & 0x0F, key, tick);
        } else {
            Add(tick, message.msec, EVT_CHANNEL, 0, message.message);
        }
    }
    // Notes still held when recording stopped keep a duration of 0.
    m_pending.clear();
    if (m_punch) {
        // Only the start of a note counts: one that begins inside the range keeps its full
        // duration even when it ends after punchOut.
        std::erase_if(m_events, [this](const tagEVENT& e) { return !InPunch(e.tick); });
    }
    return std::move(m_events);
}

void RecordConverter::AddSystemExclusive(const RecordedMessage& message, long tick) {
    const int entry = m_song.AddSysEx();
    if (entry < 0) {
        return; // the bank is full: this message is left out, the rest of the take is kept
    }
    char name[32];
    std::snprintf(name, sizeof name, "Record Data %d", entry);
    if (!m_song.SetSysExData(WORD(entry), message.data.get(), message.length) ||
        !m_song.SetSysExName(WORD(entry), name)) {
        // Gives the entry back, so a failure leaves no half-filled one in the bank.
        m_song.DeleteSysEx(WORD(entry));
        return;
    }
    Add(tick, message.msec, EVT_SYSEX, WORD(entry), 0);
}

void RecordConverter::OpenNote(DWORD message, long tick) {
    if (m_pending.size() == PENDING_NOTES) {
        // More keys held than the table follows: the oldest note ends here rather than the
        // take being lost.
        tagEVENT& oldest = m_events[m_pending.front().event];
        oldest.duration = std::int32_t(tick - oldest.tick);
        m_pending.erase(m_pending.begin());
    }
    // The note's event must be the last one added, so Add has to run just before this.
    m_pending.push_back({BYTE(message & 0x0F), BYTE(message >> 8), m_events.size() - 1});
}

void RecordConverter::CloseNotes(BYTE channel, BYTE key, long tick) {
    // Ends every pending note of that channel and key, not just the newest: one opened at tick 480
    // and closed at 720 gets duration 240.
    std::erase_if(m_pending, [&](const Pending& p) {
        if (p.channel != channel || p.key != key) {
            return false;
        }
        tagEVENT& note = m_events[p.event];
        note.duration = std::int32_t(tick - note.tick);
        return true;
    });
}

void RecordConverter::Add(long tick, long msec, BYTE type, WORD msg0, DWORD msg) {
    tagEVENT e{};
    e.tick = std::int32_t(tick);
    e.msec = std::int32_t(msec);
    e.type = type;
    e.flags = EVENT_SELECTED;
    e.msg0 = msg0;
    e.msg = msg;
    m_events.push_back(e);
}
