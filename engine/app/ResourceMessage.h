#pragma once
// A message box without owner whose text and caption are strings of the engine's bundle.

#include "records/WinTypes.h"

// Text id (cut to 255 characters) and caption id (cut to 63; 0 for none), with the box style;
// the button pressed, or 0 when the engine's bundle is not open.
int ShowResourceMessage(UINT textId, UINT captionId, UINT type);
