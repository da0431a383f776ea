#include "CChangeChannelDlg.h"

#include "SelectionEdits.h"

#include "shell/WaitCursor.h"
#include "shell/settings/SettingsSupport.h"

namespace {

constexpr UINT IDT_CHANGE_CHANNEL = 222;
constexpr int IDC_CHANNEL = 1134;

} // namespace

CChangeChannelDlg::CChangeChannelDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                     QWidget* parent)
    : TemplateDialog(bundle, IDT_CHANGE_CHANNEL, parent), m_song(song) {}

bool CChangeChannelDlg::OnInitDialog() {
    settings::SetNumber(Page(), IDC_CHANNEL, 1, 16, m_channel);
    settings::ConnectHelpButton(this, help::ChangeChannel);
    return true;
}

void CChangeChannelDlg::OnOK() {
    m_channel = settings::GetNumber(Page(), IDC_CHANNEL);
    {
        const WaitCursor wait;
        ChangeChannel(m_song, m_channel);
    }
    TemplateDialog::OnOK();
}
