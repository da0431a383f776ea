/*
 * Runs a dialog page over the song's system-exclusive bank, with the list's current row as the
 * slot that single-entry commands work on. Data goes from the song to the widgets through FillList
 * and ShowSlot, and back through the edit functions, after which the handlers refresh the page.
 * EnableControls changes only the controls its state concerns, so handlers call it several times
 * and the order matters. OnInitialUpdate has to run first, since it sets the song and page that
 * the other methods use. Transport notices are queued to FollowTransport, which reads the song's
 * state afresh.
 */
#include "grid/CSysExView.h"

#include "rOstraIds.h"

#include "dialogs/CSysExReceiveDlg.h"
#include "grid/SysExText.h"

#include "edits/SysExEdits.h"

#include "common/ProgramHelp.h"
#include "document/COstraDoc.h"
#include "settings/SettingsSupport.h"

#include "platform/AtomicFile.h"
#include "platform/CommandRouter.h"
#include "platform/DialogItems.h"
#include "platform/FileDialogs.h"
#include "platform/GuiThread.h"
#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "platform/SongText.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CMusic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// These label the edits passed to the song. An import carries LABEL_RECEIVE too, because it shares
// ReplaceEntry with receiving.
constexpr WPARAM LABEL_EDIT = 40;
constexpr WPARAM LABEL_DELETE = 41;
constexpr WPARAM LABEL_DELETE_ALL = 50;
constexpr WPARAM LABEL_RECEIVE = 51;

// The controls an edit opens and closes.
constexpr int kEditFields[] = {ctl::sysex::Port,  ctl::sysex::Auto,   ctl::sysex::Checksum,
                               ctl::sysex::Apply, ctl::sysex::Cancel, ctl::sysex::Frame};

// Pads to two upper-case digits: 10 becomes "0A".
QString Hex2(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QChar('0')).toUpper();
}

} // namespace

CSysExView::CSysExView(QWidget* parent) : QWidget(parent), SongPane(PaneKind::SYSEX) {}

CSysExView::~CSysExView() {
    // The key stays -1 until OnInitialUpdate registers the callback, and m_song may still be null
    // until then. A registered callback holds a raw pointer to this view, so it must not outlive
    // it.
    if (m_statusKey >= 0)
        m_song->UnregisterCallback(m_statusKey);
}

const platform::ResourceBundle& CSysExView::Strings() const {
    return static_cast<COstraDoc*>(GetDocument())->Strings();
}

QWidget* CSysExView::Item(int id) const {
    return platform::GetDlgItem(m_page, id);
}

void CSysExView::OnInitialUpdate() {
    auto* document = static_cast<COstraDoc*>(GetDocument());
    m_song = document->GetMusic();
    m_page = Strings().LoadDialog(dlg::SysexView, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    // The entry's fields lie over the frame rather than in it: a disabled group box would
    // disable them all, where leaving edit mode only greys the frame.
    m_entry = m_page->findChild<QWidget*>(QStringLiteral("entry"));
    m_entrySpace = m_page->findChild<QWidget*>(QStringLiteral("entrySpace"));
    if (m_entry != nullptr && m_entrySpace != nullptr) {
        // The space takes the entry's minimum size so that the layout reserves enough room;
        // eventFilter then copies the space's geometry to the entry.
        m_entrySpace->setMinimumSize(m_entry->minimumSizeHint());
        m_entrySpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_entrySpace->installEventFilter(this);
        m_entry->raise();
    }

    auto* list = ItemAs<QListWidget>(ctl::sysex::Slots);
    // FillList and SelectSlot block the list's signals, so filling below doesn't trigger this
    // handler; OnInitialUpdate calls it directly once the page is ready.
    connect(list, &QListWidget::currentRowChanged, this, &CSysExView::OnSelectionChange);
    const struct {
        int id;
        void (CSysExView::*command)();
    } buttons[] = {
        {ctl::sysex::Edit, &CSysExView::OnEdit},
        {ctl::sysex::Apply, &CSysExView::OnApply},
        {ctl::sysex::Cancel, &CSysExView::OnCancelEdit},
        {ctl::sysex::Send, &CSysExView::OnSend},
        {ctl::sysex::SendAll, &CSysExView::OnSendAll},
        {ctl::sysex::Receive, &CSysExView::OnReceive},
        {ctl::sysex::Delete, &CSysExView::OnDelete},
        {ctl::sysex::DeleteAll, &CSysExView::OnDeleteAll},
        {ctl::sysex::Import, &CSysExView::OnImport},
        {ctl::sysex::Export, &CSysExView::OnExport},
    };
    for (const auto& button : buttons)
        connect(ItemAs<QPushButton>(button.id), &QPushButton::clicked, this, button.command);
    platform::ConnectHelpButton(m_page, ctl::Help, ProgramHelpFile, [] { return help::SysEx; });

    // The new list has no current row, so the fill restores none and slot 0 is selected
    // afterwards.
    FillList(-1);
    SelectSlot(0);
    if (!m_song->IsSysExUsed(0))
        EnableControls(CS_UNUSED);
    FillPorts();
    // The template's fields start writable: leaving edit mode makes them read-only.
    m_editMode = true;
    EnableControls(CS_LEAVE_EDIT);
    OnSelectionChange();
    // The callback isn't registered yet, so a song that is already playing or recording has to be
    // noticed here.
    if (m_song->IsPlay() || m_song->IsRecord())
        EnableControls(CS_PLAYING);
    ItemAs<QCheckBox>(ctl::sysex::Checksum)->setChecked(true);
    m_statusKey = m_song->RegisterCallback(MCB_STATUS, &CSysExView::StatusProc, this);
}

void CSysExView::OnUpdate(platform::View*, LPARAM hint, void*) {
    // Only a change of the song's ports concerns the bank's view.
    if (hint != HINT_NEW_SONG || m_page == nullptr)
        return;
    // Refilling the ports clears the combo box's choice; ShowSlot must come later to set it again
    // from the entry.
    FillPorts();
    FillList(-1);
    ShowSlot(-1);
}

bool CSysExView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_entrySpace &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        m_entry->setGeometry(
            QRect(m_entrySpace->mapTo(m_page, QPoint(0, 0)), m_entrySpace->size()));
    return QWidget::eventFilter(watched, event);
}

bool CSysExView::OnCmdMsg(UINT id, platform::CommandUI* ui) {
    if (id != cmd::FilePrint && id != cmd::FilePrintPreview)
        return false;
    // With a ui object this is only a query about the command's state, so the message appears just
    // when the command is carried out.
    if (ui == nullptr)
        platform::MessageBox(this, Strings(), str::NoPrintingSysEx, 0, MB_OK | MB_ICONERROR);
    return true;
}

BOOL CSysExView::StatusProc(int, DWORD, void* user, MCBPARAM, MCBPARAM, MCBPARAM) {
    auto* view = static_cast<CSysExView*>(user);
    // The queued call runs in the view's own thread, and Qt drops it if the view is destroyed
    // first. The notice's arguments aren't needed, as FollowTransport asks the song itself.
    QMetaObject::invokeMethod(view, &CSysExView::FollowTransport, Qt::QueuedConnection);
    return TRUE;
}

void CSysExView::FollowTransport() {
    platform::AssertGuiThread();
    if (m_song->IsPlay() || m_song->IsRecord()) {
        EnableControls(CS_PLAYING);
    } else {
        EnableControls(CS_STOPPED);
        // CS_STOPPED leaves the send, delete and export buttons alone because they depend on which
        // slots are used. This refill sets them.
        FillList(-1);
    }
}

// An unused slot shows just its number, such as "005". Slots are numbered from 0 but ports are
// shown from 1, so a stored port of 1 reads "002".
QString CSysExView::SlotLine(CMusic* song, const platform::ResourceBundle& strings, int slot) {
    const QString number = QStringLiteral("%1").arg(slot, 3, 10, QChar('0'));
    if (!song->IsSysExUsed(WORD(slot)))
        return number;
    const QString port =
        QStringLiteral("%1").arg(song->GetSysExPort(WORD(slot)) + 1, 3, 10, QChar('0'));
    const QString name = platform::SongTextToString(song->GetSysExName(WORD(slot), nullptr));
    QString line = number + " - " + strings.LoadString(str::PortLabel) + " " + port + " - ";
    if (song->IsSysExAuto(WORD(slot)))
        line += "[" + strings.LoadString(str::AutoMark) + "] - ";
    return line + name;
}

void CSysExView::FillList(int slot) {
    auto* list = ItemAs<QListWidget>(ctl::sysex::Slots);
    // Without the blocker, clearing the list would report a row change and run OnSelectionChange,
    // which ends an edit and reloads the fields.
    const QSignalBlocker quiet(list);
    if (slot < 0) {
        // Clearing loses the current row, so it is kept here and set again after the rebuild.
        const int selected = list->currentRow();
        list->clear();
        for (int i = 0; i < SYSEX_SLOTS; ++i)
            list->addItem(SlotLine(m_song, Strings(), i));
        list->setCurrentRow(selected);
    } else {
        list->item(slot)->setText(SlotLine(m_song, Strings(), slot));
    }
    // The two whole-bank buttons need at least one used slot; the search stops at the first.
    bool anyUsed = false;
    for (int i = 0; i < SYSEX_SLOTS && !anyUsed; ++i)
        anyUsed = m_song->IsSysExUsed(WORD(i));
    Item(ctl::sysex::SendAll)->setEnabled(anyUsed);
    Item(ctl::sysex::DeleteAll)->setEnabled(anyUsed);
    if (const int selected = SelectedSlot(); selected >= 0) {
        list->setCurrentRow(selected);
        EnableControls(m_song->IsSysExUsed(WORD(selected)) ? CS_USED : CS_UNUSED);
    }
}

void CSysExView::ShowSlot(int slot) {
    if (slot < 0)
        slot = SelectedSlot();
    if (slot < 0)
        return;
    const auto entry = WORD(slot);
    ItemAs<QLineEdit>(ctl::sysex::Name)
        ->setText(platform::SongTextToString(m_song->GetSysExName(entry, nullptr)));
    ItemAs<QCheckBox>(ctl::sysex::Auto)
        ->setChecked(m_song->IsSysExUsed(entry) && m_song->IsSysExAuto(entry));
    auto* ports = ItemAs<QComboBox>(ctl::sysex::Port);
    const int port = m_song->GetSysExPort(entry);
    // A port beyond the present list shows as no choice. OnApply then finds index -1 and leaves
    // fields.port unset.
    ports->setCurrentIndex(port < ports->count() ? port : -1);
    const BYTE* data = m_song->IsSysExUsed(entry) ? m_song->GetSysExData(entry, 1) : nullptr;
    const std::string hex = data ? sysex_text::HexText(data, m_song->GetSysExSize(entry)) : "";
    // This must be stored together with the editor's text: OnApply compares the two to decide
    // whether the bytes were edited.
    m_shownHex = QString::fromLatin1(hex.data(), qsizetype(hex.size()));
    ItemAs<QPlainTextEdit>(ctl::sysex::Hex)->setPlainText(m_shownHex);
}

// States build on each other by falling through: CS_PLAYING disables Receive, then does the work
// of CS_LOCK and CS_LEAVE_EDIT, while CS_STOPPED enables Receive and continues as CS_UNLOCK. The
// ids used here must exist in the page, since Item's result is used directly.
void CSysExView::EnableControls(UINT state) {
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            Item(id)->setEnabled(on);
    };
    const auto setEditing = [this](bool on) {
        // Name and bytes become read-only rather than disabled, so their text can still be
        // selected and copied outside edit mode.
        ItemAs<QLineEdit>(ctl::sysex::Name)->setReadOnly(!on);
        ItemAs<QPlainTextEdit>(ctl::sysex::Hex)->setReadOnly(!on);
        for (int id : kEditFields)
            Item(id)->setEnabled(on);
        m_editMode = on;
    };
    switch (state) {
    case CS_PLAYING:
        enable({ctl::sysex::Receive}, false);
        [[fallthrough]];
    case CS_LOCK:
        enable({ctl::sysex::Slots, ctl::sysex::Send, ctl::sysex::SendAll, ctl::sysex::Delete,
                ctl::sysex::DeleteAll, ctl::sysex::Edit, ctl::sysex::Import, ctl::sysex::Export},
               false);
        [[fallthrough]];
    case CS_LEAVE_EDIT:
        // Does nothing unless an edit is open, so callers may ask to leave edit mode at any time.
        if (m_editMode)
            setEditing(false);
        break;
    case CS_EDIT:
        if (!m_editMode)
            setEditing(true);
        break;
    case CS_STOPPED:
        enable({ctl::sysex::Receive}, true);
        [[fallthrough]];
    case CS_UNLOCK:
        enable({ctl::sysex::Slots, ctl::sysex::Edit, ctl::sysex::Import}, true);
        break;
    case CS_USED:
        enable({ctl::sysex::Send, ctl::sysex::Delete, ctl::sysex::Export}, true);
        break;
    case CS_UNUSED:
        enable({ctl::sysex::Send, ctl::sysex::Delete, ctl::sysex::Export}, false);
        break;
    default:
        break;
    }
}

int CSysExView::SelectedSlot() const {
    return ItemAs<QListWidget>(ctl::sysex::Slots)->currentRow();
}

// Moves the selection without running OnSelectionChange; a caller that needs the fields refreshed
// calls ShowSlot itself.
void CSysExView::SelectSlot(int slot) {
    auto* list = ItemAs<QListWidget>(ctl::sysex::Slots);
    const QSignalBlocker quiet(list);
    list->setCurrentRow(slot);
}

void CSysExView::OnSelectionChange() {
    // Choosing another row gives up an open edit, because ShowSlot replaces the typed text.
    EnableControls(CS_LEAVE_EDIT);
    const int slot = SelectedSlot();
    if (slot < 0)
        return;
    EnableControls(m_song->IsSysExUsed(WORD(slot)) ? CS_USED : CS_UNUSED);
    ShowSlot(slot);
}

void CSysExView::FillPorts() {
    auto* ports = ItemAs<QComboBox>(ctl::sysex::Port);
    ports->clear();
    settings::AddPortEntries(ports, m_song);
}

void CSysExView::OnEdit() {
    if (SelectedSlot() < 0)
        return;
    EnableControls(CS_EDIT);
    // Used here for its effect on the buttons, not as a statement about the slot: Send, Delete and
    // Export go off during the edit, even for a used entry.
    EnableControls(CS_UNUSED);
    Item(ctl::sysex::Name)->setFocus();
}

void CSysExView::OnCancelEdit() {
    EnableControls(CS_LEAVE_EDIT);
    Item(ctl::sysex::Slots)->setFocus();
}

int CSysExView::Ask(UINT textId, const QString& text) {
    platform::MessageBoxRequest request;
    request.parent = this;
    request.textId = textId;
    // A question with values filled in comes as text, while its id still goes along in the
    // request. An empty text loads the plain string for the id.
    request.text = text.isEmpty() ? Strings().LoadString(textId) : text;
    request.style = MB_YESNO | (textId == str::Overwrite ? MB_ICONQUESTION : MB_ICONWARNING);
    return platform::MessageBox(request);
}

bool CSysExView::EditedBytes(std::vector<BYTE>& bytes) {
    const std::string text = ItemAs<QPlainTextEdit>(ctl::sysex::Hex)->toPlainText().toStdString();
    if (!sysex_text::IsHexText(text)) {
        platform::MessageBox(this, Strings(), str::BadHex, 0, MB_OK | MB_ICONERROR);
        // Puts the stored entry back into the fields, so the rejected text is gone when the
        // message closes.
        ShowSlot(-1);
        return false;
    }
    bytes = sysex_text::ParseHexText(text);
    // Cleared text is accepted as an empty entry. Returning here also protects front() and back(),
    // which need at least one byte.
    if (bytes.empty())
        return true;
    // The framing bytes are offered, not forced: any answer but yes keeps the text as typed. They
    // come before the checksum because adding them moves the positions it relies on.
    if (bytes.front() != 0xF0 && Ask(str::NoF0) == IDYES)
        bytes.insert(bytes.begin(), 0xF0);
    if (bytes.back() != 0xF7 && Ask(str::NoF7) == IDYES)
        bytes.push_back(0xF7);
    if (ItemAs<QCheckBox>(ctl::sysex::Checksum)->isChecked()) {
        if (const auto fix = sysex_text::ChecksumFix(bytes)) {
            // The checksum's place is the byte before the last: in an 11-byte message that ends in
            // F7 it is index 9. The reference lets a yes change it in place.
            BYTE& present = bytes[bytes.size() - 2];
            const QString question = settings::FormatString(Strings().LoadString(str::Checksum),
                                                            {Hex2(present), Hex2(*fix)});
            if (Ask(str::Checksum, question) == IDYES)
                present = *fix;
        }
    }
    return true;
}

void CSysExView::OnApply() {
    const int slot = SelectedSlot();
    if (slot < 0)
        return;
    const auto entry = WORD(slot);
    // The text is checked, and every question answered, before the song changes.
    const bool textChanged = ItemAs<QPlainTextEdit>(ctl::sysex::Hex)->toPlainText() != m_shownHex;
    std::vector<BYTE> bytes;
    if (textChanged && !EditedBytes(bytes))
        return;

    SysExEntryFields fields;
    fields.name = platform::StringToSongText(ItemAs<QLineEdit>(ctl::sysex::Name)->text());
    fields.autoSend = ItemAs<QCheckBox>(ctl::sysex::Auto)->isChecked();
    // When the text is unchanged the bytes stay unset, which is how the edit is told to leave them
    // alone.
    if (textChanged)
        fields.bytes = std::move(bytes);
    if (const int port = ItemAs<QComboBox>(ctl::sysex::Port)->currentIndex(); port >= 0)
        fields.port = WORD(port);
    // If the edit isn't made, the method returns with edit mode still open and the typed values in
    // place.
    if (!ApplySysExEntry(m_song, entry, fields, LABEL_EDIT))
        return;

    EnableControls(CS_LEAVE_EDIT);
    EnableControls(CS_USED);
    FillList(slot);
    // Reloading also renews m_shownHex, so the next Apply compares against the bytes just stored.
    ShowSlot(slot);
    SelectSlot(slot);
    Item(ctl::sysex::Slots)->setFocus();
}

void CSysExView::SendEntry(int slot) {
    const auto entry = WORD(slot);
    CMIDIOutDeviceManager* modm = GetEngine()->GetMODM();
    // Unused slots are skipped here, which lets OnSendAll pass every slot number without checking.
    if (modm == nullptr || !m_song->IsSysExUsed(entry))
        return;
    modm->SendLongMsg(m_song->GetSysExOutDevice(entry), m_song->GetSysExData(entry, 1),
                      m_song->GetSysExSize(entry));
}

void CSysExView::OnSend() {
    if (const int slot = SelectedSlot(); slot >= 0)
        SendEntry(slot);
}

void CSysExView::OnSendAll() {
    for (int slot = 0; slot < SYSEX_SLOTS; ++slot)
        SendEntry(slot);
}

void CSysExView::OnDelete() {
    const int slot = SelectedSlot();
    if (slot < 0 || !m_song->IsSysExUsed(WORD(slot)))
        return;
    if (!DeleteSysExEntries(m_song, {WORD(slot)}, LABEL_DELETE))
        return;
    // The bank has fixed slots, so the row stays in the list and shrinks to its bare number.
    FillList(slot);
    ShowSlot(slot);
    SelectSlot(slot);
    EnableControls(CS_LEAVE_EDIT);
    EnableControls(CS_UNUSED);
}

void CSysExView::OnDeleteAll() {
    // Every slot is listed, used or not, and goes into a single call under one label rather than
    // one edit per entry.
    std::vector<WORD> every(SYSEX_SLOTS);
    for (int slot = 0; slot < SYSEX_SLOTS; ++slot)
        every[std::size_t(slot)] = WORD(slot);
    if (!DeleteSysExEntries(m_song, every, LABEL_DELETE_ALL))
        return;
    const int selected = SelectedSlot();
    FillList(-1);
    EnableControls(CS_UNUSED);
    SelectSlot(selected);
    // With no row selected this passes -1, for which ShowSlot finds no slot and returns.
    ShowSlot(selected);
}

bool CSysExView::ReplaceEntry(int slot, const std::vector<BYTE>& bytes) {
    const auto entry = WORD(slot);
    // Only a used slot prompts the question. Refusal and a failed edit both give false, so
    // OnReceive doesn't open the entry for editing.
    if (m_song->IsSysExUsed(entry) && Ask(str::Overwrite) != IDYES)
        return false;
    if (!ReplaceSysExEntry(m_song, entry, bytes, LABEL_RECEIVE))
        return false;
    FillList(slot);
    ShowSlot(slot);
    EnableControls(CS_USED);
    return true;
}

void CSysExView::OnReceive() {
    // The slot is taken before the dialog opens and kept as the target for the captured bytes.
    const int slot = SelectedSlot();
    if (slot < 0)
        return;
    CSysExReceiveDlg dialog(Strings(), m_song, this);
    if (dialog.DoModal() != IDOK || dialog.Captured().empty())
        return;
    if (!ReplaceEntry(slot, dialog.Captured()))
        return;
    // The new entry is open for its name.
    EnableControls(CS_EDIT);
    Item(ctl::sysex::Name)->setFocus();
}

platform::FileDialogRequest CSysExView::FileRequest(bool save) {
    platform::FileDialogRequest request;
    request.parent = this;
    request.save = save;
    request.filter = Strings().LoadString(str::SysexFilter);
    request.filterId = str::SysexFilter;
    if (save)
        request.defaultExtension = QStringLiteral("syx");
    return request;
}

void CSysExView::OnImport() {
    const int slot = SelectedSlot();
    if (slot < 0)
        return;
    const platform::FileDialogResult chosen = platform::ChooseFile(FileRequest(false));
    if (!chosen.ok)
        return;
    QFile file(chosen.path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    // A read that fails partway gives fewer bytes than the file holds; stopping here keeps a
    // truncated message out of the bank.
    if (data.size() != file.size())
        return;
    // The file's bytes go in as they are, without the questions EditedBytes asks. Converting from
    // char keeps the bit pattern: a signed -16 becomes 240, hexadecimal F0.
    ReplaceEntry(slot, std::vector<BYTE>(data.begin(), data.end()));
}

void CSysExView::OnExport() {
    const int slot = SelectedSlot();
    if (slot < 0 || !m_song->IsSysExUsed(WORD(slot)))
        return;
    const platform::FileDialogResult chosen = platform::ChooseFile(FileRequest(true));
    if (!chosen.ok)
        return;
    const auto* data = reinterpret_cast<const char*>(m_song->GetSysExData(WORD(slot), 1));
    // The explicit length matters because the data is binary and may contain zero bytes, at which
    // a plain C string would end.
    platform::WriteFileAtomically(chosen.path.toStdString(),
                                  std::string_view(data, m_song->GetSysExSize(WORD(slot))));
}

void InstallSysExPane() {
    // The maker has to be installed before a pane of this kind is requested. Each call creates a
    // new view, which Qt deletes along with its parent.
    InstallPaneMaker(PaneKind::SYSEX,
                     [](QWidget* parent) -> SongPane* { return new CSysExView(parent); });
}
