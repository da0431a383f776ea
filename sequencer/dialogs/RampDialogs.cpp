/*
 * Fills the controller and tempo ramp dialogs from the song's From/Thru range and, on OK, turns
 * their edits into a parameter struct that is checked and then applied to the song. The edits are
 * the source of truth: spins write into them, and ReadParams reads the numbers back from the
 * edits. In both dialogs OnOK calls ReadParams, which checks the range through ReadRange and
 * finishes with the ramp's own check, so nothing reaches the song before the whole input has
 * passed. The helpers in the unnamed namespace do the spin binding and the parsing for both.
 */
#include "RampDialogs.h"

#include "rOstraIds.h"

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

// Limits the spin, not the range: with From at tick 40000 the edit shows the position of 40000
// while the spin stands at 32766, and the next step down rewrites the edit to the position of
// 32765.
constexpr int MAX_TICK_SPIN = 32766;

// A spin that writes its value into an edit in the given printf form.
void BindValueSpin(CEditingDialog& dialog, int spinId, int editId, const char* format) {
    // One direction only: the spin writes the edit, and nothing here moves the spin when the edit
    // is typed into. The lambda keeps the format pointer itself, so it must outlive the dialog, as
    // a string literal does.
    if (auto* spin = dialog.GetDlgItemAs<QSpinBox>(spinId))
        QObject::connect(spin, &QSpinBox::valueChanged, &dialog,
                         [&dialog, editId, format](int value) {
                             dialog.SetText(editId, QString::asprintf(format, value));
                         });
}

// The text is written explicitly because valueChanged is not emitted when the spin already holds
// the value, which would leave an old text in the edit.
void SetValue(CEditingDialog& dialog, int editId, int spinId, int low, int high, int value) {
    dialog.SetSpin(spinId, low, high, value);
    dialog.SetText(editId, QString::number(value));
}

float FloatOf(const CEditingDialog& dialog, int id) {
    // strtof reads the leading number and gives 0 for text that has none, so callers raise the
    // result to a smallest usable value.
    return std::strtof(dialog.GetText(id).toLatin1().constData(), nullptr);
}

// Parses a From and a Thru edit; 0 or the refusal.
UINT ReadRange(const CEditingDialog& dialog, int fromId, int thruId, long* from, long* thru) {
    // A From that cannot be parsed ends the test before Thru is looked at, so the outputs count
    // only when the result is 0.
    if (!ParseTick(*dialog.GetMusic(), dialog.GetText(fromId), from) ||
        !ParseTick(*dialog.GetMusic(), dialog.GetText(thruId), thru))
        return str::BadPosition;
    // Equal positions are refused as well: from 480 and thru 480 give EndBeforeStart.
    return *from >= *thru ? str::EndBeforeStart : 0;
}

// A From or Thru edit whose spin holds the tick itself (0 to 32766); moving the spin rewrites
// the text in the ramps' form.
void BindTickSpin(CEditingDialog& dialog, int editId, int spinId, long tick) {
    dialog.SetText(editId, FormatTick(*dialog.GetMusic(), tick, PositionForm::SPACED));
    // Set before the handler is connected. Otherwise a tick above the limit would be cut down in
    // the spin and the handler would overwrite the correct text written just above.
    dialog.SetSpin(spinId, 0, MAX_TICK_SPIN, int(std::min<long>(tick, MAX_TICK_SPIN)));
    if (auto* spin = dialog.GetDlgItemAs<QSpinBox>(spinId))
        QObject::connect(spin, &QSpinBox::valueChanged, &dialog, [&dialog, editId](int value) {
            dialog.SetText(editId, FormatTick(*dialog.GetMusic(), value, PositionForm::SPACED));
        });
}

} // namespace

CControllerRampDlg::CControllerRampDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                       QWidget* parent)
    : CEditingDialog(bundle, dlg::ControllerRamp, song, help::ControllerRamp, parent) {}

bool CControllerRampDlg::OnInitDialog() {
    CMusic* song = GetMusic();
    if (auto* tracks = GetDlgItemAs<QComboBox>(ctl::controllerRamp::Track)) {
        // Missing tracks are skipped, so a list entry is not a track number. With tracks 0, 3 and
        // 5 the list shows 1, 4 and 6, m_tracks holds {0, 3, 5}, and entry 1 means track 3.
        for (short number = 0; number < 256; ++number) {
            CTrack* track = song->GetTrack(number);
            if (track == nullptr)
                continue;
            tracks->addItem(QStringLiteral("%1 %2")
                                .arg(number + 1)
                                .arg(QString::fromLocal8Bit(track->GetName(nullptr))));
            m_tracks.push_back(number);
        }
        // With no tracks nothing is current, which ReadParams reports as track -1.
        tracks->setCurrentIndex(tracks->count() > 0 ? 0 : -1);
    }
    if (auto* channels = GetDlgItemAs<QComboBox>(ctl::controllerRamp::Channel))
        channels->setCurrentIndex(0);
    if (auto* controllers = GetDlgItemAs<QComboBox>(ctl::controllerRamp::Controller)) {
        for (int number = 0; number < CONTROLLER_COUNT; ++number)
            controllers->addItem(ControllerEntry(number));
        controllers->setCurrentIndex(0);
    }
    SetCheck(ctl::controllerRamp::ControllerRadio, true);
    BindValueSpin(*this, ctl::controllerRamp::StepSpin, ctl::controllerRamp::Step, "%d");
    BindValueSpin(*this, ctl::controllerRamp::StartSpin, ctl::controllerRamp::Start, "%d");
    BindValueSpin(*this, ctl::controllerRamp::EndSpin, ctl::controllerRamp::End, "%d");
    UseWheel(false);
    BindTickSpin(*this, ctl::controllerRamp::From, ctl::controllerRamp::FromSpin, song->GetFrom());
    BindTickSpin(*this, ctl::controllerRamp::Thru, ctl::controllerRamp::ThruSpin, song->GetThru());
    // A click on the radio that is already chosen runs UseWheel too and so resets the step.
    for (auto [id, wheel] : {std::pair{ctl::controllerRamp::ControllerRadio, false},
                             std::pair{ctl::controllerRamp::WheelRadio, true}}) {
        if (auto* radio = GetDlgItemAs<QAbstractButton>(id))
            connect(radio, &QAbstractButton::clicked, this,
                    [this, wheel = wheel] { UseWheel(wheel); });
    }
    return true;
}

// Switches the value ranges between wheel and controller. The step returns to its default on each
// call, while start and end are carried over from the spins.
void CControllerRampDlg::UseWheel(bool wheel) {
    if (wheel) {
        SetValue(*this, ctl::controllerRamp::Step, ctl::controllerRamp::StepSpin, 1, 8191, 1000);
        SetValue(*this, ctl::controllerRamp::Start, ctl::controllerRamp::StartSpin, -8192, 8191,
                 GetSpin(ctl::controllerRamp::StartSpin));
        SetValue(*this, ctl::controllerRamp::End, ctl::controllerRamp::EndSpin, -8192, 8191,
                 GetSpin(ctl::controllerRamp::EndSpin));
    } else {
        // Wheel values may lie outside 0 to 127, so they are clamped on the way back: -3000
        // becomes 0 and 5000 becomes 127. The wheel branch needs no clamp because its range
        // contains the controller's.
        SetValue(*this, ctl::controllerRamp::Step, ctl::controllerRamp::StepSpin, 1, 127, 10);
        SetValue(*this, ctl::controllerRamp::Start, ctl::controllerRamp::StartSpin, 0, 127,
                 std::clamp(GetSpin(ctl::controllerRamp::StartSpin), 0, 127));
        SetValue(*this, ctl::controllerRamp::End, ctl::controllerRamp::EndSpin, 0, 127,
                 std::clamp(GetSpin(ctl::controllerRamp::EndSpin), 0, 127));
    }
    Enable(ctl::controllerRamp::Controller, !wheel);
    Enable(ctl::controllerRamp::ControllerLabel, !wheel);
}

// Fills the fields in order and stops at the first refusal, so from and thru may be unset when the
// result is not 0. The track is stored before any refusal because OnOK looks at it first.
UINT CControllerRampDlg::ReadParams(ControllerRampParams* p) const {
    const auto* tracks = GetDlgItemAs<QComboBox>(ctl::controllerRamp::Track);
    const int entry = tracks != nullptr ? tracks->currentIndex() : -1;
    p->track = entry >= 0 && entry < int(m_tracks.size()) ? m_tracks[std::size_t(entry)] : -1;
    const auto* channel = GetDlgItemAs<QComboBox>(ctl::controllerRamp::Channel);
    // An index of -1, nothing chosen, counts as the first entry.
    p->channel = channel != nullptr ? std::max(channel->currentIndex(), 0) : 0;
    p->wheel = IsChecked(ctl::controllerRamp::WheelRadio);
    const auto* controller = GetDlgItemAs<QComboBox>(ctl::controllerRamp::Controller);
    p->controller = controller != nullptr ? std::max(controller->currentIndex(), 0) : 0;
    // The sign is dropped and 0 is raised, so -10 gives a step of 10 and 0 gives 1.
    p->step = std::max(std::abs(GetInt(ctl::controllerRamp::Step)), 1);
    p->start = GetInt(ctl::controllerRamp::Start);
    p->end = GetInt(ctl::controllerRamp::End);
    const UINT refusal = p->wheel ? str::BadWheelRamp : str::BadControllerRamp;
    if (p->start == p->end)
        return refusal;
    if (const UINT range = ReadRange(*this, ctl::controllerRamp::From, ctl::controllerRamp::Thru,
                                     &p->from, &p->thru))
        return range;
    return CheckControllerRamp(*p);
}

void CControllerRampDlg::OnOK() {
    ControllerRampParams params;
    const UINT refusal = ReadParams(&params);
    // Tested ahead of the refusal: without a track OK does nothing and shows no message, even if
    // other input is bad.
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
    : CEditingDialog(bundle, dlg::TempoRamp, song, help::TempoRamp, parent) {}

bool CTempoRampDlg::OnInitDialog() {
    CMusic* song = GetMusic();
    BindTickSpin(*this, ctl::tempoRamp::TempoFrom, ctl::tempoRamp::TempoFromSpin, song->GetFrom());
    BindTickSpin(*this, ctl::tempoRamp::TempoThru, ctl::tempoRamp::TempoThruSpin, song->GetThru());
    // The tempos already in force at From and Thru become the proposed ends of the ramp.
    const float start = song->TickToTempo(song->GetFrom())->bpm;
    const float end = song->TickToTempo(song->GetThru())->bpm;
    for (auto [editId, spinId, tempo] :
         {std::tuple{ctl::tempoRamp::TempoStart, ctl::tempoRamp::TempoStartSpin, start},
          std::tuple{ctl::tempoRamp::TempoEnd, ctl::tempoRamp::TempoEndSpin, end}}) {
        SetText(editId, QString::asprintf("%3.2f", double(tempo)));
        // Set before binding so the edit keeps its fraction. A tempo of 120.75 shows as 120.75
        // with the spin at 120; the next step up writes 121.00.
        SetSpin(spinId, 0, 250, int(tempo));
        BindValueSpin(*this, spinId, editId, "%d.00");
    }
    SetSpin(ctl::tempoRamp::TempoStepSpin, 0, 250, 1);
    SetText(ctl::tempoRamp::TempoStep, QStringLiteral("1"));
    BindValueSpin(*this, ctl::tempoRamp::TempoStepSpin, ctl::tempoRamp::TempoStep, "%d");
    return true;
}

UINT CTempoRampDlg::ReadParams(TempoRampParams* p) const {
    // Zero, negative or unreadable text ends at these floors: a step or end of 0 becomes 0.01 and
    // a start of 0 becomes 1. The step spin can reach 0, so this is a normal case.
    p->step = std::max(FloatOf(*this, ctl::tempoRamp::TempoStep), 0.01f);
    p->start = std::max(FloatOf(*this, ctl::tempoRamp::TempoStart), 1.0f);
    p->end = std::max(FloatOf(*this, ctl::tempoRamp::TempoEnd), 0.01f);
    if (const UINT range = ReadRange(*this, ctl::tempoRamp::TempoFrom, ctl::tempoRamp::TempoThru,
                                     &p->from, &p->thru))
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
