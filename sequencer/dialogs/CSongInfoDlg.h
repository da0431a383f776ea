#pragma once
// The song information dialog: the song's title and six more texts, its key words and comments.
// OK writes every text back, changed or not; there is no undo record.
//
// GUI thread.

#include "platform/TemplateDialog.h"

class CMusic;

class CSongInfoDlg : public platform::TemplateDialog {
public:
    CSongInfoDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CMusic* m_song;
};
