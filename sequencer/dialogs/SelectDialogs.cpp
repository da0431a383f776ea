/*
 * Runs the two selection dialogs from tables that tie each range bar to its condition check and,
 * where there is one, its group check. Setup configures the bars and length controls, connects the
 * handlers and then clears everything as the starting state. While the dialog is open the handlers
 * keep groups, conditions and enabled bars consistent. OK gathers the whole state in GetParams and
 * hands it to the selection function without a check of its own. GetParams names the controls by
 * number again, so a changed id has to be changed in the table and there.
 */
#include "SelectDialogs.h"

#include "rOstraIds.h"

#include "DialogConventions.h"

#include "common/NoteNames.h"

#include "Controls/CControlBase.h"
#include "Controls/CZelRegion.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <QAbstractButton>
#include <QSpinBox>

#include <algorithm>
#include <array>

namespace {

// A range bar and its condition check; group is the group check (0 for none).
struct Bar {
    int bar, low, high, labels; // labels: 0 numbers, 1 note names, 2 note names without number
    int condition, group;
};

// Lengths: the edits and their spins and their condition.
struct LengthControls {
    int minEdit, minSpin, maxEdit, maxSpin, condition;
};

constexpr int TICKS = -1; // the high end of the tick bar: 4 beats of the timebase, less one

// Rows with the same group are switched together; group 0 stands alone. The notes group also owns
// the length condition, which has no bar and is therefore handled separately in the handlers. They
// compare the group column with ctl::selectEvents::Notes, so that constant must equal the 1016
// used here.
constexpr Bar SELECT_BARS[] = {
    {1000, 0, 127, 1, 1017, 1016}, {1001, 0, 127, 0, 1018, 1016},   {1003, 0, 127, 2, 1021, 1020},
    {1004, 0, 127, 0, 1022, 1020}, {1005, 0, 127, 0, 1024, 1023},   {1006, 0, 127, 0, 1025, 1023},
    {1012, 0, 127, 0, 1034, 1026}, {1007, 0, 127, 0, 1027, 1026},   {1008, 0, 127, 0, 1028, 1026},
    {1009, 0, 127, 0, 1029, 0},    {1011, -8192, 8191, 0, 1030, 0}, {1013, 1, 16, 0, 1031, 0},
    {1014, 1, 99, 0, 1032, 0},     {1015, 0, TICKS, 0, 1033, 0},
};
constexpr LengthControls SELECT_LENGTH = {1036, 1037, 1041, 1042, 1019};
constexpr int SELECT_GROUPS[] = {ctl::selectEvents::Notes, 1020, 1023, 1026};

// The ids cross over: bar 1059 belongs to condition 1062 and bar 1060 to condition 1061. GetParams
// uses the same pairs.
constexpr Bar BEAT_BARS[] = {{1059, 1, 99, 0, 1062, 0}, {1060, 0, TICKS, 0, 1061, 0}};
constexpr LengthControls BEAT_LENGTH = {1048, 1051, 1050, 1049, 1071};
// The checks that ClearAll switches together, the same ones GetParams reads. A kind added to one
// place must be added to the other.
constexpr int BEAT_KINDS[] = {1056, 1052, 1055, 1066, 1068, 1070, 1072, 1076, 1053, 1054, 1063};

// Callers test the result for null and skip a bar that is not there.
CZelRegion* RegionOf(const CEditingDialog& dialog, int id) {
    return QueryControl<CZelRegion>(dialog.GetDlgItem(id));
}

ValueRegions ReadRegions(const CEditingDialog& dialog, int id) {
    ValueRegions out;
    if (CZelRegion* bar = RegionOf(dialog, id)) {
        for (int n = 0; n < bar->GetNumbOfRegions(); ++n) {
            int low = 0, high = 0;
            // The ends are put in order, so a region reported as 80 to 20 is stored as 20 to 80. A
            // missing bar or one without regions gives an empty list.
            if (bar->GetRegion(n, low, high))
                out.regions.emplace_back(std::min(low, high), std::max(low, high));
        }
    }
    return out;
}

// The tick bar depends on the song's timebase and so is resolved at run time: a timebase of 120
// gives 4 * 120 - 1 = 479. The marker -1 is free for this because no row has it as a real high
// end.
int TopOf(const Bar& bar, CMusic* song) {
    return bar.high == TICKS ? 4 * song->GetTimebase() - 1 : bar.high;
}

template <std::size_t N>
void SetUpBars(CEditingDialog& dialog, const Bar (&bars)[N]) {
    for (const Bar& b : bars) {
        CZelRegion* bar = RegionOf(dialog, b.bar);
        if (bar == nullptr)
            continue;
        bar->setMinimumSize(64, 110);
        bar->SetRange(b.low, TopOf(b, dialog.GetMusic()), FALSE);
        if (b.labels != 0)
            bar->SetLabelTable(NoteLabelTable(), 5, b.labels == 1 ? 1 : 0);
    }
}

// Brings checks, enabled state and regions to one of two states: all on with one region over the
// full range, or all off with no region. Old regions are removed first, so the full region stands
// alone.
template <std::size_t N>
void ClearBars(CEditingDialog& dialog, const Bar (&bars)[N], bool all) {
    for (const Bar& b : bars) {
        dialog.SetCheck(b.condition, all);
        dialog.Enable(b.bar, all);
        if (CZelRegion* bar = RegionOf(dialog, b.bar)) {
            bar->ClearAll(TRUE);
            if (all)
                bar->AddRegion(b.low, TopOf(b, dialog.GetMusic()), TRUE);
        }
    }
}

void SetUpLength(CEditingDialog& dialog, const LengthControls& length, long longest) {
    // Keeps the length within 32767, in the spin as well as in the proposed text: a longest length
    // of 40000 is offered as 32767.
    const int top = int(std::min(longest, 32767L));
    dialog.SetSpin(length.minSpin, 0, top, 0);
    dialog.SetSpin(length.maxSpin, 0, top, top);
    dialog.SetText(length.minEdit, QStringLiteral("0"));
    dialog.SetText(length.maxEdit, QString::number(top));
    for (auto [spinId, editId] :
         {std::pair{length.minSpin, length.minEdit}, std::pair{length.maxSpin, length.maxEdit}}) {
        if (auto* spin = dialog.GetDlgItemAs<QSpinBox>(spinId))
            QObject::connect(spin, &QSpinBox::valueChanged, &dialog,
                             [&dialog, editId = editId](int value) {
                                 dialog.SetText(editId, QString::number(value));
                             });
    }
}

void EnableLength(CEditingDialog& dialog, const LengthControls& length, bool on) {
    for (int id : {length.minEdit, length.minSpin, length.maxEdit, length.maxSpin})
        dialog.Enable(id, on);
}

// Relies on three radio buttons with consecutive ids: range, selected, all. Range is also the
// answer when none is checked.
SelectScope ScopeOf(const CEditingDialog& dialog, int first) {
    if (dialog.IsChecked(first + 1))
        return SelectScope::SELECTED;
    if (dialog.IsChecked(first + 2))
        return SelectScope::ALL;
    return SelectScope::RANGE;
}

// clicked comes from the user and not from a check set in code. Handlers can therefore set other
// checks without calling each other in circles, but must do the follow-up work for those checks
// themselves.
void Connect(CEditingDialog& dialog, int id, std::function<void(bool)> clicked) {
    if (auto* button = dialog.GetDlgItemAs<QAbstractButton>(id))
        QObject::connect(button, &QAbstractButton::clicked, &dialog, std::move(clicked));
}

long LengthValue(const CEditingDialog& dialog, int id) {
    return DigitsValue(dialog.GetText(id).toLatin1().constData());
}

} // namespace

// One beat of room is added to the longest duration: 300 ticks at a timebase of 120 give 420. A
// song without tracks gives the timebase alone, so the spins keep a usable range.
long LongestLength(CMusic* song) {
    long longest = 0;
    for (int number = 0; number < 256; ++number) {
        if (CTrack* track = song->GetTrack(number))
            longest = std::max(longest, track->GetMaxDuration());
    }
    return longest + song->GetTimebase();
}

CSelectEventsDlg::CSelectEventsDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                   QWidget* parent)
    : CEditingDialog(bundle, dlg::SelectEvents, song, help::SelectEvents, parent) {}

bool CSelectEventsDlg::OnInitDialog() {
    SetUpBars(*this, SELECT_BARS);
    SetUpLength(*this, SELECT_LENGTH, LongestLength(GetMusic()));
    SetCheck(ctl::selectEvents::SelectScope, true);
    for (int group : SELECT_GROUPS)
        Connect(*this, group, [this, group](bool on) { GroupClicked(group, on); });
    for (const Bar& b : SELECT_BARS)
        Connect(*this, b.condition,
                [this, id = b.condition](bool on) { ConditionClicked(id, on); });
    Connect(*this, SELECT_LENGTH.condition,
            [this](bool on) { ConditionClicked(SELECT_LENGTH.condition, on); });
    Connect(*this, ctl::selectEvents::Clear, [this](bool) { ClearAll(false); });
    Connect(*this, ctl::selectEvents::All, [this](bool) { ClearAll(true); });
    // Comes last because it needs the bar ranges and puts every condition, bar and length control
    // into the same off state.
    ClearAll(false);
    return true;
}

// Setting the checks does not run ConditionClicked, so bars and length controls are enabled or
// disabled here directly.
void CSelectEventsDlg::ClearAll(bool all) {
    ClearBars(*this, SELECT_BARS, all);
    for (int group : SELECT_GROUPS)
        SetCheck(group, all);
    SetCheck(SELECT_LENGTH.condition, all);
    SetCheck(ctl::selectEvents::Other, all);
    EnableLength(*this, SELECT_LENGTH, all);
}

// Passes a click on a group down to its conditions. Switching on group 1020 checks 1021 and 1022
// and enables bars 1003 and 1004; switching it off reverses both.
void CSelectEventsDlg::GroupClicked(int group, bool on) {
    std::vector<int> conditions;
    for (const Bar& b : SELECT_BARS) {
        if (b.group == group)
            conditions.push_back(b.condition);
    }
    if (group == ctl::selectEvents::Notes) // the notes group also holds the length condition
        conditions.push_back(SELECT_LENGTH.condition);
    const bool anyOn =
        std::any_of(conditions.begin(), conditions.end(), [this](int id) { return IsChecked(id); });
    // A condition that is already on is a choice to keep, so the group does not switch on the
    // rest.
    if (on && anyOn)
        return;
    for (int condition : conditions) {
        SetCheck(condition, on);
        // Called by hand because setting the check sends no click, and without it the bars would
        // keep their old enabled state.
        ConditionClicked(condition, on);
    }
    // Set after the loop because ConditionClicked may change the group check on the way.
    SetCheck(group, on);
}

// Passes a click on a condition up to its group and enables what belongs to it. The group is on
// while at least one of its conditions is: with 1024 and 1025 on, clearing 1024 leaves 1023
// checked, and clearing 1025 as well clears it.
void CSelectEventsDlg::ConditionClicked(int condition, bool on) {
    int group = 0;
    for (const Bar& b : SELECT_BARS) {
        if (b.condition == condition) {
            Enable(b.bar, on);
            group = b.group;
        }
    }
    if (condition == SELECT_LENGTH.condition) {
        EnableLength(*this, SELECT_LENGTH, on);
        group = ctl::selectEvents::Notes;
    }
    // Conditions without a group are done once their bar is switched.
    if (group == 0)
        return;
    if (on) {
        SetCheck(group, true);
        return;
    }
    bool anyOn = IsChecked(SELECT_LENGTH.condition) && group == ctl::selectEvents::Notes;
    for (const Bar& b : SELECT_BARS)
        anyOn = anyOn || (b.group == group && IsChecked(b.condition));
    if (!anyOn)
        SetCheck(group, false);
}

// Regions and lengths are read whether or not their condition is checked; the flag next to each
// says if it is in force.
SelectEventsParams CSelectEventsDlg::GetParams() const {
    SelectEventsParams p;
    p.scope = ScopeOf(*this, ctl::selectEvents::SelectScope);
    p.other = IsChecked(ctl::selectEvents::Other);
    p.notes = IsChecked(ctl::selectEvents::Notes);
    p.noteKey = IsChecked(1017);
    p.noteVelocity = IsChecked(1018);
    p.noteLength = IsChecked(1019);
    p.keys = ReadRegions(*this, 1000);
    p.velocities = ReadRegions(*this, 1001);
    // Taken from the edits, which hold typed values as well as those written by the spins.
    p.minLength = LengthValue(*this, SELECT_LENGTH.minEdit);
    p.maxLength = LengthValue(*this, SELECT_LENGTH.maxEdit);
    p.aftertouch = IsChecked(1020);
    p.aftertouchKey = IsChecked(1021);
    p.aftertouchPressure = IsChecked(1022);
    p.aftertouchKeys = ReadRegions(*this, 1003);
    p.aftertouchPressures = ReadRegions(*this, 1004);
    p.control = IsChecked(1023);
    p.controlNumber = IsChecked(1024);
    p.controlValue = IsChecked(1025);
    p.controlNumbers = ReadRegions(*this, 1005);
    p.controlValues = ReadRegions(*this, 1006);
    p.program = IsChecked(1026);
    // The ids of this group do not run in step: 1034 goes with bar 1012, 1027 with 1007 and 1028
    // with 1008, as in the table.
    p.bank = IsChecked(1034);
    p.bankFine = IsChecked(1027);
    p.programNumber = IsChecked(1028);
    p.banks = ReadRegions(*this, 1012);
    p.bankFines = ReadRegions(*this, 1007);
    p.programs = ReadRegions(*this, 1008);
    p.pressure = IsChecked(1029);
    p.pressures = ReadRegions(*this, 1009);
    p.wheel = IsChecked(1030);
    p.wheels = ReadRegions(*this, 1011);
    p.channel = IsChecked(1031);
    p.channels = ReadRegions(*this, 1013);
    p.beat = IsChecked(1032);
    p.beats = ReadRegions(*this, 1014);
    p.tick = IsChecked(1033);
    p.ticks = ReadRegions(*this, 1015);
    return p;
}

void CSelectEventsDlg::OnOK() {
    SelectEvents(GetMusic(), GetParams());
    CEditingDialog::OnOK();
}

CBeatSelectDlg::CBeatSelectDlg(const platform::ResourceBundle& bundle, CMusic* song,
                               QWidget* parent)
    : CEditingDialog(bundle, dlg::BeatSelect, song, help::BeatSelect, parent) {}

bool CBeatSelectDlg::OnInitDialog() {
    SetUpBars(*this, BEAT_BARS);
    SetUpLength(*this, BEAT_LENGTH, LongestLength(GetMusic()));
    SetCheck(ctl::beatSelect::BeatScope, true);
    // These bars have no group, so enabling the bar is all the handler has to do.
    for (const Bar& b : BEAT_BARS)
        Connect(*this, b.condition, [this, id = b.bar](bool on) { Enable(id, on); });
    // The length limit applies to syllables, so checking it checks them too, and unchecking
    // syllables in the next handler clears it again. The other directions are left alone: checking
    // syllables does not bring in a length limit.
    Connect(*this, BEAT_LENGTH.condition, [this](bool on) {
        if (on)
            SetCheck(ctl::beatSelect::Syllables, true);
        EnableLength(on);
    });
    Connect(*this, ctl::beatSelect::Syllables, [this](bool on) {
        if (!on) {
            SetCheck(BEAT_LENGTH.condition, false);
            EnableLength(false);
        }
    });
    Connect(*this, ctl::beatSelect::BeatClear, [this](bool) { ClearAll(false); });
    Connect(*this, ctl::beatSelect::BeatAll, [this](bool) { ClearAll(true); });
    ClearAll(false);
    return true;
}

// The global qualifier is needed: inside the class the member hides the helper of the same name,
// and the call with three arguments would not compile.
void CBeatSelectDlg::EnableLength(bool on) {
    ::EnableLength(*this, BEAT_LENGTH, on);
}

void CBeatSelectDlg::ClearAll(bool all) {
    ClearBars(*this, BEAT_BARS, all);
    for (int kind : BEAT_KINDS)
        SetCheck(kind, all);
    // Set along with its controls because the handlers that link it to syllables do not run for
    // checks set in code.
    SetCheck(BEAT_LENGTH.condition, all);
    EnableLength(all);
}

BeatSelectParams CBeatSelectDlg::GetParams() const {
    BeatSelectParams p;
    p.scope = ScopeOf(*this, ctl::beatSelect::BeatScope);
    p.beat = IsChecked(1062);
    p.beats = ReadRegions(*this, 1059);
    p.tick = IsChecked(1061);
    p.ticks = ReadRegions(*this, 1060);
    p.mci = IsChecked(1056);
    p.wave = IsChecked(1052);
    p.sysEx = IsChecked(1055);
    p.syllables = IsChecked(1066);
    p.lineBreaks = IsChecked(1068);
    p.prepareLines = IsChecked(1070);
    p.displayCommands = IsChecked(1072);
    p.singers = IsChecked(1076);
    p.fileTexts = IsChecked(1053);
    p.fileLyrics = IsChecked(1054);
    p.others = IsChecked(1063);
    p.syllableLength = IsChecked(BEAT_LENGTH.condition);
    p.minLength = LengthValue(*this, BEAT_LENGTH.minEdit);
    p.maxLength = LengthValue(*this, BEAT_LENGTH.maxEdit);
    return p;
}

void CBeatSelectDlg::OnOK() {
    SelectBeats(GetMusic(), GetParams());
    CEditingDialog::OnOK();
}
