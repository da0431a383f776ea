#include "settings/EchoDlg.h"
#include "common/ProgramHelp.h"

#include "common/ConfigSettings.h"
#include "settings/ControlIds.h"
#include "settings/SettingsSupport.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"

#include <QComboBox>
#include <QRadioButton>

#include <algorithm>

namespace {

using namespace echo_ids;

constexpr int MODE_FIXED = 1;
constexpr int MODE_OFF = 2;
constexpr int MAX_OFFSET = 127;
constexpr UINT IDS_NO_PORT = 61291;

} // namespace

CEchoDlg::CEchoDlg(const platform::ResourceBundle& bundle, CMusic* song, ConfigSettings& settings,
                   QWidget* parent)
    : TemplateDialog(bundle, IDT_ECHO, parent), m_bundle(bundle), m_song(song),
      m_settings(settings) {}

bool CEchoDlg::OnInitDialog() {
    for (int mode = 0; mode <= MODE_OFF; ++mode) {
        auto* button = GetDlgItemAs<QRadioButton>(IDC_MODE_FIRST + mode);
        button->setChecked(mode == m_song->GetEchoMode());
        connect(button, &QRadioButton::clicked, this, &CEchoDlg::EnableControls);
    }
    platform::SetDlgItemNumber(this, IDC_CHANNEL, 1, 16, m_song->GetEchoChannel() + 1);
    platform::SetDlgItemNumber(this, IDC_KEY, -MAX_OFFSET, MAX_OFFSET, m_song->GetEchoKey());
    platform::SetDlgItemNumber(this, IDC_VELOCITY, -MAX_OFFSET, MAX_OFFSET,
                               m_song->GetEchoVelocity());
    auto* port = GetDlgItemAs<QComboBox>(IDC_PORT);
    port->addItem(m_bundle.LoadString(IDS_NO_PORT));
    settings::AddPortEntries(port, m_song);
    const int entry = m_song->GetEchoPort() + 1;
    port->setCurrentIndex(entry < port->count() ? entry : -1);
    SetHelpContext(ProgramHelpFile(), help::Echo);
    EnableControls();
    return true;
}

int CEchoDlg::Mode() const {
    for (int mode = 0; mode <= MODE_OFF; ++mode) {
        if (GetDlgItemAs<QRadioButton>(IDC_MODE_FIRST + mode)->isChecked())
            return mode;
    }
    return -1;
}

void CEchoDlg::EnableControls() {
    const int mode = Mode();
    for (int id : {IDC_CHANNEL, IDC_KEY, IDC_VELOCITY})
        GetDlgItem(id)->setEnabled(mode == MODE_FIXED);
    GetDlgItem(IDC_PORT)->setEnabled(mode != MODE_OFF);
}

void CEchoDlg::OnOK() {
    if (const int mode = Mode(); mode >= 0)
        m_song->SetEchoMode(mode);
    if (const int entry = GetDlgItemAs<QComboBox>(IDC_PORT)->currentIndex(); entry >= 0)
        m_song->SetEchoPort(entry - 1);
    m_song->SetEchoChannel(std::clamp(platform::GetDlgItemNumber(this, IDC_CHANNEL) - 1, 0, 15));
    m_song->SetEchoKey(
        std::clamp(platform::GetDlgItemNumber(this, IDC_KEY), -MAX_OFFSET, MAX_OFFSET));
    m_song->SetEchoVelocity(
        std::clamp(platform::GetDlgItemNumber(this, IDC_VELOCITY), -MAX_OFFSET, MAX_OFFSET));
    m_settings.WriteSongSettings(m_song);
    TemplateDialog::OnOK();
}
