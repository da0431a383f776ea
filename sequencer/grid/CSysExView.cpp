#include "grid/CSysExView.h"

#include "grid/CSysExReceiveDlg.h"
#include "grid/SysExText.h"

#include "edits/SysExEdits.h"

#include "shell/COstraDoc.h"
#include "shell/ProgramHelp.h"
#include "shell/settings/SettingsSupport.h"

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

using namespace sysex_ids;

constexpr UINT IDS_SYSEX_FILTER = 8;
constexpr UINT IDS_OVERWRITE = 22;
constexpr UINT IDS_AUTO_MARK = 61233;
constexpr UINT IDS_PORT_LABEL = 61235;
constexpr UINT IDS_BAD_HEX = 61236;
constexpr UINT IDS_NO_F0 = 61237;
constexpr UINT IDS_NO_F7 = 61238;
constexpr UINT IDS_CHECKSUM = 61239;
constexpr UINT IDS_NO_PRINTING = 61280;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr WPARAM LABEL_EDIT = 40;
constexpr WPARAM LABEL_DELETE = 41;
constexpr WPARAM LABEL_DELETE_ALL = 50;
constexpr WPARAM LABEL_RECEIVE = 51;

// The controls an edit opens and closes.
constexpr int kEditFields[] = {IDC_PORT, IDC_AUTO, IDC_CHECKSUM, IDC_APPLY, IDC_CANCEL, IDC_FRAME};

QString Hex2(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QChar('0')).toUpper();
}

} // namespace

CSysExView::CSysExView(QWidget* parent) : QWidget(parent), SongPane(PaneKind::SYSEX) {}

CSysExView::~CSysExView() {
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
    m_page = Strings().LoadDialog(IDT_SYSEX_VIEW, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    // The entry's fields lie over the frame rather than in it: a disabled group box would
    // disable them all, where leaving edit mode only greys the frame.
    m_entry = m_page->findChild<QWidget*>(QStringLiteral("entry"));
    m_entrySpace = m_page->findChild<QWidget*>(QStringLiteral("entrySpace"));
    if (m_entry != nullptr && m_entrySpace != nullptr) {
        m_entrySpace->setMinimumSize(m_entry->minimumSizeHint());
        m_entrySpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_entrySpace->installEventFilter(this);
        m_entry->raise();
    }

    auto* list = ItemAs<QListWidget>(IDC_SLOTS);
    connect(list, &QListWidget::currentRowChanged, this, &CSysExView::OnSelectionChange);
    const struct {
        int id;
        void (CSysExView::*command)();
    } buttons[] = {
        {IDC_EDIT, &CSysExView::OnEdit},         {IDC_APPLY, &CSysExView::OnApply},
        {IDC_CANCEL, &CSysExView::OnCancelEdit}, {IDC_SEND, &CSysExView::OnSend},
        {IDC_SEND_ALL, &CSysExView::OnSendAll},  {IDC_RECEIVE, &CSysExView::OnReceive},
        {IDC_DELETE, &CSysExView::OnDelete},     {IDC_DELETE_ALL, &CSysExView::OnDeleteAll},
        {IDC_IMPORT, &CSysExView::OnImport},     {IDC_EXPORT, &CSysExView::OnExport},
    };
    for (const auto& button : buttons)
        connect(ItemAs<QPushButton>(button.id), &QPushButton::clicked, this, button.command);
    platform::ConnectHelpButton(m_page, settings::IDC_HELP, ProgramHelpFile,
                                [] { return help::SysEx; });

    FillList(-1);
    SelectSlot(0);
    if (!m_song->IsSysExUsed(0))
        EnableControls(CS_UNUSED);
    FillPorts();
    // The template's fields start writable: leaving edit mode makes them read-only.
    m_editMode = true;
    EnableControls(CS_LEAVE_EDIT);
    OnSelectionChange();
    if (m_song->IsPlay() || m_song->IsRecord())
        EnableControls(CS_PLAYING);
    ItemAs<QCheckBox>(IDC_CHECKSUM)->setChecked(true);
    m_statusKey = m_song->RegisterCallback(MCB_STATUS, &CSysExView::StatusProc, this);
}

void CSysExView::OnUpdate(platform::View*, LPARAM hint, void*) {
    // Only a change of the song's ports concerns the bank's view.
    if (hint != HINT_NEW_SONG || m_page == nullptr)
        return;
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
    if (id != ID_FILE_PRINT && id != ID_FILE_PRINT_PREVIEW)
        return false;
    if (ui == nullptr)
        platform::MessageBox(this, Strings(), IDS_NO_PRINTING, 0, MB_OK | MB_ICONERROR);
    return true;
}

BOOL CSysExView::StatusProc(int, DWORD, void* user, MCBPARAM, MCBPARAM, MCBPARAM) {
    auto* view = static_cast<CSysExView*>(user);
    QMetaObject::invokeMethod(view, &CSysExView::FollowTransport, Qt::QueuedConnection);
    return TRUE;
}

void CSysExView::FollowTransport() {
    platform::AssertGuiThread();
    if (m_song->IsPlay() || m_song->IsRecord()) {
        EnableControls(CS_PLAYING);
    } else {
        EnableControls(CS_STOPPED);
        FillList(-1);
    }
}

QString CSysExView::SlotLine(CMusic* song, const platform::ResourceBundle& strings, int slot) {
    const QString number = QStringLiteral("%1").arg(slot, 3, 10, QChar('0'));
    if (!song->IsSysExUsed(WORD(slot)))
        return number;
    const QString port =
        QStringLiteral("%1").arg(song->GetSysExPort(WORD(slot)) + 1, 3, 10, QChar('0'));
    const QString name = platform::SongTextToString(song->GetSysExName(WORD(slot), nullptr));
    QString line = number + " - " + strings.LoadString(IDS_PORT_LABEL) + " " + port + " - ";
    if (song->IsSysExAuto(WORD(slot)))
        line += "[" + strings.LoadString(IDS_AUTO_MARK) + "] - ";
    return line + name;
}

void CSysExView::FillList(int slot) {
    auto* list = ItemAs<QListWidget>(IDC_SLOTS);
    const QSignalBlocker quiet(list);
    if (slot < 0) {
        const int selected = list->currentRow();
        list->clear();
        for (int i = 0; i < SYSEX_SLOTS; ++i)
            list->addItem(SlotLine(m_song, Strings(), i));
        list->setCurrentRow(selected);
    } else {
        list->item(slot)->setText(SlotLine(m_song, Strings(), slot));
    }
    bool anyUsed = false;
    for (int i = 0; i < SYSEX_SLOTS && !anyUsed; ++i)
        anyUsed = m_song->IsSysExUsed(WORD(i));
    Item(IDC_SEND_ALL)->setEnabled(anyUsed);
    Item(IDC_DELETE_ALL)->setEnabled(anyUsed);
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
    ItemAs<QLineEdit>(IDC_NAME)->setText(
        platform::SongTextToString(m_song->GetSysExName(entry, nullptr)));
    ItemAs<QCheckBox>(IDC_AUTO)->setChecked(m_song->IsSysExUsed(entry) &&
                                            m_song->IsSysExAuto(entry));
    auto* ports = ItemAs<QComboBox>(IDC_PORT);
    const int port = m_song->GetSysExPort(entry);
    ports->setCurrentIndex(port < ports->count() ? port : -1);
    const BYTE* data = m_song->IsSysExUsed(entry) ? m_song->GetSysExData(entry, 1) : nullptr;
    const std::string hex = data ? sysex_text::HexText(data, m_song->GetSysExSize(entry)) : "";
    m_shownHex = QString::fromLatin1(hex.data(), qsizetype(hex.size()));
    ItemAs<QPlainTextEdit>(IDC_HEX)->setPlainText(m_shownHex);
}

void CSysExView::EnableControls(UINT state) {
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            Item(id)->setEnabled(on);
    };
    const auto setEditing = [this](bool on) {
        ItemAs<QLineEdit>(IDC_NAME)->setReadOnly(!on);
        ItemAs<QPlainTextEdit>(IDC_HEX)->setReadOnly(!on);
        for (int id : kEditFields)
            Item(id)->setEnabled(on);
        m_editMode = on;
    };
    switch (state) {
    case CS_PLAYING:
        enable({IDC_RECEIVE}, false);
        [[fallthrough]];
    case CS_LOCK:
        enable({IDC_SLOTS, IDC_SEND, IDC_SEND_ALL, IDC_DELETE, IDC_DELETE_ALL, IDC_EDIT, IDC_IMPORT,
                IDC_EXPORT},
               false);
        [[fallthrough]];
    case CS_LEAVE_EDIT:
        if (m_editMode)
            setEditing(false);
        break;
    case CS_EDIT:
        if (!m_editMode)
            setEditing(true);
        break;
    case CS_STOPPED:
        enable({IDC_RECEIVE}, true);
        [[fallthrough]];
    case CS_UNLOCK:
        enable({IDC_SLOTS, IDC_EDIT, IDC_IMPORT}, true);
        break;
    case CS_USED:
        enable({IDC_SEND, IDC_DELETE, IDC_EXPORT}, true);
        break;
    case CS_UNUSED:
        enable({IDC_SEND, IDC_DELETE, IDC_EXPORT}, false);
        break;
    default:
        break;
    }
}

int CSysExView::SelectedSlot() const {
    return ItemAs<QListWidget>(IDC_SLOTS)->currentRow();
}

void CSysExView::SelectSlot(int slot) {
    auto* list = ItemAs<QListWidget>(IDC_SLOTS);
    const QSignalBlocker quiet(list);
    list->setCurrentRow(slot);
}

void CSysExView::OnSelectionChange() {
    EnableControls(CS_LEAVE_EDIT);
    const int slot = SelectedSlot();
    if (slot < 0)
        return;
    EnableControls(m_song->IsSysExUsed(WORD(slot)) ? CS_USED : CS_UNUSED);
    ShowSlot(slot);
}

void CSysExView::FillPorts() {
    auto* ports = ItemAs<QComboBox>(IDC_PORT);
    ports->clear();
    settings::AddPortEntries(ports, m_song);
}

void CSysExView::OnEdit() {
    if (SelectedSlot() < 0)
        return;
    EnableControls(CS_EDIT);
    EnableControls(CS_UNUSED);
    Item(IDC_NAME)->setFocus();
}

void CSysExView::OnCancelEdit() {
    EnableControls(CS_LEAVE_EDIT);
    Item(IDC_SLOTS)->setFocus();
}

int CSysExView::Ask(UINT textId, const QString& text) {
    platform::MessageBoxRequest request;
    request.parent = this;
    request.textId = textId;
    request.text = text.isEmpty() ? Strings().LoadString(textId) : text;
    request.style = MB_YESNO | (textId == IDS_OVERWRITE ? MB_ICONQUESTION : MB_ICONWARNING);
    return platform::MessageBox(request);
}

bool CSysExView::EditedBytes(std::vector<BYTE>& bytes) {
    const std::string text = ItemAs<QPlainTextEdit>(IDC_HEX)->toPlainText().toStdString();
    if (!sysex_text::IsHexText(text)) {
        platform::MessageBox(this, Strings(), IDS_BAD_HEX, 0, MB_OK | MB_ICONERROR);
        ShowSlot(-1);
        return false;
    }
    bytes = sysex_text::ParseHexText(text);
    if (bytes.empty())
        return true;
    if (bytes.front() != 0xF0 && Ask(IDS_NO_F0) == IDYES)
        bytes.insert(bytes.begin(), 0xF0);
    if (bytes.back() != 0xF7 && Ask(IDS_NO_F7) == IDYES)
        bytes.push_back(0xF7);
    if (ItemAs<QCheckBox>(IDC_CHECKSUM)->isChecked()) {
        if (const auto fix = sysex_text::ChecksumFix(bytes)) {
            BYTE& present = bytes[bytes.size() - 2];
            const QString question = settings::FormatString(Strings().LoadString(IDS_CHECKSUM),
                                                            {Hex2(present), Hex2(*fix)});
            if (Ask(IDS_CHECKSUM, question) == IDYES)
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
    const bool textChanged = ItemAs<QPlainTextEdit>(IDC_HEX)->toPlainText() != m_shownHex;
    std::vector<BYTE> bytes;
    if (textChanged && !EditedBytes(bytes))
        return;

    SysExEntryFields fields;
    fields.name = platform::StringToSongText(ItemAs<QLineEdit>(IDC_NAME)->text());
    fields.autoSend = ItemAs<QCheckBox>(IDC_AUTO)->isChecked();
    if (textChanged)
        fields.bytes = std::move(bytes);
    if (const int port = ItemAs<QComboBox>(IDC_PORT)->currentIndex(); port >= 0)
        fields.port = WORD(port);
    if (!ApplySysExEntry(m_song, entry, fields, LABEL_EDIT))
        return;

    EnableControls(CS_LEAVE_EDIT);
    EnableControls(CS_USED);
    FillList(slot);
    ShowSlot(slot);
    SelectSlot(slot);
    Item(IDC_SLOTS)->setFocus();
}

void CSysExView::SendEntry(int slot) {
    const auto entry = WORD(slot);
    CMIDIOutDeviceManager* modm = GetEngine()->GetMODM();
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
    FillList(slot);
    ShowSlot(slot);
    SelectSlot(slot);
    EnableControls(CS_LEAVE_EDIT);
    EnableControls(CS_UNUSED);
}

void CSysExView::OnDeleteAll() {
    std::vector<WORD> every(SYSEX_SLOTS);
    for (int slot = 0; slot < SYSEX_SLOTS; ++slot)
        every[std::size_t(slot)] = WORD(slot);
    if (!DeleteSysExEntries(m_song, every, LABEL_DELETE_ALL))
        return;
    const int selected = SelectedSlot();
    FillList(-1);
    EnableControls(CS_UNUSED);
    SelectSlot(selected);
    ShowSlot(selected);
}

bool CSysExView::ReplaceEntry(int slot, const std::vector<BYTE>& bytes) {
    const auto entry = WORD(slot);
    if (m_song->IsSysExUsed(entry) && Ask(IDS_OVERWRITE) != IDYES)
        return false;
    if (!ReplaceSysExEntry(m_song, entry, bytes, LABEL_RECEIVE))
        return false;
    FillList(slot);
    ShowSlot(slot);
    EnableControls(CS_USED);
    return true;
}

void CSysExView::OnReceive() {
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
    Item(IDC_NAME)->setFocus();
}

platform::FileDialogRequest CSysExView::FileRequest(bool save) {
    platform::FileDialogRequest request;
    request.parent = this;
    request.save = save;
    request.filter = Strings().LoadString(IDS_SYSEX_FILTER);
    request.filterId = IDS_SYSEX_FILTER;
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
    if (data.size() != file.size())
        return;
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
    platform::WriteFileAtomically(chosen.path.toStdString(),
                                  std::string_view(data, m_song->GetSysExSize(WORD(slot))));
}

void InstallSysExPane() {
    InstallPaneMaker(PaneKind::SYSEX,
                     [](QWidget* parent) -> SongPane* { return new CSysExView(parent); });
}
