// One event as the texts of an event-list row: channel, kind, two data columns and a length,
// with a value that tells the list how to align the last three.

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"
#include "seqcore/GeneralMidiNames.h"

#include "platform/SongText.h"
#include "records/EventFields.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Alignment values of the data 1, data 2 and length columns.
constexpr long DATA1_FREE = 3;        // data 1 left-aligned and not clipped to its cell
// Shares no bit with DATA1_FREE, so a lyric row can carry both: 512 | 3 = 515.
constexpr long LENGTH_RIGHT = 512;    // length right-aligned
constexpr std::size_t ITEM_NAME = 29; // wave and bank names shown with their number
// Upper bound in bytes for a lyric piece, whatever length the event's message claims.
constexpr std::size_t MAX_SYLLABLE = 255;
// Texts read from Standard MIDI Files besides plain texts (65) and lyrics (69).
constexpr BYTE TEXT_INSTRUMENT = 68;
constexpr BYTE TEXT_CUE_POINT = 71;

// Indexed by key % 12, so the table has to start at C and keep its twelve places.
constexpr const char* kNoteNames[12] = {"C",  "Db", "D",  "Eb", "E",  "F",
                                        "F#", "G",  "G#", "A",  "Bb", "B"};

// Indexed by the signed number of sharps plus 7: seven flats (-7) is entry 0, C is entry 7, seven
// sharps is entry 14.
constexpr const char* kKeyNames[15] = {
    "7 Flats (C-Flat)", "6 Flats (G-Flat)",   "5 Flats (D-Flat)",  "4 Flats (A-Flat)",
    "3 Flats (E-Flat)", "2 Flats (B-Flat)",   "1 Flat (F)",        "C",
    "1 Sharp (G)",      "2 Sharps (D)",       "3 Sharps (A)",      "4 Sharps (E)",
    "5 Sharps (B)",     "6 Sharps (F-Sharp)", "7 Sharps (C-Sharp)"};

// The five texts of a row; each buffer holds EVENT_NAME_TEXT bytes, a null buffer is passed by.
class RowTexts {
public:
    RowTexts(char* channel, char* kind, char* data1, char* data2, char* length)
        : m_texts{channel, kind, data1, data2, length} {}

    // These values index m_texts, so their order must match the order in which the constructor
    // stores the buffers.
    enum Column { Channel, Kind, Data1, Data2, Length };

    void Clear(Column column) { Set(column, ""); }

    // Copies text cut to `width` bytes without splitting a character.
    void Set(Column column, std::string_view text, std::size_t width = EVENT_NAME_TEXT - 1) {
        char* out = m_texts[column];
        if (out == nullptr)
            return;
        // The width is capped one byte below the buffer size, whatever the caller passes, which
        // leaves room for the terminator.
        const std::size_t length = platform::CutToWidth(text, std::min(width, EVENT_NAME_TEXT - 1));
        // An empty view may have a null data pointer, which memcpy must not be given even for zero
        // bytes. The terminator below is still written, and that is how Clear empties a column.
        if (length != 0)
            std::memcpy(out, text.data(), length);
        out[length] = '\0';
    }

    [[gnu::format(printf, 3, 4)]] void Format(Column column, const char* format, ...) {
        // Formatting goes through a local buffer, so a column passed as null needs no check here:
        // Set skips it.
        char text[EVENT_NAME_TEXT];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        Set(column, text);
    }

private:
    // Borrowed from the caller, who must keep the buffers alive as long as the row is in use.
    char* m_texts[5];
};

void FormatSize(RowTexts& row, RowTexts::Column column, DWORD size) {
    // Sizes up to 10239 are shown in bytes; from 10240 on they are whole kilobytes rounded down,
    // so 10240 gives "10 kb" and 11000 also gives "10 kb".
    if (size > 10239)
        row.Format(column, "%u kb", unsigned(size / 1024));
    else
        row.Format(column, "%u byte", unsigned(size));
}

void FormatNote(RowTexts& row, RowTexts::Column column, BYTE key) {
    // Octaves count from 0 at key 0: key 60 is 60 % 12 = 0 and 60 / 12 = 5, shown as "C5"; key 61
    // is "Db5".
    row.Format(column, "%s%i", kNoteNames[key % 12], key / 12);
}

// "<number>: <name>" cut to 29 bytes, or the number alone without a name.
void FormatNumbered(RowTexts& row, unsigned number, const char* name) {
    char text[EVENT_NAME_TEXT];
    if (name != nullptr)
        std::snprintf(text, sizeof text, "%u: %s", number, name);
    else
        std::snprintf(text, sizeof text, "%u", number);
    // The 29 bytes include the number and its separator: "12: " leaves 25 for the name.
    row.Set(RowTexts::Data1, text, ITEM_NAME);
}

// The piece of a track's lyric text that an offset (low 16 bits) and a length (high 16 bits)
// name, clipped to the text.
std::string_view LyricPiece(CTrack& track, DWORD msg) {
    // For msg 0x0005000A the offset is 10 and the length 5; in a lyric text of 12 bytes the piece
    // is clipped to the 2 bytes that remain.
    const char* lyric = track.GetLyric();
    const DWORD size = track.GetLyricSize();
    const DWORD offset = msg & 0xFFFF;
    // Must come before size - offset below: both are unsigned, so an offset past the end would
    // wrap to a huge length.
    if (lyric == nullptr || offset >= size)
        return {};
    // The view points into the track's own lyric text and has no terminator at its end, so it must
    // be copied by length, as Set does.
    return {lyric + offset, std::min({msg >> 16, size - offset, DWORD(MAX_SYLLABLE)})};
}

// A wave event lasts as long as its wave plays: the sample bytes over the frame size, in whole
// milliseconds, and the ticks that span from the event's start.
void SetWaveEventDuration(const CMusic& song, tagEVENT& e, const tagWAVE& wave) {
    // Fewer than 8 bits per sample gives 0 here, which the check below catches before it becomes a
    // divisor.
    const DWORD bytesPerSample = wave.bitsPerSample / 8;
    // A wave without a format has no playing time; its event keeps the length it had.
    if (wave.channels == 0 || bytesPerSample == 0 || wave.sampleRate == 0)
        return;
    // With 176400 bytes, 2 channels and 16 bits this is 176400 / 2 / 2 = 44100 frames, which at
    // 44100 Hz makes 1000 ms.
    const std::uint64_t frames = wave.size / wave.channels / bytesPerSample;
    // The product is formed in 64 bits, and the result is capped at the largest value the event's
    // 32-bit field can hold.
    const std::uint64_t ms = std::min<std::uint64_t>(frames * 1000 / wave.sampleRate, 0x7FFFFFFF);
    e.durationMsec = std::int32_t(ms);
    // The end is converted as an absolute time and the start tick subtracted, so tempo changes
    // under the wave count. This relies on the event's msec and tick describing the same moment.
    e.duration = std::int32_t(song.MSecToTick(long(e.msec) + long(ms)) - e.tick);
}

// The text of the first marker at `tick`; empty when there is none.
std::string_view MarkerText(const CMusic& song, long tick) {
    const tagMARKER* begin = song.GetMarkers();
    const tagMARKER* end = begin + (begin != nullptr ? song.GetNumMarkers() : 0);
    // The binary search needs the markers sorted by tick. Without markers the range is empty and
    // the search returns its end, giving an empty text.
    const tagMARKER* m = std::lower_bound(
        begin, end, tick, [](const tagMARKER& marker, long t) { return marker.tick < t; });
    if (m == end || m->tick != tick)
        return {};
    // The length is bounded because a marker text may fill its whole field without a terminator.
    return {m->text, strnlen(m->text, MARKER_TEXT)};
}

std::string_view SlotText(CTrack& track, const tagEVENT& e) {
    const tagTEXTBUFFER* slot = track.GetTextBuffer(&e, nullptr);
    return slot != nullptr && slot->text != nullptr ? std::string_view(slot->text)
                                                    : std::string_view();
}

} // namespace

// Finds the event by its index and hands it to the overload below. If the track or event does not
// exist it returns 0 and leaves value and the buffers untouched.
int CMusic::GetEventName(BYTE track, DWORD index, long& value, char* channel, char* kind,
                         char* data1, char* data2, char* length) {
    CTrack* t = GetTrack(short(track));
    tagEVENT* e = t != nullptr ? t->GetEvent(index, 1) : nullptr;
    if (e == nullptr)
        return 0;
    return GetEventName(track, e, value, channel, kind, data1, data2, length);
}

// Not a pure read: naming a wave event also rewrites the event's duration from its wave. Returns 0
// with nothing written if the track or event is missing, otherwise 1, even for a kind it does not
// know.
int CMusic::GetEventName(BYTE track, tagEVENT* e, long& value, char* channel, char* kind,
                         char* data1, char* data2, char* length) {
    CTrack* t = GetTrack(short(track));
    if (t == nullptr || e == nullptr)
        return 0;
    RowTexts row(channel, kind, data1, data2, length);
    // The cases below fill just the columns they need, so the rest must be emptied here or a
    // reused buffer would show the previous row's text.
    row.Clear(RowTexts::Data1);
    row.Clear(RowTexts::Data2);
    row.Clear(RowTexts::Length);
    value = 0;
    bool showLength = false;
    // A kind whose data 1 is a text shown whole.
    auto textRow = [&row, &value](const char* kindText, std::string_view text) {
        row.Set(RowTexts::Kind, kindText);
        row.Set(RowTexts::Data1, text);
        value = DATA1_FREE;
    };

    if (e->type == EVT_CHANNEL) {
        const BYTE status = MsgStatus(e->msg);
        const BYTE d1 = MsgData1(e->msg);
        const BYTE d2 = MsgData2(e->msg);
        row.Format(RowTexts::Channel, "%i", MsgChannel(status) + 1);
        // A channel message that no case below handles keeps this empty kind.
        row.Clear(RowTexts::Kind);
        switch (MsgKind(status)) {
        case MIDI_NOTE_ON:
            row.Set(RowTexts::Kind, "Note");
            FormatNote(row, RowTexts::Data1, d1);
            row.Format(RowTexts::Data2, "%i", d2);
            showLength = true;
            value = LENGTH_RIGHT;
            break;
        case MIDI_KEY_PRESSURE:
            row.Set(RowTexts::Kind, "KeyAft");
            FormatNote(row, RowTexts::Data1, d1);
            row.Format(RowTexts::Data2, "%i", d2);
            break;
        case MIDI_CONTROL_CHANGE:
            row.Set(RowTexts::Kind, "Control");
            row.Format(RowTexts::Data1, "%i", d1);
            row.Format(RowTexts::Data2, "%i", d2);
            break;
        case MIDI_PROGRAM_CHANGE:
            row.Set(RowTexts::Kind, "Inst.");
            row.Set(RowTexts::Data1, seqcore::GeneralMidiProgramName(d1));
            value = DATA1_FREE;
            break;
        case MIDI_CHANNEL_PRESSURE:
            row.Set(RowTexts::Kind, "ChanAft");
            row.Format(RowTexts::Data1, "%i", d1);
            break;
        case MIDI_PITCH_BEND:
            row.Set(RowTexts::Kind, "Wheel");
            // The two 7-bit halves form a 14-bit value centred on 8192: d2 = 64 and d1 = 0 give 0,
            // and the range runs from -8192 to 8191.
            row.Format(RowTexts::Data1, "%i", d2 * 128 + d1 - 8192);
            break;
        default:
            break;
        }
    } else {
        row.Set(RowTexts::Channel, "...");
        switch (e->type) {
        case EVT_METER:
            row.Set(RowTexts::Kind, "TimeSig");
            // The second byte holds the numerator and the lowest the denominator: 0x0304 is shown
            // as "3/4".
            row.Format(RowTexts::Data1, "%i/%i", int(BYTE(e->msg >> 8)), int(BYTE(e->msg)));
            break;
        case EVT_TEMPO:
            row.Set(RowTexts::Kind, "Tempo");
            // The message holds microseconds per quarter note: 500000 gives 120 beats per minute.
            // Fractions are dropped, and 0 is shown as 0 instead of being divided by.
            row.Format(RowTexts::Data1, "%u", e->msg != 0 ? unsigned(60000000u / e->msg) : 0u);
            break;
        case EVT_KEY: {
            // The signed cast turns the byte 0xFF into -1, which picks entry 6, "1 Flat (F)". A
            // count outside -7 to 7 shows "?" and does not reach the table.
            const int sharpsFlats = std::int8_t(BYTE(e->msg));
            const BYTE mode = BYTE(e->msg >> 8);
            row.Set(RowTexts::Kind, "Major");
            row.Set(RowTexts::Data1,
                    sharpsFlats >= -7 && sharpsFlats <= 7 ? kKeyNames[sharpsFlats + 7] : "?");
            row.Set(RowTexts::Data2, mode == 0 ? "major" : mode == 1 ? "minor" : "?");
            value = DATA1_FREE;
            break;
        }
        case EVT_MCI:
            textRow("MCI Cmd", SlotText(*t, *e));
            break;
        case EVT_WAVE: {
            const BYTE slot = BYTE(e->msg);
            const tagWAVE* wave = GetWave(slot);
            row.Set(RowTexts::Kind, "Wave");
            FormatNumbered(row, slot, wave != nullptr ? wave->name : nullptr);
            if (wave != nullptr) {
                FormatSize(row, RowTexts::Data2, wave->size);
                // Has to run before the length is formatted at the end of the method, which reads
                // the duration set here.
                SetWaveEventDuration(*this, *e, *wave);
            } else {
                FormatSize(row, RowTexts::Data2, 0);
            }
            showLength = true;
            value = LENGTH_RIGHT;
            break;
        }
        case EVT_SYSEX: {
            const WORD entry = e->msg0;
            row.Set(RowTexts::Kind, "SysEx");
            // The name is asked for just when the entry is in use; otherwise the row shows the
            // bare number.
            FormatNumbered(row, entry, IsSysExUsed(entry) ? GetSysExName(entry, nullptr) : nullptr);
            FormatSize(row, RowTexts::Data2, GetSysExSize(entry));
            value = LENGTH_RIGHT;
            break;
        }
        case EVT_MARKER:
            textRow("Marker", MarkerText(*this, e->tick));
            break;
        case EVT_LYRIC:
            row.Set(RowTexts::Kind, "Lyric");
            row.Set(RowTexts::Data1, LyricPiece(*t, e->msg));
            showLength = true;
            value = LENGTH_RIGHT | DATA1_FREE;
            break;
        case EVT_LINE_BREAK:
        case EVT_PREPARE_LINE:
            textRow(e->type == EVT_LINE_BREAK ? "Line Break" : "Next Line", LyricPiece(*t, e->msg));
            break;
        case EVT_DISPLAY:
            textRow("Image", SlotText(*t, *e));
            break;
        case EVT_SINGER:
            row.Set(RowTexts::Kind, "Singer");
            row.Format(RowTexts::Data1, "%u", unsigned(BYTE(e->msg)));
            value = DATA1_FREE;
            break;
        case EVT_SMF_TEXT:
        case TEXT_INSTRUMENT:
        case TEXT_CUE_POINT:
        case EVT_SMF_LYRIC:
            textRow(e->type == TEXT_INSTRUMENT  ? "Text Instrument"
                    : e->type == TEXT_CUE_POINT ? "Text CuePoint"
                    : e->type == EVT_SMF_LYRIC  ? "Text MID Lyric"
                                                : "Text ",
                    SlotText(*t, *e));
            break;
        default: {
            const tagUNKNOWDATA* data = t->GetUnknowData(e);
            row.Set(RowTexts::Kind, "Unknow");
            row.Format(RowTexts::Data1, "%ubytes", data != nullptr ? unsigned(data->size) : 0u);
            break;
        }
        }
    }
    if (showLength) {
        short measure = 0;
        short beat = 0;
        short tick = 0;
        // The result reads measures:beats:ticks with the ticks padded to three digits, so 0, 1 and
        // 5 become "0:1:005".
        TickToMeasBeatTick(e->duration, &measure, &beat, &tick);
        row.Format(RowTexts::Length, "%i:%i:%03i", measure, beat, tick);
    }
    return 1;
}
