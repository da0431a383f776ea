#pragma once
// What the editing dialogs share: their message numbers and undo codes (their help contexts
// are the program's, rOstraIds.h).

#include "rOstraIds.h"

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
