#pragma once
// Where the back end's notices to the engine go: the stop and position notices and the event
// notices of the play timer, posted to the window set with _32_SetNotifyWindow.

#include "records/WinTypes.h"

namespace midiport32 {

using NoticePoster = void (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The function that posts a notice to a window; null drops every notice.
void SetNoticePoster(NoticePoster poster);

} // namespace midiport32
