/*
 * Runs a modal dialog that turns notes played on a MIDI keyboard into track events at a step
 * position. The relay passes short messages to OnMidiInput, which collects notes in m_notes and,
 * with the advance box on, moves the position once the last key is up. Insert writes the collected
 * notes to the chosen track and links the undo records into m_chain; Close hands that chain to the
 * song. Several controls show the same position or length, so changes go through SetPosition and
 * SetLength, where m_updating keeps the controls they set from calling back.
 */
#include "CStepInputDlg.h"

#include "rOstraIds.h"

#include "common/NotePictures.h"
#include "dialogs/PositionText.h"
#include "edits/StepInputEdit.h"

#include "common/MidiInputRelay.h"
#include "common/ProgramHelp.h"

#include "platform/MessageBox.h"
#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr long kPositionHeadroom = 65535;
constexpr long kPositionLimit = 2147413648;

} // namespace

CStepInputDlg::CStepInputDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : TemplateDialog(bundle, kTemplate, parent), m_song(song), m_bundle(bundle) {}

// Covers a dialog destroyed without done(); after done() the m_closed flag makes this a no-op.
CStepInputDlg::~CStepInputDlg() {
    Close();
}

long CStepInputDlg::EditValue(int id) const {
    const auto* edit = GetDlgItemAs<QLineEdit>(id);
    return edit != nullptr ? edit->text().toLong() : 0;
}

void CStepInputDlg::EnableWrite(bool on) {
    for (int id : {int(ctl::stepInput::Insert), int(ctl::stepInput::Clear)})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(on);
}

// Gathers pointers to the step's members and the ids of its controls, so that ConnectLength and
// SetLength can serve step and gate alike. The pointers stay good while the dialog lives, which
// lets the handlers keep copies.
CStepInputDlg::Length CStepInputDlg::StepControls() {
    return {&m_stepLength,
            &m_stepNote,
            &m_stepDotted,
            ctl::stepInput::StepNote,
            ctl::stepInput::StepDotted,
            ctl::stepInput::Step,
            ctl::stepInput::StepSpin,
            ctl::stepInput::StepCombo};
}

CStepInputDlg::Length CStepInputDlg::GateControls() {
    return {&m_gateLength,
            &m_gateNote,
            &m_gateDotted,
            ctl::stepInput::GateNote,
            ctl::stepInput::GateDotted,
            ctl::stepInput::Gate,
            ctl::stepInput::GateSpin,
            ctl::stepInput::GateCombo};
}

bool CStepInputDlg::OnInitDialog() {
    // Without a song nothing is connected and no relay is made; Close then returns early too.
    if (m_song == nullptr)
        return true;
    const long timebase = m_song->GetTimebase();
    m_stepLength = m_gateLength = timebase;
    FillTrackCombo();
    ConnectPositionControls();
    if (auto* advance = GetDlgItemAs<QAbstractButton>(ctl::stepInput::Advance))
        advance->setChecked(true);
    if (auto* rest = GetDlgItemAs<QAbstractButton>(ctl::stepInput::Rest))
        connect(rest, &QAbstractButton::clicked, this,
                [this] { SetPosition(m_position + EditValue(ctl::stepInput::Step)); });
    ConnectLength(StepControls(), true);
    ConnectLength(GateControls(), false);
    if (auto* follows = GetDlgItemAs<QAbstractButton>(ctl::stepInput::GateFollows))
        connect(follows, &QAbstractButton::toggled, this, [this](bool on) {
            m_gateFollowsStep = on;
            if (on)
                SetLength(GateControls(), EditValue(ctl::stepInput::Step), false);
        });
    if (auto* insert = GetDlgItemAs<QAbstractButton>(ctl::stepInput::Insert))
        connect(insert, &QAbstractButton::clicked, this, [this] { Insert(); });
    if (auto* clear = GetDlgItemAs<QAbstractButton>(ctl::stepInput::Clear))
        connect(clear, &QAbstractButton::clicked, this, [this] { Clear(); });
    SetHelpContext(ProgramHelpFile(), help::StepInput, ctl::Help);
    SetLength(StepControls(), m_stepLength, true);
    SetLength(GateControls(), m_gateLength, false);
    EnableWrite(false);
    SetPosition(m_song->GetPosition());
    m_relay = std::make_unique<MidiInputRelay>(m_song, [this](const MidiInput& input) {
        if (!input.isLong)
            OnMidiInput(input.shortMessage);
    });
    return true;
}

// The position's measure arrows, its edit and its bar move the insert position.
void CStepInputDlg::ConnectPositionControls() {
    if (auto* spin = GetDlgItemAs<QScrollBar>(ctl::stepInput::MeasureSpin)) {
        spin->setRange(1, 32767);
        spin->setInvertedControls(true);
        connect(spin, &QScrollBar::valueChanged, this, [this](int measure) {
            if (m_updating)
                return;
            short oldMeasure = 0, beat = 0, tick = 0;
            m_song->TickToMeasBeatTick(m_position, &oldMeasure, &beat, &tick);
            // Only the measure changes: beat and tick are carried over into the new one. The
            // arrows count measures from 1, the song from 0.
            SetPosition(m_song->MeasBeatTickToTick(short(measure - 1), beat, tick));
        });
    }
    if (auto* edit = GetDlgItemAs<QLineEdit>(ctl::stepInput::Position)) {
        // A typed position takes effect when the edit is left; a bad one keeps the last.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            long tick = 0;
            if (ParseTick(*m_song, edit->text(), &tick)) {
                SetPosition(tick);
                return;
            }
            // The last good text is restored before the box opens; should losing the focus end the
            // edit once more, it then parses.
            ShowPosition();
            platform::MessageBox(this, m_bundle, kBadPositionText, 0, MB_OK | MB_ICONERROR);
        });
    }
    if (auto* bar = GetDlgItemAs<QScrollBar>(ctl::stepInput::PositionBar)) {
        bar->setRange(0, int(std::min(m_song->GetTotalTS() + kPositionHeadroom, kPositionLimit)));
        // Qt sends this before the value changes, so the slider position set here replaces the
        // bar's own step: an arrow moves by the step length, a page by the measure at the
        // position. Dragging keeps the bar's own result. The change then arrives through
        // valueChanged.
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) {
            long tick = m_position;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                tick += m_stepLength;
                break;
            case QAbstractSlider::SliderSingleStepSub:
                tick -= m_stepLength;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                tick += m_song->TickPerMeasure(m_position);
                break;
            case QAbstractSlider::SliderPageStepSub:
                tick -= m_song->TickPerMeasure(m_position);
                break;
            default:
                return;
            }
            bar->setSliderPosition(int(std::clamp(tick, 0L, long(bar->maximum()))));
        });
        connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
            if (!m_updating)
                SetPosition(value);
        });
    }
}

void CStepInputDlg::FillTrackCombo() {
    auto* combo = GetDlgItemAs<QComboBox>(ctl::stepInput::Track);
    if (combo == nullptr)
        return;
    // Numbers without a track are listed too, so the combo's index is the track number that Insert
    // uses; the text counts from 1.
    for (int number = 0; number < 256; ++number) {
        QString text = QString::number(number + 1);
        if (CTrack* track = m_song->GetTrack(short(number))) {
            char name[256] = {};
            track->GetName(name);
            text += QStringLiteral(". ") + QString::fromLocal8Bit(name);
        }
        combo->addItem(text);
    }
    combo->view()->setMinimumWidth(300);
    combo->setCurrentIndex(m_song->GetActiveTrack());
}

// The handlers capture which by value because it is a temporary of the caller; the pointers in it
// still lead to the dialog's members.
void CStepInputDlg::ConnectLength(const Length& which, bool isStep) {
    const long timebase = m_song->GetTimebase();
    ShowNotePictures(m_bundle, this, which.firstButton, icon::StepNote0);
    for (int i = 0; i < kStepNoteCount; ++i)
        if (auto* button = GetDlgItemAs<QAbstractButton>(which.firstButton + i))
            connect(button, &QAbstractButton::clicked, this, [this, which, isStep, i, timebase] {
                SetLength(which, StepNoteLength(i, timebase, *which.dotted), isStep);
            });
    if (auto* dotted = GetDlgItemAs<QAbstractButton>(which.dottedBox))
        connect(dotted, &QAbstractButton::clicked, this, [this, which, isStep](bool on) {
            *which.dotted = on;
            // A dot adds half and taking it off removes a third: 120 becomes 180, and 180 becomes
            // 120 again.
            const long a = *which.length;
            SetLength(which, on ? a + a / 2 : a - a / 3, isStep);
        });
    if (auto* edit = GetDlgItemAs<QLineEdit>(which.edit)) {
        edit->setValidator(new QIntValidator(0, 32767, edit));
        connect(edit, &QLineEdit::textEdited, this, [this, which, isStep](const QString& text) {
            const long value = text.toLong();
            // A step of 0, or a field emptied while typing, does not replace the step length; a
            // gate of 0 is taken.
            if (value != 0 || !isStep)
                SetLength(which, value, isStep);
        });
    }
    if (auto* spin = GetDlgItemAs<QScrollBar>(which.spin)) {
        spin->setInvertedControls(true);
        connect(spin, &QScrollBar::valueChanged, this, [this, which, isStep](int value) {
            if (!m_updating)
                SetLength(which, value, isStep);
        });
    }
    auto* combo = GetDlgItemAs<QComboBox>(which.combo);
    if (combo != nullptr) {
        combo->view()->setMinimumWidth(100);
        connect(combo, &QComboBox::activated, this, [this, which, isStep, combo](int index) {
            SetLength(which, combo->itemText(index).toLong(), isStep);
        });
    }
    const int remember = isStep ? ctl::stepInput::StepRemember : ctl::stepInput::GateRemember;
    if (auto* button = GetDlgItemAs<QAbstractButton>(remember); button != nullptr && combo)
        connect(button, &QAbstractButton::clicked, this, [which, combo] {
            combo->addItem(QString::number(*which.length));
            combo->setCurrentIndex(combo->count() - 1);
        });
}

void CStepInputDlg::SetLength(const Length& which, long length, bool isStep) {
    const long timebase = m_song->GetTimebase();
    *which.length = length;
    *which.note = MatchingStepNote(length, timebase, *which.dotted);
    // The setters below can fire the controls' own change signals; the spin may also clamp the
    // value, which must not be written back as the length.
    m_updating = true;
    if (auto* dotted = GetDlgItemAs<QAbstractButton>(which.dottedBox))
        dotted->setEnabled(*which.note >= 0 && DottedAllowed(*which.note));
    for (int i = 0; i < kStepNoteCount; ++i)
        if (auto* button = GetDlgItemAs<QAbstractButton>(which.firstButton + i)) {
            // An exclusive button cannot be unchecked by itself, so exclusivity is lifted for a
            // moment; a length that matches no note then leaves the whole row off.
            button->setAutoExclusive(false);
            button->setChecked(i == *which.note);
            button->setAutoExclusive(true);
        }
    // Rewritten only when the number differs, so typing is not disturbed by a moved cursor.
    if (auto* edit = GetDlgItemAs<QLineEdit>(which.edit); edit && edit->text().toLong() != length)
        edit->setText(QString::number(length));
    if (auto* spin = GetDlgItemAs<QScrollBar>(which.spin))
        spin->setValue(int(length));
    m_updating = false;
    // Runs after m_updating is cleared, because the inner call sets and clears it itself. It
    // passes false, so it goes one level deep.
    if (isStep && m_gateFollowsStep) {
        SetLength(GateControls(), length, false);
        m_gateNote = m_stepNote;
    }
}

void CStepInputDlg::SetPosition(long tick) {
    m_position = std::max(tick, 0L);
    m_updating = true;
    if (auto* bar = GetDlgItemAs<QScrollBar>(ctl::stepInput::PositionBar)) {
        // Widened before setValue, which would clamp to the old maximum. With a maximum of 70000,
        // position 70000 raises it to 135535.
        if (m_position >= bar->maximum())
            bar->setMaximum(int(std::min(m_position + kPositionHeadroom, kPositionLimit)));
        bar->setValue(int(m_position));
    }
    ShowPosition();
    m_updating = false;
}

void CStepInputDlg::ShowPosition() {
    short measure = 0, beat = 0, tick = 0;
    m_song->TickToMeasBeatTick(m_position, &measure, &beat, &tick);
    if (auto* edit = GetDlgItemAs<QLineEdit>(ctl::stepInput::Position))
        edit->setText(QString::asprintf("%d:%02d:%03d", measure + 1, beat + 1, tick));
    if (auto* spin = GetDlgItemAs<QScrollBar>(ctl::stepInput::MeasureSpin))
        spin->setValue(measure + 1);
}

void CStepInputDlg::OnMidiInput(DWORD message) {
    if (m_closed)
        return;
    const DWORD status = message & 0xF0;
    const DWORD velocity = (message >> 16) & 0x7F;
    // MIDI lets a note-on with velocity 0 stand for a note-off.
    if (status == 0x80 || (status == 0x90 && velocity == 0)) {
        // A key pressed before the dialog listened can send a release without a counted press, so
        // the count stops at 0.
        m_keysHeld = std::max(m_keysHeld - 1, 0);
        // Waiting for the last key keeps a chord on one position. The step counts from the last
        // note's own tick: notes at 480 with a step of 120 lead to 600.
        const auto* advance = GetDlgItemAs<QAbstractButton>(ctl::stepInput::Advance);
        if (advance != nullptr && advance->isChecked() && m_keysHeld == 0 && !m_notes.empty())
            SetPosition(m_notes.back().tick + EditValue(ctl::stepInput::Step));
    } else if (status == 0x90) {
        ++m_keysHeld;
        m_notes.push_back({m_position, EditValue(ctl::stepInput::Gate), message & 0xFFFFFF});
        EnableWrite(true);
    }
}

void CStepInputDlg::Insert() {
    const auto* combo = GetDlgItemAs<QComboBox>(ctl::stepInput::Track);
    if (!m_notes.empty() && combo != nullptr && combo->currentIndex() >= 0) {
        if (CMusicBackupData* record = WriteStepNotes(m_song, combo->currentIndex(), m_notes)) {
            record->Link(m_chain, 0);
            m_chain = record;
        }
    }
    Clear();
}

void CStepInputDlg::Clear() {
    m_notes.clear();
    EnableWrite(false);
}

// Runs for accept and cancel alike, so notes still waiting are written in both cases.
void CStepInputDlg::done(int result) {
    Close();
    TemplateDialog::done(result);
}

void CStepInputDlg::Close() {
    if (m_closed || m_song == nullptr)
        return;
    // Set first, so that a message arriving while the relay shuts down is turned away by
    // OnMidiInput.
    m_closed = true;
    // Waits for an input under way and drops what is still queued.
    m_relay.reset();
    Insert();
    // The inserts of the whole session go to the song as one chain, after the last of them has
    // joined it.
    m_song->Backup(m_chain);
    m_chain = nullptr;
}

// DoModal returns only after the dialog is done, so the notes are in the song when this returns.
void RunStepInput(QWidget* owner, CMusic* song, const platform::ResourceBundle& bundle) {
    CStepInputDlg dialog(bundle, song, owner);
    dialog.DoModal();
}
