/*
 * Locks or unlocks keyboard modifiers over one display connection, opened when Set finds none and
 * shared until Close.
 */
#include "KeyboardLocks.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace keyboardlocks {
namespace {

Display* g_display = nullptr;

} // namespace

bool Set(Lock lock, bool on) {
    if (g_display == nullptr)
        g_display = XOpenDisplay(nullptr);
    if (g_display == nullptr)
        return false;
    const unsigned mask =
        XkbKeysymToModifiers(g_display, lock == Lock::CAPS ? XK_Caps_Lock : XK_Num_Lock);
    if (mask == 0)
        return false;
    // Only the bits in mask change, so 0 unlocks this modifier and leaves other locks alone.
    XkbLockModifiers(g_display, XkbUseCoreKbd, mask, on ? mask : 0);
    XSync(g_display, False);
    return true;
}

void Close() {
    if (g_display != nullptr)
        XCloseDisplay(g_display);
    // Lets a later Set reconnect and a repeated Close do nothing.
    g_display = nullptr;
}

} // namespace keyboardlocks
