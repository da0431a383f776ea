/*
 * Shows the engine's current timer kind and delay, and on OK hands the user's choice to the engine
 * and to the settings record. The chosen kind lives in m_kind: OnInitDialog takes it from the
 * engine, Choose changes it on a click, and OnOK reads it from there and not from the buttons. The
 * delay has no such copy and is read from its field at OK.
 */
#include "settings/ProgramSettingSheet.h"

#include "rOstraIds.h"

#include "common/ConfigSettings.h"
#include "common/ProgramHelp.h"
#include "settings/SettingsSupport.h"

#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CEngine.h"

#include <QRadioButton>

#include <algorithm>

namespace {

constexpr int KIND_32_BIT = 2;

} // namespace

CTimerPage::CTimerPage(const platform::ResourceBundle& bundle, ConfigSettings& settings)
    : PropertyPage(bundle, dlg::Timer), m_bundle(bundle), m_settings(settings) {
    SetHelpContext(ProgramHelpFile(), help::Timer);
}

bool CTimerPage::OnInitDialog() {
    const CEngine* engine = GetEngine();
    platform::SetDlgItemNumber(this, ctl::timer::Delay, int(CEngine::MIN_TIMER_DELAY),
                               int(CEngine::MAX_TIMER_DELAY), int(engine->GetTimerDelay()));
    m_kind = int(engine->GetTimer());
    // The button ids must run on from KindFirst in the order of the kinds. An engine kind outside
    // 0 to 2 checks none of them, and m_kind keeps it, so OK without a click hands that same kind
    // back.
    for (int kind = 0; kind <= KIND_32_BIT; ++kind) {
        auto* button = GetDlgItemAs<QRadioButton>(ctl::timer::KindFirst + kind);
        button->setChecked(kind == m_kind);
        connect(button, &QRadioButton::clicked, this, [this, kind] { Choose(kind); });
    }
    return true;
}

// Going to or from the 32-bit engine's timer only tells the user when it takes effect.
void CTimerPage::Choose(int kind) {
    if (kind == m_kind)
        return;
    if (kind == KIND_32_BIT)
        platform::MessageBox(this, m_bundle, str::To32Bit, 0, MB_ICONINFORMATION);
    else if (m_kind == KIND_32_BIT)
        platform::MessageBox(this, m_bundle, str::From32Bit, 0, MB_ICONINFORMATION);
    // Changed last, because the tests above need the kind being left: 1 to 2 and 2 to 0 give one
    // message each, 0 to 1 gives none.
    m_kind = kind;
}

void CTimerPage::OnOK() {
    CEngine* engine = GetEngine();
    const int delay = platform::GetDlgItemNumber(this, ctl::timer::Delay);
    if (m_kind != KIND_32_BIT)
        engine->SetTimer(UINT(m_kind));
    m_settings.timerType = m_kind;
    m_settings.timerResolution = m_settings.timerDelay =
        std::clamp(delay, int(CEngine::MIN_TIMER_DELAY), int(CEngine::MAX_TIMER_DELAY));
    engine->SetTimerResolution(UINT(delay));
    engine->SetTimerDelay(DWORD(delay));
}

CProgramSettingSheet::CProgramSettingSheet(const platform::ResourceBundle& bundle,
                                           ConfigSettings& settings, UINT captionId,
                                           QWidget* parent, int firstPage)
    : PropertySheet(bundle.LoadString(captionId), parent, firstPage) {
    SetHelpButton(true);
    AddPage(new CTimerPage(bundle, settings));
}
