#pragma once
// The system colours the controls paint with, taken from the widget's palette.

#include <QColor>

class QWidget;

namespace controls {

enum class SysColor {
    BtnFace,
    BtnShadow,
    DkShadow3D,
    BtnHighlight,
    Light3D,
    Window,
    BtnText,
    GrayText
};

QColor GetSysColor(const QWidget& widget, SysColor which);

} // namespace controls
