#include "RangeDialogs.h"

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

constexpr UINT IDD_COPY = 102;
constexpr UINT IDD_CUT = 907;
constexpr UINT IDD_PASTE = 104;

constexpr int IDC_RANGE_FROM = 1017;
constexpr int IDC_RANGE_THRU = 1018;

constexpr int IDC_CLOSE_GAP = 1007;
constexpr int IDC_WHOLE = 1012;

constexpr int IDC_POSITION = 1005;
constexpr int IDC_REPEAT = 1006;
constexpr int IDC_REPEAT_SPIN = 1345;
constexpr int IDC_INTERVAL = 1015;
constexpr int IDC_INTERVAL_WHOLE = 1017;
constexpr int IDC_TARGET = 1016;
constexpr int IDC_TARGET_SPIN = 1346;
constexpr int IDC_MIX = 1013;
constexpr int IDC_REPLACE = 1012;
constexpr int IDC_INSERT = 1014;
constexpr int IDC_PASTE_TEMPO = 1020;
constexpr int IDC_PASTE_METER = 1021;
constexpr int IDC_PASTE_KEY = 1022;

// Range texts are read up to this many characters.
constexpr int RANGE_TEXT = 49;

QByteArray RangeText(const QString& text) {
    return text.left(RANGE_TEXT).toLatin1();
}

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
    SetText(IDC_RANGE_FROM, FormatTick(*GetMusic(), GetMusic()->GetFrom(), PositionForm::COMPACT));
    SetText(IDC_RANGE_THRU, FormatTick(*GetMusic(), GetMusic()->GetThru(), PositionForm::COMPACT));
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
    for (int id : {IDC_RANGE_FROM, IDC_RANGE_THRU, m_ids.select, m_ids.set})
        Enable(id, on);
}

void CRangeDialog::OnSelect() {
    CSelectEventsDlg select(Strings(), GetMusic(), this);
    select.DoModal();
    GetMusic()->UpdateFromThru(0, 1);
    GetMusic()->CallDataUpdateProcedures(dialogs::HINT_RANGE);
}

void CRangeDialog::OnSet() {
    CMusic* song = GetMusic();
    long from = 0, thru = 0;
    if (!ParseRangeTick(*song, GetText(IDC_RANGE_FROM), &from) ||
        !ParseRangeTick(*song, GetText(IDC_RANGE_THRU), &thru)) {
        AppMessage(Strings(), dialogs::IDS_BAD_POSITION);
        return;
    }
    if (from >= thru) {
        AppMessage(Strings(), dialogs::IDS_END_BEFORE_START);
        return;
    }
    SelectRange(song, from, thru, true);
    song->SetFrom(from, 1);
    song->SetThru(thru, 1);
    song->CallDataUpdateProcedures(dialogs::HINT_RANGE);
}

void CRangeDialog::OnOK() {
    m_choices.events = IsChecked(m_ids.events);
    m_choices.tempo = IsChecked(m_ids.tempo);
    m_choices.meter = IsChecked(m_ids.meter);
    m_choices.key = IsChecked(m_ids.key);
    CEditingDialog::OnOK();
}

CCopyRangeDlg::CCopyRangeDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : CRangeDialog(bundle, IDD_COPY, song, help::Copy, {1000, 1001, 1002, 1003, 1024, 1004, 1025},
                   parent) {}

CCutRangeDlg::CCutRangeDlg(const platform::ResourceBundle& bundle, CMusic* song, int kind,
                           QWidget* parent)
    : CRangeDialog(bundle, IDD_CUT, song, kind == 1 ? help::Clear : help::Cut,
                   {1008, 1009, 1010, 1011, 1026, 1019, 1020}, parent),
      m_kind(kind) {}

bool CCutRangeDlg::OnInitDialog() {
    if (m_kind == 1)
        setWindowTitle(Strings().LoadString(dialogs::IDS_CLEAR_CAPTION));
    SetCheck(IDC_WHOLE, true);
    Enable(IDC_WHOLE, false);
    if (auto* closeGap = GetDlgItemAs<QAbstractButton>(IDC_CLOSE_GAP))
        connect(closeGap, &QAbstractButton::toggled, this,
                [this](bool on) { Enable(IDC_WHOLE, on); });
    return CRangeDialog::OnInitDialog();
}

void CCutRangeDlg::OnOK() {
    m_choices.closeGap = IsChecked(IDC_CLOSE_GAP);
    // Whole measures count even while the check is disabled.
    m_choices.wholeMeasures = IsChecked(IDC_WHOLE);
    CRangeDialog::OnOK();
}

CPasteDlg::CPasteDlg(const platform::ResourceBundle& bundle, CMusic* song, long proposed, bool snap,
                     QWidget* parent)
    : CEditingDialog(bundle, IDD_PASTE, song, help::Paste, parent), m_proposed(proposed),
      m_snap(snap) {}

bool CPasteDlg::OnInitDialog() {
    CMusic* song = GetMusic();
    CMusic* clipboard = GetEngine()->GetClipBoard();
    SetText(IDC_POSITION,
            FormatTick(*song, PasteStart(*song, m_proposed, m_snap), PositionForm::COMPACT));
    SetSpin(IDC_REPEAT_SPIN, 1, 32767, 1);
    SetText(IDC_REPEAT, QStringLiteral("1"));
    const long interval =
        clipboard != nullptr ? PasteInterval(*song, *clipboard) : song->TickPerMeasure(0);
    SetText(IDC_INTERVAL, FormatTick(*song, interval, PositionForm::COMPACT));
    if (clipboard != nullptr && clipboard->GetNumTracks() > 0) {
        SetSpin(IDC_TARGET_SPIN, 1, 256, clipboard->GetUseTrackNumber(0) + 1);
    } else {
        Enable(IDC_TARGET, false);
        Enable(IDC_TARGET_SPIN, false);
        SetSpin(IDC_TARGET_SPIN, 1, 256, song->GetActiveTrack() + 1);
        const DWORD flags = clipboard != nullptr ? clipboard->GetFlags() : 0;
        SetCheck(IDC_PASTE_TEMPO, flags & 2);
        SetCheck(IDC_PASTE_METER, flags & 4);
        SetCheck(IDC_PASTE_KEY, flags & 8);
    }
    SetText(IDC_TARGET, QString::number(GetSpin(IDC_TARGET_SPIN)));
    SetCheck(IDC_INTERVAL_WHOLE, true);
    Enable(IDC_INTERVAL, false);
    Enable(IDC_INTERVAL_WHOLE, false);
    SetCheck(IDC_MIX, true);

    // The spins write their edits; the edits stay what OK reads.
    for (auto [spinId, editId] :
         {std::pair{IDC_REPEAT_SPIN, IDC_REPEAT}, std::pair{IDC_TARGET_SPIN, IDC_TARGET}}) {
        if (auto* spin = GetDlgItemAs<QSpinBox>(spinId))
            connect(spin, &QSpinBox::valueChanged, this, [this, editId = editId](int value) {
                SetText(editId, QString::number(value));
            });
    }
    if (auto* repeat = GetDlgItemAs<QLineEdit>(IDC_REPEAT))
        connect(repeat, &QLineEdit::textChanged, this, [this] { EnableInterval(); });
    if (auto* whole = GetDlgItemAs<QAbstractButton>(IDC_INTERVAL_WHOLE))
        connect(whole, &QAbstractButton::clicked, this, [this] { OnWholeMeasures(); });
    return true;
}

void CPasteDlg::EnableInterval() {
    int repeat = GetInt(IDC_REPEAT);
    if (repeat == 0)
        repeat = 1;
    Enable(IDC_INTERVAL, !IsChecked(IDC_INTERVAL_WHOLE) && repeat >= 2);
    Enable(IDC_INTERVAL_WHOLE, repeat > 1);
}

void CPasteDlg::OnWholeMeasures() {
    EnableInterval();
    if (!IsChecked(IDC_INTERVAL_WHOLE))
        return;
    const long interval = RoundIntervalToMeasures(*GetMusic(), GetText(IDC_INTERVAL));
    SetText(IDC_INTERVAL, FormatTick(*GetMusic(), interval, PositionForm::COMPACT));
}

void CPasteDlg::OnOK() {
    CMusic* song = GetMusic();
    m_choices = PasteChoices{};
    m_choices.valid = ParseRangeTick(*song, GetText(IDC_POSITION), &m_choices.position);
    if (!m_choices.valid) {
        AppMessage(Strings(), dialogs::IDS_BAD_POSITION);
        CEditingDialog::OnOK();
        return;
    }
    bool number = false;
    m_choices.repeat = GetInt(IDC_REPEAT, &number);
    m_choices.valid = number;
    if (m_choices.repeat == 0)
        m_choices.repeat = 1;
    long interval = 0;
    if (m_choices.valid) {
        m_choices.kinds.wholeMeasures = IsChecked(IDC_INTERVAL_WHOLE);
        if (!ParseRangeTick(*song, GetText(IDC_INTERVAL), &interval)) {
            AppMessage(Strings(), dialogs::IDS_BAD_POSITION);
            m_choices.valid = false;
        }
        m_choices.shift = int(interval);
    }
    if (m_choices.valid) {
        const int target = GetInt(IDC_TARGET) - 1;
        m_choices.valid = target >= 0 && target <= 255;
        m_choices.track = BYTE(target);
        m_choices.kinds.events = true;
        m_choices.mode = IsChecked(IDC_REPLACE)  ? PasteChoices::REPLACE
                         : IsChecked(IDC_INSERT) ? PasteChoices::INSERT
                                                 : PasteChoices::MIX;
        m_choices.kinds.tempo = IsChecked(IDC_PASTE_TEMPO);
        m_choices.kinds.meter = IsChecked(IDC_PASTE_METER);
        m_choices.kinds.key = IsChecked(IDC_PASTE_KEY);
    }
    CEditingDialog::OnOK();
}
