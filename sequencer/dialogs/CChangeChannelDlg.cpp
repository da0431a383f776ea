/*
 * Asks for a channel and on OK passes it with the song to ChangeChannel. The number stays in
 * m_channel, so Channel() still answers after the dialog has closed.
 */
#include "CChangeChannelDlg.h"

#include "rOstraIds.h"

#include "edits/SelectionEdits.h"

#include "common/ProgramHelp.h"
#include "common/WaitCursor.h"
#include "settings/SettingsSupport.h"

CChangeChannelDlg::CChangeChannelDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                     QWidget* parent)
    : TemplateDialog(bundle, dlg::ChangeChannel, parent), m_song(song) {}

bool CChangeChannelDlg::OnInitDialog() {
    platform::SetDlgItemNumber(Page(), ctl::changeChannel::Channel, 1, 16, m_channel);
    SetHelpContext(ProgramHelpFile(), help::ChangeChannel);
    return true;
}

void CChangeChannelDlg::OnOK() {
    m_channel = platform::GetDlgItemNumber(Page(), ctl::changeChannel::Channel);
    {
        // The inner block restores the cursor before the base class handles OK.
        const WaitCursor wait;
        ChangeChannel(m_song, m_channel);
    }
    TemplateDialog::OnOK();
}
