#pragma once
// Starting the lyric display program "Tuno32" from the program folder. A display that runs
// already brings its window forward and ends; the new display registers with the engine's
// message window by itself. Whether it started is not reported.
//
// Thread: the user-interface thread.

namespace seqcore {

inline constexpr const char* LYRIC_DISPLAY_PROGRAM = "Tuno32";

void StartLyricDisplay();

} // namespace seqcore
