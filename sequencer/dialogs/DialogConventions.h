#pragma once
// What the editing dialogs share: their message numbers and undo codes (their help contexts
// are the program's, rOstraIds.h).

#include "rOstraIds.h"

#include <records/WinTypes.h>

namespace dialogs {

// Messages (strings of the program's bundle).

// The Help button of every dialog.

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
