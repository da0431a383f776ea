#include "platform/PropertySheet.h"

#include "platform/DialogItems.h"
#include "platform/Help.h"
#include "platform/ModalDialogs.h"
#include "platform/ResourceBundle.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace platform {

PropertyPage::PropertyPage(const ResourceBundle& bundle, UINT templateId)
    : m_bundle(bundle), m_templateId(templateId), m_caption(bundle.DialogTitle(templateId)) {}

QWidget* PropertyPage::GetDlgItem(int id) const {
    return m_page != nullptr ? platform::GetDlgItem(m_page, id) : nullptr;
}

void PropertyPage::SetHelpContext(const QString& helpFile, DWORD context) {
    m_helpFile = helpFile;
    m_helpContext = context;
}

void PropertyPage::OnHelp() {
    if (m_helpContext != 0)
        WinHelp(this, m_helpFile, HELP_CONTEXT, m_helpContext);
}

void PropertyPage::Open() {
    if (m_opened)
        return;
    m_opened = true;
    m_page = m_bundle.LoadDialog(m_templateId, this);
    if (m_page != nullptr) {
        // A template's top level may be a dialog itself: it becomes a plain child here.
        m_page->setWindowFlags(Qt::Widget);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_page);
        if (m_page->layout() == nullptr)
            setMinimumSize(m_page->size());
        // A layout shows a widget added to a visible parent only from the event loop.
        m_page->show();
    }
    OnInitDialog();
}

PropertySheet::PropertySheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent), m_tabs(new QTabWidget(this)), m_firstPage(firstPage) {
    setWindowTitle(caption);
    // Every tab shows its whole caption: the sheet is at least as wide as its tabs.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_help = buttons->addButton(QDialogButtonBox::Help);
    m_help->setVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PropertySheet::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (PropertyPage* page = GetActivePage())
            page->OnHelp();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, &PropertySheet::CurrentChanged);
}

void PropertySheet::AddPage(PropertyPage* page) {
    page->m_sheet = this;
    m_pages.push_back(page);
    // Adding the first tab makes it current; the sheet's first page is chosen when it shows.
    const QSignalBlocker quiet(m_tabs);
    m_tabs->addTab(page, page->Caption());
}

PropertyPage* PropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[std::size_t(index)] : nullptr;
}

int PropertySheet::GetActiveIndex() const {
    return m_current >= 0 ? m_current : m_tabs->currentIndex();
}

bool PropertySheet::SetActivePage(int index) {
    if (GetPage(index) == nullptr)
        return false;
    m_tabs->setCurrentIndex(index);
    return GetActiveIndex() == index;
}

void PropertySheet::SetHelpButton(bool shown) {
    m_help->setVisible(shown);
}

int PropertySheet::DoModal() {
    return platform::DoModal(*this);
}

void PropertySheet::showEvent(QShowEvent* event) {
    if (m_current < 0 && !m_pages.empty()) {
        const int first = GetPage(m_firstPage) != nullptr ? m_firstPage : 0;
        {
            const QSignalBlocker quiet(m_tabs);
            m_tabs->setCurrentIndex(first);
        }
        m_current = first;
        m_pages[std::size_t(first)]->Open();
    }
    QDialog::showEvent(event);
}

// The tab bar has already switched: a page that refuses to be left is brought back.
void PropertySheet::CurrentChanged(int index) {
    if (index == m_current || GetPage(index) == nullptr)
        return;
    if (PropertyPage* leaving = GetPage(m_current);
        leaving != nullptr && !leaving->OnKillActive()) {
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(m_current);
        return;
    }
    m_current = index;
    m_pages[std::size_t(index)]->Open();
}

void PropertySheet::OnOK() {
    if (PropertyPage* page = GetActivePage();
        page != nullptr && page->IsOpened() && !page->OnKillActive())
        return;
    for (PropertyPage* page : m_pages) {
        if (page->IsOpened())
            page->OnOK();
    }
    accept();
}

void PropertySheet::OnCancel() {
    for (PropertyPage* page : m_pages) {
        if (page->IsOpened())
            page->OnCancel();
    }
    reject();
}

// The OK button and a caller's accept() both go through OnOK, which may refuse.
void PropertySheet::accept() {
    m_ok.Run([this] { OnOK(); }, [this] { QDialog::accept(); });
}

// Escape, the close box and the Cancel button all go through OnCancel.
void PropertySheet::reject() {
    m_cancel.Run([this] { OnCancel(); }, [this] { QDialog::reject(); });
}

} // namespace platform
