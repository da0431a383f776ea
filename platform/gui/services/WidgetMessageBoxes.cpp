/*
 * Shows message boxes with QMessageBox and answers with the id of the button pressed. Show derives
 * the buttons, icon, default and escape button from the style, and two tables translate ids and
 * style bits to Qt's values through Lookup. The static object at the end registers the service
 * while the library is loaded.
 */
#include "platform/MessageBox.h"

#include "Registered.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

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
    // The masked field is compared whole, not bit by bit: MB_ICONWARNING is 0x30, which contains
    // the bits of both MB_ICONERROR, 0x10, and MB_ICONQUESTION, 0x20.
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
        // Must follow the loop above: Qt ignores a standard button that the box does not hold yet.
        box.setDefaultButton(ToStandard(DefaultButtonOf(request.style)));
        const int escape = EscapeButtonOf(request.style);
        box.setEscapeButton(ToStandard(escape));
        box.exec();
        for (int id : buttons)
            if (box.clickedButton() == box.button(ToStandard(id)))
                return id;
        // Reached when the box closed with none of the listed buttons recorded as clicked.
        return escape;
    }
};

// Only the service object is built at load time; the QMessageBox, which needs an application
// object, is made in Show.
const Registered<WidgetMessageBoxes, MessageBoxService, &RegisterWidgetMessageBoxService>
    kWidgetMessageBoxes;

} // namespace
} // namespace platform
