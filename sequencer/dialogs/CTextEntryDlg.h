#pragma once
// Asks for one line of text under a caption and a prompt (the NRPN dialog's names).
//
// GUI thread.

#include "platform/TemplateDialog.h"

class CTextEntryDlg : public platform::TemplateDialog {
public:
    CTextEntryDlg(const platform::ResourceBundle& bundle, const QString& caption,
                  const QString& prompt, QWidget* parent = nullptr);

    // The text typed, after IDOK.
    const QString& Text() const { return m_text; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QString m_caption;
    QString m_prompt;
    QString m_text;
};
