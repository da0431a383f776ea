#include "CNrpnDefineDlg.h"

#include "CTextEntryDlg.h"
#include "EditingDialog.h"
#include "PositionText.h"

#include "common/NoteNames.h"
#include "common/ProgramHelp.h"
#include "common/ProgramStrings.h"
#include "settings/SettingsSupport.h"

#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

namespace {

constexpr UINT IDT_NRPN = 201;
constexpr int IDC_DEFINITIONS = 1297;
constexpr int IDC_PARAMETERS = 1300;
constexpr int IDC_MSB_LIST = 1298;
constexpr int IDC_LSB_LIST = 1299;
constexpr int IDC_VALUE = 1131;
constexpr int IDC_DATA_MSB = 1133;
constexpr int IDC_DATA_LSB = 1132;
constexpr int IDC_SLIDER = 1302;
constexpr int IDC_14BIT = 1303;
constexpr int IDC_MSB_GIVEN = 1318;
constexpr int IDC_LSB_GIVEN = 1319;
constexpr int IDC_TEST_NOTE = 1311;
constexpr int IDC_TEST_KEY = 1115;
constexpr int IDC_KEY_NAME = 1309;
constexpr int IDC_VELOCITY = 1310;
constexpr int IDC_CHANNEL = 1134;
constexpr int IDC_REPEAT = 1329;
constexpr int IDC_INTERVAL = 1279;
constexpr int IDC_LIST0 = 1312;
constexpr int IDC_LIST1 = 1313;
constexpr int IDC_TRACK = 1250;
constexpr int IDC_POSITION = 1229;
constexpr int IDC_MEASURE_SPIN = 1231;
constexpr int IDC_NEW_DEFINITION = 1301;
constexpr int IDC_DELETE_DEFINITION = 1305;
constexpr int IDC_ADD_PARAMETER = 1304;
constexpr int IDC_DELETE_PARAMETER = 1307;
constexpr int IDC_INSERT = 1306;

constexpr UINT IDS_BAD_POSITION = 61221;
constexpr UINT IDS_NEW_DEFINITION_CAPTION = 61296;
constexpr UINT IDS_NEW_DEFINITION_PROMPT = 61297;
constexpr int TEST_KEY = 60;
constexpr int TRACKS = 256;

} // namespace

CNrpnDefineDlg::CNrpnDefineDlg(const platform::ResourceBundle& bundle, CMusic* song,
                               QWidget* parent, std::filesystem::path file)
    : TemplateDialog(bundle, IDT_NRPN, parent), m_bundle(bundle), m_song(song),
      m_file(std::move(file)) {
    connect(&m_timer, &QTimer::timeout, this, [this] { RestartNote(); });
}

CNrpnDefineDlg::~CNrpnDefineDlg() {
    Finish();
}

QListWidget* CNrpnDefineDlg::List(int id) const {
    return GetDlgItemAs<QListWidget>(id);
}

int CNrpnDefineDlg::Selected(int listId) const {
    const QListWidget* list = List(listId);
    return list->selectedItems().isEmpty() ? -1 : list->currentRow();
}

int CNrpnDefineDlg::Number(int id) const {
    return platform::GetDlgItemNumber(Page(), id);
}

bool CNrpnDefineDlg::OnInitDialog() {
    for (int id : {IDC_MSB_LIST, IDC_LSB_LIST})
        for (int value = 0; value < 128; ++value)
            List(id)->addItem(QString::number(value));
    platform::SetDlgItemNumber(Page(), IDC_DATA_MSB, 0, 127, 0);
    platform::SetDlgItemNumber(Page(), IDC_DATA_LSB, 0, 127, 0);
    platform::SetDlgItemNumber(Page(), IDC_TEST_KEY, 0, 127, TEST_KEY);
    platform::SetDlgItemNumber(Page(), IDC_VELOCITY, 0, 127, 100);
    platform::SetDlgItemNumber(Page(), IDC_CHANNEL, 1, 16, 1);
    platform::SetDlgItemNumber(Page(), IDC_INTERVAL, 0, 32767, m_song->GetTimebase());
    GetDlgItemAs<QSlider>(IDC_SLIDER)->setOrientation(Qt::Horizontal);
    GetDlgItemAs<QCheckBox>(IDC_MSB_GIVEN)->setChecked(true);
    GetDlgItemAs<QCheckBox>(IDC_LSB_GIVEN)->setChecked(true);
    GetDlgItemAs<QRadioButton>(IDC_LIST0)->setChecked(true);
    Set14Bit(false);

    auto* tracks = GetDlgItemAs<QComboBox>(IDC_TRACK);
    for (int number = 0; number < TRACKS; ++number) {
        CTrack* track = m_song->GetTrack(number);
        const char* name = track ? track->GetName(nullptr) : nullptr;
        tracks->addItem(name ? QStringLiteral("%1. %2").arg(number).arg(QString::fromUtf8(name))
                             : QString::number(number));
    }
    tracks->setCurrentIndex(m_song->GetActiveTrack());
    tracks->view()->setMinimumWidth(300);
    GetDlgItemAs<QLineEdit>(IDC_POSITION)
        ->setText(FormatTick(*m_song, m_song->GetPosition(), PositionForm::PADDED));
    auto* measure = GetDlgItemAs<QSpinBox>(IDC_MEASURE_SPIN);
    measure->setRange(1, 32767);
    measure->setValue(TickToPosition(*m_song, m_song->GetPosition()).measure);
    BindMeasureSpin(*this, IDC_MEASURE_SPIN, IDC_POSITION, PositionForm::PADDED, false);
    char name[8] = {};
    NoteNumberToName(TEST_KEY, name);
    GetDlgItemAs<QLineEdit>(IDC_KEY_NAME)->setText(QString::fromLatin1(name));

    if (m_table.Read(m_file) == NrpnReadResult::DAMAGED) {
        platform::MessageBoxRequest box;
        box.parent = this;
        box.text = m_bundle.LoadString(IDS_CANNOT_READ) + QLatin1Char('\n') +
                   QString::fromStdString(m_file.string());
        box.textId = IDS_CANNOT_READ;
        box.style = MB_OK | MB_ICONERROR;
        platform::MessageBox(box);
    }
    FillDefinitions(0);
    ShowList();
    ChooseParameter(0);
    EnableRepeatControls();
    ConnectControls();
    SetHelpContext(ProgramHelpFile(), help::Nrpn);
    return true;
}

void CNrpnDefineDlg::ConnectControls() {
    auto clicked = [this](int id, auto handler) {
        connect(GetDlgItemAs<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    connect(GetDlgItemAs<QComboBox>(IDC_DEFINITIONS), &QComboBox::activated, this,
            [this](int index) {
                m_definition = index;
                ShowList();
                ChooseParameter(0);
                SendData();
            });
    for (int list : {0, 1})
        clicked(list == 0 ? IDC_LIST0 : IDC_LIST1, [this, list] {
            m_list = list;
            ShowList();
            ChooseParameter(0);
        });
    connect(List(IDC_PARAMETERS), &QListWidget::itemClicked, this, [this] {
        ChooseParameter(List(IDC_PARAMETERS)->currentRow());
        SendData();
    });
    for (int id : {IDC_MSB_LIST, IDC_LSB_LIST})
        connect(List(id), &QListWidget::itemClicked, this, [this] {
            FindMatching();
            SendData();
        });
    clicked(IDC_14BIT, [this] {
        FindMatching();
        SendData();
    });
    clicked(IDC_MSB_GIVEN, [this] { OnGivenToggled(true); });
    clicked(IDC_LSB_GIVEN, [this] { OnGivenToggled(false); });
    connect(GetDlgItemAs<QSpinBox>(IDC_VALUE), &QSpinBox::valueChanged, this,
            [this](int value) { OnValue(value); });
    for (int id : {IDC_DATA_MSB, IDC_DATA_LSB})
        connect(GetDlgItemAs<QSpinBox>(id), &QSpinBox::valueChanged, this,
                [this] { OnDataBytes(); });
    connect(GetDlgItemAs<QSlider>(IDC_SLIDER), &QSlider::valueChanged, this,
            [this](int value) { OnSlider(value); });
    connect(GetDlgItemAs<QSpinBox>(IDC_TEST_KEY), &QSpinBox::valueChanged, this, [this](int key) {
        char name[8] = {};
        NoteNumberToName(BYTE(key), name);
        const QSignalBlocker quiet(GetDlgItem(IDC_KEY_NAME));
        GetDlgItemAs<QLineEdit>(IDC_KEY_NAME)->setText(QString::fromLatin1(name));
        RestartNote();
    });
    connect(GetDlgItemAs<QLineEdit>(IDC_KEY_NAME), &QLineEdit::textEdited, this,
            [this](const QString& text) {
                const BYTE key = NoteNameToNumber(text.toLatin1().constData());
                if (key <= 127)
                    GetDlgItemAs<QSpinBox>(IDC_TEST_KEY)->setValue(key);
            });
    for (int id : {IDC_CHANNEL, IDC_VELOCITY})
        connect(GetDlgItemAs<QSpinBox>(id), &QSpinBox::valueChanged, this,
                [this] { RestartNote(); });
    clicked(IDC_TEST_NOTE, [this](bool on) { OnTestNote(on); });
    clicked(IDC_REPEAT, [this] { EnableRepeatControls(); });
    connect(GetDlgItemAs<QComboBox>(IDC_TRACK), &QComboBox::activated, this,
            [this](int index) { m_song->SetActiveTrack(index); });
    connect(GetDlgItemAs<QLineEdit>(IDC_POSITION), &QLineEdit::editingFinished, this, [this] {
        long tick = 0;
        if (!ParseTick(*m_song, GetDlgItemAs<QLineEdit>(IDC_POSITION)->text(), &tick)) {
            platform::MessageBox(this, m_bundle, IDS_BAD_POSITION, 0, MB_OK | MB_ICONERROR);
            return;
        }
        // The measure spin follows the typed measure without rewriting the text.
        auto* spin = GetDlgItemAs<QSpinBox>(IDC_MEASURE_SPIN);
        const QSignalBlocker quiet(spin);
        spin->setValue(TickToPosition(*m_song, tick).measure);
    });
    clicked(IDC_NEW_DEFINITION, [this] { OnNewDefinition(); });
    clicked(IDC_DELETE_DEFINITION, [this] { OnDeleteDefinition(); });
    clicked(IDC_ADD_PARAMETER, [this] { OnAddParameter(); });
    clicked(IDC_DELETE_PARAMETER, [this] { OnDeleteParameter(); });
    clicked(IDC_INSERT, [this] { OnInsert(); });
}

void CNrpnDefineDlg::FillDefinitions(int select) {
    auto* combo = GetDlgItemAs<QComboBox>(IDC_DEFINITIONS);
    combo->clear();
    for (int i = 0; i < m_table.GetNumDefinitions(); ++i)
        combo->addItem(QString::fromStdString(m_table.GetDefinition(i)->name));
    m_definition =
        m_table.GetNumDefinitions() == 0 ? -1 : std::clamp(select, 0, combo->count() - 1);
    combo->setCurrentIndex(m_definition);
}

const std::vector<NrpnEntry>* CNrpnDefineDlg::CurrentList() const {
    const NrpnDefinition* definition = m_table.GetDefinition(m_definition);
    return definition ? &definition->lists[std::size_t(m_list)] : nullptr;
}

void CNrpnDefineDlg::ShowList() {
    auto* list = List(IDC_PARAMETERS);
    list->clear();
    if (const auto* entries = CurrentList())
        for (const auto& entry : *entries)
            list->addItem(QString::fromStdString(entry.name));
}

void CNrpnDefineDlg::ChooseParameter(int index) {
    const auto* entries = CurrentList();
    if (entries == nullptr || index < 0 || index >= int(entries->size())) {
        List(IDC_PARAMETERS)->clearSelection();
        EnableParameterButtons();
        return;
    }
    const NrpnEntry& entry = (*entries)[std::size_t(index)];
    const bool msbGiven = entry.flags & NRPN_MSB_GIVEN, lsbGiven = entry.flags & NRPN_LSB_GIVEN;
    GetDlgItemAs<QCheckBox>(IDC_MSB_GIVEN)->setChecked(msbGiven);
    GetDlgItemAs<QCheckBox>(IDC_LSB_GIVEN)->setChecked(lsbGiven);
    GetDlgItemAs<QCheckBox>(IDC_14BIT)->setChecked(entry.flags & NRPN_14BIT);
    for (const auto& [id, given, value] : {std::tuple{IDC_MSB_LIST, msbGiven, int(entry.msb)},
                                           std::tuple{IDC_LSB_LIST, lsbGiven, int(entry.lsb)}}) {
        if (given && value <= 127)
            List(id)->setCurrentRow(value);
        else
            List(id)->clearSelection();
    }
    List(IDC_PARAMETERS)->setCurrentRow(index);
    Set14Bit(entry.flags & NRPN_14BIT);
    EnableParameterButtons();
    SendAddress();
}

void CNrpnDefineDlg::FindMatching() {
    DWORD flags = 0;
    if (GetDlgItemAs<QCheckBox>(IDC_MSB_GIVEN)->isChecked())
        flags |= NRPN_MSB_GIVEN;
    if (GetDlgItemAs<QCheckBox>(IDC_LSB_GIVEN)->isChecked())
        flags |= NRPN_LSB_GIVEN;
    const bool fourteenBit = GetDlgItemAs<QCheckBox>(IDC_14BIT)->isChecked();
    if (fourteenBit)
        flags |= NRPN_14BIT;
    const auto* entries = CurrentList();
    const int found =
        entries ? FindNrpnEntry(*entries, flags, Selected(IDC_MSB_LIST), Selected(IDC_LSB_LIST))
                : -1;
    if (found >= 0)
        List(IDC_PARAMETERS)->setCurrentRow(found);
    else
        List(IDC_PARAMETERS)->clearSelection();
    Set14Bit(fourteenBit);
    if (found < 0)
        SendAddress();
    EnableParameterButtons();
}

void CNrpnDefineDlg::EnableParameterButtons() {
    const bool chosen = Selected(IDC_PARAMETERS) >= 0;
    GetDlgItem(IDC_ADD_PARAMETER)->setEnabled(!chosen);
    GetDlgItem(IDC_DELETE_PARAMETER)->setEnabled(chosen);
}

void CNrpnDefineDlg::Set14Bit(bool on) {
    const int top = on ? 16383 : 127;
    for (int id : {IDC_DATA_MSB, IDC_DATA_LSB, IDC_VALUE}) {
        const QSignalBlocker quiet(GetDlgItem(id));
        platform::SetDlgItemNumber(Page(), id, 0, id == IDC_VALUE ? top : 127, 0);
    }
    auto* slider = GetDlgItemAs<QSlider>(IDC_SLIDER);
    const QSignalBlocker quiet(slider);
    slider->setRange(0, top);
    slider->setValue(0);
    GetDlgItemAs<QSpinBox>(IDC_VALUE)->setReadOnly(on);
    GetDlgItemAs<QSpinBox>(IDC_VALUE)->setButtonSymbols(on ? QAbstractSpinBox::NoButtons
                                                           : QAbstractSpinBox::UpDownArrows);
    for (int id : {IDC_DATA_MSB, IDC_DATA_LSB}) {
        GetDlgItemAs<QSpinBox>(id)->setReadOnly(!on);
        GetDlgItemAs<QSpinBox>(id)->setButtonSymbols(on ? QAbstractSpinBox::UpDownArrows
                                                        : QAbstractSpinBox::NoButtons);
    }
}

void CNrpnDefineDlg::SendAddress() {
    SendNrpnAddress(m_song, Channel(), Selected(IDC_MSB_LIST), Selected(IDC_LSB_LIST));
}

void CNrpnDefineDlg::SendData() {
    SendNrpnData(m_song, Channel(), GetDlgItemAs<QCheckBox>(IDC_14BIT)->isChecked(),
                 Number(IDC_DATA_MSB), Number(IDC_DATA_LSB));
}

void CNrpnDefineDlg::OnValue(int value) {
    if (GetDlgItemAs<QCheckBox>(IDC_14BIT)->isChecked())
        return;
    {
        const QSignalBlocker quietSlider(GetDlgItem(IDC_SLIDER));
        const QSignalBlocker quietMsb(GetDlgItem(IDC_DATA_MSB));
        GetDlgItemAs<QSlider>(IDC_SLIDER)->setValue(value);
        GetDlgItemAs<QSpinBox>(IDC_DATA_MSB)->setValue(value);
    }
    SendData();
}

void CNrpnDefineDlg::OnDataBytes() {
    if (!GetDlgItemAs<QCheckBox>(IDC_14BIT)->isChecked())
        return;
    const int value = Number(IDC_DATA_MSB) * 128 + Number(IDC_DATA_LSB);
    {
        const QSignalBlocker quietSlider(GetDlgItem(IDC_SLIDER));
        const QSignalBlocker quietValue(GetDlgItem(IDC_VALUE));
        GetDlgItemAs<QSlider>(IDC_SLIDER)->setValue(value);
        GetDlgItemAs<QSpinBox>(IDC_VALUE)->setValue(value);
    }
    SendData();
}

void CNrpnDefineDlg::OnSlider(int value) {
    if (GetDlgItemAs<QCheckBox>(IDC_14BIT)->isChecked()) {
        const QSignalBlocker quietLsb(GetDlgItem(IDC_DATA_LSB));
        GetDlgItemAs<QSpinBox>(IDC_DATA_LSB)->setValue(value % 128);
        GetDlgItemAs<QSpinBox>(IDC_DATA_MSB)->setValue(value / 128);
    } else {
        GetDlgItemAs<QSpinBox>(IDC_VALUE)->setValue(value);
    }
}

void CNrpnDefineDlg::OnGivenToggled(bool msb) {
    auto* other = GetDlgItemAs<QCheckBox>(msb ? IDC_LSB_GIVEN : IDC_MSB_GIVEN);
    if (!GetDlgItemAs<QCheckBox>(IDC_MSB_GIVEN)->isChecked() &&
        !GetDlgItemAs<QCheckBox>(IDC_LSB_GIVEN)->isChecked())
        other->setChecked(true);
    FindMatching();
}

void CNrpnDefineDlg::NoteOn() {
    m_testNote =
        ShortMessage(NrpnStatus(0x90, Channel()), Number(IDC_TEST_KEY), Number(IDC_VELOCITY));
    m_song->SendShortMsg(m_testNote);
    m_sounding = true;
}

void CNrpnDefineDlg::NoteOff() {
    if (!m_sounding)
        return;
    m_song->SendShortMsg((m_testNote & ~0xF0u) | 0x80u);
    m_sounding = false;
}

void CNrpnDefineDlg::RestartNote() {
    if (!m_sounding)
        return;
    NoteOff();
    NoteOn();
}

void CNrpnDefineDlg::OnTestNote(bool on) {
    if (on) {
        SendData();
        NoteOn();
        if (GetDlgItemAs<QCheckBox>(IDC_REPEAT)->isChecked())
            m_timer.start(int(NrpnRepeatPeriod(m_song, Number(IDC_INTERVAL))));
    } else {
        m_timer.stop();
        NoteOff();
    }
    EnableRepeatControls();
}

void CNrpnDefineDlg::EnableRepeatControls() {
    const bool testing = GetDlgItemAs<QCheckBox>(IDC_TEST_NOTE)->isChecked();
    const bool repeat = GetDlgItemAs<QCheckBox>(IDC_REPEAT)->isChecked();
    GetDlgItem(IDC_REPEAT)->setEnabled(!testing);
    GetDlgItem(IDC_INTERVAL)->setEnabled(!testing && repeat);
}

void CNrpnDefineDlg::Save() {
    if (!m_table.Write(m_file))
        platform::MessageBox(this, m_bundle, IDS_CANNOT_WRITE, 0, MB_OK | MB_ICONERROR);
}

void CNrpnDefineDlg::OnNewDefinition() {
    CTextEntryDlg entry(m_bundle, m_bundle.LoadString(IDS_NEW_DEFINITION_CAPTION),
                        m_bundle.LoadString(IDS_NEW_DEFINITION_PROMPT), this);
    if (entry.DoModal() != IDOK)
        return;
    const int index = m_table.AddDefinition(entry.Text().toStdString());
    Save();
    FillDefinitions(index);
    ShowList();
    ChooseParameter(0);
}

void CNrpnDefineDlg::OnDeleteDefinition() {
    if (!m_table.RemoveDefinition(m_definition))
        return;
    Save();
    FillDefinitions(std::max(m_definition - 1, 0));
    ShowList();
    ChooseParameter(0);
}

void CNrpnDefineDlg::OnAddParameter() {
    const bool msbGiven = GetDlgItemAs<QCheckBox>(IDC_MSB_GIVEN)->isChecked();
    const bool lsbGiven = GetDlgItemAs<QCheckBox>(IDC_LSB_GIVEN)->isChecked();
    const int msb = Selected(IDC_MSB_LIST), lsb = Selected(IDC_LSB_LIST);
    if (m_definition < 0 || (!msbGiven && !lsbGiven) || (msbGiven && msb < 0) ||
        (lsbGiven && lsb < 0))
        return;
    CTextEntryDlg entry(m_bundle, QStringLiteral("Define NRPN"), QStringLiteral("NRPN Name"), this);
    if (entry.DoModal() != IDOK)
        return;
    DWORD flags = 0;
    if (msbGiven)
        flags |= NRPN_MSB_GIVEN;
    if (lsbGiven)
        flags |= NRPN_LSB_GIVEN;
    if (GetDlgItemAs<QCheckBox>(IDC_14BIT)->isChecked())
        flags |= NRPN_14BIT;
    const int index = m_table.AddEntry(m_definition, m_list, flags, BYTE(msbGiven ? msb : 255),
                                       BYTE(lsbGiven ? lsb : 255), entry.Text().toStdString());
    Save();
    ShowList();
    ChooseParameter(index);
}

void CNrpnDefineDlg::OnDeleteParameter() {
    const int index = Selected(IDC_PARAMETERS);
    if (!m_table.RemoveEntry(m_definition, m_list, index))
        return;
    Save();
    ShowList();
    ChooseParameter(std::max(index - 1, 0));
}

void CNrpnDefineDlg::OnInsert() {
    long tick = 0;
    if (!ParseTick(*m_song, GetDlgItemAs<QLineEdit>(IDC_POSITION)->text(), &tick)) {
        platform::MessageBox(this, m_bundle, IDS_BAD_POSITION, 0, MB_OK | MB_ICONERROR);
        return;
    }
    NrpnInsert data;
    data.msb = Selected(IDC_MSB_LIST);
    data.lsb = Selected(IDC_LSB_LIST);
    data.dataMsb = Number(IDC_DATA_MSB);
    data.dataLsb = Number(IDC_DATA_LSB);
    data.fourteenBit = GetDlgItemAs<QCheckBox>(IDC_14BIT)->isChecked();
    InsertNrpn(m_song, BYTE(GetDlgItemAs<QComboBox>(IDC_TRACK)->currentIndex()), tick, data,
               &m_chain);
}

void CNrpnDefineDlg::Finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_timer.stop();
    NoteOff();
    if (m_chain != nullptr)
        m_song->Backup(m_chain);
    m_chain = nullptr;
}

void CNrpnDefineDlg::OnOK() {
    Finish();
    TemplateDialog::OnOK();
}

void CNrpnDefineDlg::OnCancel() {
    Finish();
    TemplateDialog::OnCancel();
}
