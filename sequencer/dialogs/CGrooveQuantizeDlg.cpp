#include "CGrooveQuantizeDlg.h"

#include "common/NotePictures.h"
#include "common/ProgramHelp.h"
#include "common/ProgramStrings.h"
#include "common/WaitCursor.h"
#include "settings/SettingsSupport.h"

#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CMusicBackupData.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

namespace {

constexpr UINT IDT_GROOVE = 200;
constexpr int IDC_LISTEN = 1272;
constexpr int IDC_ADJUST_POSITION = 1265;
constexpr int IDC_ADJUST_LENGTH = 1266;
constexpr int IDC_ADJUST_VELOCITY = 1267;
constexpr int IDC_POSITION_STRENGTH = 1131;
constexpr int IDC_LENGTH_STRENGTH = 1279;
constexpr int IDC_VELOCITY_STRENGTH = 1135;
constexpr int IDC_WINDOW = 1133;
constexpr int IDC_CLIPBOARD = 1289;
constexpr int IDC_FILE = 1291;
constexpr int IDC_LOAD = 1294;
constexpr int IDC_SAVE = 1299;
constexpr int IDC_FILE_NAME = 1295;
constexpr int IDC_GRID_NOTE0 = 1600; // 1600..1608
constexpr int IDC_OUTSIDE0 = 1296;   // 1296..1298

constexpr UINT IDS_GROOVE_FILTER = 12;
constexpr UINT IDS_LISTEN = 61266;
constexpr UINT IDS_STOP_LISTENING = 61298;
constexpr BYTE CLIPBOARD_SONG = 255;
constexpr BYTE STATUS_PAUSE = 4;
constexpr BYTE STATUS_STOPPED = 8;

// Each strength's spin box and the slider that sets it.
constexpr std::array<std::pair<int, int>, 4> SLIDERS = {{{IDC_POSITION_STRENGTH, 1268},
                                                         {IDC_LENGTH_STRENGTH, 1269},
                                                         {IDC_VELOCITY_STRENGTH, 1270},
                                                         {IDC_WINDOW, 1273}}};

CMusic* ClipboardSong() {
    return GetEngine()->GetMusic(CLIPBOARD_SONG);
}

bool ClipboardHasNotes() {
    CMusic* clipboard = ClipboardSong();
    return clipboard != nullptr && clipboard->GetTotalNumEvents(EVT_CHANNEL, 0x90) > 0;
}

} // namespace

CGrooveQuantizeDlg::CGrooveQuantizeDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                       QWidget* parent)
    : TemplateDialog(bundle, IDT_GROOVE, parent), m_bundle(bundle), m_song(song) {
    m_settings.grid = long(m_song->GetTimebase() / 4);
}

CGrooveQuantizeDlg::~CGrooveQuantizeDlg() {
    Unregister();
    UndoPreview();
}

bool CGrooveQuantizeDlg::OnInitDialog() {
    for (const auto& [spin, slider] : SLIDERS) {
        platform::SetDlgItemNumber(Page(), spin, 1, 100, 100);
        auto* bar = GetDlgItemAs<QSlider>(slider);
        bar->setOrientation(Qt::Horizontal);
        bar->setRange(1, 100);
        bar->setValue(100);
        auto* box = GetDlgItemAs<QSpinBox>(spin);
        connect(bar, &QSlider::valueChanged, box, &QSpinBox::setValue);
        connect(box, &QSpinBox::valueChanged, bar, &QSlider::setValue);
    }
    GetDlgItemAs<QCheckBox>(IDC_ADJUST_POSITION)->setChecked(m_settings.adjustPosition);
    GetDlgItemAs<QCheckBox>(IDC_ADJUST_LENGTH)->setChecked(m_settings.adjustLength);
    GetDlgItemAs<QCheckBox>(IDC_ADJUST_VELOCITY)->setChecked(m_settings.adjustVelocity);
    GetDlgItemAs<QRadioButton>(IDC_GRID_NOTE0 + m_gridNote)->setChecked(true);
    ShowNotePictures(m_bundle, this, IDC_GRID_NOTE0, IDI_GRID_NOTE0);
    GetDlgItemAs<QRadioButton>(IDC_OUTSIDE0 + int(m_settings.outside))->setChecked(true);
    GetDlgItemAs<QPushButton>(IDC_LISTEN)->setText(m_bundle.LoadString(IDS_LISTEN));
    m_key = m_song->RegisterCallback(MCB_STATUS, &CGrooveQuantizeDlg::StatusProc, this);

    for (int id : {IDC_ADJUST_POSITION, IDC_ADJUST_LENGTH, IDC_ADJUST_VELOCITY})
        connect(GetDlgItemAs<QCheckBox>(id), &QCheckBox::clicked, this, [this] {
            ReadControls();
            EnableButtons();
        });
    connect(GetDlgItemAs<QRadioButton>(IDC_CLIPBOARD), &QRadioButton::clicked, this,
            [this] { ChooseSource(CLIPBOARD); });
    connect(GetDlgItemAs<QRadioButton>(IDC_FILE), &QRadioButton::clicked, this,
            [this] { ChooseSource(FILE); });
    connect(GetDlgItemAs<QPushButton>(IDC_LISTEN), &QPushButton::clicked, this,
            [this] { OnListen(); });
    connect(GetDlgItemAs<QPushButton>(IDC_LOAD), &QPushButton::clicked, this, [this] { OnLoad(); });
    connect(GetDlgItemAs<QPushButton>(IDC_SAVE), &QPushButton::clicked, this, [this] { OnSave(); });
    SetHelpContext(ProgramHelpFile(), help::GrooveQuantize);

    if (!ClipboardHasNotes()) {
        GetDlgItem(IDC_CLIPBOARD)->setEnabled(false);
        m_source = FILE;
    }
    GetDlgItemAs<QRadioButton>(m_source == CLIPBOARD ? IDC_CLIPBOARD : IDC_FILE)->setChecked(true);
    ChooseSource(m_source);
    return true;
}

void CGrooveQuantizeDlg::ReadControls() {
    m_settings.adjustPosition = GetDlgItemAs<QCheckBox>(IDC_ADJUST_POSITION)->isChecked();
    m_settings.adjustLength = GetDlgItemAs<QCheckBox>(IDC_ADJUST_LENGTH)->isChecked();
    m_settings.adjustVelocity = GetDlgItemAs<QCheckBox>(IDC_ADJUST_VELOCITY)->isChecked();
    m_settings.positionStrength = platform::GetDlgItemNumber(Page(), IDC_POSITION_STRENGTH);
    m_settings.lengthStrength = platform::GetDlgItemNumber(Page(), IDC_LENGTH_STRENGTH);
    m_settings.velocityStrength = platform::GetDlgItemNumber(Page(), IDC_VELOCITY_STRENGTH);
    m_settings.window = platform::GetDlgItemNumber(Page(), IDC_WINDOW);
    for (int i = 0; i < int(NOTE_VALUES.size()); ++i)
        if (GetDlgItemAs<QRadioButton>(IDC_GRID_NOTE0 + i)->isChecked())
            m_gridNote = i;
    m_settings.grid =
        long(std::trunc(m_song->GetTimebase() / NOTE_VALUES[std::size_t(m_gridNote)] + 0.5));
    for (int i = 0; i < 3; ++i)
        if (GetDlgItemAs<QRadioButton>(IDC_OUTSIDE0 + i)->isChecked())
            m_settings.outside = GrooveSettings::Outside(i);
    m_source = GetDlgItemAs<QRadioButton>(IDC_FILE)->isChecked() ? FILE : CLIPBOARD;
}

void CGrooveQuantizeDlg::EnableButtons() {
    const bool adjust =
        m_settings.adjustPosition || m_settings.adjustLength || m_settings.adjustVelocity;
    const bool ready = adjust && !m_groove.IsEmpty();
    GetDlgItem(IDOK)->setEnabled(ready);
    GetDlgItem(IDC_LISTEN)->setEnabled(ready);
    GetDlgItem(IDC_SAVE)->setEnabled(ClipboardHasNotes());
    GetDlgItem(IDC_LOAD)->setEnabled(m_source == FILE);
}

void CGrooveQuantizeDlg::ChooseSource(Source source) {
    ReadControls();
    m_source = source;
    if (source == CLIPBOARD)
        m_groove = GrooveFromSong(ClipboardSong());
    EnableButtons();
}

QString CGrooveQuantizeDlg::Filter() const {
    return m_bundle.LoadString(IDS_GROOVE_FILTER);
}

void CGrooveQuantizeDlg::ShowFileName(const QString& path) {
    GetDlgItemAs<QLabel>(IDC_FILE_NAME)->setText(QFileInfo(path).fileName());
}

void CGrooveQuantizeDlg::OnLoad() {
    platform::FileDialogRequest request;
    request.parent = this;
    request.filter = Filter();
    request.defaultExtension = QStringLiteral("grv");
    const platform::FileDialogResult chosen = platform::ChooseFile(request);
    if (!chosen.ok)
        return;
    if (!ReadGrooveFile(chosen.path.toStdString(), m_song->GetTimebase(), m_groove)) {
        platform::MessageBoxRequest box;
        box.parent = this;
        box.text = m_bundle.LoadString(IDS_CANNOT_READ) + QLatin1Char('\n') + chosen.path;
        box.textId = IDS_CANNOT_READ;
        box.style = MB_OK | MB_ICONERROR;
        platform::MessageBox(box);
        return;
    }
    ShowFileName(chosen.path);
    ReadControls();
    EnableButtons();
}

void CGrooveQuantizeDlg::OnSave() {
    platform::FileDialogRequest request;
    request.parent = this;
    request.save = true;
    request.filter = Filter();
    request.defaultExtension = QStringLiteral("grv");
    const platform::FileDialogResult chosen = platform::ChooseFile(request);
    if (!chosen.ok)
        return;
    // What is saved is always the clipboard's groove.
    const Groove clipboard = GrooveFromSong(ClipboardSong());
    if (!WriteGrooveFile(chosen.path.toStdString(), clipboard, m_song->GetTimebase())) {
        platform::MessageBox(this, m_bundle, IDS_CANNOT_WRITE);
        return;
    }
    ShowFileName(chosen.path);
}

void CGrooveQuantizeDlg::OnListen() {
    if (m_song->IsPlay()) {
        StopPreview();
        return;
    }
    ReadControls();
    bool complete = true;
    {
        const WaitCursor wait;
        UndoPreview();
        m_preview = ApplyGrooveQuantize(m_song, m_groove, m_settings, &complete);
    }
    if (!complete)
        return;
    m_playPosition = m_song->GetPosition();
    m_song->SetPosition(m_song->GetFrom(), -1, 1);
    m_song->Play(1);
    GetDlgItemAs<QPushButton>(IDC_LISTEN)->setText(m_bundle.LoadString(IDS_STOP_LISTENING));
}

void CGrooveQuantizeDlg::StopPreview() {
    if (!m_song->IsPlay())
        return;
    m_song->Stop(1, 0);
    m_song->SetPosition(m_playPosition, 0, 1);
    UndoPreview();
}

void CGrooveQuantizeDlg::UndoPreview() {
    if (m_preview != nullptr) {
        m_song->UndoAction(m_preview, nullptr, nullptr);
        delete m_preview;
        m_preview = nullptr;
        m_song->CallDataUpdateProcedures(-1);
    }
    if (auto* listen = GetDlgItemAs<QPushButton>(IDC_LISTEN))
        listen->setText(m_bundle.LoadString(IDS_LISTEN));
}

BOOL CGrooveQuantizeDlg::StatusProc(int, DWORD, void* user, MCBPARAM a, MCBPARAM, MCBPARAM) {
    const BYTE status = BYTE(a);
    if (status == STATUS_STOPPED || (status & STATUS_PAUSE)) {
        auto* dialog = static_cast<CGrooveQuantizeDlg*>(user);
        QMetaObject::invokeMethod(
            dialog, [dialog] { dialog->UndoPreview(); }, Qt::QueuedConnection);
    }
    return 1;
}

void CGrooveQuantizeDlg::Unregister() {
    if (m_key >= 0)
        m_song->UnregisterCallback(m_key);
    m_key = -2;
}

void CGrooveQuantizeDlg::OnOK() {
    StopPreview();
    UndoPreview();
    ReadControls();
    bool complete = true;
    CMusicBackupData* chain = nullptr;
    {
        const WaitCursor wait;
        chain = ApplyGrooveQuantize(m_song, m_groove, m_settings, &complete);
        m_song->Backup(chain);
        m_song->UpdateFromThru(0, 1);
    }
    if (!complete)
        return;
    Unregister();
    TemplateDialog::OnOK();
}

void CGrooveQuantizeDlg::OnCancel() {
    StopPreview();
    UndoPreview();
    Unregister();
    TemplateDialog::OnCancel();
}
