#pragma once
// What one row of the event list shows: the event's time, position, channel, kind and three
// values, the alignment of each cell and the row's colour. Rows are computed one at a time, for
// the rows on screen only.

#include "Controls/ControlTypes.h"
#include "records/WinTypes.h"

#include <QString>

#include <array>

class CMusic;
class ConfigSettings;
struct tagEVENT;

namespace event_list {

enum Column {
    COL_TIME,
    COL_POSITION,
    COL_CHANNEL,
    COL_KIND,
    COL_VALUE1,
    COL_VALUE2,
    COL_VALUE3,
    COLUMN_COUNT
};

// Cell alignments as the grid draws them.
enum Align : UINT { ALIGN_LEFT = 0, ALIGN_CENTRE = 1, ALIGN_RIGHT = 2 };

struct EventRow {
    std::array<QString, COLUMN_COUNT> texts;
    std::array<UINT, COLUMN_COUNT> align{};
    // A cell whose text may run on over the cells right of it.
    std::array<bool, COLUMN_COUNT> unclipped{};
    COLORREF color = 0;
};

// The row of event index of track; false when there is no such event.
bool MakeEventRow(CMusic& song, BYTE track, DWORD index, const ConfigSettings& settings,
                  EventRow& row);

// "h : m : ss : fff" and "measure : beat : ttt", counted from 1 for measure and beat.
QString TimeText(CMusic& song, long msec);
QString PositionText(CMusic& song, long tick);

// The text colour of an event's row (0x00BBGGRR).
COLORREF EventColor(const tagEVENT& event, const ConfigSettings& settings);

} // namespace event_list
