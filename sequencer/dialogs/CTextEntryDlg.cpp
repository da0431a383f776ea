#include "CTextEntryDlg.h"

#include <QLabel>
#include <QLineEdit>

namespace {

constexpr UINT IDT_TEXT_ENTRY = 202;
constexpr int IDC_PROMPT = 1317;
constexpr int IDC_TEXT = 1131;
constexpr int CAPTION_LIMIT = 255;

} // namespace

CTextEntryDlg::CTextEntryDlg(const platform::ResourceBundle& bundle, const QString& caption,
                             const QString& prompt, QWidget* parent)
    : TemplateDialog(bundle, IDT_TEXT_ENTRY, parent), m_caption(caption.left(CAPTION_LIMIT)),
      m_prompt(prompt) {}

bool CTextEntryDlg::OnInitDialog() {
    setWindowTitle(m_caption);
    GetDlgItemAs<QLabel>(IDC_PROMPT)->setText(m_prompt);
    GetDlgItemAs<QLineEdit>(IDC_TEXT)->setText(m_text);
    return true;
}

void CTextEntryDlg::OnOK() {
    m_text = GetDlgItemAs<QLineEdit>(IDC_TEXT)->text();
    TemplateDialog::OnOK();
}
