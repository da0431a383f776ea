/*
 * Hosts a dialog page loaded from a resource bundle inside a QDialog. Both constructors hand the
 * loaded page to Build, which lays it out and wires its OK and Cancel buttons to accept() and
 * reject(). Those pass through OnOK and OnCancel, and the first show runs OnInitDialog. Without a
 * page the dialog stays empty and GetDlgItem gives null.
 */
#include "platform/TemplateDialog.h"

#include "platform/DialogItems.h"
#include "platform/ModalDialogs.h"
#include "platform/ResourceBundle.h"

#include <QAbstractButton>
#include <QVBoxLayout>

namespace platform {

TemplateDialog::TemplateDialog(const ResourceBundle& bundle, UINT templateId, QWidget* parent)
    : QDialog(parent) {
    Build(bundle.LoadDialog(templateId, this));
}

TemplateDialog::TemplateDialog(const ResourceBundle& bundle, const QString& templateName,
                               QWidget* parent)
    : QDialog(parent) {
    Build(bundle.LoadDialog(templateName, this));
}

void TemplateDialog::Build(QWidget* page) {
    if (page == nullptr)
        return;
    m_page = page;
    // A template's top level may be a dialog itself: it becomes a plain child here.
    page->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    setWindowTitle(page->windowTitle());
    // A page without a layout keeps its controls at fixed coordinates, so resizing could not
    // rearrange them.
    if (page->layout() == nullptr)
        setFixedSize(page->size());
    if (auto* ok = FindDlgItemAs<QAbstractButton>(IDOK))
        connect(ok, &QAbstractButton::clicked, this, [this] { accept(); });
    if (auto* cancel = FindDlgItemAs<QAbstractButton>(IDCANCEL))
        connect(cancel, &QAbstractButton::clicked, this, [this] { reject(); });
}

QWidget* TemplateDialog::GetDlgItem(int id) const {
    return m_page != nullptr ? platform::GetDlgItem(m_page, id) : nullptr;
}

void TemplateDialog::SetHelpContext(const QString& helpFile, DWORD context, int helpButton) {
    m_helpFile = helpFile;
    m_helpContext = context;
    // The file and context are stored first and the handlers read them at click time, so repeating
    // the call for the same button updates its help without a second connection.
    if (m_page == nullptr || m_helpButton == helpButton)
        return;
    m_helpButton = helpButton;
    ConnectHelpButton(
        m_page, helpButton, [this] { return m_helpFile; }, [this] { return m_helpContext; });
}

int TemplateDialog::DoModal() {
    return platform::DoModal(*this);
}

void TemplateDialog::showEvent(QShowEvent* event) {
    if (!m_initialised) {
        // Set before the call, so a show event arriving during OnInitDialog cannot start it again;
        // later shows skip it too.
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

// The OK button and a caller's accept() both go through OnOK, which may refuse.
void TemplateDialog::accept() {
    m_ok.Run([this] { OnOK(); }, [this] { QDialog::accept(); });
}

// Escape, the close box and the Cancel button all go through OnCancel.
void TemplateDialog::reject() {
    m_cancel.Run([this] { OnCancel(); }, [this] { QDialog::reject(); });
}

} // namespace platform
