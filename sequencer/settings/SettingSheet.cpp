/*
 * Moves the song's synchronisation and option values into controls when a page opens and back into
 * the song on OK. The pages share nothing but the song, and each writes its own values. Values
 * that a control cannot show, or that cost something to set again, get special care: a port
 * outside the list and an unchanged undo level are left alone, and the sync type's other bits
 * survive.
 */
#include "settings/SettingSheet.h"

#include "rOstraIds.h"

#include "common/ProgramHelp.h"
#include "settings/MetronomePage.h"
#include "settings/SettingsSupport.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <algorithm>

namespace {

constexpr int MAX_UNDO_LEVELS = 100;
constexpr int MAX_AUTOSAVE = 60;
constexpr int LAST_FRAME_RATE = 3; // also what no choice, or a choice past it, means

} // namespace

CSettingSyncPage::CSettingSyncPage(const platform::ResourceBundle& bundle, CMusic* song)
    : PropertyPage(bundle, dlg::Sync), m_song(song) {
    SetHelpContext(ProgramHelpFile(), help::Sync);
}

bool CSettingSyncPage::OnInitDialog() {
    const BYTE sync = m_song->GetSyncType();
    auto* send = GetDlgItemAs<QCheckBox>(ctl::songSetting::SendClock);
    send->setChecked(sync & SYNC_SEND);
    const bool external = sync & SYNC_FOLLOW;
    GetDlgItemAs<QRadioButton>(external ? ctl::songSetting::ExternalClock
                                        : ctl::songSetting::InternalClock)
        ->setChecked(true);
    auto* port = GetDlgItemAs<QComboBox>(ctl::songSetting::ClockPort);
    settings::AddPortEntries(port, m_song);
    // An entry's index is its port number, counted from 0. A song port past the end of the list,
    // say port 3 with two entries, selects nothing, and OnOK then leaves the song's port as it is.
    port->setCurrentIndex(m_song->GetSyncOutPort() < port->count() ? m_song->GetSyncOutPort() : -1);
    connect(send, &QCheckBox::clicked, port, &QComboBox::setEnabled);
    return true;
}

void CSettingSyncPage::OnOK() {
    const bool send = GetDlgItemAs<QCheckBox>(ctl::songSetting::SendClock)->isChecked();
    const bool external = GetDlgItemAs<QRadioButton>(ctl::songSetting::ExternalClock)->isChecked();
    // Only the two bits this page shows are cleared and set again; whatever else the sync type
    // holds goes back to the song unchanged.
    BYTE sync = m_song->GetSyncType() & BYTE(~(SYNC_SEND | SYNC_FOLLOW));
    sync |= (send ? SYNC_SEND : 0) | (external ? SYNC_FOLLOW : 0);
    m_song->SetSyncType(sync);
    if (const int port = GetDlgItemAs<QComboBox>(ctl::songSetting::ClockPort)->currentIndex();
        port >= 0)
        m_song->SetSyncOutPort(WORD(port));
}

COptionPage::COptionPage(const platform::ResourceBundle& bundle, CMusic* song)
    : PropertyPage(bundle, dlg::Options), m_song(song) {
    SetHelpContext(ProgramHelpFile(), help::Options);
}

bool COptionPage::OnInitDialog() {
    GetDlgItemAs<QCheckBox>(ctl::songSetting::SendControls)
        ->setChecked(m_song->IsSendControls() != 0);
    // Kept for OnOK, which compares the field with it to tell whether the user changed the level.
    m_undoLevel = m_song->GetUndoLevel();
    platform::SetDlgItemNumber(this, ctl::songSetting::UndoLevels, 1, MAX_UNDO_LEVELS, m_undoLevel);
    platform::SetDlgItemNumber(this, ctl::songSetting::Autosave, 0, MAX_AUTOSAVE,
                               m_song->GetAutoSaveTime());
    GetDlgItemAs<QComboBox>(ctl::songSetting::FrameRate)->setCurrentIndex(m_song->GetSyncFrame());
    return true;
}

void COptionPage::OnOK() {
    m_song->SetSendControls(
        GetDlgItemAs<QCheckBox>(ctl::songSetting::SendControls)->isChecked() ? 1 : 0);
    // A new undo level empties the undo stack: only a changed one is set.
    if (const int undo = platform::GetDlgItemNumber(this, ctl::songSetting::UndoLevels);
        undo != m_undoLevel)
        m_song->SetUndoLevel(DWORD(undo));
    // Capped here as well as in the field's range: 75 would be stored as 60.
    m_song->SetAutoSaveTime(
        WORD(std::min(platform::GetDlgItemNumber(this, ctl::songSetting::Autosave), MAX_AUTOSAVE)));
    const int frame = GetDlgItemAs<QComboBox>(ctl::songSetting::FrameRate)->currentIndex();
    // 0, 1 and 2 are stored as chosen; no selection (-1), 3 and anything above are stored as 3.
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
