/*
 * Lets the user change a colour through a swatch: OnSwatchPushed reports the push, and its
 * callback can call PickSwatchColor.
 */
#include "ViewSettingControls.h"

#include "Controls/CZelMetaBtn.h"
#include "Controls/ControlTypes.h"
#include "platform/ColorDialog.h"

bool PickSwatchColor(QWidget* parent, CZelMetaBtn* swatch, DWORD& colour) {
    const std::optional<QColor> chosen = platform::ChooseColor(parent, controls::ToQColor(colour));
    if (!chosen)
        return false;
    // The page's colour is updated even when there is no swatch to repaint.
    colour = controls::ToColorRef(*chosen);
    if (swatch != nullptr)
        swatch->SetBkColor(colour, TRUE);
    return true;
}

void OnSwatchPushed(CZelMetaBtn* swatch, QObject* receiver, std::function<void()> onPush) {
    if (swatch == nullptr)
        return;
    // With receiver as context, Qt drops the connection when it is destroyed.
    QObject::connect(swatch, &CControlBase::ControlNotification, receiver,
                     [onPush = std::move(onPush)](int, int code, LPARAM) {
                         if (code == ZN_PUSHED)
                             onPush();
                     });
}
