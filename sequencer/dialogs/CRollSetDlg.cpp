/*
 * Edits a private copy of the roll's sixteen channel colours and leaves the view and settings
 * alone until OK. The option checks are filled and read through the one ROLL_OPTIONS table, so an
 * option added there is shown, applied and stored together.
 */
#include "CRollSetDlg.h"

#include "rOstraIds.h"

#include "ViewSettingControls.h"

#include "common/ConfigSettings.h"
#include "editors/pianoroll/CPRollView.h"

#include "Controls/CZelMetaBtn.h"

namespace {

// The roll's options: check, the view's flag and the record's key.
constexpr ViewOption<CPRollView> ROLL_OPTIONS[] = {
    {ctl::rollSet::CurrentSticks, &CPRollView::m_sticksForCurrent,
     ConfigSettings::PR_USE_SELECTED_TRACK},
    {ctl::rollSet::BackgroundSticks, &CPRollView::m_sticksForBackground,
     ConfigSettings::PR_USE_BACKGROUND_TRACKS},
    {ctl::rollSet::InfoTip, &CPRollView::m_infoTip, ConfigSettings::PR_USE_INFO_TIP},
    {ctl::rollSet::Snap, &CPRollView::m_snap, ConfigSettings::PR_USE_SNAP},
};

constexpr QSize SWATCH_SIZE(36, 20);

} // namespace

CRollSetDlg::CRollSetDlg(const platform::ResourceBundle& bundle, CPRollView* view,
                         ConfigSettings& settings)
    : PropertyPage(bundle, dlg::RollSet), m_view(view), m_settings(settings) {}

bool CRollSetDlg::OnInitDialog() {
    // Taken in full before the swatches are looked up, so a channel without a swatch keeps its
    // colour when OK writes the array back.
    m_colors = m_view->m_channelColor;
    for (int channel = 0; channel < 16; ++channel) {
        auto* swatch = GetDlgItemAs<CZelMetaBtn>(ctl::rollSet::FirstSwatch + channel);
        if (swatch == nullptr)
            continue;
        swatch->setMinimumSize(SWATCH_SIZE);
        swatch->SetBkColor(m_colors[size_t(channel)], FALSE);
        // The chooser starts from the roll's colour, not from an earlier choice on this page.
        OnSwatchPushed(swatch, this, [this, swatch, channel] {
            DWORD colour = m_view->m_channelColor[size_t(channel)];
            // A cancelled chooser leaves the page's copy as it was.
            if (PickSwatchColor(this, swatch, colour))
                m_colors[size_t(channel)] = colour;
        });
    }
    ShowOptions<CPRollView>(*this, *m_view, ROLL_OPTIONS);
    return true;
}

void CRollSetDlg::OnOK() {
    // The colours go in before UpdateNoteShades, which works from them. TakeOptions likewise runs
    // before the settings are written, so that the file gets the new flags.
    m_view->m_channelColor = m_colors;
    m_view->UpdateNoteShades();
    m_settings.channelColors = m_colors;
    TakeOptions<CPRollView>(*this, *m_view, m_settings.pianoRollFlags, ROLL_OPTIONS);
    m_settings.WritePianoRollView();
    m_view->update();
}
