/*
 * Builds the label dialog from a bundle template, wires its controls and returns it already open,
 * so the caller does not wait for an answer. OK leads from the click through the dialog's accept
 * to the accepted signal, where the edit texts are read and handed to the callback; Cancel ends
 * without it. A helper object owned by the dialog filters its events for dragging.
 */
#include "CZelRegionLabelDialog.h"

#include "ControlsApp.h"

#include "platform/DialogItems.h"
#include "platform/ResourceBundle.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

namespace {

constexpr UINT kTemplate = 101;
constexpr int kLowerEdit = 1000;
constexpr int kUpperEdit = 1001;
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr UINT kOkIcon = 142;
constexpr UINT kCancelIcon = 143;
constexpr int kMaxText = 127;

} // namespace

CZelRegionLabelDialog::CZelRegionLabelDialog(QDialog* dialog) : QObject(dialog) {
    dialog->installEventFilter(this);
}

QDialog* CZelRegionLabelDialog::Open(QWidget* owner, const QString& lower, const QString& upper,
                                     QPoint at, Accepted accepted) {
    const platform::ResourceBundle* bundle = controls::ControlsBundle();
    QWidget* loaded = bundle != nullptr ? bundle->LoadDialog(kTemplate, owner) : nullptr;
    auto* dialog = qobject_cast<QDialog*>(loaded);
    auto* lowerEdit = platform::GetDlgItemAs<QLineEdit>(dialog, kLowerEdit);
    auto* upperEdit = platform::GetDlgItemAs<QLineEdit>(dialog, kUpperEdit);
    auto* ok = platform::GetDlgItemAs<QAbstractButton>(dialog, kOk);
    auto* cancel = platform::GetDlgItemAs<QAbstractButton>(dialog, kCancel);
    // loaded is deleted rather than dialog, because the cast leaves dialog null for a root of
    // another type; deleting a null loaded does nothing.
    if (lowerEdit == nullptr || upperEdit == nullptr || ok == nullptr || cancel == nullptr) {
        delete loaded;
        return nullptr;
    }
    dialog->setWindowFlag(Qt::Dialog);
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog frees itself once closed, so the returned pointer is good only until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is the helper's parent and deletes it, so no pointer is kept.
    new CZelRegionLabelDialog(dialog);

    ok->setIcon(bundle->LoadIcon(kOkIcon));
    cancel->setIcon(bundle->LoadIcon(kCancelIcon));
    for (auto [edit, text] : {std::pair{lowerEdit, lower}, std::pair{upperEdit, upper}}) {
        edit->setMaxLength(kMaxText);
        edit->setText(text);
    }
    QObject::connect(ok, &QAbstractButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, &QDialog::reject);
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [lowerEdit, upperEdit, accepted = std::move(accepted)] {
                         accepted(lowerEdit->text(), upperEdit->text());
                     });
    dialog->move(at);
    dialog->open();
    return dialog;
}

// A press on the dialog's body drags the dialog.
bool CZelRegionLabelDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // The constructor installs the filter on a QDialog, which makes this cast valid.
        auto* dialog = static_cast<QWidget*>(watched);
        if (QWindow* window = dialog->windowHandle()) {
            window->startSystemMove();
        }
        return true;
    }
    return QObject::eventFilter(watched, e);
}
