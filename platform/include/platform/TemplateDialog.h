#pragma once
// A dialog built from a template of a resource bundle, by number or name: the template's
// controls become the dialog's, each reachable by its number (GetDlgItem). Buttons numbered
// IDOK (1) and IDCANCEL (2) run OnOK and OnCancel, as accept() and reject() do; OnInitDialog
// runs before the dialog first shows. DoModal runs it through the injectable dialog runner and
// answers IDOK or IDCANCEL.
//
// GUI thread.

#include "platform/DialogEndStep.h"

#include "platform/DialogItems.h"

#include <records/WinTypes.h>

#include <QDialog>
#include <QString>

namespace platform {

class ResourceBundle;

class TemplateDialog : public QDialog {
public:
    TemplateDialog(const ResourceBundle& bundle, UINT templateId, QWidget* parent = nullptr);
    TemplateDialog(const ResourceBundle& bundle, const QString& templateName,
                   QWidget* parent = nullptr);

    // False when the bundle has no such template; the dialog is then empty.
    bool HasTemplate() const { return m_page != nullptr; }
    QWidget* Page() const { return m_page; }

    QWidget* GetDlgItem(int id) const;
    // Loud in a debug build when the template lacks the control (platform::GetDlgItemAs).
    template <typename Widget>
    Widget* GetDlgItemAs(int id) const {
        return platform::GetDlgItemAs<Widget>(m_page, id);
    }
    // Quiet: null when there is no such control of that class.
    template <typename Widget>
    Widget* FindDlgItemAs(int id) const {
        return platform::FindDlgItemAs<Widget>(m_page, id);
    }

    int DoModal();

protected:
    // Fills the controls; false keeps the focus where it is. Runs once, before the first show.
    virtual bool OnInitDialog() { return true; }
    // Ends the dialog with IDOK; a derived dialog checks and takes the input first and may
    // refuse by not calling the base.
    virtual void OnOK() { accept(); }
    virtual void OnCancel() { reject(); }

    void showEvent(QShowEvent* event) override;
    void accept() override;
    void reject() override;

private:
    void Build(QWidget* page);

    QWidget* m_page = nullptr;
    bool m_initialised = false;
    DialogEndStep m_ok;
    DialogEndStep m_cancel;
};

} // namespace platform
