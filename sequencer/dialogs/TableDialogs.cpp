/*
 * Runs two entry dialogs, which edit their own copy of one entry, and two list dialogs, which
 * apply such entries to the song's tempo, meter and key maps. An entry dialog shows its copy in
 * OnInitDialog and writes the controls back in OnOK, so GetEntry is meant to be read after DoModal
 * has returned IDOK. A list dialog creates its MapListSession before any edit; an add, change or
 * delete then goes to the song, and the list is refilled from it. OnOK commits the session and
 * OnCancel cancels it, both before the base class runs. List rows double as map indexes
 * throughout.
 */
#include "TableDialogs.h"

#include "rOstraIds.h"

#include "DialogConventions.h"

#include "common/WaitCursor.h"

#include "seqcore/CMusic.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

// Controls that ApplyEnabling switches with the MeterOn check alone. The measure controls are left
// out because they also depend on whether the entry may move.
constexpr int METER_PART[] = {1333,
                              1220,
                              1221,
                              ctl::meterKeyEntry::Numerator,
                              ctl::meterKeyEntry::NumeratorSpin,
                              ctl::meterKeyEntry::Denominator};
constexpr int KEY_PART[] = {1334, 1222, ctl::meterKeyEntry::Key};

// The largest value of a 16-bit signed short, the type to which the tempo entry's OnOK narrows the
// measure.
constexpr int MAX_MEASURE = 32767;

// Holds a tempo to the range of the tempo spin: 300 becomes 250 and 0.5 becomes 1.
float ClampTempo(float tempo) {
    return std::clamp(tempo, 1.0f, 250.0f);
}

bool ParseTempo(const QString& text, float* tempo) {
    return ParseTempoText(text.toLatin1().constData(), tempo) != 0;
}

// Does nothing when the dialog lacks the button. The dialog is the connection's context object, so
// a callback that captures it cannot run once it is destroyed. Qt emits clicked for a user's press
// but not for setChecked, so a check set that way from code does not start a handler.
void ConnectClicked(CEditingDialog& dialog, int id, std::function<void()> clicked) {
    if (auto* button = dialog.GetDlgItemAs<QAbstractButton>(id))
        QObject::connect(button, &QAbstractButton::clicked, &dialog, std::move(clicked));
}

} // namespace

// ---- Tempo entry ----

CTempoEntryDlg::CTempoEntryDlg(const platform::ResourceBundle& bundle,
                               const TempoEntryChoices& entry, QWidget* parent)
    : CEditingDialog(bundle, dlg::TempoEntry, nullptr, help::TempoEntry, parent), m_entry(entry) {}

bool CTempoEntryDlg::OnInitDialog() {
    const MeasBeatTick position{m_entry.measure, m_entry.beat, m_entry.tick};
    SetText(ctl::tempoEntry::TempoPosition, FormatPosition(position, PositionForm::PADDED));
    SetText(ctl::tempoEntry::Tempo, QString::asprintf("%3.2f", double(m_entry.tempo)));
    SetSpin(ctl::tempoEntry::TempoMeasure, 1, MAX_MEASURE, m_entry.measure);
    SetSpin(ctl::tempoEntry::TempoSpin, 1, 250, int(std::lround(m_entry.tempo)));
    // Measure 1, beat 1, tick 0 is the start of the song. A tempo there keeps its position even
    // when the opener passed movable; its value can still be edited.
    const bool songStart = m_entry.measure == 1 && m_entry.beat == 1 && m_entry.tick == 0;
    const bool movable = m_entry.movable && !songStart;
    Enable(ctl::tempoEntry::TempoPosition, movable);
    Enable(ctl::tempoEntry::TempoMeasure, movable);
    BindMeasureSpin(ctl::tempoEntry::TempoMeasure, ctl::tempoEntry::TempoPosition,
                    PositionForm::PADDED, true);
    // Connected after the spin has its first value, so that rounding that value does not reach
    // m_entry or the text: a tempo of 120.5 opens as 120.50 although the spin is given 121.
    if (auto* spin = GetDlgItemAs<QSpinBox>(ctl::tempoEntry::TempoSpin))
        connect(spin, &QSpinBox::valueChanged, this, [this](int tempo) {
            m_entry.tempo = float(tempo);
            SetText(ctl::tempoEntry::Tempo, QString::asprintf("%3.2f", double(tempo)));
        });
    if (auto* edit = GetDlgItemAs<QLineEdit>(ctl::tempoEntry::TempoPosition))
        connect(edit, &QLineEdit::textEdited, this, [this] { PositionEdited(); });
    if (auto* edit = GetDlgItemAs<QLineEdit>(ctl::tempoEntry::Tempo))
        connect(edit, &QLineEdit::textEdited, this, [this] { TempoEdited(); });
    return true;
}

// QLineEdit emits textEdited for the user's typing and not for setText, so this does not answer
// changes made from code. Only the measure is passed on, to the spin; m_entry waits for OnOK,
// which parses the text again. Text that does not parse leaves the spin as it was.
void CTempoEntryDlg::PositionEdited() {
    MeasBeatTick p;
    if (!ParseMeasBeatTick(GetText(ctl::tempoEntry::TempoPosition).toLatin1().constData(),
                           &p.measure, &p.beat, &p.tick)) {
        Message(str::BadPosition, MB_ICONERROR);
        return;
    }
    SetSpin(ctl::tempoEntry::TempoMeasure, 1, MAX_MEASURE, p.measure);
}

// Clamps the typed tempo first and then rounds it for the spin, which holds whole numbers: 300
// gives 250, 99.6 gives 100. OnOK parses the text again, so the text decides the tempo that is
// handed back.
void CTempoEntryDlg::TempoEdited() {
    float tempo = 0;
    if (!ParseTempo(GetText(ctl::tempoEntry::Tempo), &tempo)) {
        Message(str::BadTempo, MB_ICONERROR);
        return;
    }
    m_entry.tempo = ClampTempo(tempo);
    SetSpin(ctl::tempoEntry::TempoSpin, 1, 250, int(std::lround(m_entry.tempo)));
}

// Parses both texts before storing anything, so a failure returns with m_entry unchanged by this
// call and without reaching the base class's OnOK.
void CTempoEntryDlg::OnOK() {
    MeasBeatTick p;
    float tempo = 0;
    if (!ParseMeasBeatTick(GetText(ctl::tempoEntry::TempoPosition).toLatin1().constData(),
                           &p.measure, &p.beat, &p.tick) ||
        !ParseTempo(GetText(ctl::tempoEntry::Tempo), &tempo)) {
        Message(str::BadPosition, MB_ICONERROR);
        return;
    }
    m_entry.measure = short(p.measure);
    // Beats count from 1 while ticks count from 0, so a beat of 0 is raised to 1 and a tick of 0
    // stays.
    m_entry.beat = short(std::max(p.beat, 1));
    m_entry.tick = short(p.tick);
    m_entry.tempo = ClampTempo(tempo);
    CEditingDialog::OnOK();
}

// ---- Meter and key entry ----

CMeterKeyEntryDlg::CMeterKeyEntryDlg(const platform::ResourceBundle& bundle,
                                     const MeterKeyChoices& entry, QWidget* parent)
    : CEditingDialog(bundle, dlg::MeterKeyEntry, nullptr, help::MeterKeyEntry, parent),
      m_entry(entry) {}

// The || binds tighter than the ?:, so the result is 1 when either side holds and 2 otherwise. An
// entry that may move stays out of measure 1, which belongs to the first entry of the map. The
// exception is an exclusive entry that is already in measure 1: it has to be able to stay there.
int CMeterKeyEntryDlg::MinimumMeasure(bool kindOn, int measure) const {
    return (m_entry.exclusive && kindOn && measure == 1) || !m_entry.movable ? 1 : 2;
}

bool CMeterKeyEntryDlg::OnInitDialog() {
    SetSpin(ctl::meterKeyEntry::NumeratorSpin, 1, 99, m_entry.numerator);
    SetText(ctl::meterKeyEntry::Numerator, QString::number(m_entry.numerator));
    if (auto* combo = GetDlgItemAs<QComboBox>(ctl::meterKeyEntry::Denominator))
        combo->setCurrentIndex(m_entry.denominatorIndex);
    // Keys run from -7 (seven flats) to 7 (seven sharps) and combo items from 0 to 14, so three
    // flats select item 4. OnOK subtracts the 7 again.
    if (auto* combo = GetDlgItemAs<QComboBox>(ctl::meterKeyEntry::Key))
        combo->setCurrentIndex(m_entry.key + 7);
    SetSpin(ctl::meterKeyEntry::MeterMeasureSpin,
            MinimumMeasure(m_entry.meterOn, m_entry.meterMeasure), MAX_MEASURE,
            m_entry.meterMeasure);
    SetText(ctl::meterKeyEntry::MeterMeasure, QString::number(m_entry.meterMeasure));
    SetSpin(ctl::meterKeyEntry::KeyMeasureSpin, MinimumMeasure(m_entry.keyOn, m_entry.keyMeasure),
            MAX_MEASURE, m_entry.keyMeasure);
    SetText(ctl::meterKeyEntry::KeyMeasure, QString::number(m_entry.keyMeasure));
    // Each spin writes its value into the edit beside it. The edits are what OnOK reads, so a spin
    // without this link would have no effect on the result. The id is copied into the lambda
    // because the loop variable is gone when the signal fires.
    for (auto [spinId, editId] :
         {std::pair{ctl::meterKeyEntry::NumeratorSpin, ctl::meterKeyEntry::Numerator},
          std::pair{ctl::meterKeyEntry::MeterMeasureSpin, ctl::meterKeyEntry::MeterMeasure},
          std::pair{ctl::meterKeyEntry::KeyMeasureSpin, ctl::meterKeyEntry::KeyMeasure}}) {
        if (auto* spin = GetDlgItemAs<QSpinBox>(spinId))
            connect(spin, &QSpinBox::valueChanged, this,
                    [this, editId = editId](int v) { SetText(editId, QString::number(v)); });
    }
    SetCheck(ctl::meterKeyEntry::MeterOn, m_entry.meterOn);
    SetCheck(ctl::meterKeyEntry::KeyOn, m_entry.keyOn);
    ConnectClicked(*this, ctl::meterKeyEntry::MeterOn, [this] { KindClicked(true); });
    ConnectClicked(*this, ctl::meterKeyEntry::KeyOn, [this] { KindClicked(false); });
    ApplyEnabling();
    return true;
}

// Keeps at least one kind checked. When a check is cleared, an exclusive entry switches to the
// other kind, while a free entry takes the click back if the other kind is off too. With both on,
// clearing one simply leaves the other.
void CMeterKeyEntryDlg::KindClicked(bool meter) {
    const int clicked = meter ? ctl::meterKeyEntry::MeterOn : ctl::meterKeyEntry::KeyOn;
    const int other = meter ? ctl::meterKeyEntry::KeyOn : ctl::meterKeyEntry::MeterOn;
    if (!IsChecked(clicked)) {
        if (m_entry.exclusive)
            SetCheck(other, true);
        else if (!IsChecked(other))
            SetCheck(clicked, true);
    }
    ApplyEnabling();
}

// Derives the enabled state from the two checks and from m_entry. The measures in m_entry are
// those the dialog opened with until OnOK replaces them, so typing a 1 into the measure edit does
// not lock it. An entry that opened in measure 1 has its measure locked.
void CMeterKeyEntryDlg::ApplyEnabling() {
    const bool meterOn = IsChecked(ctl::meterKeyEntry::MeterOn);
    const bool keyOn = IsChecked(ctl::meterKeyEntry::KeyOn);
    for (int id : METER_PART)
        Enable(id, meterOn);
    for (int id : KEY_PART)
        Enable(id, keyOn);
    const bool meterMovable = meterOn && m_entry.meterMeasure != 1 && m_entry.movable;
    const bool keyMovable = keyOn && m_entry.keyMeasure != 1 && m_entry.movable;
    Enable(ctl::meterKeyEntry::MeterMeasure, meterMovable);
    Enable(ctl::meterKeyEntry::MeterMeasureSpin, meterMovable);
    Enable(ctl::meterKeyEntry::KeyMeasure, keyMovable);
    Enable(ctl::meterKeyEntry::KeyMeasureSpin, keyMovable);
    // In an exclusive entry the opener has chosen the kind, so neither check can be clicked.
    Enable(ctl::meterKeyEntry::MeterOn, !m_entry.exclusive);
    Enable(ctl::meterKeyEntry::KeyOn, !m_entry.exclusive);
}

// The checks are stored first because MinimumMeasure is given the new state of each kind. The
// measure it gets is still the old one, since the assignment comes after the call. An entry opened
// at measure 5 with 1 typed in therefore ends at 2 if it is movable, while an exclusive one opened
// at measure 1 may keep 1.
void CMeterKeyEntryDlg::OnOK() {
    m_entry.meterOn = IsChecked(ctl::meterKeyEntry::MeterOn);
    m_entry.keyOn = IsChecked(ctl::meterKeyEntry::KeyOn);
    m_entry.meterMeasure = std::max(GetInt(ctl::meterKeyEntry::MeterMeasure),
                                    MinimumMeasure(m_entry.meterOn, m_entry.meterMeasure));
    m_entry.keyMeasure = std::max(GetInt(ctl::meterKeyEntry::KeyMeasure),
                                  MinimumMeasure(m_entry.keyOn, m_entry.keyMeasure));
    const int numerator = GetInt(ctl::meterKeyEntry::Numerator);
    // Brings the numerator into 1 to 99 before the cast to BYTE: 0 becomes 1, and both -3 and 150
    // become 99.
    m_entry.numerator = BYTE(numerator == 0                      ? 1
                             : numerator < 0 || numerator >= 100 ? 99
                                                                 : numerator);
    const auto* denominator = GetDlgItemAs<QComboBox>(ctl::meterKeyEntry::Denominator);
    const int index = denominator != nullptr ? denominator->currentIndex() : -1;
    // Without a selection the index is 2, which is a denominator of 4, as index i stands for 1 <<
    // i (see EntryOf).
    m_entry.denominatorIndex = BYTE(index < 0 ? 2 : index);
    const auto* key = GetDlgItemAs<QComboBox>(ctl::meterKeyEntry::Key);
    const int item = key != nullptr ? key->currentIndex() : -1;
    // Undoes the shift made in OnInitDialog, so item 4 becomes -3. Without a selection the key is
    // 0, no sharps or flats.
    m_entry.key = static_cast<signed char>(item < 0 ? 0 : item - 7);
    CEditingDialog::OnOK();
}

// ---- Tempo list ----

CTempoListDlg::CTempoListDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : CEditingDialog(bundle, dlg::TempoList, song, help::TempoList, parent) {}

CTempoListDlg::~CTempoListDlg() = default;

// Null when the dialog has no such list; the callers check for that.
QListWidget* CTempoListDlg::List() const {
    return GetDlgItemAs<QListWidget>(ctl::tempoEntry::TempoList);
}

// The session has to exist before the first edit, since OnOK and OnCancel settle the edits through
// it. Fill runs before the signals are connected and sets the button states itself.
bool CTempoListDlg::OnInitDialog() {
    m_session = std::make_unique<MapListSession>(GetMusic(), MapListSession::TEMPO,
                                                 dialogs::UNDO_TEMPO_LIST);
    Fill(0);
    if (QListWidget* list = List()) {
        connect(list, &QListWidget::currentRowChanged, this, [this] { SelectionChanged(); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnChange(); });
    }
    ConnectClicked(*this, ctl::tableList::Add, [this] { OnAdd(); });
    ConnectClicked(*this, ctl::tableList::Change, [this] { OnChange(); });
    ConnectClicked(*this, ctl::tableList::Delete, [this] { OnDelete(); });
    return true;
}

// Rebuilds the list in map order, so that a row number is also the tempo's index in the song. The
// list's signals are blocked meanwhile, or clearing and refilling would run SelectionChanged on
// half-built rows; it is called once at the end instead. A selected value outside the list leaves
// no row selected.
void CTempoListDlg::Fill(long selected) {
    QListWidget* list = List();
    if (list == nullptr)
        return;
    WaitCursor wait;
    CMusic* song = GetMusic();
    const QSignalBlocker quiet(list);
    list->clear();
    for (DWORD i = 0; i < song->GetNumTempos(); ++i)
        list->addItem(TempoLine(*song, *song->GetTempo(i)));
    list->setCurrentRow(selected >= 0 && selected < list->count() ? int(selected) : -1);
    SelectionChanged();
}

// The first tempo can be changed but not deleted, so Delete needs a row above 0.
void CTempoListDlg::SelectionChanged() {
    const int row = List() != nullptr ? List()->currentRow() : -1;
    Enable(ctl::tableList::Change, row >= 0);
    Enable(ctl::tableList::Delete, row > 0 && GetMusic()->GetNumTempos() > 1);
}

// Offers a copy of the selected tempo one tick later, so that it does not start on the same
// position. From the first tempo at 1:1:0 this gives 1:1:1, which the entry dialog no longer takes
// for the song start, and so its position can be edited. A negative index from AddTempo leaves the
// list as it is.
void CTempoListDlg::OnAdd() {
    const int row = List() != nullptr ? List()->currentRow() : -1;
    if (row < 0)
        return;
    TempoEntryChoices entry = TempoEntryOf(*GetMusic(), DWORD(row));
    entry.tick = short(entry.tick + 1);
    entry.movable = true;
    CTempoEntryDlg dialog(Strings(), entry, this);
    if (dialog.DoModal() != IDOK)
        return;
    const long index = AddTempo(GetMusic(), dialog.GetEntry());
    if (index >= 0)
        Fill(index);
}

// Also reached by a double click, hence the check for a row. The first tempo stays in place, so
// only its value is open to change. The refill selects the index ChangeTempo returned rather than
// the old row.
void CTempoListDlg::OnChange() {
    const int row = List() != nullptr ? List()->currentRow() : -1;
    if (row < 0)
        return;
    TempoEntryChoices entry = TempoEntryOf(*GetMusic(), DWORD(row));
    entry.movable = row != 0;
    CTempoEntryDlg dialog(Strings(), entry, this);
    if (dialog.DoModal() != IDOK)
        return;
    const long index = ChangeTempo(GetMusic(), DWORD(row), dialog.GetEntry());
    if (index >= 0)
        Fill(index);
}

// Repeats the conditions of the Delete button, so the first tempo and the last one left stay
// whatever the caller. The row above is selected afterwards: deleting row 3 selects row 2.
void CTempoListDlg::OnDelete() {
    const int row = List() != nullptr ? List()->currentRow() : -1;
    if (row <= 0 || GetMusic()->GetNumTempos() < 2)
        return;
    if (GetMusic()->DeleteTempo(DWORD(row), 1))
        Fill(std::max(row - 1, 0));
}

// The session is null if OnInitDialog has not run; there is nothing to commit then.
void CTempoListDlg::OnOK() {
    if (m_session != nullptr) {
        WaitCursor wait;
        m_session->Commit();
    }
    CEditingDialog::OnOK();
}

void CTempoListDlg::OnCancel() {
    if (m_session != nullptr) {
        WaitCursor wait;
        m_session->Cancel();
    }
    CEditingDialog::OnCancel();
}

// ---- Meter and key lists ----

CMeterKeyListDlg::CMeterKeyListDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                   QWidget* parent)
    : CEditingDialog(bundle, dlg::MeterKeyList, song, help::MeterKeyList, parent) {}

CMeterKeyListDlg::~CMeterKeyListDlg() = default;

// One session covers both maps, so meter and key edits are committed or cancelled together. The
// lists start with the first meter selected and no key, because at most one of them may have a
// selection: Selected and the buttons rely on that.
bool CMeterKeyListDlg::OnInitDialog() {
    m_session = std::make_unique<MapListSession>(
        GetMusic(), MapListSession::METER | MapListSession::KEY, dialogs::UNDO_METER_KEY_LIST);
    FillMeters(0);
    FillKeys(-1);
    for (auto [id, other] : {std::pair{ctl::meterKeyList::MeterList, ctl::meterKeyList::KeyList},
                             std::pair{ctl::meterKeyList::KeyList, ctl::meterKeyList::MeterList}}) {
        auto* list = GetDlgItemAs<QListWidget>(id);
        if (list == nullptr)
            continue;
        // A row of -1 means this list lost its selection, and the other list is then left alone.
        connect(list, &QListWidget::currentRowChanged, this, [this, other = other](int row) {
            // Selecting in one list clears the other's selection.
            if (row >= 0)
                if (auto* otherList = GetDlgItemAs<QListWidget>(other)) {
                    // Without the blocker, clearing the other list would run its own handler in
                    // the middle of this one.
                    const QSignalBlocker quiet(otherList);
                    otherList->setCurrentRow(-1);
                }
            UpdateButtons();
        });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnChange(); });
    }
    ConnectClicked(*this, ctl::tableList::Add, [this] { OnAdd(); });
    ConnectClicked(*this, ctl::tableList::Change, [this] { OnChange(); });
    ConnectClicked(*this, ctl::tableList::Delete, [this] { OnDelete(); });
    UpdateButtons();
    return true;
}

// Blocks the list's signals while it refills, so the handler that clears the key list's selection
// does not run either. A caller that selects a meter here has to follow with FillKeys(-1).
void CMeterKeyListDlg::FillMeters(long selected) {
    auto* list = GetDlgItemAs<QListWidget>(ctl::meterKeyList::MeterList);
    if (list == nullptr)
        return;
    WaitCursor wait;
    const QSignalBlocker quiet(list);
    list->clear();
    for (DWORD i = 0; i < GetMusic()->GetNumMeters(); ++i)
        list->addItem(MeterLine(*GetMusic()->GetMeter(i)));
    list->setCurrentRow(selected >= 0 && selected < list->count() ? int(selected) : -1);
    UpdateButtons();
}

void CMeterKeyListDlg::FillKeys(long selected) {
    auto* list = GetDlgItemAs<QListWidget>(ctl::meterKeyList::KeyList);
    if (list == nullptr)
        return;
    WaitCursor wait;
    const QSignalBlocker quiet(list);
    list->clear();
    for (DWORD i = 0; i < GetMusic()->GetNumKeys(); ++i)
        list->addItem(KeyLine(*GetMusic()->GetKey(i)));
    list->setCurrentRow(selected >= 0 && selected < list->count() ? int(selected) : -1);
    UpdateButtons();
}

// Looks at the meters first. The outputs are written only when a list is returned, so callers give
// them starting values.
QListWidget* CMeterKeyListDlg::Selected(bool* meters, int* row) const {
    for (auto [id, isMeter] : {std::pair{ctl::meterKeyList::MeterList, true},
                               std::pair{ctl::meterKeyList::KeyList, false}}) {
        auto* list = GetDlgItemAs<QListWidget>(id);
        if (list != nullptr && list->currentRow() >= 0) {
            *meters = isMeter;
            *row = list->currentRow();
            return list;
        }
    }
    return nullptr;
}

// With no selection, count comes from the keys but has no effect, as both buttons also require a
// list. The first entry of either map cannot be deleted.
void CMeterKeyListDlg::UpdateButtons() {
    bool meters = false;
    int row = -1;
    const QListWidget* list = Selected(&meters, &row);
    const DWORD count = meters ? GetMusic()->GetNumMeters() : GetMusic()->GetNumKeys();
    Enable(ctl::tableList::Change, list != nullptr);
    Enable(ctl::tableList::Delete, list != nullptr && row > 0 && count > 1);
}

// Builds an exclusive entry for one row: only the kind of that row is on, and the other kind's
// values stay at their defaults. The maps count measures from 0 and the dialog from 1, so a stored
// measure of 4 is shown as 5.
MeterKeyChoices CMeterKeyListDlg::EntryOf(bool meter, int row) const {
    MeterKeyChoices entry;
    entry.exclusive = true;
    entry.movable = true;
    entry.meterOn = meter;
    entry.keyOn = !meter;
    if (meter) {
        const tagMETERSIGNATURE* m = GetMusic()->GetMeter(DWORD(row));
        entry.meterMeasure = int(m->measure) + 1;
        entry.numerator = m->numerator;
        BYTE index = 0;
        // Finds the smallest power of two that is not below the denominator, as 8 gives index 3.
        // The search stops at index 7, which is 128.
        while (index < 7 && (1u << index) < m->denominator)
            ++index;
        entry.denominatorIndex = index;
    } else {
        const tagKEYSIGNATURE* k = GetMusic()->GetKey(DWORD(row));
        entry.keyMeasure = int(k->measure) + 1;
        entry.key = k->sharpsFlats;
    }
    return entry;
}

// Offers a copy of the selected entry one measure later. From the entry in measure 1 this gives 2,
// the lowest measure a movable entry may take, so the measure can be edited.
void CMeterKeyListDlg::OnAdd() {
    bool meter = false;
    int row = -1;
    if (Selected(&meter, &row) == nullptr)
        return;
    MeterKeyChoices entry = EntryOf(meter, row);
    ++(meter ? entry.meterMeasure : entry.keyMeasure);
    CMeterKeyEntryDlg dialog(Strings(), entry, this);
    if (dialog.DoModal() != IDOK)
        return;
    if (meter) {
        const long index = AddMeter(GetMusic(), dialog.GetEntry());
        if (index >= 0) {
            // The meter list is refilled with its signals blocked, so the key list has to be
            // cleared explicitly.
            FillMeters(index);
            FillKeys(-1);
        }
    } else {
        const long index = AddKey(GetMusic(), dialog.GetEntry());
        // The meter list needs no clearing here: Selected tries it first, so a key row is reported
        // only when no meter is selected.
        if (index >= 0)
            FillKeys(index);
    }
}

// Unlike OnAdd, this passes the entry with its own measure, so an entry in measure 1 opens with
// the measure locked.
void CMeterKeyListDlg::OnChange() {
    bool meter = false;
    int row = -1;
    if (Selected(&meter, &row) == nullptr)
        return;
    CMeterKeyEntryDlg dialog(Strings(), EntryOf(meter, row), this);
    if (dialog.DoModal() != IDOK)
        return;
    if (meter) {
        if (ChangeMeter(GetMusic(), DWORD(row), dialog.GetEntry()) >= 0) {
            FillMeters(row);
            FillKeys(-1);
        }
    } else if (ChangeKey(GetMusic(), DWORD(row), dialog.GetEntry()) >= 0) {
        FillKeys(row);
    }
}

// Row 0 stays, as does the last entry of a map. Measure numbers depend on the meters and not on
// the keys, so only the meter branch calls UpdateMeasure, before the lists are read again.
void CMeterKeyListDlg::OnDelete() {
    bool meter = false;
    int row = -1;
    if (Selected(&meter, &row) == nullptr || row == 0)
        return;
    CMusic* song = GetMusic();
    if (meter) {
        if (song->GetNumMeters() < 2 || !song->DeleteMeter(DWORD(row), 1))
            return;
        song->UpdateMeasure();
        FillMeters(std::max(row - 1, 0));
        FillKeys(-1);
    } else {
        if (song->GetNumKeys() < 2 || !song->DeleteKey(DWORD(row), 1))
            return;
        FillKeys(std::max(row - 1, 0));
    }
}

void CMeterKeyListDlg::OnOK() {
    if (m_session != nullptr)
        m_session->Commit();
    CEditingDialog::OnOK();
}

// The session is cancelled while the dialog still exists, and the base class runs after that.
void CMeterKeyListDlg::OnCancel() {
    if (m_session != nullptr) {
        WaitCursor wait;
        m_session->Cancel();
    }
    CEditingDialog::OnCancel();
}
