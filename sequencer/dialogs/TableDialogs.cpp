#include "TableDialogs.h"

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

constexpr UINT IDD_TEMPO_ENTRY = 904;
constexpr UINT IDD_TEMPO_LIST = 187;
constexpr UINT IDD_METER_KEY_ENTRY = 905;
constexpr UINT IDD_METER_KEY_LIST = 906;

constexpr int IDC_ADD = 3;
constexpr int IDC_DELETE = 4;
constexpr int IDC_CHANGE = 5;

constexpr int IDC_TEMPO_POSITION = 1208;
constexpr int IDC_TEMPO_MEASURE = 1207;
constexpr int IDC_TEMPO = 1204;
constexpr int IDC_TEMPO_SPIN = 1206;
constexpr int IDC_TEMPO_LIST = 1209;

constexpr int IDC_METER_ON = 1331;
constexpr int IDC_KEY_ON = 1332;
constexpr int IDC_METER_MEASURE = 1214;
constexpr int IDC_METER_MEASURE_SPIN = 1215;
constexpr int IDC_NUMERATOR = 1216;
constexpr int IDC_NUMERATOR_SPIN = 1217;
constexpr int IDC_DENOMINATOR = 1218;
constexpr int IDC_KEY_MEASURE = 1219;
constexpr int IDC_KEY_MEASURE_SPIN = 1224;
constexpr int IDC_KEY = 1223;
constexpr int METER_PART[] = {1333, 1220, 1221, IDC_NUMERATOR, IDC_NUMERATOR_SPIN, IDC_DENOMINATOR};
constexpr int KEY_PART[] = {1334, 1222, IDC_KEY};

constexpr int IDC_METER_LIST = 1213;
constexpr int IDC_KEY_LIST = 1214;

constexpr int MAX_MEASURE = 32767;

float ClampTempo(float tempo) {
    return std::clamp(tempo, 1.0f, 250.0f);
}

bool ParseTempo(const QString& text, float* tempo) {
    return ParseTempoText(text.toLatin1().constData(), tempo) != 0;
}

void ConnectClicked(CEditingDialog& dialog, int id, std::function<void()> clicked) {
    if (auto* button = dialog.GetDlgItemAs<QAbstractButton>(id))
        QObject::connect(button, &QAbstractButton::clicked, &dialog, std::move(clicked));
}

} // namespace

// ---- Tempo entry ----

CTempoEntryDlg::CTempoEntryDlg(const platform::ResourceBundle& bundle,
                               const TempoEntryChoices& entry, QWidget* parent)
    : CEditingDialog(bundle, IDD_TEMPO_ENTRY, nullptr, help::TempoEntry, parent), m_entry(entry) {}

bool CTempoEntryDlg::OnInitDialog() {
    const MeasBeatTick position{m_entry.measure, m_entry.beat, m_entry.tick};
    SetText(IDC_TEMPO_POSITION, FormatPosition(position, PositionForm::PADDED));
    SetText(IDC_TEMPO, QString::asprintf("%3.2f", double(m_entry.tempo)));
    SetSpin(IDC_TEMPO_MEASURE, 1, MAX_MEASURE, m_entry.measure);
    SetSpin(IDC_TEMPO_SPIN, 1, 250, int(std::lround(m_entry.tempo)));
    const bool songStart = m_entry.measure == 1 && m_entry.beat == 1 && m_entry.tick == 0;
    const bool movable = m_entry.movable && !songStart;
    Enable(IDC_TEMPO_POSITION, movable);
    Enable(IDC_TEMPO_MEASURE, movable);
    BindMeasureSpin(IDC_TEMPO_MEASURE, IDC_TEMPO_POSITION, PositionForm::PADDED, true);
    if (auto* spin = GetDlgItemAs<QSpinBox>(IDC_TEMPO_SPIN))
        connect(spin, &QSpinBox::valueChanged, this, [this](int tempo) {
            m_entry.tempo = float(tempo);
            SetText(IDC_TEMPO, QString::asprintf("%3.2f", double(tempo)));
        });
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_TEMPO_POSITION))
        connect(edit, &QLineEdit::textEdited, this, [this] { PositionEdited(); });
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_TEMPO))
        connect(edit, &QLineEdit::textEdited, this, [this] { TempoEdited(); });
    return true;
}

void CTempoEntryDlg::PositionEdited() {
    MeasBeatTick p;
    if (!ParseMeasBeatTick(GetText(IDC_TEMPO_POSITION).toLatin1().constData(), &p.measure, &p.beat,
                           &p.tick)) {
        Message(dialogs::IDS_BAD_POSITION, MB_ICONERROR);
        return;
    }
    SetSpin(IDC_TEMPO_MEASURE, 1, MAX_MEASURE, p.measure);
}

void CTempoEntryDlg::TempoEdited() {
    float tempo = 0;
    if (!ParseTempo(GetText(IDC_TEMPO), &tempo)) {
        Message(dialogs::IDS_BAD_TEMPO, MB_ICONERROR);
        return;
    }
    m_entry.tempo = ClampTempo(tempo);
    SetSpin(IDC_TEMPO_SPIN, 1, 250, int(std::lround(m_entry.tempo)));
}

void CTempoEntryDlg::OnOK() {
    MeasBeatTick p;
    float tempo = 0;
    if (!ParseMeasBeatTick(GetText(IDC_TEMPO_POSITION).toLatin1().constData(), &p.measure, &p.beat,
                           &p.tick) ||
        !ParseTempo(GetText(IDC_TEMPO), &tempo)) {
        Message(dialogs::IDS_BAD_POSITION, MB_ICONERROR);
        return;
    }
    m_entry.measure = short(p.measure);
    m_entry.beat = short(std::max(p.beat, 1));
    m_entry.tick = short(p.tick);
    m_entry.tempo = ClampTempo(tempo);
    CEditingDialog::OnOK();
}

// ---- Meter and key entry ----

CMeterKeyEntryDlg::CMeterKeyEntryDlg(const platform::ResourceBundle& bundle,
                                     const MeterKeyChoices& entry, QWidget* parent)
    : CEditingDialog(bundle, IDD_METER_KEY_ENTRY, nullptr, help::MeterKeyEntry, parent),
      m_entry(entry) {}

int CMeterKeyEntryDlg::MinimumMeasure(bool kindOn, int measure) const {
    return (m_entry.exclusive && kindOn && measure == 1) || !m_entry.movable ? 1 : 2;
}

bool CMeterKeyEntryDlg::OnInitDialog() {
    SetSpin(IDC_NUMERATOR_SPIN, 1, 99, m_entry.numerator);
    SetText(IDC_NUMERATOR, QString::number(m_entry.numerator));
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_DENOMINATOR))
        combo->setCurrentIndex(m_entry.denominatorIndex);
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_KEY))
        combo->setCurrentIndex(m_entry.key + 7);
    SetSpin(IDC_METER_MEASURE_SPIN, MinimumMeasure(m_entry.meterOn, m_entry.meterMeasure),
            MAX_MEASURE, m_entry.meterMeasure);
    SetText(IDC_METER_MEASURE, QString::number(m_entry.meterMeasure));
    SetSpin(IDC_KEY_MEASURE_SPIN, MinimumMeasure(m_entry.keyOn, m_entry.keyMeasure), MAX_MEASURE,
            m_entry.keyMeasure);
    SetText(IDC_KEY_MEASURE, QString::number(m_entry.keyMeasure));
    for (auto [spinId, editId] : {std::pair{IDC_NUMERATOR_SPIN, IDC_NUMERATOR},
                                  std::pair{IDC_METER_MEASURE_SPIN, IDC_METER_MEASURE},
                                  std::pair{IDC_KEY_MEASURE_SPIN, IDC_KEY_MEASURE}}) {
        if (auto* spin = GetDlgItemAs<QSpinBox>(spinId))
            connect(spin, &QSpinBox::valueChanged, this,
                    [this, editId = editId](int v) { SetText(editId, QString::number(v)); });
    }
    SetCheck(IDC_METER_ON, m_entry.meterOn);
    SetCheck(IDC_KEY_ON, m_entry.keyOn);
    ConnectClicked(*this, IDC_METER_ON, [this] { KindClicked(true); });
    ConnectClicked(*this, IDC_KEY_ON, [this] { KindClicked(false); });
    ApplyEnabling();
    return true;
}

void CMeterKeyEntryDlg::KindClicked(bool meter) {
    const int clicked = meter ? IDC_METER_ON : IDC_KEY_ON;
    const int other = meter ? IDC_KEY_ON : IDC_METER_ON;
    if (!IsChecked(clicked)) {
        if (m_entry.exclusive)
            SetCheck(other, true);
        else if (!IsChecked(other))
            SetCheck(clicked, true);
    }
    ApplyEnabling();
}

void CMeterKeyEntryDlg::ApplyEnabling() {
    const bool meterOn = IsChecked(IDC_METER_ON);
    const bool keyOn = IsChecked(IDC_KEY_ON);
    for (int id : METER_PART)
        Enable(id, meterOn);
    for (int id : KEY_PART)
        Enable(id, keyOn);
    const bool meterMovable = meterOn && m_entry.meterMeasure != 1 && m_entry.movable;
    const bool keyMovable = keyOn && m_entry.keyMeasure != 1 && m_entry.movable;
    Enable(IDC_METER_MEASURE, meterMovable);
    Enable(IDC_METER_MEASURE_SPIN, meterMovable);
    Enable(IDC_KEY_MEASURE, keyMovable);
    Enable(IDC_KEY_MEASURE_SPIN, keyMovable);
    Enable(IDC_METER_ON, !m_entry.exclusive);
    Enable(IDC_KEY_ON, !m_entry.exclusive);
}

void CMeterKeyEntryDlg::OnOK() {
    m_entry.meterOn = IsChecked(IDC_METER_ON);
    m_entry.keyOn = IsChecked(IDC_KEY_ON);
    m_entry.meterMeasure =
        std::max(GetInt(IDC_METER_MEASURE), MinimumMeasure(m_entry.meterOn, m_entry.meterMeasure));
    m_entry.keyMeasure =
        std::max(GetInt(IDC_KEY_MEASURE), MinimumMeasure(m_entry.keyOn, m_entry.keyMeasure));
    const int numerator = GetInt(IDC_NUMERATOR);
    m_entry.numerator = BYTE(numerator == 0                      ? 1
                             : numerator < 0 || numerator >= 100 ? 99
                                                                 : numerator);
    const auto* denominator = GetDlgItemAs<QComboBox>(IDC_DENOMINATOR);
    const int index = denominator != nullptr ? denominator->currentIndex() : -1;
    m_entry.denominatorIndex = BYTE(index < 0 ? 2 : index);
    const auto* key = GetDlgItemAs<QComboBox>(IDC_KEY);
    const int item = key != nullptr ? key->currentIndex() : -1;
    m_entry.key = static_cast<signed char>(item < 0 ? 0 : item - 7);
    CEditingDialog::OnOK();
}

// ---- Tempo list ----

CTempoListDlg::CTempoListDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : CEditingDialog(bundle, IDD_TEMPO_LIST, song, help::TempoList, parent) {}

CTempoListDlg::~CTempoListDlg() = default;

QListWidget* CTempoListDlg::List() const {
    return GetDlgItemAs<QListWidget>(IDC_TEMPO_LIST);
}

bool CTempoListDlg::OnInitDialog() {
    m_session = std::make_unique<MapListSession>(GetMusic(), MapListSession::TEMPO,
                                                 dialogs::UNDO_TEMPO_LIST);
    Fill(0);
    if (QListWidget* list = List()) {
        connect(list, &QListWidget::currentRowChanged, this, [this] { SelectionChanged(); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnChange(); });
    }
    ConnectClicked(*this, IDC_ADD, [this] { OnAdd(); });
    ConnectClicked(*this, IDC_CHANGE, [this] { OnChange(); });
    ConnectClicked(*this, IDC_DELETE, [this] { OnDelete(); });
    return true;
}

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

void CTempoListDlg::SelectionChanged() {
    const int row = List() != nullptr ? List()->currentRow() : -1;
    Enable(IDC_CHANGE, row >= 0);
    Enable(IDC_DELETE, row > 0 && GetMusic()->GetNumTempos() > 1);
}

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

void CTempoListDlg::OnDelete() {
    const int row = List() != nullptr ? List()->currentRow() : -1;
    if (row <= 0 || GetMusic()->GetNumTempos() < 2)
        return;
    if (GetMusic()->DeleteTempo(DWORD(row), 1))
        Fill(std::max(row - 1, 0));
}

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
    : CEditingDialog(bundle, IDD_METER_KEY_LIST, song, help::MeterKeyList, parent) {}

CMeterKeyListDlg::~CMeterKeyListDlg() = default;

bool CMeterKeyListDlg::OnInitDialog() {
    m_session = std::make_unique<MapListSession>(
        GetMusic(), MapListSession::METER | MapListSession::KEY, dialogs::UNDO_METER_KEY_LIST);
    FillMeters(0);
    FillKeys(-1);
    for (auto [id, other] :
         {std::pair{IDC_METER_LIST, IDC_KEY_LIST}, std::pair{IDC_KEY_LIST, IDC_METER_LIST}}) {
        auto* list = GetDlgItemAs<QListWidget>(id);
        if (list == nullptr)
            continue;
        connect(list, &QListWidget::currentRowChanged, this, [this, other = other](int row) {
            // Selecting in one list clears the other's selection.
            if (row >= 0)
                if (auto* otherList = GetDlgItemAs<QListWidget>(other)) {
                    const QSignalBlocker quiet(otherList);
                    otherList->setCurrentRow(-1);
                }
            UpdateButtons();
        });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnChange(); });
    }
    ConnectClicked(*this, IDC_ADD, [this] { OnAdd(); });
    ConnectClicked(*this, IDC_CHANGE, [this] { OnChange(); });
    ConnectClicked(*this, IDC_DELETE, [this] { OnDelete(); });
    UpdateButtons();
    return true;
}

void CMeterKeyListDlg::FillMeters(long selected) {
    auto* list = GetDlgItemAs<QListWidget>(IDC_METER_LIST);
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
    auto* list = GetDlgItemAs<QListWidget>(IDC_KEY_LIST);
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

QListWidget* CMeterKeyListDlg::Selected(bool* meters, int* row) const {
    for (auto [id, isMeter] : {std::pair{IDC_METER_LIST, true}, std::pair{IDC_KEY_LIST, false}}) {
        auto* list = GetDlgItemAs<QListWidget>(id);
        if (list != nullptr && list->currentRow() >= 0) {
            *meters = isMeter;
            *row = list->currentRow();
            return list;
        }
    }
    return nullptr;
}

void CMeterKeyListDlg::UpdateButtons() {
    bool meters = false;
    int row = -1;
    const QListWidget* list = Selected(&meters, &row);
    const DWORD count = meters ? GetMusic()->GetNumMeters() : GetMusic()->GetNumKeys();
    Enable(IDC_CHANGE, list != nullptr);
    Enable(IDC_DELETE, list != nullptr && row > 0 && count > 1);
}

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
            FillMeters(index);
            FillKeys(-1);
        }
    } else {
        const long index = AddKey(GetMusic(), dialog.GetEntry());
        if (index >= 0)
            FillKeys(index);
    }
}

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

void CMeterKeyListDlg::OnCancel() {
    if (m_session != nullptr) {
        WaitCursor wait;
        m_session->Cancel();
    }
    CEditingDialog::OnCancel();
}
