// The lyric text of a track and its change-line list, and their rebuilding from the events.
// Syllable texts lie back to back in one buffer; each change-line entry holds a display line's
// length in its high 16 bits and its start offset in its low 16 bits.

#include "seqcore/CTrack.h"

#include "seqcore/BusyByte.h"

#include "platform/SongText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD MAX_SYLLABLE = 255;
constexpr DWORD MAX_LYRIC_OFFSET = 0xFFFF;

std::int32_t LineEntry(DWORD length, DWORD start) {
    return std::int32_t(length << 16 | (start & 0xFFFF));
}

} // namespace

// ---- Lyric text ----

int CTrack::SetLyricSize(DWORD size) {
    if (size >= m_lyricCapacity) {
        auto* grown = static_cast<char*>(std::calloc(std::size_t(size) + EVENT_BLOCK, 1));
        if (grown == nullptr)
            return 0;
        if (m_lyric != nullptr)
            std::memcpy(grown, m_lyric, m_lyricSize);
        std::free(m_lyric);
        m_lyric = grown;
        m_lyricCapacity = size + EVENT_BLOCK;
    }
    m_lyricSize = size;
    m_lyric[size] = '\0';
    return 1;
}

int CTrack::DeleteLyric() {
    std::free(m_lyric);
    m_lyric = nullptr;
    m_lyricSize = m_lyricCapacity = 0;
    return 1;
}

long CTrack::AddLyricText(char* text) {
    if (text == nullptr)
        return -1;
    for (DWORD i = 0; text[i] != '\0' && i < MAX_SYLLABLE; ++i) {
        if (text[i] == '\r' || text[i] == '\n')
            text[i] = ' ';
    }
    const DWORD length = DWORD(platform::CutToWidth(text, MAX_SYLLABLE));
    text[length] = '\0';
    const DWORD offset = m_lyricSize;
    if (offset > MAX_LYRIC_OFFSET || !SetLyricSize(offset + length))
        return -1;
    std::memcpy(m_lyric + offset, text, length);
    MarkChanged();
    return long(offset);
}

long CTrack::GetLyric(const tagEVENT* event, char* out) {
    if (out != nullptr)
        out[0] = '\0';
    if (event == nullptr || event->type != EVT_LYRIC || m_lyric == nullptr)
        return 0;
    const DWORD offset = event->msg & 0xFFFF;
    if (offset >= m_lyricSize)
        return 0;
    // A syllable is at most 255 bytes, so a damaged length never overruns a caller's buffer.
    const DWORD length = std::min({event->msg >> 16, m_lyricSize - offset, MAX_SYLLABLE});
    if (out != nullptr) {
        std::memcpy(out, m_lyric + offset, length);
        out[length] = '\0';
    }
    return long(length);
}

long CTrack::GetLyric(DWORD index, char* out) {
    const tagEVENT* e = GetEvent(index, 1);
    if (e == nullptr) {
        if (out != nullptr)
            out[0] = '\0';
        return 0;
    }
    return GetLyric(e, out);
}

// ---- Change lines ----

int CTrack::SetNumChangeLines(DWORD count) {
    if (count == 0)
        return DeleteChangeLines();
    if (count >= m_changeLineCapacity) {
        auto* grown = static_cast<std::int32_t*>(
            std::calloc(std::size_t(count) + EVENT_BLOCK, sizeof(std::int32_t)));
        if (grown == nullptr)
            return 0;
        if (m_changeLines != nullptr)
            std::memcpy(grown, m_changeLines, m_changeLineCount * sizeof(std::int32_t));
        std::free(m_changeLines);
        m_changeLines = grown;
        m_changeLineCapacity = count + EVENT_BLOCK;
    } else if (count > m_changeLineCount) {
        // Entries that come into use start at zero, whatever an earlier, longer list left.
        std::memset(m_changeLines + m_changeLineCount, 0,
                    (count - m_changeLineCount) * sizeof(std::int32_t));
    }
    m_changeLineCount = count;
    MarkChanged();
    return 1;
}

DWORD CTrack::GetNumChangeLines() {
    return m_changeLineCount;
}

int CTrack::AddNumChangeLines(DWORD count) {
    return SetNumChangeLines(m_changeLineCount + count);
}

int CTrack::DeleteChangeLines() {
    std::free(m_changeLines);
    m_changeLines = nullptr;
    m_changeLineCount = m_changeLineCapacity = 0;
    return 1;
}

std::int32_t* CTrack::GetChangeLines() {
    return m_changeLines;
}

long CTrack::GetChangeLine(DWORD index) {
    return index < m_changeLineCount ? m_changeLines[index] : 0;
}

int CTrack::SetChangeLine(DWORD index, long value) {
    if (index >= m_changeLineCount)
        return 0;
    m_changeLines[index] = std::int32_t(value);
    MarkChanged();
    return 1;
}

int CTrack::InsertChangeLine(DWORD index, long value, int) {
    const DWORD count = m_changeLineCount;
    if (index > count || !SetNumChangeLines(count + 1))
        return 0;
    std::memmove(m_changeLines + index + 1, m_changeLines + index,
                 (count - index) * sizeof(std::int32_t));
    m_changeLines[index] = std::int32_t(value);
    return 1;
}

int CTrack::DeleteChangeLine(DWORD index, int) {
    if (index >= m_changeLineCount)
        return 0;
    std::memmove(m_changeLines + index, m_changeLines + index + 1,
                 (m_changeLineCount - index - 1) * sizeof(std::int32_t));
    --m_changeLineCount;
    MarkChanged();
    return 1;
}

// ---- Rebuilding ----

int CTrack::ReconstructLyric(int) {
    BusyHold hold; // the play tick reads the events
    if (m_lyricSize == 0 || m_lyric == nullptr || m_changeLines == nullptr)
        return 1;
    const long count = GetNumEvents();
    // First pass: the size of the new text and the number of lines, and a check that every
    // offset, line start and line length still fits its 16 bits; nothing changes on failure.
    DWORD position = 0;
    DWORD lineStart = 0;
    DWORD breaks = 0;
    DWORD prepares = 0;
    for (long i = 0; i < count; ++i) {
        const tagEVENT& e = m_events[i];
        if (e.type == EVT_LYRIC) {
            if (position > MAX_LYRIC_OFFSET)
                return 0;
            position += DWORD(GetLyric(&e, nullptr));
        } else if (e.type == EVT_LINE_BREAK) {
            if (position - lineStart > MAX_LYRIC_OFFSET || position > MAX_LYRIC_OFFSET)
                return 0;
            lineStart = position;
            ++breaks;
        } else if (e.type == EVT_PREPARE_LINE) {
            ++prepares;
        }
    }
    if (position - lineStart > MAX_LYRIC_OFFSET)
        return 0;
    const DWORD textSize = position;
    auto* text = static_cast<char*>(std::calloc(std::size_t(textSize) + EVENT_BLOCK, 1));
    if (text == nullptr)
        return 0;
    // One entry per line, and one after every prepare line, so that no entry is read unwritten
    // and the count never exceeds what was written.
    const DWORD entries = std::max(breaks, prepares) + 1;
    const DWORD keptCount = m_changeLineCount;
    if (!SetNumChangeLines(entries)) {
        std::free(text);
        return 0;
    }
    m_changeLineCount = keptCount;

    std::vector<std::pair<long, DWORD>> prepareLines; // event index, line current there
    std::vector<long> lineBreaks;                     // event index of the break before line n+1
    lineBreaks.reserve(breaks);
    prepareLines.reserve(prepares);
    DWORD line = 0;
    DWORD lineLength = 0;
    lineStart = 0;
    position = 0;
    m_changeLines[0] = 0;
    for (long i = 0; i < count; ++i) {
        tagEVENT& e = m_events[i];
        if (e.type == EVT_LYRIC) {
            const DWORD length = DWORD(GetLyric(&e, nullptr));
            if (length != 0)
                std::memcpy(text + position, m_lyric + (e.msg & 0xFFFF), length);
            e.msg0 = WORD(line);
            e.msg = length << 16 | position;
            lineLength += length;
            position += length;
        } else if (e.type == EVT_LINE_BREAK) {
            m_changeLines[line] = LineEntry(lineLength, lineStart);
            ++line;
            lineBreaks.push_back(i);
            lineLength = 0;
            lineStart = position;
        } else if (e.type == EVT_PREPARE_LINE) {
            prepareLines.emplace_back(i, line);
        }
    }
    m_changeLines[line] = LineEntry(lineLength, lineStart);
    for (DWORD n = line + 1; n < entries; ++n)
        m_changeLines[n] = LineEntry(0, std::min(position, MAX_LYRIC_OFFSET));
    m_changeLineCount = prepares;

    for (DWORD n = 0; n < lineBreaks.size(); ++n) {
        tagEVENT& e = m_events[lineBreaks[n]];
        e.msg0 = WORD(n + 1);
        e.msg = DWORD(m_changeLines[n + 1]);
    }
    for (auto [index, current] : prepareLines) {
        tagEVENT& e = m_events[index];
        e.msg0 = WORD(current);
        e.msg = current < m_changeLineCount ? DWORD(m_changeLines[current + 1]) : position;
    }
    std::free(m_lyric);
    m_lyric = text;
    m_lyricCapacity = textSize + EVENT_BLOCK;
    m_lyricSize = position;
    m_lyric[position] = '\0';
    MarkChanged();
    return 1;
}
