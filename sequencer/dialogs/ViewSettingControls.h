#pragma once
// What the view settings pages share: colour swatches and option checks. A push on a swatch
// opens the colour chooser on a colour the page holds; on OK the page's colour and the swatch
// take the choice, on Cancel both stay as they were. An option is a check of the page, a flag
// of the live view and a key of the settings record.
//
// GUI thread.

#include "platform/PropertySheet.h"

#include <records/WinTypes.h>

#include <QAbstractButton>

#include <functional>
#include <span>

class CZelMetaBtn;
class QObject;
class QWidget;

// Asks for a new colour starting from colour (0x00BBGGRR); true when one was chosen.
bool PickSwatchColor(QWidget* parent, CZelMetaBtn* swatch, DWORD& colour);

// Calls onPush whenever swatch is pushed, for as long as receiver lives.
void OnSwatchPushed(CZelMetaBtn* swatch, QObject* receiver, std::function<void()> onPush);

template <typename View>
struct ViewOption {
    int check;
    bool View::*flag;
    int key; // index into the record's flags
};

// The checks show the view's options.
template <typename View>
void ShowOptions(const platform::PropertyPage& page, const View& view,
                 std::span<const ViewOption<View>> options) {
    for (const ViewOption<View>& option : options)
        if (auto* check = page.GetDlgItemAs<QAbstractButton>(option.check))
            check->setChecked(view.*option.flag);
}

// The view's options and the record's flags (1 or 0) become the checks.
template <typename View, typename Flags>
void TakeOptions(const platform::PropertyPage& page, View& view, Flags& flags,
                 std::span<const ViewOption<View>> options) {
    for (const ViewOption<View>& option : options) {
        const auto* check = page.GetDlgItemAs<QAbstractButton>(option.check);
        const bool on = check != nullptr && check->isChecked();
        view.*option.flag = on;
        flags[size_t(option.key)] = on ? 1 : 0;
    }
}
