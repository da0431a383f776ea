/*
 * Collects source and target ranges from a set of pages and remaps a song's events with them. The
 * sheet owns one settings object, and its pages hold a reference to it. Most pages only supply a
 * table of control ids and ranges; their shared base sets up the bars and, at OK, turns the marked
 * ranges into pairs. The sheet lets the base class finish OK first, since that is when the pages
 * write their settings, and only then applies the remap.
 */
#include "CInterpolateSheet.h"

#include "rOstraIds.h"

#include "common/NoteNames.h"
#include "common/ProgramHelp.h"
#include "common/WaitCursor.h"
#include "settings/SettingsSupport.h"

#include "Controls/CZelRegion.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"

#include <QAbstractButton>
#include <QRadioButton>

namespace {

constexpr int BAR_WIDTH = 70;
constexpr int BAR_HEIGHT = 220;
// The four boxes are set up, enabled and disabled together by looping over this table, so a new
// length box has to be listed here.
constexpr std::array<int, 4> LENGTH_BOXES = {
    ctl::interpolateSheet::LengthSourceLow, ctl::interpolateSheet::LengthSourceHigh,
    ctl::interpolateSheet::LengthTargetLow, ctl::interpolateSheet::LengthTargetHigh};

// The first range of a bar; none when the bar holds no range.
std::optional<std::pair<int, int>> FirstRange(const CZelRegion* bar) {
    int low = 0, high = 0;
    if (bar == nullptr || !bar->GetRegion(0, low, high))
        return std::nullopt;
    return std::pair{low, high};
}

bool IsChecked(const platform::PropertyPage* page, int id) {
    return page->GetDlgItemAs<QAbstractButton>(id)->isChecked();
}

} // namespace

// The page keeps a reference to the settings, so they must outlive it. The opened argument is a
// pointer to the member that this page sets at OK, which lets one class serve pages with different
// flags.
CInterpolatePairPage::CInterpolatePairPage(const platform::ResourceBundle& bundle, UINT templateId,
                                           RemapSettings& settings, bool RemapSettings::*opened,
                                           std::vector<RemapPairControls> pairs)
    : PropertyPage(bundle, templateId), m_settings(settings), m_opened(opened),
      m_pairs(std::move(pairs)) {
    SetHelpContext(ProgramHelpFile(), help::RemapValues);
}

// Bars start disabled and follow their check box, so a range can be marked only for a pair that is
// switched on.
bool CInterpolatePairPage::OnInitDialog() {
    for (const RemapPairControls& pair : m_pairs) {
        std::vector<QWidget*> bars;
        for (int id : {pair.source, pair.target}) {
            if (id == 0)
                continue; // a pair without a target bar
            auto* bar = GetDlgItemAs<CZelRegion>(id);
            bar->SetRange(pair.low, pair.high, FALSE);
            // OnOK reads only region 0 of a bar, so the bar is held to a single region.
            bar->SetSingleRegion(TRUE);
            if (pair.keyLabels >= 0)
                bar->SetLabelTable(NoteLabelTable(), 5, pair.keyLabels);
            bar->setMinimumSize(BAR_WIDTH, BAR_HEIGHT);
            bar->setEnabled(false);
            bars.push_back(bar);
        }
        // The handler copies the list of bars, because the list is local to this loop pass and the
        // handler runs long after it has gone.
        connect(GetDlgItemAs<QAbstractButton>(pair.check), &QAbstractButton::toggled, this,
                [bars](bool on) {
                    for (QWidget* bar : bars)
                        bar->setEnabled(on);
                });
    }
    return true;
}

// Rebuilds each pair of the page from its controls. The results go through member pointers
// straight into the sheet's settings, ready for the remap.
void CInterpolatePairPage::OnOK() {
    m_settings.*m_opened = true;
    for (const RemapPairControls& pair : m_pairs) {
        RemapPair& out = m_settings.*(pair.pair);
        // Clearing first means an unchecked pair ends up with its defaults and keeps nothing from
        // an earlier reading.
        out = {};
        if (!IsChecked(this, pair.check))
            continue;
        const auto source = FirstRange(GetDlgItemAs<CZelRegion>(pair.source));
        if (!source) {
            // A checked pair without a source range: nothing lies in it.
            out.on = true;
            out.hasSource = false;
            continue;
        }
        // A missing target range leaves values where they are.
        const auto target =
            pair.target ? FirstRange(GetDlgItemAs<CZelRegion>(pair.target)) : std::nullopt;
        // Using the source as target gives an identity mapping: a source of 20 to 40 without a
        // target becomes 20 to 40 onto 20 to 40. The same path serves condition-only pairs, whose
        // target id is 0.
        const auto [targetA, targetB] = target.value_or(*source);
        out = RemapPair::Make(source->first, source->second, targetA, targetB);
    }
}

CInterpolateOptionPage::CInterpolateOptionPage(const platform::ResourceBundle& bundle,
                                               RemapSettings& settings)
    : PropertyPage(bundle, 921), m_settings(settings) {
    SetHelpContext(ProgramHelpFile(), help::RemapValues);
}

// The radio buttons need consecutive ids in the order of the Scope values, because both this
// method and OnOK compute an id as Scope0 plus the scope number.
bool CInterpolateOptionPage::OnInitDialog() {
    GetDlgItemAs<QRadioButton>(ctl::interpolateSheet::Scope0 + int(m_settings.scope))
        ->setChecked(true);
    return true;
}

// If no button is checked, the scope keeps the value it had. A fourth scope would need the loop
// bound raised.
void CInterpolateOptionPage::OnOK() {
    for (int scope = 0; scope < 3; ++scope)
        if (IsChecked(this, ctl::interpolateSheet::Scope0 + scope))
            m_settings.scope = RemapSettings::Scope(scope);
}

// Beat and tick have target id 0, so they only limit which events match and are not remapped. The
// tick bar depends on the timebase: with 120 it runs from 0 to 479.
CInterpolateChTimePage::CInterpolateChTimePage(const platform::ResourceBundle& bundle,
                                               RemapSettings& settings, WORD timebase)
    : CInterpolatePairPage(bundle, 207, settings, &RemapSettings::channelTimePage,
                           {{1327, 1013, 1016, 1, 16, &RemapSettings::channel},
                            {1328, 1014, 0, 1, 99, &RemapSettings::beat},
                            {1329, 1015, 0, 0, 4 * timebase - 1, &RemapSettings::tickInBeat}}) {}

// The last number of the key pair labels its bars with key names plus numbers; velocity leaves it
// out and shows plain numbers. Control ids recur on other pages with other roles, for example 1003
// is a target here and a source on the key pressure page, so an id has meaning only within its own
// page.
CInterpolateNotePage::CInterpolateNotePage(const platform::ResourceBundle& bundle,
                                           RemapSettings& settings, WORD timebase)
    : CInterpolatePairPage(bundle, 206, settings, &RemapSettings::notePage,
                           {{1017, 1000, 1002, 0, 127, &RemapSettings::key, 1},
                            {1018, 1001, 1003, 0, 127, &RemapSettings::velocity}}),
      m_timebase(timebase) {}

bool CInterpolateNotePage::OnInitDialog() {
    CInterpolatePairPage::OnInitDialog();
    for (int id : LENGTH_BOXES) {
        const bool low = id == ctl::interpolateSheet::LengthSourceLow ||
                         id == ctl::interpolateSheet::LengthTargetLow;
        // Low boxes start at 0 and high boxes at the timebase. With a timebase of 480, source and
        // target both read 0 to 480, so switching lengths on without editing maps each length to
        // itself.
        platform::SetDlgItemNumber(this, id, 0, 32767, low ? 0 : m_timebase);
        GetDlgItem(id)->setEnabled(false);
    }
    connect(GetDlgItemAs<QAbstractButton>(ctl::interpolateSheet::LengthOn),
            &QAbstractButton::toggled, this, [this](bool on) {
                for (int id : LENGTH_BOXES)
                    GetDlgItem(id)->setEnabled(on);
            });
    return true;
}

void CInterpolateNotePage::OnOK() {
    CInterpolatePairPage::OnOK();
    // Reset before the check, so that a cleared box leaves no length pair behind.
    m_settings.length = {};
    if (IsChecked(this, ctl::interpolateSheet::LengthOn))
        m_settings.length = RemapPair::Make(
            platform::GetDlgItemNumber(this, ctl::interpolateSheet::LengthSourceLow),
            platform::GetDlgItemNumber(this, ctl::interpolateSheet::LengthSourceHigh),
            platform::GetDlgItemNumber(this, ctl::interpolateSheet::LengthTargetLow),
            platform::GetDlgItemNumber(this, ctl::interpolateSheet::LengthTargetHigh));
}

CInterpolateControlPage::CInterpolateControlPage(const platform::ResourceBundle& bundle,
                                                 RemapSettings& settings)
    : CInterpolatePairPage(bundle, 915, settings, &RemapSettings::controlPage,
                           {{1024, 1005, 1007, 0, 127, &RemapSettings::controller},
                            {1025, 1006, 1008, 0, 127, &RemapSettings::controllerValue}}) {}

// The range is that of a signed 14-bit pitch wheel, with 0 as the centre position.
CInterpolateWheelPage::CInterpolateWheelPage(const platform::ResourceBundle& bundle,
                                             RemapSettings& settings)
    : CInterpolatePairPage(bundle, 916, settings, &RemapSettings::wheelPage,
                           {{1325, 1011, 1012, -8192, 8191, &RemapSettings::wheel}}) {}

CInterpolateInstPage::CInterpolateInstPage(const platform::ResourceBundle& bundle,
                                           RemapSettings& settings)
    : CInterpolatePairPage(bundle, 920, settings, &RemapSettings::programPage,
                           {{1323, 1324, 1325, 0, 127, &RemapSettings::bank},
                            {1322, 1321, 1326, 0, 127, &RemapSettings::bankFine},
                            {1028, 1008, 1009, 0, 127, &RemapSettings::program}}) {}

CInterpolateChAftPage::CInterpolateChAftPage(const platform::ResourceBundle& bundle,
                                             RemapSettings& settings)
    : CInterpolatePairPage(bundle, 918, settings, &RemapSettings::channelPressurePage,
                           {{1326, 1009, 1010, 0, 127, &RemapSettings::channelPressure}}) {}

CInterpolateKeyAftPage::CInterpolateKeyAftPage(const platform::ResourceBundle& bundle,
                                               RemapSettings& settings)
    : CInterpolatePairPage(bundle, 917, settings, &RemapSettings::keyPressurePage,
                           {{1021, 1003, 1005, 0, 127, &RemapSettings::pressureKey, 0},
                            {1022, 1004, 1006, 0, 127, &RemapSettings::pressure}}) {}

// Every page receives the same m_settings, so what they write at OK comes together in one object.
// The timebase is read once here, and the time and note pages size their ranges from it.
CInterpolateSheet::CInterpolateSheet(const platform::ResourceBundle& bundle, CMusic* song,
                                     QWidget* parent, int firstPage)
    : PropertySheet(bundle.LoadString(str::RemapCaption), parent, firstPage), m_song(song) {
    const WORD timebase = song->GetTimebase();
    AddPage(new CInterpolateOptionPage(bundle, m_settings));
    AddPage(new CInterpolateChTimePage(bundle, m_settings, timebase));
    AddPage(new CInterpolateNotePage(bundle, m_settings, timebase));
    AddPage(new CInterpolateControlPage(bundle, m_settings));
    AddPage(new CInterpolateWheelPage(bundle, m_settings));
    AddPage(new CInterpolateInstPage(bundle, m_settings));
    AddPage(new CInterpolateChAftPage(bundle, m_settings));
    AddPage(new CInterpolateKeyAftPage(bundle, m_settings));
    SetHelpButton(true);
}

// The base call has to come first, because the pages fill m_settings during it. If it leaves the
// sheet unaccepted, the song is not touched. The wait cursor lasts until the method returns, which
// covers the whole remap.
void CInterpolateSheet::OnOK() {
    PropertySheet::OnOK();
    if (result() != QDialog::Accepted)
        return;
    const WaitCursor wait;
    ApplyRemap(m_song, m_settings);
}
