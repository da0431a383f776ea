/*
 * Loads the song's channel and kind filters into check boxes when a page is initialised and writes
 * them back when the page gets OnOK. Both pages address their boxes as a run of consecutive
 * control ids, where the distance from the first id is the filter index in the song. The sheet
 * just assembles the two pages over the same song.
 */
#include "EventFilterDlg.h"

#include "rOstraIds.h"

#include "DialogConventions.h"
#include "EditingDialog.h"
#include "common/ProgramHelp.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"

#include <QAbstractButton>

namespace {

// Bounds both loops of the kind page, so it must match the number of consecutive boxes starting at
// FirstKind.
constexpr int KINDS = 6;

// A box missing from the template is passed over silently.
void SetCheck(const platform::PropertyPage& page, int id, bool on) {
    if (auto* check = page.GetDlgItemAs<QAbstractButton>(id))
        check->setChecked(on);
}

// A missing box reads as unchecked, so OnOK would store false for its filter.
bool IsChecked(const platform::PropertyPage& page, int id) {
    const auto* check = page.GetDlgItemAs<QAbstractButton>(id);
    return check != nullptr && check->isChecked();
}

} // namespace

CFilterChannelPage::CFilterChannelPage(const platform::ResourceBundle& bundle, CMusic* song)
    : PropertyPage(bundle, dlg::FilterChannels), m_song(song) {
    SetHelpContext(ProgramHelpFile(), help::FilterChannels);
}

bool CFilterChannelPage::OnInitDialog() {
    // Channels count from 0 here: channel 9 uses the box FirstChannel + 9. OnOK must use the same
    // mapping.
    for (int channel = 0; channel < 16; ++channel)
        SetCheck(*this, ctl::eventFilter::FirstChannel + channel,
                 m_song->IsEnableChannelFilter(channel));
    return true;
}

void CFilterChannelPage::OnOK() {
    for (int channel = 0; channel < 16; ++channel)
        m_song->EnableChannelFilter(channel,
                                    IsChecked(*this, ctl::eventFilter::FirstChannel + channel));
}

CFilterTypePage::CFilterTypePage(const platform::ResourceBundle& bundle, CMusic* song)
    : PropertyPage(bundle, dlg::FilterKinds), m_song(song) {
    SetHelpContext(ProgramHelpFile(), help::FilterKinds);
}

bool CFilterTypePage::OnInitDialog() {
    for (int kind = 0; kind < KINDS; ++kind)
        SetCheck(*this, ctl::eventFilter::FirstKind + kind, m_song->IsEnableTypeFilter(kind));
    return true;
}

void CFilterTypePage::OnOK() {
    for (int kind = 0; kind < KINDS; ++kind)
        m_song->EnableTypeFilter(kind, IsChecked(*this, ctl::eventFilter::FirstKind + kind));
}

CEventFilterDlg::CEventFilterDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                 QWidget* parent, int firstPage)
    : PropertySheet(bundle.LoadString(str::FilterCaption), parent, firstPage) {
    // The base receives firstPage before either page has been added, and the channel page comes
    // first.
    AddPage(new CFilterChannelPage(bundle, song));
    AddPage(new CFilterTypePage(bundle, song));
    SetHelpButton(true);
}
