#pragma once
// What the editing dialogs share: their message numbers, help contexts and undo codes.

#include <records/WinTypes.h>

namespace dialogs {

// Messages (strings of the program's bundle).
inline constexpr UINT IDS_END_BEFORE_START = 11;
inline constexpr UINT IDS_BAD_POSITION = 61221;
inline constexpr UINT IDS_BAD_TEMPO = 61234;
inline constexpr UINT IDS_CLEAR_CAPTION = 61255;
inline constexpr UINT IDS_BAD_CONTROLLER_RAMP = 61282;
inline constexpr UINT IDS_BAD_WHEEL_RAMP = 61283;
inline constexpr UINT IDS_BAD_TEMPO_RAMP = 61284;
inline constexpr UINT IDS_FILTER_CAPTION = 61290;

// The Help button of every dialog.
inline constexpr int IDC_HELP = 1227;

// Help contexts.
inline constexpr DWORD HELP_CUT = 1000;
inline constexpr DWORD HELP_COPY = 1001;
inline constexpr DWORD HELP_PASTE = 1002;
inline constexpr DWORD HELP_CLEAR = 1004;
inline constexpr DWORD HELP_RANDOMIZE = 1022;
inline constexpr DWORD HELP_CONTROLLER_RAMP = 1023;
inline constexpr DWORD HELP_TEMPO_RAMP = 1024;
inline constexpr DWORD HELP_THIN_OUT = 1025;
inline constexpr DWORD HELP_SELECT_EVENTS = 1101;
inline constexpr DWORD HELP_BEAT_SELECT = 1102;
inline constexpr DWORD HELP_TEMPO_LIST = 1103;
inline constexpr DWORD HELP_TEMPO_ENTRY = 1104;
inline constexpr DWORD HELP_METER_KEY_LIST = 1105;
inline constexpr DWORD HELP_METER_KEY_ENTRY = 1110;
inline constexpr DWORD HELP_FROM_THRU = 1111;
inline constexpr DWORD HELP_GOTO_POSITION = 1112;
inline constexpr DWORD HELP_RECORD_REGION = 1203;
inline constexpr DWORD HELP_FILTER_CHANNELS = 1230;
inline constexpr DWORD HELP_FILTER_KINDS = 1231;

// Undo codes of the edits.
inline constexpr DWORD UNDO_TEMPO_LIST = 13;
inline constexpr DWORD UNDO_METER_KEY_LIST = 31;
inline constexpr DWORD UNDO_CONTROLLER_RAMP = 55;
inline constexpr DWORD UNDO_TEMPO_RAMP = 56;
inline constexpr DWORD UNDO_THIN_OUT = 57;
inline constexpr DWORD UNDO_RANDOMIZE = 58;

// Notices after an edit (CMusic::CallDataUpdateProcedures).
inline constexpr long HINT_EDIT = -1;
inline constexpr long HINT_RANGE = -3;

} // namespace dialogs
