#pragma once
// The channel dialog: gives the selected channel messages one channel (1..16); OK changes the
// song (one undo step).
//
// GUI thread.

#include "platform/TemplateDialog.h"

class CMusic;

class CChangeChannelDlg : public platform::TemplateDialog {
public:
    CChangeChannelDlg(const platform::ResourceBundle& bundle, CMusic* song,
                      QWidget* parent = nullptr);

    int Channel() const { return m_channel; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CMusic* m_song;
    int m_channel = 1;
};
