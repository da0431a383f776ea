#include "platform/MessageBox.h"

#include "ServiceSlot.h"
#include "platform/ResourceBundle.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

constexpr std::pair<int, QMessageBox::StandardButton> kButtons[] = {
    {IDOK, QMessageBox::Ok},       {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort},
    {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},
    {IDNO, QMessageBox::No}};

constexpr std::pair<UINT, QMessageBox::Icon> kIcons[] = {
    {MB_ICONERROR, QMessageBox::Critical},
    {MB_ICONQUESTION, QMessageBox::Question},
    {MB_ICONWARNING, QMessageBox::Warning},
    {MB_ICONINFORMATION, QMessageBox::Information}};

template <typename Key, typename Value, std::size_t N>
Value Lookup(const std::pair<Key, Value> (&table)[N], Key key, Value missing) {
    for (const auto& [k, value] : table)
        if (k == key)
            return value;
    return missing;
}

QMessageBox::StandardButton ToStandard(int id) {
    return Lookup(kButtons, id, QMessageBox::NoButton);
}

QMessageBox::Icon IconOf(UINT style) {
    return Lookup(kIcons, style & MB_ICONMASK, QMessageBox::NoIcon);
}

class WidgetMessageBoxes final : public MessageBoxService {
public:
    int Show(const MessageBoxRequest& request) override {
        QMessageBox box(IconOf(request.style),
                        request.caption.isEmpty() ? QCoreApplication::applicationName()
                                                  : request.caption,
                        request.text, QMessageBox::NoButton, request.parent);
        const auto buttons = MessageBoxButtons(request.style);
        for (int id : buttons)
            box.addButton(ToStandard(id));
        box.setDefaultButton(ToStandard(DefaultButtonOf(request.style)));
        // Escape and closing the box answer Cancel when there is one, else the last button.
        const int escape = std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end()
                               ? IDCANCEL
                               : buttons.back();
        box.setEscapeButton(ToStandard(escape));
        box.exec();
        for (int id : buttons)
            if (box.clickedButton() == box.button(ToStandard(id)))
                return id;
        return escape;
    }
};

ServiceSlot<MessageBoxService>& Slot() {
    return SlotOf<MessageBoxService, WidgetMessageBoxes>();
}

} // namespace

std::vector<int> MessageBoxButtons(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int DefaultButtonOf(UINT style) {
    const auto buttons = MessageBoxButtons(style);
    const std::size_t index = (style & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons[0];
}

MessageBoxService* InstallMessageBoxService(MessageBoxService* service) {
    return Slot().Install(service);
}

int MessageBox(QWidget* parent, const QString& text, const QString& caption, UINT style) {
    return Slot().Current().Show({parent, text, caption, style, 0, 0});
}

int MessageBox(const MessageBoxRequest& request) {
    return Slot().Current().Show(request);
}

int MessageBox(QWidget* parent, const ResourceBundle& bundle, UINT textId, UINT captionId,
               UINT style) {
    const QString caption = captionId ? bundle.LoadString(captionId) : QString();
    return Slot().Current().Show(
        {parent, bundle.LoadString(textId), caption, style, textId, captionId});
}

} // namespace platform
