#pragma once
// A property sheet: a modal dialog of tabbed pages with OK, Cancel and, when asked, Help; there
// is no Apply button. Each page comes from a dialog template of a resource bundle and is built
// when it is first shown: it then runs OnInitDialog and keeps its "opened" flag, since the
// sheet's OK applies only the pages that were opened. Leaving a page, or OK, asks the page first
// (OnKillActive); a page that refuses stays in front and the sheet stays open.
//
// The sheet owns its pages (Qt parent). GUI thread.

#include "platform/DialogEndStep.h"

#include "platform/DialogItems.h"

#include <records/WinTypes.h>

#include <QDialog>
#include <QString>

#include <vector>

class QPushButton;
class QTabWidget;

namespace platform {

class PropertySheet;
class ResourceBundle;

class PropertyPage : public QWidget {
public:
    // The tab's caption is the template's title, read without building the page.
    PropertyPage(const ResourceBundle& bundle, UINT templateId);

    // True once the page was shown and its controls were made and filled.
    bool IsOpened() const { return m_opened; }
    const QString& Caption() const { return m_caption; }

    // The template's control by number; null before the page is opened.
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

    // Help on this page opens context of helpFile (nothing when context is 0).
    void SetHelpContext(const QString& helpFile, DWORD context);
    DWORD HelpContext() const { return m_helpContext; }

    PropertySheet* Sheet() const { return m_sheet; }

protected:
    // Fills the controls, once, when the page is first shown.
    virtual bool OnInitDialog() { return true; }
    // Before the sheet leaves the page or runs its OK: false keeps the page in front.
    virtual bool OnKillActive() { return true; }
    // The sheet's OK, for each opened page in page order.
    virtual void OnOK() {}
    // The sheet's Cancel, for each opened page.
    virtual void OnCancel() {}
    // The sheet's Help while this page is in front: the page's help context.
    virtual void OnHelp();

private:
    friend class PropertySheet;
    // Makes the controls and runs OnInitDialog, the first time only.
    void Open();

    const ResourceBundle& m_bundle;
    UINT m_templateId;
    QString m_caption;
    QWidget* m_page = nullptr;
    bool m_opened = false;
    QString m_helpFile;
    DWORD m_helpContext = 0;
    PropertySheet* m_sheet = nullptr;
};

class PropertySheet : public QDialog {
public:
    // firstPage: the page in front when the sheet opens.
    explicit PropertySheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);

    // Adds page as the last tab; the sheet takes it.
    void AddPage(PropertyPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    PropertyPage* GetPage(int index) const;
    int GetActiveIndex() const;
    PropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
    // Brings the page to the front, through the current page's OnKillActive; false when it
    // refused or there is no such page.
    bool SetActivePage(int index);

    // Shows or hides the Help button (hidden at first).
    void SetHelpButton(bool shown);
    QPushButton* HelpButton() const { return m_help; }

    // Runs the sheet through the injectable dialog runner: IDOK or IDCANCEL.
    int DoModal();

protected:
    // OK: the page in front must agree, then each opened page runs OnOK, then the sheet ends.
    virtual void OnOK();
    virtual void OnCancel();

    void showEvent(QShowEvent* event) override;
    void accept() override;
    void reject() override;

private:
    void CurrentChanged(int index);

    QTabWidget* m_tabs;
    QPushButton* m_help;
    std::vector<PropertyPage*> m_pages;
    int m_firstPage;
    int m_current = -1; // the page in front, as the sheet last saw it
    DialogEndStep m_ok;
    DialogEndStep m_cancel;
};

} // namespace platform
