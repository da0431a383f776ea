#include "RampDialogs.h"

#include "DialogConventions.h"

#include "common/ControllerNames.h"

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr UINT IDD_CONTROLLER_RAMP = 211;
constexpr UINT IDD_TEMPO_RAMP = 922;

constexpr int IDC_TRACK = 1351;
constexpr int IDC_CHANNEL = 1345;
constexpr int IDC_CONTROLLER_RADIO = 1347;
constexpr int IDC_WHEEL_RADIO = 1346;
constexpr int IDC_CONTROLLER = 1350;
constexpr int IDC_CONTROLLER_LABEL = 1352;
constexpr int IDC_STEP = 1348;
constexpr int IDC_STEP_SPIN = 1075;
constexpr int IDC_START = 1133;
constexpr int IDC_START_SPIN = 1113;
constexpr int IDC_END = 1134;
constexpr int IDC_END_SPIN = 1114;
constexpr int IDC_FROM = 1131;
constexpr int IDC_FROM_SPIN = 1111;
constexpr int IDC_THRU = 1132;
constexpr int IDC_THRU_SPIN = 1112;

constexpr int IDC_TEMPO_FROM = 1355;
constexpr int IDC_TEMPO_FROM_SPIN = 1360;
constexpr int IDC_TEMPO_THRU = 1356;
constexpr int IDC_TEMPO_THRU_SPIN = 1361;
constexpr int IDC_TEMPO_START = 1353;
constexpr int IDC_TEMPO_START_SPIN = 1358;
constexpr int IDC_TEMPO_END = 1354;
constexpr int IDC_TEMPO_END_SPIN = 1359;
constexpr int IDC_TEMPO_STEP = 1357;
constexpr int IDC_TEMPO_STEP_SPIN = 1362;

constexpr int MAX_TICK_SPIN = 32766;

// A spin that writes its value into an edit in the given printf form.
void BindValueSpin(CEditingDialog& dialog, int spinId, int editId, const char* format) {
    if (auto* spin = dialog.GetDlgItemAs<QSpinBox>(spinId))
        QObject::connect(spin, &QSpinBox::valueChanged, &dialog,
                         [&dialog, editId, format](int value) {
                             dialog.SetText(editId, QString::asprintf(format, value));
                         });
}

void SetValue(CEditingDialog& dialog, int editId, int spinId, int low, int high, int value) {
    dialog.SetSpin(spinId, low, high, value);
    dialog.SetText(editId, QString::number(value));
}

float FloatOf(const CEditingDialog& dialog, int id) {
    return std::strtof(dialog.GetText(id).toLatin1().constData(), nullptr);
}

// Parses a From and a Thru edit; 0 or the refusal.
UINT ReadRange(const CEditingDialog& dialog, int fromId, int thruId, long* from, long* thru) {
    if (!ParseTick(*dialog.GetMusic(), dialog.GetText(fromId), from) ||
        !ParseTick(*dialog.GetMusic(), dialog.GetText(thruId), thru))
        return dialogs::IDS_BAD_POSITION;
    return *from >= *thru ? dialogs::IDS_END_BEFORE_START : 0;
}

// A From or Thru edit whose spin holds the tick itself (0 to 32766); moving the spin rewrites
// the text in the ramps' form.
void BindTickSpin(CEditingDialog& dialog, int editId, int spinId, long tick) {
    dialog.SetText(editId, FormatTick(*dialog.GetMusic(), tick, PositionForm::SPACED));
    dialog.SetSpin(spinId, 0, MAX_TICK_SPIN, int(std::min<long>(tick, MAX_TICK_SPIN)));
    if (auto* spin = dialog.GetDlgItemAs<QSpinBox>(spinId))
        QObject::connect(spin, &QSpinBox::valueChanged, &dialog, [&dialog, editId](int value) {
            dialog.SetText(editId, FormatTick(*dialog.GetMusic(), value, PositionForm::SPACED));
        });
}

} // namespace

CControllerRampDlg::CControllerRampDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                       QWidget* parent)
    : CEditingDialog(bundle, IDD_CONTROLLER_RAMP, song, help::ControllerRamp, parent) {}

bool CControllerRampDlg::OnInitDialog() {
    CMusic* song = GetMusic();
    if (auto* tracks = GetDlgItemAs<QComboBox>(IDC_TRACK)) {
        for (short number = 0; number < 256; ++number) {
            CTrack* track = song->GetTrack(number);
            if (track == nullptr)
                continue;
            tracks->addItem(QStringLiteral("%1 %2")
                                .arg(number + 1)
                                .arg(QString::fromLocal8Bit(track->GetName(nullptr))));
            m_tracks.push_back(number);
        }
        tracks->setCurrentIndex(tracks->count() > 0 ? 0 : -1);
    }
    if (auto* channels = GetDlgItemAs<QComboBox>(IDC_CHANNEL))
        channels->setCurrentIndex(0);
    if (auto* controllers = GetDlgItemAs<QComboBox>(IDC_CONTROLLER)) {
        for (int number = 0; number < CONTROLLER_COUNT; ++number)
            controllers->addItem(ControllerEntry(number));
        controllers->setCurrentIndex(0);
    }
    SetCheck(IDC_CONTROLLER_RADIO, true);
    BindValueSpin(*this, IDC_STEP_SPIN, IDC_STEP, "%d");
    BindValueSpin(*this, IDC_START_SPIN, IDC_START, "%d");
    BindValueSpin(*this, IDC_END_SPIN, IDC_END, "%d");
    UseWheel(false);
    BindTickSpin(*this, IDC_FROM, IDC_FROM_SPIN, song->GetFrom());
    BindTickSpin(*this, IDC_THRU, IDC_THRU_SPIN, song->GetThru());
    for (auto [id, wheel] :
         {std::pair{IDC_CONTROLLER_RADIO, false}, std::pair{IDC_WHEEL_RADIO, true}}) {
        if (auto* radio = GetDlgItemAs<QAbstractButton>(id))
            connect(radio, &QAbstractButton::clicked, this,
                    [this, wheel = wheel] { UseWheel(wheel); });
    }
    return true;
}

void CControllerRampDlg::UseWheel(bool wheel) {
    if (wheel) {
        SetValue(*this, IDC_STEP, IDC_STEP_SPIN, 1, 8191, 1000);
        SetValue(*this, IDC_START, IDC_START_SPIN, -8192, 8191, GetSpin(IDC_START_SPIN));
        SetValue(*this, IDC_END, IDC_END_SPIN, -8192, 8191, GetSpin(IDC_END_SPIN));
    } else {
        SetValue(*this, IDC_STEP, IDC_STEP_SPIN, 1, 127, 10);
        SetValue(*this, IDC_START, IDC_START_SPIN, 0, 127,
                 std::clamp(GetSpin(IDC_START_SPIN), 0, 127));
        SetValue(*this, IDC_END, IDC_END_SPIN, 0, 127, std::clamp(GetSpin(IDC_END_SPIN), 0, 127));
    }
    Enable(IDC_CONTROLLER, !wheel);
    Enable(IDC_CONTROLLER_LABEL, !wheel);
}

UINT CControllerRampDlg::ReadParams(ControllerRampParams* p) const {
    const auto* tracks = GetDlgItemAs<QComboBox>(IDC_TRACK);
    const int entry = tracks != nullptr ? tracks->currentIndex() : -1;
    p->track = entry >= 0 && entry < int(m_tracks.size()) ? m_tracks[std::size_t(entry)] : -1;
    const auto* channel = GetDlgItemAs<QComboBox>(IDC_CHANNEL);
    p->channel = channel != nullptr ? std::max(channel->currentIndex(), 0) : 0;
    p->wheel = IsChecked(IDC_WHEEL_RADIO);
    const auto* controller = GetDlgItemAs<QComboBox>(IDC_CONTROLLER);
    p->controller = controller != nullptr ? std::max(controller->currentIndex(), 0) : 0;
    p->step = std::max(std::abs(GetInt(IDC_STEP)), 1);
    p->start = GetInt(IDC_START);
    p->end = GetInt(IDC_END);
    const UINT refusal = p->wheel ? dialogs::IDS_BAD_WHEEL_RAMP : dialogs::IDS_BAD_CONTROLLER_RAMP;
    if (p->start == p->end)
        return refusal;
    if (const UINT range = ReadRange(*this, IDC_FROM, IDC_THRU, &p->from, &p->thru))
        return range;
    return CheckControllerRamp(*p);
}

void CControllerRampDlg::OnOK() {
    ControllerRampParams params;
    const UINT refusal = ReadParams(&params);
    if (params.track < 0)
        return;
    if (refusal != 0) {
        Message(refusal);
        return;
    }
    ControllerRamp(GetMusic(), params);
    CEditingDialog::OnOK();
}

CTempoRampDlg::CTempoRampDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : CEditingDialog(bundle, IDD_TEMPO_RAMP, song, help::TempoRamp, parent) {}

bool CTempoRampDlg::OnInitDialog() {
    CMusic* song = GetMusic();
    BindTickSpin(*this, IDC_TEMPO_FROM, IDC_TEMPO_FROM_SPIN, song->GetFrom());
    BindTickSpin(*this, IDC_TEMPO_THRU, IDC_TEMPO_THRU_SPIN, song->GetThru());
    const float start = song->TickToTempo(song->GetFrom())->bpm;
    const float end = song->TickToTempo(song->GetThru())->bpm;
    for (auto [editId, spinId, tempo] : {std::tuple{IDC_TEMPO_START, IDC_TEMPO_START_SPIN, start},
                                         std::tuple{IDC_TEMPO_END, IDC_TEMPO_END_SPIN, end}}) {
        SetText(editId, QString::asprintf("%3.2f", double(tempo)));
        SetSpin(spinId, 0, 250, int(tempo));
        BindValueSpin(*this, spinId, editId, "%d.00");
    }
    SetSpin(IDC_TEMPO_STEP_SPIN, 0, 250, 1);
    SetText(IDC_TEMPO_STEP, QStringLiteral("1"));
    BindValueSpin(*this, IDC_TEMPO_STEP_SPIN, IDC_TEMPO_STEP, "%d");
    return true;
}

UINT CTempoRampDlg::ReadParams(TempoRampParams* p) const {
    p->step = std::max(FloatOf(*this, IDC_TEMPO_STEP), 0.01f);
    p->start = std::max(FloatOf(*this, IDC_TEMPO_START), 1.0f);
    p->end = std::max(FloatOf(*this, IDC_TEMPO_END), 0.01f);
    if (const UINT range = ReadRange(*this, IDC_TEMPO_FROM, IDC_TEMPO_THRU, &p->from, &p->thru))
        return range;
    return CheckTempoRamp(*p);
}

void CTempoRampDlg::OnOK() {
    TempoRampParams params;
    if (const UINT refusal = ReadParams(&params)) {
        Message(refusal);
        return;
    }
    TempoRamp(GetMusic(), params);
    CEditingDialog::OnOK();
}
