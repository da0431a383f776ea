#include "CChangeChannelDlg.h"

#include "edits/SelectionEdits.h"

#include "common/ProgramHelp.h"
#include "common/WaitCursor.h"
#include "settings/SettingsSupport.h"

namespace {

constexpr UINT IDT_CHANGE_CHANNEL = 222;
constexpr int IDC_CHANNEL = 1134;

} // namespace

CChangeChannelDlg::CChangeChannelDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                     QWidget* parent)
    : TemplateDialog(bundle, IDT_CHANGE_CHANNEL, parent), m_song(song) {}

bool CChangeChannelDlg::OnInitDialog() {
    platform::SetDlgItemNumber(Page(), IDC_CHANNEL, 1, 16, m_channel);
    SetHelpContext(ProgramHelpFile(), help::ChangeChannel);
    return true;
}

void CChangeChannelDlg::OnOK() {
    m_channel = platform::GetDlgItemNumber(Page(), IDC_CHANNEL);
    {
        const WaitCursor wait;
        ChangeChannel(m_song, m_channel);
    }
    TemplateDialog::OnOK();
}
