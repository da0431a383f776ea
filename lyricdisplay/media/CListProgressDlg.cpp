/*
 * Shows the progress of a media list rebuild and refuses to close until Close is called. Open puts
 * the window up, the ListProgress calls then fill the labels and the bar, and Close sets the flag
 * that OnOK and OnCancel test.
 */
#include "media/CListProgressDlg.h"

#include "rTuno32Ids.h"

#include "platform/ResourceBundle.h"

#include <QLabel>
#include <QProgressBar>

CListProgressDlg::CListProgressDlg(const platform::ResourceBundle& bundle, QWidget* parent)
    : TemplateDialog(bundle, dlg::ListProgress, parent), m_bundle(bundle) {}

void CListProgressDlg::Open() {
    setWindowTitle(m_bundle.LoadString(str::ListProgressCaption));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    move(20, 20);
    show();
    repaint();
}

void CListProgressDlg::Close() {
    // Must come before OnOK, which would otherwise ignore the call.
    m_mayClose = true;
    OnOK();
}

bool CListProgressDlg::OnInitDialog() {
    if (auto* bar = GetDlgItemAs<QProgressBar>(ctl::listProgress::Bar)) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    return true;
}

void CListProgressDlg::OnOK() {
    if (m_mayClose)
        TemplateDialog::OnOK();
}

void CListProgressDlg::OnCancel() {
    if (m_mayClose)
        TemplateDialog::OnCancel();
}

void CListProgressDlg::SetText(int id, const std::string& text) {
    if (auto* label = GetDlgItemAs<QLabel>(id)) {
        label->setText(QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
        label->repaint();
    }
}

void CListProgressDlg::ShowFolder(const std::string& folder) {
    SetText(ctl::listProgress::Folder, folder);
}

void CListProgressDlg::ShowName(const std::string& name) {
    SetText(ctl::listProgress::Name, name);
}

// A count of 0, as for an empty folder, makes both ends equal, which Qt shows as a busy indicator.
void CListProgressDlg::SetRange(int count) {
    if (auto* bar = GetDlgItemAs<QProgressBar>(ctl::listProgress::Bar))
        bar->setRange(0, count);
}

void CListProgressDlg::SetPos(int position) {
    if (auto* bar = GetDlgItemAs<QProgressBar>(ctl::listProgress::Bar)) {
        bar->setValue(position);
        bar->repaint();
    }
}
