#pragma once
// Switches the keyboard's locks on the X server that DISPLAY names, through the keyboard
// extension. Kept apart from the Qt sources: Xlib's macros (KeyPress, None, Bool, ...) must not
// meet Qt's names.

namespace keyboardlocks {

enum class Lock { CAPS, NUM };

// Locks or unlocks the modifier that the key's lock sets and waits until the server has it;
// false when there is no display or the keyboard has no such modifier.
bool Set(Lock lock, bool on);
// Closes the connection Set opened.
void Close();

} // namespace keyboardlocks
