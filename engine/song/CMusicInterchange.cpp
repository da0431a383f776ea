// The interchange text: the song's texts and tracks of events as numbered lines, written for
// other programs and read back into one track.

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include "formats/InterchangeText.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* kHeader = "/Sonaverde_Interchange_Format";
constexpr const char* kEnd = "/End";
constexpr const char* kUseMsec = "/use_msec";
constexpr const char* kKeywordKey = "/Keyword";
constexpr const char* kLyricTrackKey = "/LyricTrack";
constexpr const char* kTrackKey = "/Track";
// The keys of song texts 0 to 6, in the order they are written.
constexpr const char* kTextKeys[7] = {"/Title", "/Lyric",     "/Composer",   "/Singer",
                                      "/Midi",  "/LyricSync", "/Description"};

bool SameWord(const std::string& word, const char* key) {
    // Case does not matter, so "/END" closes a section as well as "/End".
    return strcasecmp(word.c_str(), key) == 0;
}

void WriteInformation(std::FILE* file, const char* key, const char* value) {
    // Keys are padded to 13 characters so that the colons line up. A null value is written as
    // empty because %s must not be given a null pointer.
    std::fprintf(file, "%-13s:%s\r\n", key, value != nullptr ? value : "");
}

// A whole decimal word within [low, high].
bool ParseNumber(const std::string& word, long long low, long long high, long long& out) {
    // Without this check an empty word would pass as 0, since strtoll then stops right at the
    // terminator.
    if (word.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Runs of spaces and tabs count as one separator, and text after the first `most` words is
// ignored.
std::vector<std::string> SplitWords(const std::string& line, std::size_t most) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (words.size() < most) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos)
            break;
        // The last word has no separator after it; the search then returns npos, which min turns
        // into the end of the line.
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

} // namespace

int CMusic::ExportInformations(std::FILE* file) {
    std::fputs(";Song Informations\r\n", file);
    // The index is both the text number and the place in kTextKeys, which is how the import finds
    // the number again from the key.
    for (BYTE i = 0; i < 7; ++i)
        WriteInformation(file, kTextKeys[i], GetText(i, nullptr));
    WriteInformation(file, kKeywordKey, GetKeyWords(nullptr));
    std::fputs("\r\n", file);
    return 1;
}

// Returns the number of events written, or -1 without the track. Write errors are not reported
// here; ExportLyricTrackAsIChg checks for them once at the end.
long CMusic::ExportTrackAsIChg(std::FILE* file, BYTE track, int useMsec) {
    CTrack* t = GetTrack(short(track));
    if (t == nullptr)
        return -1;
    if (short(track) == m_lyricTrack)
        std::fprintf(file, "%s\r\n", kLyricTrackKey);
    else
        std::fprintf(file, "%s %i\r\n", kTrackKey, int(track));
    // Must precede the event lines, because the import applies it to the lines that follow it.
    if (useMsec)
        std::fprintf(file, "%s\r\n", kUseMsec);
    const long count = t->GetNumEvents();
    for (long i = 0; i < count; ++i) {
        tagEVENT* e = t->GetEvent(DWORD(i), 1);
        char channel[EVENT_NAME_TEXT];
        char kind[EVENT_NAME_TEXT];
        char data1[EVENT_NAME_TEXT];
        char data2[EVENT_NAME_TEXT];
        char length[EVENT_NAME_TEXT];
        long value = 0;
        // Names first: a wave event takes its wave's length from it.
        GetEventName(track, e, value, channel, kind, data1, data2, length);
        // Start 480, duration 120 and type 65 are written as "00000480   000120   065".
        std::fprintf(file, "%08i   %06i   %03i", useMsec ? e->msec : e->tick,
                     useMsec ? e->durationMsec : e->duration, int(e->type));
        switch (e->type) {
        case EVT_LINE_BREAK:
            std::fputs(" ; -- Line Break\r\n", file);
            break;
        case EVT_PREPARE_LINE:
            std::fputs(" ; -- Prepare Line\r\n", file);
            break;
        case EVT_SINGER:
            // The singer number goes out as a fourth word without a colon, since the import takes
            // it from words[3]; the default case puts its text after a colon, where the import
            // looks for lyrics and images.
            std::fprintf(file, "   %s\r\n", data1);
            break;
        default:
            std::fprintf(file, "  :%s\r\n", data1);
            break;
        }
    }
    std::fprintf(file, "%s\r\n", kEnd);
    return count;
}

long CMusic::ExportLyricTrackAsIChg(const char* path, int useMsec) {
    if (path == nullptr || m_lyricTrack < 0 || GetTrack(m_lyricTrack) == nullptr)
        return -1;
    platform::ReplacingFile out;
    std::FILE* file = out.Create(path);
    if (file == nullptr)
        return -1;
    std::fprintf(file, "%s\r\n\r\n", kHeader);
    ExportInformations(file);
    const long count = ExportTrackAsIChg(file, BYTE(m_lyricTrack), useMsec);
    // The order matters: Commit is reached just when no write has failed.
    return !std::ferror(file) && out.Commit() ? count : -1;
}

// Returns 0 on success, not a count of events, and -1 on failure. Texts and keywords read before a
// failing section stay set.
long CMusic::ImportLyricTrackFromIChg(const char* path, BYTE track) {
    if (path == nullptr || GetTrack(short(track)) == nullptr)
        return -1;
    std::FILE* file = platform::OpenRegularFile(path);
    if (file == nullptr)
        return -1;
    std::string word;
    std::string line;
    long result = 0;
    // The first key line has to be the header; otherwise nothing in the song is changed.
    if (seqcore::ReadKeyLine(file, word, line) == -1 || !SameWord(word, kHeader))
        result = -1;
    while (result == 0 && seqcore::ReadKeyLine(file, word, line) != -1) {
        std::string value;
        const auto* key = std::find_if(std::begin(kTextKeys), std::end(kTextKeys),
                                       [&word](const char* k) { return SameWord(word, k); });
        if (key != std::end(kTextKeys)) {
            if (seqcore::GetValueAfterColon(line, value) == 1)
                SetText(BYTE(key - std::begin(kTextKeys)), value.c_str());
        } else if (SameWord(word, kKeywordKey)) {
            if (seqcore::GetValueAfterColon(line, value) == 1)
                SetKeyWords(value.c_str());
        } else if (SameWord(word, kLyricTrackKey) || SameWord(word, kTrackKey)) {
            // Reads on from the same file up to the section's /End, after which this loop goes on
            // with the next key. The number after /Track is not used: every section goes into the
            // given track.
            if (ImportTrackFromIChg(file, track) < 0)
                result = -1;
        }
    }
    std::fclose(file);
    if (result == 0)
        SetDataChange(1);
    return result;
}

long CMusic::ImportTrackFromIChg(std::FILE* file, BYTE track) {
    CTrack* t = GetTrack(short(track));
    if (t == nullptr || file == nullptr)
        return -1;
    // Times are limited to what the event's 32-bit fields hold, so the casts below lose nothing.
    constexpr long long MAX_TIME = std::numeric_limits<std::int32_t>::max();
    bool useMsec = false;
    long added = 0;
    DWORD lineBreaks = 0;
    // The section's events are gathered and merged into the track in one step, in track order.
    std::vector<tagEVENT> events;
    auto merge = [&]() {
        // A stable sort keeps events on the same tick in file order, so a line break written
        // before a syllable stays before it.
        std::stable_sort(events.begin(), events.end(),
                         [](const tagEVENT& a, const tagEVENT& b) { return a.tick < b.tick; });
        // A track without change lines needs one more than its breaks: 3 line breaks then ask for
        // 4.
        const DWORD missing = lineBreaks + (t->GetChangeLines() == nullptr ? 1 : 0);
        if (!events.empty() && missing != 0 && !t->AddNumChangeLines(missing))
            return false;
        return t->MergeEvents(DWORD(events.size()), events.data(), 0, 1) != 0;
    };

    std::string word;
    std::string line;
    bool failed = false;
    while (!failed && seqcore::ReadKeyLine(file, word, line) != -1) {
        if (SameWord(word, kUseMsec)) {
            useMsec = true;
            continue;
        }
        if (SameWord(word, kEnd))
            break;
        // start, duration, type and an extra word; a line that does not fit is passed over.
        const std::vector<std::string> words = SplitWords(line, 4);
        long long start = 0;
        long long duration = 0;
        long long type = 0;
        if (words.size() < 3 || !ParseNumber(words[0], 0, MAX_TIME, start) ||
            !ParseNumber(words[1], 0, MAX_TIME, duration) || !ParseNumber(words[2], 0, 255, type))
            continue;
        if (useMsec) {
            const long tick = MSecToTick(long(start));
            // The end is converted and the start's tick subtracted, so tempo changes inside the
            // event count. The sum is capped to stay within the 32-bit range.
            duration = MSecToTick(long(std::min(start + duration, MAX_TIME))) - tick;
            start = tick;
        }
        tagEVENT e{};
        e.tick = std::int32_t(start);
        e.type = BYTE(type);
        std::string text;
        switch (e.type) {
        case EVT_LYRIC: {
            // Inside this switch, continue moves on to the next line of the file, so the event is
            // dropped before it reaches the list.
            if (seqcore::GetValueAfterColon(line, text) != 1)
                continue;
            const long offset = t->AddLyricText(text.data());
            if (offset < 0) {
                failed = true;
                continue;
            }
            e.duration = std::int32_t(duration);
            // Length in the high 16 bits, offset in the low 16, the layout LyricPiece reads: "la"
            // at offset 10 becomes 0x0002000A.
            e.msg = DWORD(std::strlen(text.c_str())) << 16 | DWORD(offset);
            break;
        }
        case EVT_LINE_BREAK:
            // Counted so that merge can ask for the change lines before it inserts the events.
            ++lineBreaks;
            break;
        case EVT_PREPARE_LINE:
            break;
        case EVT_DISPLAY: {
            if (seqcore::GetValueAfterColon(line, text) != 1)
                continue;
            const long slot = t->AddTextBuffer(text.c_str(), 1);
            if (slot < 0) {
                failed = true;
                continue;
            }
            e.msg0 = WORD(text.size());
            e.msg = DWORD(slot);
            break;
        }
        case EVT_SINGER: {
            long long singer = 0;
            if (words.size() < 4 ||
                !ParseNumber(words[3], 0, std::numeric_limits<DWORD>::max(), singer))
                continue;
            e.msg = DWORD(singer);
            break;
        }
        // Other types, such as the notes and waves the export writes, are not read back.
        default:
            continue;
        }
        events.push_back(e);
        ++added;
    }
    // What was read before a failure stays in the track.
    if (!merge() || failed || !t->ReconstructLyric(1))
        return -1;
    SetDataChange(1);
    return added;
}
