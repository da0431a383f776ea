#pragma once
// The names of the 128 MIDI controllers, by controller number, as every list of controllers in
// the program shows them (the edit tool bar's controller combo, the ramp, thin-out and
// controller settings dialogs). Numbers without a name have an empty name. 98 and 99 are the
// fine and coarse halves of the non-registered parameter number, 100 and 101 those of the
// registered one, as MIDI numbers them.

#include <QString>

// Names fit slots of this many bytes with their terminator.
inline constexpr int CONTROLLER_NAME_SIZE = 40;
inline constexpr int CONTROLLER_COUNT = 128;

// The name of a controller; empty for a number without a name or outside 0..127.
const char* GetControllerName(int number);
// The list entry of a controller: "%d %s" with the number and its name.
QString ControllerEntry(int number);
