/*
 * Collects what to copy, cut, clear or paste, and lets the user change the song's range on the
 * way. The range buttons act on the song at once, whereas OK only stores the controls in m_choices
 * for the caller to fetch with GetChoices. CRangeDialog holds the shared behaviour and finds its
 * controls through the ids each derived dialog passes in; CCutRangeDlg adds its gap options around
 * the base calls. CPasteDlg stands apart: it proposes values from the song and the clipboard and
 * marks its result valid or not.
 */
#include "RangeDialogs.h"

#include "rOstraIds.h"

#include "DialogConventions.h"
#include "EventSelection.h"
#include "PasteLayout.h"
#include "SelectDialogs.h"

#include "platform/ResourceBundle.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Range texts are read up to this many characters.
constexpr int RANGE_TEXT = 49;

// Returns the bytes by value, so the constData pointer taken in ParseRangeTick lasts until the
// parse call has finished.
QByteArray RangeText(const QString& text) {
    return text.left(RANGE_TEXT).toLatin1();
}

// On failure the tick is left as the caller set it.
bool ParseRangeTick(const CMusic& song, const QString& text, long* tick) {
    MeasBeatTick p;
    if (!ParseMeasBeatTick(RangeText(text).constData(), &p.measure, &p.beat, &p.tick))
        return false;
    *tick = PositionToTick(song, p);
    return true;
}

} // namespace

CRangeDialog::CRangeDialog(const platform::ResourceBundle& bundle, UINT templateId, CMusic* song,
                           DWORD helpContext, const Ids& ids, QWidget* parent)
    : CEditingDialog(bundle, templateId, song, helpContext, parent), m_ids(ids) {}

bool CRangeDialog::OnInitDialog() {
    SetCheck(m_ids.events, true);
    // The edits show the song's range even while disabled, and switching the range on starts from
    // it.
    SetText(ctl::range::RangeFrom,
            FormatTick(*GetMusic(), GetMusic()->GetFrom(), PositionForm::COMPACT));
    SetText(ctl::range::RangeThru,
            FormatTick(*GetMusic(), GetMusic()->GetThru(), PositionForm::COMPACT));
    // toggled reports only changes, so the starting state has to be set by hand before the handler
    // is connected.
    EnableRange(false);
    if (auto* enable = GetDlgItemAs<QAbstractButton>(m_ids.enableRange))
        connect(enable, &QAbstractButton::toggled, this, [this](bool on) { EnableRange(on); });
    if (auto* select = GetDlgItemAs<QAbstractButton>(m_ids.select))
        connect(select, &QAbstractButton::clicked, this, [this] { OnSelect(); });
    if (auto* set = GetDlgItemAs<QAbstractButton>(m_ids.set))
        connect(set, &QAbstractButton::clicked, this, [this] { OnSet(); });
    return true;
}

void CRangeDialog::EnableRange(bool on) {
    for (int id : {ctl::range::RangeFrom, ctl::range::RangeThru, m_ids.select, m_ids.set})
        Enable(id, on);
}

// The result of DoModal is not looked at, so the range update and the notification also follow a
// cancelled selection.
void CRangeDialog::OnSelect() {
    CSelectEventsDlg select(Strings(), GetMusic(), this);
    select.DoModal();
    GetMusic()->UpdateFromThru(0, 1);
    GetMusic()->CallDataUpdateProcedures(dialogs::HINT_RANGE);
}

// Both texts and their order are checked before the song is touched, so a refused range changes
// nothing. Equal positions are refused too. Once set, the range stays: nothing in this class puts
// the old one back on cancel.
void CRangeDialog::OnSet() {
    CMusic* song = GetMusic();
    long from = 0, thru = 0;
    if (!ParseRangeTick(*song, GetText(ctl::range::RangeFrom), &from) ||
        !ParseRangeTick(*song, GetText(ctl::range::RangeThru), &thru)) {
        AppMessage(Strings(), str::BadPosition);
        return;
    }
    if (from >= thru) {
        AppMessage(Strings(), str::EndBeforeStart);
        return;
    }
    SelectRange(song, from, thru, true);
    song->SetFrom(from, 1);
    song->SetThru(thru, 1);
    // Notified last, so that listeners find the selection and both ends of the range already in
    // place.
    song->CallDataUpdateProcedures(dialogs::HINT_RANGE);
}

// The range edits are not read here. A position that was typed but not applied with the set button
// has no effect.
void CRangeDialog::OnOK() {
    m_choices.events = IsChecked(m_ids.events);
    m_choices.tempo = IsChecked(m_ids.tempo);
    m_choices.meter = IsChecked(m_ids.meter);
    m_choices.key = IsChecked(m_ids.key);
    CEditingDialog::OnOK();
}

// The braces fill Ids by position: the events, tempo, meter and key checks, then the range check,
// the select button and the set button. A new field in Ids shifts these numbers in both derived
// dialogs.
CCopyRangeDlg::CCopyRangeDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : CRangeDialog(bundle, dlg::Copy, song, help::Copy, {1000, 1001, 1002, 1003, 1024, 1004, 1025},
                   parent) {}

// Clear shares the cut template and ids; the kind changes just the help context and the caption.
CCutRangeDlg::CCutRangeDlg(const platform::ResourceBundle& bundle, CMusic* song, int kind,
                           QWidget* parent)
    : CRangeDialog(bundle, dlg::Cut, song, kind == 1 ? help::Clear : help::Cut,
                   {1008, 1009, 1010, 1011, 1026, 1019, 1020}, parent),
      m_kind(kind) {}

bool CCutRangeDlg::OnInitDialog() {
    if (m_kind == 1)
        setWindowTitle(Strings().LoadString(str::ClearCaption));
    // Whole measures start checked but disabled, and become available with the close gap check.
    SetCheck(ctl::cut::Whole, true);
    Enable(ctl::cut::Whole, false);
    if (auto* closeGap = GetDlgItemAs<QAbstractButton>(ctl::cut::CloseGap))
        connect(closeGap, &QAbstractButton::toggled, this,
                [this](bool on) { Enable(ctl::cut::Whole, on); });
    return CRangeDialog::OnInitDialog();
}

void CCutRangeDlg::OnOK() {
    m_choices.closeGap = IsChecked(ctl::cut::CloseGap);
    // Whole measures count even while the check is disabled.
    m_choices.wholeMeasures = IsChecked(ctl::cut::Whole);
    CRangeDialog::OnOK();
}

CPasteDlg::CPasteDlg(const platform::ResourceBundle& bundle, CMusic* song, long proposed, bool snap,
                     QWidget* parent)
    : CEditingDialog(bundle, dlg::Paste, song, help::Paste, parent), m_proposed(proposed),
      m_snap(snap) {}

bool CPasteDlg::OnInitDialog() {
    CMusic* song = GetMusic();
    CMusic* clipboard = GetEngine()->GetClipBoard();
    SetText(ctl::paste::Position,
            FormatTick(*song, PasteStart(*song, m_proposed, m_snap), PositionForm::COMPACT));
    SetSpin(ctl::paste::RepeatSpin, 1, 32767, 1);
    SetText(ctl::paste::Repeat, QStringLiteral("1"));
    // Without a clipboard the interval falls back to the song's TickPerMeasure(0).
    const long interval =
        clipboard != nullptr ? PasteInterval(*song, *clipboard) : song->TickPerMeasure(0);
    SetText(ctl::paste::Interval, FormatTick(*song, interval, PositionForm::COMPACT));
    if (clipboard != nullptr && clipboard->GetNumTracks() > 0) {
        // Tracks count from 0 in the song and from 1 on screen: a first clipboard track with
        // number 4 is proposed as 5.
        SetSpin(ctl::paste::TargetSpin, 1, 256, clipboard->GetUseTrackNumber(0) + 1);
    } else {
        Enable(ctl::paste::Target, false);
        Enable(ctl::paste::TargetSpin, false);
        // The disabled target still needs a number from 1 to 256, because OnOK reads its edit in
        // every case and marks anything else invalid.
        SetSpin(ctl::paste::TargetSpin, 1, 256, song->GetActiveTrack() + 1);
        const DWORD flags = clipboard != nullptr ? clipboard->GetFlags() : 0;
        SetCheck(ctl::paste::PasteTempo, flags & 2);
        SetCheck(ctl::paste::PasteMeter, flags & 4);
        SetCheck(ctl::paste::PasteKey, flags & 8);
    }
    // Copied by hand because the spin's handler is connected further down.
    SetText(ctl::paste::Target, QString::number(GetSpin(ctl::paste::TargetSpin)));
    SetCheck(ctl::paste::IntervalWhole, true);
    Enable(ctl::paste::Interval, false);
    Enable(ctl::paste::IntervalWhole, false);
    SetCheck(ctl::paste::Mix, true);

    // The spins write their edits; the edits stay what OK reads.
    for (auto [spinId, editId] : {std::pair{ctl::paste::RepeatSpin, ctl::paste::Repeat},
                                  std::pair{ctl::paste::TargetSpin, ctl::paste::Target}}) {
        if (auto* spin = GetDlgItemAs<QSpinBox>(spinId))
            connect(spin, &QSpinBox::valueChanged, this, [this, editId = editId](int value) {
                SetText(editId, QString::number(value));
            });
    }
    // Watching the text covers both ways of changing the count: typing, and the spin, whose
    // handler writes this edit.
    if (auto* repeat = GetDlgItemAs<QLineEdit>(ctl::paste::Repeat))
        connect(repeat, &QLineEdit::textChanged, this, [this] { EnableInterval(); });
    if (auto* whole = GetDlgItemAs<QAbstractButton>(ctl::paste::IntervalWhole))
        connect(whole, &QAbstractButton::clicked, this, [this] { OnWholeMeasures(); });
    return true;
}

// The interval matters from two repeats on. With 3 repeats and whole measures checked, the check
// is enabled and the edit is not; unchecking it opens the edit. A count of 0 is taken as 1, as in
// OnOK.
void CPasteDlg::EnableInterval() {
    int repeat = GetInt(ctl::paste::Repeat);
    if (repeat == 0)
        repeat = 1;
    Enable(ctl::paste::Interval, !IsChecked(ctl::paste::IntervalWhole) && repeat >= 2);
    Enable(ctl::paste::IntervalWhole, repeat > 1);
}

void CPasteDlg::OnWholeMeasures() {
    EnableInterval();
    if (!IsChecked(ctl::paste::IntervalWhole))
        return;
    // Rounding happens when the check goes on; turning it off keeps the rounded text.
    const long interval = RoundIntervalToMeasures(*GetMusic(), GetText(ctl::paste::Interval));
    SetText(ctl::paste::Interval, FormatTick(*GetMusic(), interval, PositionForm::COMPACT));
}

// Unlike the ramp dialogs, a refusal does not hold the dialog open: each path ends in the base
// OnOK, and the caller has to look at valid before using the other choices.
void CPasteDlg::OnOK() {
    CMusic* song = GetMusic();
    m_choices = PasteChoices{};
    m_choices.valid = ParseRangeTick(*song, GetText(ctl::paste::Position), &m_choices.position);
    if (!m_choices.valid) {
        AppMessage(Strings(), str::BadPosition);
        CEditingDialog::OnOK();
        return;
    }
    bool number = false;
    m_choices.repeat = GetInt(ctl::paste::Repeat, &number);
    m_choices.valid = number;
    if (m_choices.repeat == 0)
        m_choices.repeat = 1;
    long interval = 0;
    if (m_choices.valid) {
        m_choices.kinds.wholeMeasures = IsChecked(ctl::paste::IntervalWhole);
        // The interval is parsed even for a single paste with its edit disabled, so its text must
        // always be a readable position.
        if (!ParseRangeTick(*song, GetText(ctl::paste::Interval), &interval)) {
            AppMessage(Strings(), str::BadPosition);
            m_choices.valid = false;
        }
        m_choices.shift = int(interval);
    }
    if (m_choices.valid) {
        const int target = GetInt(ctl::paste::Target) - 1;
        // Decided on the int, before the narrowing: 257 typed gives 256, which as a BYTE would be
        // track 0, but valid is already false.
        m_choices.valid = target >= 0 && target <= 255;
        m_choices.track = BYTE(target);
        m_choices.kinds.events = true;
        // With neither Replace nor Insert checked the mode is MIX.
        m_choices.mode = IsChecked(ctl::paste::Replace)  ? PasteChoices::REPLACE
                         : IsChecked(ctl::paste::Insert) ? PasteChoices::INSERT
                                                         : PasteChoices::MIX;
        m_choices.kinds.tempo = IsChecked(ctl::paste::PasteTempo);
        m_choices.kinds.meter = IsChecked(ctl::paste::PasteMeter);
        m_choices.kinds.key = IsChecked(ctl::paste::PasteKey);
    }
    CEditingDialog::OnOK();
}
