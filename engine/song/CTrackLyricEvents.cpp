// Lyric events made from text and lyric text made from events: syllables with their text,
// texts of "/"-separated syllables and line feeds, the display lines as CR LF text, and the
// end of a display line.

#include "seqcore/CTrack.h"

#include "seqcore/CMusic.h"

#include "seqcore/BusyByte.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr BYTE ITEM_CR = 255;

// Calls `visit(type, text, length)` for every item of a lyric text, as ExtractLyricEvent
// classifies them, skipping the "/" that ends a syllable. Stops early when `visit` is false.
template <class Visit>
bool ForEachLyricItem(CTrack& track, char* text, Visit visit) {
    for (char* p = text; *p != '\0';) {
        BYTE type = 0;
        const long length = track.ExtractLyricEvent(type, p);
        if (!visit(type, p, length))
            return false;
        p += length;
        if (type == EVT_LYRIC && *p == '/')
            ++p;
    }
    return true;
}

} // namespace

int CTrack::InsertLyric(long tick, long duration, char* text, DWORD* outIndex, int notify) {
    const long offset = AddLyricText(text);
    if (offset < 0)
        return 0;
    // AddLyricText cut the text in place to what it stored.
    const DWORD length = DWORD(std::strlen(text));
    return InsertEvent(tick, duration, 0, length << 16 | DWORD(offset), EVT_LYRIC, 0, outIndex,
                       notify);
}

int CTrack::ChangeEventLyricText(DWORD index, char* text) {
    BusyHold hold; // the play tick reads the events
    tagEVENT* e = GetEvent(index, 1);
    // Only a syllable keeps its text in the lyric: the msg of any other event names a slot or
    // carries a message, which a text offset would corrupt.
    if (e == nullptr || e->type != EVT_LYRIC)
        return 0;
    const long offset = AddLyricText(text);
    if (offset < 0)
        return 0;
    e = GetEvent(index, 1);
    e->msg0 = 0;
    e->msg = DWORD(std::strlen(text)) << 16 | DWORD(offset);
    MarkChanged();
    return ReconstructLyric(1);
}

long CTrack::ExtractLyricEvent(BYTE& type, char* text) {
    if (text[0] == '\r') {
        type = ITEM_CR;
        return 1;
    }
    if (text[0] == '\n') {
        type = EVT_LINE_BREAK;
        return 1;
    }
    type = EVT_LYRIC;
    return long(std::strcspn(text, "\r\n/"));
}

int CTrack::ConvertTextToEvent(long tick, long endTick, char* text) {
    BusyHold hold; // the play tick reads the events
    if (text == nullptr || m_music == nullptr)
        return 0;
    const long timebase = m_music->GetTimebase();
    long step = timebase / 2;
    long duration = step;
    if (endTick != -1) {
        long items = 0;
        ForEachLyricItem(*this, text, [&items](BYTE, const char*, long) { return ++items, true; });
        if (items == 0)
            return 0;
        step = std::min((endTick - tick) / items, timebase);
        if (step < 0)
            return 0;
        duration = step * 5 / 6;
    }
    // The events are made in their order and merged in one step: inserted one by one, the
    // syllables of one tick (a step of 0) would each land before the one made before it.
    std::vector<tagEVENT> events;
    std::string syllable;
    auto add = [&events, &tick](long length, WORD msg0, DWORD msg, BYTE type) {
        tagEVENT e{};
        e.tick = std::int32_t(tick);
        e.duration = std::int32_t(length);
        e.msg0 = msg0;
        e.msg = msg;
        e.type = type;
        events.push_back(e);
    };
    const bool complete = ForEachLyricItem(*this, text, [&](BYTE type, const char* p, long length) {
        if (type == EVT_LYRIC) {
            syllable.assign(p, std::size_t(length));
            const long offset = AddLyricText(syllable.data());
            if (offset < 0)
                return false;
            add(duration, 0, DWORD(std::strlen(syllable.c_str())) << 16 | DWORD(offset), EVT_LYRIC);
        } else if (type == EVT_LINE_BREAK) {
            add(0, 0, 0, EVT_LINE_BREAK);
            add(0, 0, 0, EVT_PREPARE_LINE);
        }
        tick += step;
        return true;
    });
    if (!events.empty()) {
        if (m_changeLines == nullptr && !AddNumChangeLines(1))
            return 0;
        if (!MergeEvents(DWORD(events.size()), events.data(), 0, 1))
            return 0;
    }
    if (!complete || !ReconstructLyric(1))
        return 0;
    MarkChanged();
    return 1;
}

DWORD CTrack::UncountedLyricStart() {
    DWORD end = 0;
    for (DWORD line = 0; line < m_changeLineCount; ++line) {
        const DWORD entry = DWORD(m_changeLines[line]);
        end = std::max(end, (entry & 0xFFFF) + (entry >> 16));
    }
    return std::min(end, m_lyricSize);
}

int CTrack::GenerateLyricText(char* buffer, int size) {
    if (!HasLyric() || buffer == nullptr || size <= 0)
        return 0;
    long position = 0;
    // Writes one line while it and its line end fit; false when it does not.
    auto write = [&](DWORD start, long length) {
        if (position >= long(size) - length - 3)
            return false;
        std::memcpy(buffer + position, m_lyric + start, std::size_t(length));
        position += length;
        buffer[position++] = '\r';
        buffer[position++] = '\n';
        return true;
    };
    bool fits = true;
    for (DWORD line = 0; fits && line < m_changeLineCount; ++line) {
        const DWORD entry = DWORD(m_changeLines[line]);
        if (line == 0 && entry == 0)
            continue;
        // An entry read from a file may point past the text: only its part inside is written.
        const DWORD start = std::min<DWORD>(entry & 0xFFFF, m_lyricSize);
        fits = write(start, long(std::min<DWORD>(entry >> 16, m_lyricSize - start)));
    }
    const DWORD tail = UncountedLyricStart();
    if (fits && tail < m_lyricSize)
        write(tail, long(m_lyricSize - tail));
    buffer[position] = '\0';
    return 1;
}

long CTrack::CheckEndOfLine(long index) {
    const long count = GetNumEvents();
    if (!HasLyric() || index < 0 || index >= count || m_events[index].type != EVT_LYRIC)
        return -1;
    for (long i = index + 1; i < count; ++i) {
        if (m_events[i].type == EVT_LINE_BREAK)
            return i;
        if (m_events[i].type == EVT_LYRIC)
            return -1;
    }
    return -1;
}
