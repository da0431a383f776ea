/*
 * Edits the song's record track for each of 16 channels through one number field per channel.
 * OnInitDialog copies the song's values into the fields, EnableTable and Fill touch the fields
 * alone, and OnOK writes them back, so the song stays as it was until OK. The song counts tracks
 * from 0 and the fields from 1: one is added on the way in and taken off on the way out.
 */
#include "settings/RecordSettingSheet.h"

#include "rOstraIds.h"

#include "common/ProgramHelp.h"
#include "settings/SettingsSupport.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int CHANNELS = 16;
constexpr int TRACKS = 256;
// A fill counts up from channel 1's track while that leaves room for all 16 channels.
constexpr int HIGHEST_ASCENDING_FILL = 240;

} // namespace

CRecordChannelTablePage::CRecordChannelTablePage(const platform::ResourceBundle& bundle,
                                                 CMusic* song)
    : PropertyPage(bundle, dlg::RecordChannels), m_song(song) {
    SetHelpContext(ProgramHelpFile(), help::RecordChannels);
}

bool CRecordChannelTablePage::OnInitDialog() {
    auto* use = GetDlgItemAs<QCheckBox>(ctl::channelTable::UseTable);
    use->setChecked(m_song->IsChannelTableUsed() != 0);
    for (int i = 0; i < CHANNELS; ++i)
        platform::SetDlgItemNumber(this, ctl::channelTable::TrackFirst + i, 1, TRACKS,
                                   m_song->GetChannelTable(i) + 1);
    // The check box got its state before toggled was connected, so the fields need this call for
    // their first state.
    EnableTable(use->isChecked());
    connect(use, &QCheckBox::toggled, this, &CRecordChannelTablePage::EnableTable);
    connect(GetDlgItemAs<QPushButton>(ctl::channelTable::Fill), &QPushButton::clicked, this,
            &CRecordChannelTablePage::Fill);
    return true;
}

void CRecordChannelTablePage::EnableTable(bool on) {
    for (int i = 0; i < CHANNELS; ++i)
        GetDlgItem(ctl::channelTable::TrackFirst + i)->setEnabled(on);
}

void CRecordChannelTablePage::Fill() {
    const int first =
        std::clamp(platform::GetDlgItemNumber(this, ctl::channelTable::TrackFirst), 1, TRACKS);
    // Channel 1's track decides the direction for all: 240 fills 240 up to 255, while 241 fills
    // 241 down to 226 and 256 fills 256 down to 241. No channel leaves the range 1 to 256 either
    // way.
    const int step = first <= HIGHEST_ASCENDING_FILL ? 1 : -1;
    for (int i = 0; i < CHANNELS; ++i)
        platform::SetDlgItemNumber(this, ctl::channelTable::TrackFirst + i, 1, TRACKS,
                                   first + step * i);
}

void CRecordChannelTablePage::OnOK() {
    m_song->SetUseChannelTable(
        GetDlgItemAs<QCheckBox>(ctl::channelTable::UseTable)->isChecked() ? 1 : 0);
    // The tracks are stored even with the table switched off, so the song still has them when it
    // is switched on again.
    for (int i = 0; i < CHANNELS; ++i)
        m_song->SetChannelTable(
            i, platform::GetDlgItemNumber(this, ctl::channelTable::TrackFirst + i) - 1);
}

CRecordSettingSheet::CRecordSettingSheet(const platform::ResourceBundle& bundle, CMusic* song,
                                         UINT captionId, QWidget* parent, int firstPage)
    : PropertySheet(bundle.LoadString(captionId), parent, firstPage) {
    SetHelpButton(true);
    AddPage(new CRecordChannelTablePage(bundle, song));
}
