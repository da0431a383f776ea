#pragma once
// Values shared by the skinned controls and their owners: colours, key flags, the object query
// and the notification codes the controls send to their parent.

#include "records/WinTypes.h"

#include <QColor>

// 0x00BBGGRR: red in the low byte.
using COLORREF = DWORD;

namespace controls {

inline QColor ToQColor(COLORREF c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline COLORREF ToColorRef(const QColor& c) {
    return COLORREF(c.red()) | (COLORREF(c.green()) << 8) | (COLORREF(c.blue()) << 16);
}

} // namespace controls

// Key flags of a mouse message.
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;

// WM_COMMAND value of the object query: lParam is the address of a CControlBase* that the
// control fills in.
inline constexpr WPARAM CONTROL_QUERY_OBJECT = 0x10000000;

// Codes of the controls' notifications to their parent.
inline constexpr int ZN_CHANGED = 0;        // slider, volume bar, check mark, text display
inline constexpr int ZN_PUSHED = 5;         // buttons, check box, knob
inline constexpr int ZN_PROG_MOVED = 0x405; // position bar
