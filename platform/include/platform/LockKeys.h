#pragma once
// The Caps Lock and Num Lock states as the keyboard's indicators show them (the X11 keyboard
// extension). Where the display cannot tell (offscreen, a display without X11), nothing: a
// caller then claims no state.
//
// GUI thread.

#include <optional>

namespace platform {

struct LockKeyState {
    bool capsLock = false;
    bool numLock = false;
};

std::optional<LockKeyState> ReadLockKeys();

} // namespace platform
