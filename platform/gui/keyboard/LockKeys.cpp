/*
 * Reads Caps Lock and Num Lock from the X server's named keyboard indicators, giving nothing when
 * there is no X11 display or either indicator cannot be read.
 */
#include "platform/LockKeys.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace platform {
namespace {

// The named indicator's state; nothing when the keyboard has no such indicator.
std::optional<bool> Indicator(Display* display, const char* name) {
    // True asks only for an existing atom: an unknown name yields None instead of being created on
    // the server.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None)
        return std::nullopt;
    int index = 0;
    Bool on = False;
    Bool real = False;
    if (!XkbGetNamedIndicator(display, atom, &index, &on, nullptr, &real))
        return std::nullopt;
    return on != False;
}

} // namespace

std::optional<LockKeyState> ReadLockKeys() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr)
        return std::nullopt;
    const std::optional<bool> caps = Indicator(display, "Caps Lock");
    const std::optional<bool> num = Indicator(display, "Num Lock");
    // Both must be known: with Caps Lock read but Num Lock absent, the caller gets nothing rather
    // than half a state.
    if (!caps || !num)
        return std::nullopt;
    return LockKeyState{*caps, *num};
}

} // namespace platform
