#include "settings/SettingSheet.h"

#include "common/ProgramHelp.h"
#include "settings/ControlIds.h"
#include "settings/MetronomePage.h"
#include "settings/SettingsSupport.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <algorithm>

namespace {

using namespace song_setting_ids;

constexpr int MAX_UNDO_LEVELS = 100;
constexpr int MAX_AUTOSAVE = 60;
constexpr int LAST_FRAME_RATE = 3; // also what no choice, or a choice past it, means

} // namespace

CSettingSyncPage::CSettingSyncPage(const platform::ResourceBundle& bundle, CMusic* song)
    : PropertyPage(bundle, IDT_SYNC), m_song(song) {
    SetHelpContext(ProgramHelpFile(), help::Sync);
}

bool CSettingSyncPage::OnInitDialog() {
    const BYTE sync = m_song->GetSyncType();
    auto* send = GetDlgItemAs<QCheckBox>(IDC_SEND_CLOCK);
    send->setChecked(sync & SYNC_SEND);
    const bool external = sync & SYNC_FOLLOW;
    GetDlgItemAs<QRadioButton>(external ? IDC_EXTERNAL_CLOCK : IDC_INTERNAL_CLOCK)
        ->setChecked(true);
    auto* port = GetDlgItemAs<QComboBox>(IDC_CLOCK_PORT);
    settings::AddPortEntries(port, m_song);
    port->setCurrentIndex(m_song->GetSyncOutPort() < port->count() ? m_song->GetSyncOutPort() : -1);
    connect(send, &QCheckBox::clicked, port, &QComboBox::setEnabled);
    return true;
}

void CSettingSyncPage::OnOK() {
    const bool send = GetDlgItemAs<QCheckBox>(IDC_SEND_CLOCK)->isChecked();
    const bool external = GetDlgItemAs<QRadioButton>(IDC_EXTERNAL_CLOCK)->isChecked();
    BYTE sync = m_song->GetSyncType() & BYTE(~(SYNC_SEND | SYNC_FOLLOW));
    sync |= (send ? SYNC_SEND : 0) | (external ? SYNC_FOLLOW : 0);
    m_song->SetSyncType(sync);
    if (const int port = GetDlgItemAs<QComboBox>(IDC_CLOCK_PORT)->currentIndex(); port >= 0)
        m_song->SetSyncOutPort(WORD(port));
}

COptionPage::COptionPage(const platform::ResourceBundle& bundle, CMusic* song)
    : PropertyPage(bundle, IDT_OPTIONS), m_song(song) {
    SetHelpContext(ProgramHelpFile(), help::Options);
}

bool COptionPage::OnInitDialog() {
    GetDlgItemAs<QCheckBox>(IDC_SEND_CONTROLS)->setChecked(m_song->IsSendControls() != 0);
    m_undoLevel = m_song->GetUndoLevel();
    platform::SetDlgItemNumber(this, IDC_UNDO_LEVELS, 1, MAX_UNDO_LEVELS, m_undoLevel);
    platform::SetDlgItemNumber(this, IDC_AUTOSAVE, 0, MAX_AUTOSAVE, m_song->GetAutoSaveTime());
    GetDlgItemAs<QComboBox>(IDC_FRAME_RATE)->setCurrentIndex(m_song->GetSyncFrame());
    return true;
}

void COptionPage::OnOK() {
    m_song->SetSendControls(GetDlgItemAs<QCheckBox>(IDC_SEND_CONTROLS)->isChecked() ? 1 : 0);
    // A new undo level empties the undo stack: only a changed one is set.
    if (const int undo = platform::GetDlgItemNumber(this, IDC_UNDO_LEVELS); undo != m_undoLevel)
        m_song->SetUndoLevel(DWORD(undo));
    m_song->SetAutoSaveTime(
        WORD(std::min(platform::GetDlgItemNumber(this, IDC_AUTOSAVE), MAX_AUTOSAVE)));
    const int frame = GetDlgItemAs<QComboBox>(IDC_FRAME_RATE)->currentIndex();
    m_song->SetSyncFrame(WORD(frame < 0 || frame >= LAST_FRAME_RATE ? LAST_FRAME_RATE : frame));
}

CSettingSheet::CSettingSheet(const platform::ResourceBundle& bundle, CMusic* song, UINT captionId,
                             QWidget* parent, int firstPage)
    : PropertySheet(bundle.LoadString(captionId), parent, firstPage) {
    SetHelpButton(true);
    AddPage(new CMetronomePage(bundle, song));
    AddPage(new CSettingSyncPage(bundle, song));
    AddPage(new COptionPage(bundle, song));
}
