#pragma once
// A dialog built from a template of a resource bundle, by number or name: the template's
// controls become the dialog's, each reachable by its number (GetDlgItem). Buttons numbered
// IDOK (1) and IDCANCEL (2) run OnOK and OnCancel, as accept() and reject() do; OnInitDialog
// runs before the dialog first shows. DoModal runs it through the injectable dialog runner and
// answers IDOK or IDCANCEL. Its controls' texts, checks and numbers are read and written by
// number, and its Help button opens the page of its help context.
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

    // Controls by number (platform/DialogItems.h); a control the template lacks stops a debug
    // build.
    QString GetText(int id) const { return GetDlgItemText(m_page, id); }
    void SetText(int id, const QString& text) { SetDlgItemText(m_page, id, text); }
    int GetInt(int id, bool* valid = nullptr) const { return GetDlgItemInt(m_page, id, valid); }
    bool IsChecked(int id) const { return IsDlgButtonChecked(m_page, id); }
    void SetCheck(int id, bool on) { CheckDlgButton(m_page, id, on); }
    void Enable(int id, bool on) { EnableDlgItem(m_page, id, on); }
    // A number box's range and value, set without telling its listeners.
    void SetSpin(int id, int low, int high, int value) {
        SetDlgItemNumber(m_page, id, low, high, value, Notify::Quiet);
    }
    int GetSpin(int id) const { return GetDlgItemNumber(m_page, id); }

    // The Help button (control helpButton) opens context of helpFile; the context may change
    // later (it is read at the click). Without a call the button does nothing.
    void SetHelpContext(const QString& helpFile, DWORD context, int helpButton = kHelpButton);
    DWORD HelpContext() const { return m_helpContext; }

    // The Help button's number in the templates of the programs' bundles.
    static constexpr int kHelpButton = 1227;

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
    QString m_helpFile;
    DWORD m_helpContext = 0;
    int m_helpButton = 0;
    DialogEndStep m_ok;
    DialogEndStep m_cancel;
};

} // namespace platform
