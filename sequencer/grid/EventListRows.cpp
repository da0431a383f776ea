/*
 * Turns one event of a track into the texts, alignments and colour of a list row. MakeEventRow
 * fetches the event and has the song name it, then formats time and position through TimeText and
 * PositionText, aligns the value cells from the code that came with the names, and picks the
 * colour with EventColor. Nothing is kept between calls; all results go into the caller's row.
 */
#include "grid/EventListRows.h"

#include "common/ConfigSettings.h"

#include "platform/SongText.h"
#include "records/EventFields.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

namespace event_list {

namespace {

// The ControllerView colours of channel pressure and of the pitch wheel.
constexpr int CHANNEL_PRESSURE_COLOR = 5;
constexpr int PITCH_WHEEL_COLOR = 4;

// Bits 0-3, 4-7 and 8-11 of GetEventName's value align the three value columns.
void AlignByValue(long value, int column, EventRow& row) {
    // Each column takes its own four bits: 0x321 makes the first value left-aligned, the second
    // right-aligned and the third left-aligned and unclipped. Code 4 is right-aligned and
    // unclipped; other codes are centred.
    const int code = int(value >> (4 * (column - COL_VALUE1))) & 0x0F;
    row.align[std::size_t(column)] = code == 1 || code == 3   ? ALIGN_LEFT
                                     : code == 2 || code == 4 ? ALIGN_RIGHT
                                                              : ALIGN_CENTRE;
    row.unclipped[std::size_t(column)] = code == 3 || code == 4;
}

} // namespace

QString TimeText(CMusic& song, long msec) {
    short hours = 0, minutes = 0, seconds = 0, frames = 0;
    song.GetHrMmScFm(msec, &hours, &minutes, &seconds, &frames);
    return QStringLiteral("%1 : %2 : %3 : %4")
        .arg(hours)
        .arg(minutes)
        .arg(seconds, 2, 10, QChar('0'))
        .arg(frames, 3, 10, QChar('0'));
}

// The song counts measures and beats from 0 and the text from 1, while ticks stay as they are: 0,
// 0 and 5 become "1 : 1 : 005".
QString PositionText(CMusic& song, long tick) {
    short measure = 0, beat = 0, inBeat = 0;
    song.TickToMeasBeatTick(tick, &measure, &beat, &inBeat);
    return QStringLiteral("%1 : %2 : %3")
        .arg(measure + 1)
        .arg(beat + 1)
        .arg(inBeat, 3, 10, QChar('0'));
}

COLORREF EventColor(const tagEVENT& event, const ConfigSettings& settings) {
    if (event.type == EVT_CHANNEL) {
        switch (MsgKind(event.msg)) {
        case 0x90:
            return 0x000000;
        case 0xA0:
            return 0x00C6C6;
        case 0xB0:
            // In a control change the first data byte is the controller number, so each controller
            // has its own colour.
            return settings.controlColors[std::size_t(MsgKey(event.msg))];
        case 0xC0:
            return 0xFF00C6;
        case 0xD0:
            return settings.colors[CHANNEL_PRESSURE_COLOR];
        case 0xE0:
            return settings.colors[PITCH_WHEEL_COLOR];
        // Note-offs (0x80) end here too, in the same grey as unlisted event types.
        default:
            return 0xC6C6C6;
        }
    }
    switch (event.type) {
    case EVT_MCI:
        return 0xC67F00;
    case EVT_WAVE:
        return 0x7FC600;
    case EVT_SYSEX:
        return 0x0000C6;
    case EVT_LYRIC:
        return 0x7F7F7F;
    case EVT_LINE_BREAK:
        return 0x7F7F00;
    case EVT_PREPARE_LINE:
        return 0xC6C600;
    case EVT_DISPLAY:
        return 0x7F0000;
    case EVT_SINGER:
        return 0x7F007F;
    case EVT_SMF_TEXT:
    case 68:
    case EVT_SMF_LYRIC:
    case 71:
        return 0x7FC67F;
    default:
        return 0xC6C6C6;
    }
}

// Both lookups come before the first write, so a false result leaves row untouched.
bool MakeEventRow(CMusic& song, BYTE track, DWORD index, const ConfigSettings& settings,
                  EventRow& row) {
    CTrack* t = song.GetTrack(short(track));
    const tagEVENT* event = t != nullptr ? t->GetEvent(index, 1) : nullptr;
    if (event == nullptr)
        return false;
    char channel[EVENT_NAME_TEXT], kind[EVENT_NAME_TEXT], data1[EVENT_NAME_TEXT],
        data2[EVENT_NAME_TEXT], length[EVENT_NAME_TEXT];
    long value = 0;
    if (!song.GetEventName(track, index, value, channel, kind, data1, data2, length))
        return false;
    row.texts[COL_TIME] = TimeText(song, event->msec);
    row.texts[COL_POSITION] = PositionText(song, event->tick);
    row.texts[COL_CHANNEL] = QString::fromLatin1(channel);
    row.texts[COL_KIND] = QString::fromLatin1(kind);
    row.texts[COL_VALUE1] = platform::SongTextToString(data1);
    row.texts[COL_VALUE2] = platform::SongTextToString(data2);
    row.texts[COL_VALUE3] = platform::SongTextToString(length);
    // The value columns are left out here and set by the loop below. Resetting both arrays lets a
    // caller reuse a row without keeping flags of the previous event.
    row.align = {ALIGN_RIGHT, ALIGN_RIGHT, ALIGN_RIGHT, ALIGN_LEFT};
    row.unclipped = {};
    for (int column = COL_VALUE1; column <= COL_VALUE3; ++column)
        AlignByValue(value, column, row);
    row.color = EventColor(*event, settings);
    return true;
}

} // namespace event_list
