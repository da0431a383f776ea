/*
 * Translates system colour names into palette roles of a widget.
 */
#include "SysColors.h"

#include <QPalette>
#include <QWidget>

namespace controls {

// Reads the Active group even when the window is inactive, so controls keep their colours without
// focus; GrayText alone comes from the Disabled group. A value outside the enum gives an invalid
// QColor.
QColor GetSysColor(const QWidget& widget, SysColor which) {
    const QPalette& palette = widget.palette();
    switch (which) {
    case SysColor::BtnFace:
        return palette.color(QPalette::Active, QPalette::Button);
    case SysColor::BtnShadow:
        return palette.color(QPalette::Active, QPalette::Dark);
    case SysColor::DkShadow3D:
        return palette.color(QPalette::Active, QPalette::Shadow);
    case SysColor::BtnHighlight:
        return palette.color(QPalette::Active, QPalette::Light);
    case SysColor::Light3D:
        return palette.color(QPalette::Active, QPalette::Midlight);
    case SysColor::Window:
        return palette.color(QPalette::Active, QPalette::Base);
    case SysColor::BtnText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    case SysColor::GrayText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    }
    return {};
}

} // namespace controls
