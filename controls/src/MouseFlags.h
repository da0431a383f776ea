/*
 * Translates mouse state between Qt's flag sets and one UINT of MK_ bits; ButtonsOf and
 * ModifiersOf each take their own half of what KeyFlags packs together.
 */
#pragma once
// Key flags of mouse messages, to and from Qt's buttons and modifiers.

#include "Controls/ControlTypes.h"

#include <QMouseEvent>

namespace controls {

// Reads buttons(), the state after the event, so a release does not include the button just let
// go. Other buttons and modifiers, such as Alt, are dropped.
inline UINT KeyFlags(const QMouseEvent& e) {
    UINT flags = 0;
    flags |= e.buttons().testFlag(Qt::LeftButton) ? MK_LBUTTON : 0;
    flags |= e.buttons().testFlag(Qt::RightButton) ? MK_RBUTTON : 0;
    flags |= e.buttons().testFlag(Qt::MiddleButton) ? MK_MBUTTON : 0;
    flags |= e.modifiers().testFlag(Qt::ShiftModifier) ? MK_SHIFT : 0;
    flags |= e.modifiers().testFlag(Qt::ControlModifier) ? MK_CONTROL : 0;
    return flags;
}

inline Qt::MouseButtons ButtonsOf(UINT flags) {
    Qt::MouseButtons buttons;
    buttons.setFlag(Qt::LeftButton, (flags & MK_LBUTTON) != 0);
    buttons.setFlag(Qt::RightButton, (flags & MK_RBUTTON) != 0);
    buttons.setFlag(Qt::MiddleButton, (flags & MK_MBUTTON) != 0);
    return buttons;
}

inline Qt::KeyboardModifiers ModifiersOf(UINT flags) {
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, (flags & MK_SHIFT) != 0);
    modifiers.setFlag(Qt::ControlModifier, (flags & MK_CONTROL) != 0);
    return modifiers;
}

} // namespace controls
