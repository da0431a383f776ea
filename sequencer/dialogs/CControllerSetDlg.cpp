/*
 * Edits colours and use flags in copies of the live graph's arrays, so the graph doesn't change
 * before OK. OnInitDialog takes the copies, fills both lists and connects the controls; from then
 * on a list's row number is the index into its array. The radio buttons and swatches work on the
 * selected row's entry, and ShowController puts a controller's stored values back on the controls.
 * OnOK hands the copies to the view and the settings record, then rebuilds the tip, writes the
 * section and refreshes the view.
 */
#include "CControllerSetDlg.h"

#include "rOstraIds.h"

#include "ViewSettingControls.h"

#include "common/ConfigSettings.h"
#include "common/ControllerNames.h"
#include "editors/controller/CControllerView.h"

#include "Controls/CZelMetaBtn.h"

#include <QListWidget>
#include <QRadioButton>

namespace {

// Row order is the index into m_colors, so moving or adding a name needs the same change in that
// array.
constexpr const char* COLOR_NAMES[] = {
    "Background Color", "Center Line Color",         "Beat Grid Color", "Measure Grid Color",
    "Wheel Color",      "Channel After Touch Color", "Tempo Color",
};

// The graph's options: check, the view's flag and the record's key.
constexpr ViewOption<CControllerView> CONTROLLER_OPTIONS[] = {
    {ctl::controllerSet::BackgroundColor, &CControllerView::m_useBackgroundColor,
     ConfigSettings::CV_USE_BACKGROUND_COLOR},
    {ctl::controllerSet::InfoTip, &CControllerView::m_useInfoTip, ConfigSettings::CV_USE_INFO_TIP},
    {ctl::controllerSet::TipTransparent, &CControllerView::m_infoTipTransparent,
     ConfigSettings::CV_INFO_TIP_TRANSPARENT},
};

constexpr QSize SWATCH_SIZE(48, 20);

// A missing list and a list without a selection both give -1, so callers need one test.
int CurrentRow(const QListWidget* list) {
    return list != nullptr ? list->currentRow() : -1;
}

} // namespace

CControllerSetDlg::CControllerSetDlg(const platform::ResourceBundle& bundle, CControllerView* view,
                                     ConfigSettings& settings)
    : PropertyPage(bundle, dlg::ControllerSet), m_view(view), m_settings(settings) {}

int CControllerSetDlg::SelectedController() const {
    const int row = CurrentRow(GetDlgItemAs<QListWidget>(ctl::controllerSet::Controllers));
    return row >= 0 && row < int(m_controlColors.size()) ? row : -1;
}

int CControllerSetDlg::SelectedColor() const {
    const int row = CurrentRow(GetDlgItemAs<QListWidget>(ctl::controllerSet::Colors));
    return row >= 0 && row < int(m_colors.size()) ? row : -1;
}

bool CControllerSetDlg::OnInitDialog() {
    // Copied before any control is filled, because ShowController and the swatches read the
    // copies.
    m_controlColors = m_view->m_controlColors;
    m_controlUse = m_view->m_controlUse;
    m_colors = m_view->m_colors;
    auto* controllers = GetDlgItemAs<QListWidget>(ctl::controllerSet::Controllers);
    auto* colors = GetDlgItemAs<QListWidget>(ctl::controllerSet::Colors);
    auto* controllerSwatch = GetDlgItemAs<CZelMetaBtn>(ctl::controllerSet::ControllerSwatch);
    auto* colorSwatch = GetDlgItemAs<CZelMetaBtn>(ctl::controllerSet::ColorSwatch);
    // Tested together before anything is connected, as the code below and ShowController use these
    // controls without a further check.
    if (!controllers || !colors || !controllerSwatch || !colorSwatch)
        return false;
    for (int number = 0; number < CONTROLLER_COUNT; ++number)
        controllers->addItem(ControllerEntry(number));
    for (const char* name : COLOR_NAMES)
        colors->addItem(QString::fromLatin1(name));
    controllerSwatch->setMinimumSize(SWATCH_SIZE);
    colorSwatch->setMinimumSize(SWATCH_SIZE);
    controllers->setCurrentRow(0);
    // Called directly because the list's signal is connected only further down, so setCurrentRow
    // has shown nothing yet.
    ShowController(0);
    colors->setCurrentRow(0);
    colorSwatch->SetBkColor(m_colors[0], FALSE);
    ShowOptions<CControllerView>(*this, *m_view, CONTROLLER_OPTIONS);

    connect(controllers, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current item, which must not reach the arrays.
        if (row >= 0 && row < CONTROLLER_COUNT)
            ShowController(row);
    });
    connect(colors, &QListWidget::currentRowChanged, this, [this, colorSwatch](int row) {
        if (row >= 0 && row < int(m_colors.size()))
            colorSwatch->SetBkColor(m_colors[size_t(row)], TRUE);
    });
    // Listens to clicked, which setChecked doesn't emit, so ShowController can set the radio
    // buttons without writing back into m_controlUse.
    for (auto [id, use] :
         {std::pair{ctl::controllerSet::Use, 1}, std::pair{ctl::controllerSet::DoNotUse, 0}}) {
        if (auto* radio = GetDlgItemAs<QAbstractButton>(id))
            connect(radio, &QAbstractButton::clicked, this, [this, use = use] {
                if (const int number = SelectedController(); number >= 0)
                    m_controlUse[size_t(number)] = use;
            });
    }
    // The selected row is looked up at the push, not when connecting, so the colour belongs to the
    // controller shown at that moment.
    OnSwatchPushed(controllerSwatch, this, [this, controllerSwatch] {
        if (const int number = SelectedController(); number >= 0)
            PickSwatchColor(this, controllerSwatch, m_controlColors[size_t(number)]);
    });
    OnSwatchPushed(colorSwatch, this, [this, colorSwatch] {
        if (const int index = SelectedColor(); index >= 0)
            PickSwatchColor(this, colorSwatch, m_colors[size_t(index)]);
    });
    return true;
}

void CControllerSetDlg::ShowController(int number) {
    GetDlgItemAs<CZelMetaBtn>(ctl::controllerSet::ControllerSwatch)
        ->SetBkColor(m_controlColors[size_t(number)], TRUE);
    // Only 1 counts as used. Another value shows as "do not use" and stays unchanged in the copy
    // until a radio button is clicked.
    const bool use = m_controlUse[size_t(number)] == 1;
    GetDlgItemAs<QRadioButton>(use ? ctl::controllerSet::Use : ctl::controllerSet::DoNotUse)
        ->setChecked(true);
}

void CControllerSetDlg::OnOK() {
    m_view->m_controlColors = m_controlColors;
    m_view->m_controlUse = m_controlUse;
    m_view->m_colors = m_colors;
    m_settings.controlColors = m_controlColors;
    m_settings.controlUse = m_controlUse;
    m_settings.colors = m_colors;
    TakeOptions<CControllerView>(*this, *m_view, m_settings.controllerFlags, CONTROLLER_OPTIONS);
    // Comes after TakeOptions, which is given the flags that the transparency is read from here.
    m_view->Tip().Create(TIP_WIDTH, TIP_HEIGHT, 0, 1,
                         m_settings.controllerFlags[ConfigSettings::CV_INFO_TIP_TRANSPARENT],
                         TIP_PEN, TIP_BRUSH);
    // Written once the arrays and the flags are both in the record.
    m_settings.WriteControllerView();
    m_view->Refresh();
}
