/*
 * Shows a caption, a prompt and a text field, and copies the field back only on OK, so after a
 * cancel Text() is still empty.
 */
#include "CTextEntryDlg.h"

#include "rOstraIds.h"

#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int CAPTION_LIMIT = 255;

} // namespace

// The caption is clipped to its first 255 characters; the prompt is kept whole.
CTextEntryDlg::CTextEntryDlg(const platform::ResourceBundle& bundle, const QString& caption,
                             const QString& prompt, QWidget* parent)
    : TemplateDialog(bundle, dlg::TextEntry, parent), m_caption(caption.left(CAPTION_LIMIT)),
      m_prompt(prompt) {}

bool CTextEntryDlg::OnInitDialog() {
    setWindowTitle(m_caption);
    GetDlgItemAs<QLabel>(ctl::textEntry::Prompt)->setText(m_prompt);
    GetDlgItemAs<QLineEdit>(ctl::textEntry::Text)->setText(m_text);
    return true;
}

void CTextEntryDlg::OnOK() {
    m_text = GetDlgItemAs<QLineEdit>(ctl::textEntry::Text)->text();
    TemplateDialog::OnOK();
}
