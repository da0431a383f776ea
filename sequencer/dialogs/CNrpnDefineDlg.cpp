/*
 * Lets the user pick or define NRPN parameters, hear them on a test note and insert them into a
 * track. The table read from m_file feeds a chain of choices: definition, then one of its two
 * lists, then an entry, which sets the address and data controls. Edits in those controls flow
 * back the other way, by looking for an entry that matches them. Address and data go out to the
 * song as the user works. Inserts collect in m_chain, and Finish hands them over as one backup
 * when the dialog ends, whichever way it is closed.
 */
#include "CNrpnDefineDlg.h"

#include "rOstraIds.h"

#include "CTextEntryDlg.h"
#include "EditingDialog.h"
#include "PositionText.h"

#include "common/NoteNames.h"
#include "common/ProgramHelp.h"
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

constexpr int TEST_KEY = 60;
// Rows of the track box equal track numbers, so the box index is used directly as the track
// number.
constexpr int TRACKS = 256;

} // namespace

// The timer drives the repeating test note: each timeout ends the sounding note and strikes it
// again.
CNrpnDefineDlg::CNrpnDefineDlg(const platform::ResourceBundle& bundle, CMusic* song,
                               QWidget* parent, std::filesystem::path file)
    : TemplateDialog(bundle, dlg::Nrpn, parent), m_bundle(bundle), m_song(song),
      m_file(std::move(file)) {
    connect(&m_timer, &QTimer::timeout, this, [this] { RestartNote(); });
}

// Covers a dialog destroyed without OK or Cancel. Finish still talks to the song, so the song must
// outlive the dialog.
CNrpnDefineDlg::~CNrpnDefineDlg() {
    Finish();
}

QListWidget* CNrpnDefineDlg::List(int id) const {
    return GetDlgItemAs<QListWidget>(id);
}

// Clearing a Qt list's selection leaves its current row in place, so currentRow alone would still
// report the old row. Checking the selection first makes a cleared list return -1.
int CNrpnDefineDlg::Selected(int listId) const {
    const QListWidget* list = List(listId);
    return list->selectedItems().isEmpty() ? -1 : list->currentRow();
}

int CNrpnDefineDlg::Number(int id) const {
    return platform::GetDlgItemNumber(Page(), id);
}

// Fills the controls before their handlers are connected, so that setting start values does not
// set off data messages or notes. The table is read before the three fill steps that depend on it.
bool CNrpnDefineDlg::OnInitDialog() {
    // The values are added in order from 0 to 127, so a row number in these lists is also the byte
    // value.
    for (int id : {ctl::nrpnDefine::MsbList, ctl::nrpnDefine::LsbList})
        for (int value = 0; value < 128; ++value)
            List(id)->addItem(QString::number(value));
    platform::SetDlgItemNumber(Page(), ctl::nrpnDefine::DataMsb, 0, 127, 0);
    platform::SetDlgItemNumber(Page(), ctl::nrpnDefine::DataLsb, 0, 127, 0);
    platform::SetDlgItemNumber(Page(), ctl::nrpnDefine::TestKey, 0, 127, TEST_KEY);
    platform::SetDlgItemNumber(Page(), ctl::nrpnDefine::Velocity, 0, 127, 100);
    platform::SetDlgItemNumber(Page(), ctl::nrpnDefine::Channel, 1, 16, 1);
    platform::SetDlgItemNumber(Page(), ctl::nrpnDefine::Interval, 0, 32767, m_song->GetTimebase());
    GetDlgItemAs<QSlider>(ctl::nrpnDefine::Slider)->setOrientation(Qt::Horizontal);
    GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::MsbGiven)->setChecked(true);
    GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::LsbGiven)->setChecked(true);
    GetDlgItemAs<QRadioButton>(ctl::nrpnDefine::List0)->setChecked(true);
    // Gives the value box and the slider their 7-bit range and decides which number boxes can be
    // edited.
    Set14Bit(false);

    auto* tracks = GetDlgItemAs<QComboBox>(ctl::nrpnDefine::Track);
    for (int number = 0; number < TRACKS; ++number) {
        CTrack* track = m_song->GetTrack(number);
        // A track that is absent or unnamed is shown by its number alone, which keeps the rows in
        // step with the track numbers.
        const char* name = track ? track->GetName(nullptr) : nullptr;
        tracks->addItem(name ? QStringLiteral("%1. %2").arg(number).arg(QString::fromUtf8(name))
                             : QString::number(number));
    }
    tracks->setCurrentIndex(m_song->GetActiveTrack());
    tracks->view()->setMinimumWidth(300);
    GetDlgItemAs<QLineEdit>(ctl::nrpnDefine::Position)
        ->setText(FormatTick(*m_song, m_song->GetPosition(), PositionForm::PADDED));
    auto* measure = GetDlgItemAs<QSpinBox>(ctl::nrpnDefine::MeasureSpin);
    measure->setRange(1, 32767);
    measure->setValue(TickToPosition(*m_song, m_song->GetPosition()).measure);
    BindMeasureSpin(*this, ctl::nrpnDefine::MeasureSpin, ctl::nrpnDefine::Position,
                    PositionForm::PADDED, false);
    char name[8] = {};
    NoteNumberToName(TEST_KEY, name);
    GetDlgItemAs<QLineEdit>(ctl::nrpnDefine::KeyName)->setText(QString::fromLatin1(name));

    // Only a damaged file brings up a message. After any other result, and after the message too,
    // the dialog carries on with what the table holds.
    if (m_table.Read(m_file) == NrpnReadResult::DAMAGED) {
        platform::MessageBoxRequest box;
        box.parent = this;
        box.text = m_bundle.LoadString(str::CannotRead) + QLatin1Char('\n') +
                   QString::fromStdString(m_file.string());
        box.textId = str::CannotRead;
        box.style = MB_OK | MB_ICONERROR;
        platform::MessageBox(box);
    }
    // The order matters: FillDefinitions sets m_definition, ShowList fills the rows from it, and
    // ChooseParameter selects one of those rows.
    FillDefinitions(0);
    ShowList();
    ChooseParameter(0);
    EnableRepeatControls();
    ConnectControls();
    SetHelpContext(ProgramHelpFile(), help::Nrpn);
    return true;
}

// The choice of signal prevents loops. activated, itemClicked and clicked fire only for user
// actions, so code may set combo boxes, lists and check boxes freely. valueChanged also fires when
// code sets a spin box or slider, so such updates need a QSignalBlocker unless the follow-up
// handler is wanted.
void CNrpnDefineDlg::ConnectControls() {
    auto clicked = [this](int id, auto handler) {
        connect(GetDlgItemAs<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    connect(GetDlgItemAs<QComboBox>(ctl::nrpnDefine::Definitions), &QComboBox::activated, this,
            [this](int index) {
                m_definition = index;
                ShowList();
                // The first entry of the new list is chosen at once, which sends its address; the
                // data then follows for that parameter.
                ChooseParameter(0);
                SendData();
            });
    for (int list : {0, 1})
        clicked(list == 0 ? ctl::nrpnDefine::List0 : ctl::nrpnDefine::List1, [this, list] {
            m_list = list;
            ShowList();
            ChooseParameter(0);
        });
    connect(List(ctl::nrpnDefine::Parameters), &QListWidget::itemClicked, this, [this] {
        ChooseParameter(List(ctl::nrpnDefine::Parameters)->currentRow());
        SendData();
    });
    for (int id : {ctl::nrpnDefine::MsbList, ctl::nrpnDefine::LsbList})
        connect(List(id), &QListWidget::itemClicked, this, [this] {
            FindMatching();
            SendData();
        });
    clicked(ctl::nrpnDefine::N14bit, [this] {
        FindMatching();
        SendData();
    });
    clicked(ctl::nrpnDefine::MsbGiven, [this] { OnGivenToggled(true); });
    clicked(ctl::nrpnDefine::LsbGiven, [this] { OnGivenToggled(false); });
    connect(GetDlgItemAs<QSpinBox>(ctl::nrpnDefine::Value), &QSpinBox::valueChanged, this,
            [this](int value) { OnValue(value); });
    for (int id : {ctl::nrpnDefine::DataMsb, ctl::nrpnDefine::DataLsb})
        connect(GetDlgItemAs<QSpinBox>(id), &QSpinBox::valueChanged, this,
                [this] { OnDataBytes(); });
    connect(GetDlgItemAs<QSlider>(ctl::nrpnDefine::Slider), &QSlider::valueChanged, this,
            [this](int value) { OnSlider(value); });
    connect(
        GetDlgItemAs<QSpinBox>(ctl::nrpnDefine::TestKey), &QSpinBox::valueChanged, this,
        [this](int key) {
            char name[8] = {};
            NoteNumberToName(BYTE(key), name);
            const QSignalBlocker quiet(GetDlgItem(ctl::nrpnDefine::KeyName));
            GetDlgItemAs<QLineEdit>(ctl::nrpnDefine::KeyName)->setText(QString::fromLatin1(name));
            RestartNote();
        });
    // textEdited reports typing only, not setText. Text that converts to a number above 127 is
    // ignored, so a half-typed name leaves the test key alone. A valid name changes the key box,
    // whose own handler rewrites the name and restarts the note.
    connect(GetDlgItemAs<QLineEdit>(ctl::nrpnDefine::KeyName), &QLineEdit::textEdited, this,
            [this](const QString& text) {
                const BYTE key = NoteNameToNumber(text.toLatin1().constData());
                if (key <= 127)
                    GetDlgItemAs<QSpinBox>(ctl::nrpnDefine::TestKey)->setValue(key);
            });
    for (int id : {ctl::nrpnDefine::Channel, ctl::nrpnDefine::Velocity})
        connect(GetDlgItemAs<QSpinBox>(id), &QSpinBox::valueChanged, this,
                [this] { RestartNote(); });
    clicked(ctl::nrpnDefine::TestNote, [this](bool on) { OnTestNote(on); });
    clicked(ctl::nrpnDefine::Repeat, [this] { EnableRepeatControls(); });
    connect(GetDlgItemAs<QComboBox>(ctl::nrpnDefine::Track), &QComboBox::activated, this,
            [this](int index) { m_song->SetActiveTrack(index); });
    connect(GetDlgItemAs<QLineEdit>(ctl::nrpnDefine::Position), &QLineEdit::editingFinished, this,
            [this] {
                long tick = 0;
                // A position that cannot be parsed is reported, but the text stays in the box, so
                // OnInsert parses it again for itself.
                if (!ParseTick(*m_song, GetDlgItemAs<QLineEdit>(ctl::nrpnDefine::Position)->text(),
                               &tick)) {
                    platform::MessageBox(this, m_bundle, str::BadPosition, 0, MB_OK | MB_ICONERROR);
                    return;
                }
                // The measure spin follows the typed measure without rewriting the text.
                auto* spin = GetDlgItemAs<QSpinBox>(ctl::nrpnDefine::MeasureSpin);
                const QSignalBlocker quiet(spin);
                spin->setValue(TickToPosition(*m_song, tick).measure);
            });
    clicked(ctl::nrpnDefine::NewDefinition, [this] { OnNewDefinition(); });
    clicked(ctl::nrpnDefine::DeleteDefinition, [this] { OnDeleteDefinition(); });
    clicked(ctl::nrpnDefine::AddParameter, [this] { OnAddParameter(); });
    clicked(ctl::nrpnDefine::DeleteParameter, [this] { OnDeleteParameter(); });
    clicked(ctl::nrpnDefine::Insert, [this] { OnInsert(); });
}

// Rebuilds the combo box and makes m_definition agree with it. The wanted row is clamped: asking
// for 5 when there are 3 definitions selects 2. An empty table gives -1, which also leaves the
// combo box without a selection.
void CNrpnDefineDlg::FillDefinitions(int select) {
    auto* combo = GetDlgItemAs<QComboBox>(ctl::nrpnDefine::Definitions);
    combo->clear();
    for (int i = 0; i < m_table.GetNumDefinitions(); ++i)
        combo->addItem(QString::fromStdString(m_table.GetDefinition(i)->name));
    m_definition =
        m_table.GetNumDefinitions() == 0 ? -1 : std::clamp(select, 0, combo->count() - 1);
    combo->setCurrentIndex(m_definition);
}

// The result points into m_table, so fetch it again after the table has changed. It is null when
// there is no current definition, and callers have to test for that.
const std::vector<NrpnEntry>* CNrpnDefineDlg::CurrentList() const {
    const NrpnDefinition* definition = m_table.GetDefinition(m_definition);
    return definition ? &definition->lists[std::size_t(m_list)] : nullptr;
}

void CNrpnDefineDlg::ShowList() {
    auto* list = List(ctl::nrpnDefine::Parameters);
    list->clear();
    if (const auto* entries = CurrentList())
        for (const auto& entry : *entries)
            list->addItem(QString::fromStdString(entry.name));
}

// Copies an entry into the controls and sends its address. An index outside the list, such as 0 in
// an empty list, only clears the selection and updates the buttons; the address controls keep
// their state and nothing is sent.
void CNrpnDefineDlg::ChooseParameter(int index) {
    const auto* entries = CurrentList();
    if (entries == nullptr || index < 0 || index >= int(entries->size())) {
        List(ctl::nrpnDefine::Parameters)->clearSelection();
        EnableParameterButtons();
        return;
    }
    const NrpnEntry& entry = (*entries)[std::size_t(index)];
    const bool msbGiven = entry.flags & NRPN_MSB_GIVEN, lsbGiven = entry.flags & NRPN_LSB_GIVEN;
    GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::MsbGiven)->setChecked(msbGiven);
    GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::LsbGiven)->setChecked(lsbGiven);
    GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::N14bit)->setChecked(entry.flags & NRPN_14BIT);
    for (const auto& [id, given, value] :
         {std::tuple{ctl::nrpnDefine::MsbList, msbGiven, int(entry.msb)},
          std::tuple{ctl::nrpnDefine::LsbList, lsbGiven, int(entry.lsb)}}) {
        // An address byte that is not given is stored as 255, which has no row, so its list is
        // left without a selection.
        if (given && value <= 127)
            List(id)->setCurrentRow(value);
        else
            List(id)->clearSelection();
    }
    List(ctl::nrpnDefine::Parameters)->setCurrentRow(index);
    // This also sets the data back to 0, so a value set for the previous parameter does not carry
    // over to the new one.
    Set14Bit(entry.flags & NRPN_14BIT);
    EnableParameterButtons();
    // Must follow the list updates above, because the address is read back from the selected rows.
    SendAddress();
}

// The reverse of ChooseParameter: it gathers flags and address from the controls and looks for an
// entry in the current list that fits. Finding none clears the parameter selection, which in turn
// enables the Add button.
void CNrpnDefineDlg::FindMatching() {
    DWORD flags = 0;
    if (GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::MsbGiven)->isChecked())
        flags |= NRPN_MSB_GIVEN;
    if (GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::LsbGiven)->isChecked())
        flags |= NRPN_LSB_GIVEN;
    const bool fourteenBit = GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::N14bit)->isChecked();
    if (fourteenBit)
        flags |= NRPN_14BIT;
    const auto* entries = CurrentList();
    const int found = entries ? FindNrpnEntry(*entries, flags, Selected(ctl::nrpnDefine::MsbList),
                                              Selected(ctl::nrpnDefine::LsbList))
                              : -1;
    if (found >= 0)
        List(ctl::nrpnDefine::Parameters)->setCurrentRow(found);
    else
        List(ctl::nrpnDefine::Parameters)->clearSelection();
    // Run on each call, not just when the 14-bit box changes, so choosing another address also
    // sets the data back to 0.
    Set14Bit(fourteenBit);
    if (found < 0)
        SendAddress();
    EnableParameterButtons();
}

// Add and Delete are never enabled together: Add needs an address that matches no entry of the
// list, Delete needs a selected entry.
void CNrpnDefineDlg::EnableParameterButtons() {
    const bool chosen = Selected(ctl::nrpnDefine::Parameters) >= 0;
    GetDlgItem(ctl::nrpnDefine::AddParameter)->setEnabled(!chosen);
    GetDlgItem(ctl::nrpnDefine::DeleteParameter)->setEnabled(chosen);
}

// Switches between the two ways of entering data. With 7 bits the value box is edited and the data
// bytes are read-only; with 14 bits it is the other way round. All data controls return to 0 in
// either case.
void CNrpnDefineDlg::Set14Bit(bool on) {
    // The 14-bit maximum is both bytes at their top: 127 * 128 + 127 = 16383.
    const int top = on ? 16383 : 127;
    for (int id : {ctl::nrpnDefine::DataMsb, ctl::nrpnDefine::DataLsb, ctl::nrpnDefine::Value}) {
        // Without the blockers, resetting each control would run its handler and send data while
        // the controls are only half updated.
        const QSignalBlocker quiet(GetDlgItem(id));
        platform::SetDlgItemNumber(Page(), id, 0, id == ctl::nrpnDefine::Value ? top : 127, 0);
    }
    auto* slider = GetDlgItemAs<QSlider>(ctl::nrpnDefine::Slider);
    const QSignalBlocker quiet(slider);
    slider->setRange(0, top);
    slider->setValue(0);
    GetDlgItemAs<QSpinBox>(ctl::nrpnDefine::Value)->setReadOnly(on);
    GetDlgItemAs<QSpinBox>(ctl::nrpnDefine::Value)
        ->setButtonSymbols(on ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    for (int id : {ctl::nrpnDefine::DataMsb, ctl::nrpnDefine::DataLsb}) {
        GetDlgItemAs<QSpinBox>(id)->setReadOnly(!on);
        GetDlgItemAs<QSpinBox>(id)->setButtonSymbols(on ? QAbstractSpinBox::UpDownArrows
                                                        : QAbstractSpinBox::NoButtons);
    }
}

void CNrpnDefineDlg::SendAddress() {
    SendNrpnAddress(m_song, Channel(), Selected(ctl::nrpnDefine::MsbList),
                    Selected(ctl::nrpnDefine::LsbList));
}

void CNrpnDefineDlg::SendData() {
    SendNrpnData(m_song, Channel(), GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::N14bit)->isChecked(),
                 Number(ctl::nrpnDefine::DataMsb), Number(ctl::nrpnDefine::DataLsb));
}

// Handles the 7-bit case, where the value is the data MSB itself: 100 puts 100 in the slider and
// in the MSB box. With 14 bits the value box only displays what the data bytes make up, so there
// is nothing to do.
void CNrpnDefineDlg::OnValue(int value) {
    if (GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::N14bit)->isChecked())
        return;
    {
        // The slider would pass the change back to the value box, so both followers are set
        // silently and the data goes out once, below.
        const QSignalBlocker quietSlider(GetDlgItem(ctl::nrpnDefine::Slider));
        const QSignalBlocker quietMsb(GetDlgItem(ctl::nrpnDefine::DataMsb));
        GetDlgItemAs<QSlider>(ctl::nrpnDefine::Slider)->setValue(value);
        GetDlgItemAs<QSpinBox>(ctl::nrpnDefine::DataMsb)->setValue(value);
    }
    SendData();
}

// The 14-bit counterpart of OnValue: the bytes lead, and the value box and slider follow.
void CNrpnDefineDlg::OnDataBytes() {
    if (!GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::N14bit)->isChecked())
        return;
    // The MSB counts in steps of 128: bytes 64 and 5 give 64 * 128 + 5 = 8197.
    const int value = Number(ctl::nrpnDefine::DataMsb) * 128 + Number(ctl::nrpnDefine::DataLsb);
    {
        const QSignalBlocker quietSlider(GetDlgItem(ctl::nrpnDefine::Slider));
        const QSignalBlocker quietValue(GetDlgItem(ctl::nrpnDefine::Value));
        GetDlgItemAs<QSlider>(ctl::nrpnDefine::Slider)->setValue(value);
        GetDlgItemAs<QSpinBox>(ctl::nrpnDefine::Value)->setValue(value);
    }
    SendData();
}

void CNrpnDefineDlg::OnSlider(int value) {
    if (GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::N14bit)->isChecked()) {
        const QSignalBlocker quietLsb(GetDlgItem(ctl::nrpnDefine::DataLsb));
        GetDlgItemAs<QSpinBox>(ctl::nrpnDefine::DataLsb)->setValue(value % 128);
        GetDlgItemAs<QSpinBox>(ctl::nrpnDefine::DataMsb)->setValue(value / 128);
    } else {
        // Left unblocked on purpose: the value box's signal runs OnValue, which updates the data
        // MSB and sends the data.
        GetDlgItemAs<QSpinBox>(ctl::nrpnDefine::Value)->setValue(value);
    }
}

// Keeps at least one address byte given. Unchecking MSB while LSB is already off switches LSB on,
// and the reverse. The later setChecked emits no clicked signal, so this method does not call
// itself.
void CNrpnDefineDlg::OnGivenToggled(bool msb) {
    auto* other =
        GetDlgItemAs<QCheckBox>(msb ? ctl::nrpnDefine::LsbGiven : ctl::nrpnDefine::MsbGiven);
    if (!GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::MsbGiven)->isChecked() &&
        !GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::LsbGiven)->isChecked())
        other->setChecked(true);
    FindMatching();
}

void CNrpnDefineDlg::NoteOn() {
    // The message is stored because the key, channel or velocity boxes may have changed by the
    // time the note has to end.
    m_testNote = ShortMessage(NrpnStatus(0x90, Channel()), Number(ctl::nrpnDefine::TestKey),
                              Number(ctl::nrpnDefine::Velocity));
    m_song->SendShortMsg(m_testNote);
    m_sounding = true;
}

void CNrpnDefineDlg::NoteOff() {
    if (!m_sounding)
        return;
    // Swaps the status nibble from note-on to note-off and keeps channel, key and velocity: a
    // status of 0x92 becomes 0x82. Building it from the stored message ends the note that was
    // really started.
    m_song->SendShortMsg((m_testNote & ~0xF0u) | 0x80u);
    m_sounding = false;
}

// Applies changed key, channel or velocity settings to a sounding note, and serves as the repeat
// step of the timer. When no note sounds it does nothing, so editing those boxes stays silent.
void CNrpnDefineDlg::RestartNote() {
    if (!m_sounding)
        return;
    NoteOff();
    NoteOn();
}

void CNrpnDefineDlg::OnTestNote(bool on) {
    if (on) {
        // The data goes out before the note, so that the note starts with the current parameter
        // value.
        SendData();
        NoteOn();
        // Repeat and interval are read only here, at the start of the test. The period is passed
        // to the timer in milliseconds.
        if (GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::Repeat)->isChecked())
            m_timer.start(int(NrpnRepeatPeriod(m_song, Number(ctl::nrpnDefine::Interval))));
    } else {
        m_timer.stop();
        NoteOff();
    }
    EnableRepeatControls();
}

// Locks both repeat controls during a test, because a change would not reach the running timer.
// Outside a test, the interval is open only while Repeat is checked.
void CNrpnDefineDlg::EnableRepeatControls() {
    const bool testing = GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::TestNote)->isChecked();
    const bool repeat = GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::Repeat)->isChecked();
    GetDlgItem(ctl::nrpnDefine::Repeat)->setEnabled(!testing);
    GetDlgItem(ctl::nrpnDefine::Interval)->setEnabled(!testing && repeat);
}

// Writes the table after each change to it. If writing fails, the user is told, but the change
// stays in memory and goes out again with the next save.
void CNrpnDefineDlg::Save() {
    if (!m_table.Write(m_file))
        platform::MessageBox(this, m_bundle, str::CannotWrite, 0, MB_OK | MB_ICONERROR);
}

void CNrpnDefineDlg::OnNewDefinition() {
    CTextEntryDlg entry(m_bundle, m_bundle.LoadString(str::NewDefinitionCaption),
                        m_bundle.LoadString(str::NewDefinitionPrompt), this);
    if (entry.DoModal() != IDOK)
        return;
    const int index = m_table.AddDefinition(entry.Text().toStdString());
    Save();
    FillDefinitions(index);
    ShowList();
    ChooseParameter(0);
}

// Selects the definition before the deleted one: after deleting row 3 it is row 2, after deleting
// row 0 it is the new row 0. Once the last one is gone, FillDefinitions sets m_definition to -1.
void CNrpnDefineDlg::OnDeleteDefinition() {
    if (!m_table.RemoveDefinition(m_definition))
        return;
    Save();
    FillDefinitions(std::max(m_definition - 1, 0));
    ShowList();
    ChooseParameter(0);
}

void CNrpnDefineDlg::OnAddParameter() {
    const bool msbGiven = GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::MsbGiven)->isChecked();
    const bool lsbGiven = GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::LsbGiven)->isChecked();
    const int msb = Selected(ctl::nrpnDefine::MsbList), lsb = Selected(ctl::nrpnDefine::LsbList);
    // Stops before asking for a name when no definition is current, when neither byte is given, or
    // when a byte is marked as given but has no row selected.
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
    if (GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::N14bit)->isChecked())
        flags |= NRPN_14BIT;
    // 255 stands for a byte that is not given. ChooseParameter relies on this when it shows the
    // entry again.
    const int index = m_table.AddEntry(m_definition, m_list, flags, BYTE(msbGiven ? msb : 255),
                                       BYTE(lsbGiven ? lsb : 255), entry.Text().toStdString());
    Save();
    ShowList();
    // Selecting the new entry also resets the data to 0, sends the address and turns the buttons
    // from Add to Delete.
    ChooseParameter(index);
}

void CNrpnDefineDlg::OnDeleteParameter() {
    const int index = Selected(ctl::nrpnDefine::Parameters);
    if (!m_table.RemoveEntry(m_definition, m_list, index))
        return;
    Save();
    ShowList();
    // The entry before the deleted one is selected, or the new first one. If the list is now
    // empty, index 0 is out of range and ChooseParameter just clears the selection.
    ChooseParameter(std::max(index - 1, 0));
}

void CNrpnDefineDlg::OnInsert() {
    long tick = 0;
    if (!ParseTick(*m_song, GetDlgItemAs<QLineEdit>(ctl::nrpnDefine::Position)->text(), &tick)) {
        platform::MessageBox(this, m_bundle, str::BadPosition, 0, MB_OK | MB_ICONERROR);
        return;
    }
    NrpnInsert data;
    // A list without a selected row passes -1 as its address byte.
    data.msb = Selected(ctl::nrpnDefine::MsbList);
    data.lsb = Selected(ctl::nrpnDefine::LsbList);
    data.dataMsb = Number(ctl::nrpnDefine::DataMsb);
    data.dataLsb = Number(ctl::nrpnDefine::DataLsb);
    data.fourteenBit = GetDlgItemAs<QCheckBox>(ctl::nrpnDefine::N14bit)->isChecked();
    // The 256 rows run from 0 to 255, so the track number fits in a BYTE. Passing the address of
    // m_chain lets repeated inserts build up one chain, which Finish turns into a single undo
    // step.
    InsertNrpn(m_song, BYTE(GetDlgItemAs<QComboBox>(ctl::nrpnDefine::Track)->currentIndex()), tick,
               data, &m_chain);
}

// Ends the test note and hands over the collected inserts. OK, Cancel and the destructor all come
// here, and the flag makes later calls do nothing, so the chain is handed over once. Without any
// insert the chain is null and no backup is made.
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

// Cancel closes the dialog but does not take inserts back: they are recorded just as with OK and
// can be undone afterwards. Changes to the definition table were already saved when they were
// made.
void CNrpnDefineDlg::OnCancel() {
    Finish();
    TemplateDialog::OnCancel();
}
