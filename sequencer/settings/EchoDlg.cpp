/*
 * Loads a song's echo settings into the dialog's controls and, on OK, writes them back, leaving
 * the song untouched until then. OnInitDialog fills the fields and ties the radio buttons to
 * EnableControls, which enables fields by the mode that Mode reads from the buttons. OnOK calls
 * the song's setters first and saves the song's settings last, so the new values are the ones
 * saved.
 */
#include "settings/EchoDlg.h"

#include "common/ProgramHelp.h"
#include "rOstraIds.h"

#include "common/ConfigSettings.h"
#include "settings/SettingsSupport.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"

#include <QComboBox>
#include <QRadioButton>

#include <algorithm>

namespace {

constexpr int MODE_FIXED = 1;
// Must stay the highest mode, since the loops over the radio buttons run from 0 up to it.
constexpr int MODE_OFF = 2;
constexpr int MAX_OFFSET = 127;

} // namespace

CEchoDlg::CEchoDlg(const platform::ResourceBundle& bundle, CMusic* song, ConfigSettings& settings,
                   QWidget* parent)
    : TemplateDialog(bundle, dlg::Echo, parent), m_bundle(bundle), m_song(song),
      m_settings(settings) {}

bool CEchoDlg::OnInitDialog() {
    for (int mode = 0; mode <= MODE_OFF; ++mode) {
        auto* button = GetDlgItemAs<QRadioButton>(ctl::echo::ModeFirst + mode);
        button->setChecked(mode == m_song->GetEchoMode());
        connect(button, &QRadioButton::clicked, this, &CEchoDlg::EnableControls);
    }
    platform::SetDlgItemNumber(this, ctl::echo::Channel, 1, 16, m_song->GetEchoChannel() + 1);
    platform::SetDlgItemNumber(this, ctl::echo::Key, -MAX_OFFSET, MAX_OFFSET, m_song->GetEchoKey());
    platform::SetDlgItemNumber(this, ctl::echo::Velocity, -MAX_OFFSET, MAX_OFFSET,
                               m_song->GetEchoVelocity());
    auto* port = GetDlgItemAs<QComboBox>(ctl::echo::Port);
    port->addItem(m_bundle.LoadString(str::NoPort));
    settings::AddPortEntries(port, m_song);
    // Entry 0 means no port, stored as -1, so port 2 is entry 3. A stored port beyond the list
    // selects nothing, and OnOK then leaves it as it was.
    const int entry = m_song->GetEchoPort() + 1;
    port->setCurrentIndex(entry < port->count() ? entry : -1);
    SetHelpContext(ProgramHelpFile(), help::Echo);
    EnableControls();
    return true;
}

int CEchoDlg::Mode() const {
    for (int mode = 0; mode <= MODE_OFF; ++mode) {
        if (GetDlgItemAs<QRadioButton>(ctl::echo::ModeFirst + mode)->isChecked())
            return mode;
    }
    return -1;
}

void CEchoDlg::EnableControls() {
    const int mode = Mode();
    for (int id : {ctl::echo::Channel, ctl::echo::Key, ctl::echo::Velocity})
        GetDlgItem(id)->setEnabled(mode == MODE_FIXED);
    GetDlgItem(ctl::echo::Port)->setEnabled(mode != MODE_OFF);
}

void CEchoDlg::OnOK() {
    if (const int mode = Mode(); mode >= 0)
        m_song->SetEchoMode(mode);
    if (const int entry = GetDlgItemAs<QComboBox>(ctl::echo::Port)->currentIndex(); entry >= 0)
        m_song->SetEchoPort(entry - 1);
    // Channels read 1 to 16 on screen but are 0 to 15 in the song. The three numbers are stored in
    // every mode, even while their fields are disabled.
    m_song->SetEchoChannel(
        std::clamp(platform::GetDlgItemNumber(this, ctl::echo::Channel) - 1, 0, 15));
    m_song->SetEchoKey(
        std::clamp(platform::GetDlgItemNumber(this, ctl::echo::Key), -MAX_OFFSET, MAX_OFFSET));
    m_song->SetEchoVelocity(
        std::clamp(platform::GetDlgItemNumber(this, ctl::echo::Velocity), -MAX_OFFSET, MAX_OFFSET));
    m_settings.WriteSongSettings(m_song);
    TemplateDialog::OnOK();
}
