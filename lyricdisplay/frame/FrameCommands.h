#pragma once
// The message that carries the frame's commands (rTuno32Ids.h, namespace cmd) and the MPEG
// buttons' steps.

#include "rTuno32Ids.h"

#include <records/WinTypes.h>

inline constexpr UINT WM_COMMAND = 0x0111;

// The milliseconds the MPEG seek buttons move.
inline constexpr int kMpegSeekMs = 10000;
// The speed of slow MPEG playback.
inline constexpr int kMpegSlowSpeed = 100;
