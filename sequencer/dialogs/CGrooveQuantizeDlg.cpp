/*
 * Quantizes a song to a groove taken from the clipboard or a file, with a preview to listen to
 * first. ChooseSource and OnLoad fill m_groove, ReadControls copies the controls into m_settings,
 * and EnableButtons allows OK and Listen once there is a groove and something to adjust. A preview
 * changes the real song, and m_preview holds what is needed to revert it, so it is undone before a
 * new preview, before OK applies the result, and on cancel or destruction. The song's status
 * callback also has it undone when playback stops or pauses.
 */
#include "CGrooveQuantizeDlg.h"

#include "rOstraIds.h"

#include "common/NotePictures.h"
#include "common/ProgramHelp.h"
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

// The engine keeps the clipboard as a song under this number, so it is read and counted like any
// other song.
constexpr BYTE CLIPBOARD_SONG = 255;
constexpr BYTE STATUS_PAUSE = 4;
constexpr BYTE STATUS_STOPPED = 8;

// Each strength's spin box and the slider that sets it.
constexpr std::array<std::pair<int, int>, 4> SLIDERS = {
    {{ctl::grooveQuantize::PositionStrength, 1268},
     {ctl::grooveQuantize::LengthStrength, 1269},
     {ctl::grooveQuantize::VelocityStrength, 1270},
     {ctl::grooveQuantize::Window, 1273}}};

CMusic* ClipboardSong() {
    return GetEngine()->GetMusic(CLIPBOARD_SONG);
}

// Counts note-on messages (status 0x90), so a clipboard holding only controllers offers no groove.
bool ClipboardHasNotes() {
    CMusic* clipboard = ClipboardSong();
    return clipboard != nullptr && clipboard->GetTotalNumEvents(EVT_CHANNEL, 0x90) > 0;
}

} // namespace

CGrooveQuantizeDlg::CGrooveQuantizeDlg(const platform::ResourceBundle& bundle, CMusic* song,
                                       QWidget* parent)
    : TemplateDialog(bundle, dlg::Groove, parent), m_bundle(bundle), m_song(song) {
    // A timebase of 480 starts with a grid of 120. ReadControls replaces it with the chosen note
    // value before OnInitDialog ends.
    m_settings.grid = long(m_song->GetTimebase() / 4);
}

CGrooveQuantizeDlg::~CGrooveQuantizeDlg() {
    // Covers a dialog destroyed without OK or Cancel. The callback goes first, so that a status
    // change can't reach a dialog being destroyed.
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
        // The pair doesn't loop: both controls emit valueChanged only when the value really
        // changes, so the echo dies after one round.
        connect(bar, &QSlider::valueChanged, box, &QSpinBox::setValue);
        connect(box, &QSpinBox::valueChanged, bar, &QSlider::setValue);
    }
    GetDlgItemAs<QCheckBox>(ctl::grooveQuantize::AdjustPosition)
        ->setChecked(m_settings.adjustPosition);
    GetDlgItemAs<QCheckBox>(ctl::grooveQuantize::AdjustLength)->setChecked(m_settings.adjustLength);
    GetDlgItemAs<QCheckBox>(ctl::grooveQuantize::AdjustVelocity)
        ->setChecked(m_settings.adjustVelocity);
    // The grid radio buttons have consecutive ids in the order of NOTE_VALUES, so m_gridNote is
    // both the id's offset and the table's index.
    GetDlgItemAs<QRadioButton>(ctl::grooveQuantize::GridNote0 + m_gridNote)->setChecked(true);
    ShowNotePictures(m_bundle, this, ctl::grooveQuantize::GridNote0, icon::GridNote0);
    GetDlgItemAs<QRadioButton>(ctl::grooveQuantize::Outside0 + int(m_settings.outside))
        ->setChecked(true);
    GetDlgItemAs<QPushButton>(ctl::grooveQuantize::Listen)
        ->setText(m_bundle.LoadString(str::Listen));
    m_key = m_song->RegisterCallback(MCB_STATUS, &CGrooveQuantizeDlg::StatusProc, this);

    for (int id : {ctl::grooveQuantize::AdjustPosition, ctl::grooveQuantize::AdjustLength,
                   ctl::grooveQuantize::AdjustVelocity})
        connect(GetDlgItemAs<QCheckBox>(id), &QCheckBox::clicked, this, [this] {
            ReadControls();
            EnableButtons();
        });
    connect(GetDlgItemAs<QRadioButton>(ctl::grooveQuantize::Clipboard), &QRadioButton::clicked,
            this, [this] { ChooseSource(CLIPBOARD); });
    connect(GetDlgItemAs<QRadioButton>(ctl::grooveQuantize::File), &QRadioButton::clicked, this,
            [this] { ChooseSource(FILE); });
    connect(GetDlgItemAs<QPushButton>(ctl::grooveQuantize::Listen), &QPushButton::clicked, this,
            [this] { OnListen(); });
    connect(GetDlgItemAs<QPushButton>(ctl::grooveQuantize::Load), &QPushButton::clicked, this,
            [this] { OnLoad(); });
    connect(GetDlgItemAs<QPushButton>(ctl::grooveQuantize::Save), &QPushButton::clicked, this,
            [this] { OnSave(); });
    SetHelpContext(ProgramHelpFile(), help::GrooveQuantize);

    // Without notes on the clipboard only a file can be the source, and m_source must say so
    // before the radio button is set from it.
    if (!ClipboardHasNotes()) {
        GetDlgItem(ctl::grooveQuantize::Clipboard)->setEnabled(false);
        m_source = FILE;
    }
    GetDlgItemAs<QRadioButton>(m_source == CLIPBOARD ? ctl::grooveQuantize::Clipboard
                                                     : ctl::grooveQuantize::File)
        ->setChecked(true);
    // setChecked emits no clicked signal, so the starting source is chosen by hand. This also
    // reads the controls and sets the buttons for the first time.
    ChooseSource(m_source);
    return true;
}

void CGrooveQuantizeDlg::ReadControls() {
    m_settings.adjustPosition =
        GetDlgItemAs<QCheckBox>(ctl::grooveQuantize::AdjustPosition)->isChecked();
    m_settings.adjustLength =
        GetDlgItemAs<QCheckBox>(ctl::grooveQuantize::AdjustLength)->isChecked();
    m_settings.adjustVelocity =
        GetDlgItemAs<QCheckBox>(ctl::grooveQuantize::AdjustVelocity)->isChecked();
    m_settings.positionStrength =
        platform::GetDlgItemNumber(Page(), ctl::grooveQuantize::PositionStrength);
    m_settings.lengthStrength =
        platform::GetDlgItemNumber(Page(), ctl::grooveQuantize::LengthStrength);
    m_settings.velocityStrength =
        platform::GetDlgItemNumber(Page(), ctl::grooveQuantize::VelocityStrength);
    m_settings.window = platform::GetDlgItemNumber(Page(), ctl::grooveQuantize::Window);
    for (int i = 0; i < int(NOTE_VALUES.size()); ++i)
        if (GetDlgItemAs<QRadioButton>(ctl::grooveQuantize::GridNote0 + i)->isChecked())
            m_gridNote = i;
    // Adding 0.5 before cutting rounds to the nearest tick: a quotient of 53.33 gives 53, one of
    // 68.57 gives 69. A larger note value means a finer grid.
    m_settings.grid =
        long(std::trunc(m_song->GetTimebase() / NOTE_VALUES[std::size_t(m_gridNote)] + 0.5));
    // These ids are consecutive too, in the order of the Outside enumeration, so the offset is the
    // enum's value.
    for (int i = 0; i < 3; ++i)
        if (GetDlgItemAs<QRadioButton>(ctl::grooveQuantize::Outside0 + i)->isChecked())
            m_settings.outside = GrooveSettings::Outside(i);
    m_source =
        GetDlgItemAs<QRadioButton>(ctl::grooveQuantize::File)->isChecked() ? FILE : CLIPBOARD;
}

void CGrooveQuantizeDlg::EnableButtons() {
    const bool adjust =
        m_settings.adjustPosition || m_settings.adjustLength || m_settings.adjustVelocity;
    const bool ready = adjust && !m_groove.IsEmpty();
    GetDlgItem(IDOK)->setEnabled(ready);
    GetDlgItem(ctl::grooveQuantize::Listen)->setEnabled(ready);
    // Looks at the clipboard and not at m_groove, because OnSave writes the clipboard's groove
    // whichever source is chosen.
    GetDlgItem(ctl::grooveQuantize::Save)->setEnabled(ClipboardHasNotes());
    GetDlgItem(ctl::grooveQuantize::Load)->setEnabled(m_source == FILE);
}

void CGrooveQuantizeDlg::ChooseSource(Source source) {
    // ReadControls sets m_source from the radio buttons as well, so it has to run before the
    // argument is stored.
    ReadControls();
    m_source = source;
    if (source == CLIPBOARD)
        m_groove = GrooveFromSong(ClipboardSong());
    EnableButtons();
}

QString CGrooveQuantizeDlg::Filter() const {
    return m_bundle.LoadString(str::GrooveFilter);
}

void CGrooveQuantizeDlg::ShowFileName(const QString& path) {
    GetDlgItemAs<QLabel>(ctl::grooveQuantize::FileName)->setText(QFileInfo(path).fileName());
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
        // Filled in by hand because the path is added to the bundle's text; the short form in
        // OnSave takes just a string number.
        platform::MessageBoxRequest box;
        box.parent = this;
        box.text = m_bundle.LoadString(str::CannotRead) + QLatin1Char('\n') + chosen.path;
        box.textId = str::CannotRead;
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
        platform::MessageBox(this, m_bundle, str::CannotWrite);
        return;
    }
    ShowFileName(chosen.path);
}

void CGrooveQuantizeDlg::OnListen() {
    // The same button starts and stops, so a click during playback ends the preview.
    if (m_song->IsPlay()) {
        StopPreview();
        return;
    }
    ReadControls();
    bool complete = true;
    {
        const WaitCursor wait;
        // The last preview is undone first, so the groove works on the original notes and not on
        // notes it has already moved.
        UndoPreview();
        m_preview = ApplyGrooveQuantize(m_song, m_groove, m_settings, &complete);
    }
    if (!complete)
        return;
    // Remembered for StopPreview, which returns the song to this place after the preview has
    // played from GetFrom().
    m_playPosition = m_song->GetPosition();
    m_song->SetPosition(m_song->GetFrom(), -1, 1);
    m_song->Play(1);
    GetDlgItemAs<QPushButton>(ctl::grooveQuantize::Listen)
        ->setText(m_bundle.LoadString(str::StopListening));
}

void CGrooveQuantizeDlg::StopPreview() {
    // Leaves without undoing when nothing plays, which is why OnOK and OnCancel call UndoPreview
    // as well.
    if (!m_song->IsPlay())
        return;
    m_song->Stop(1, 0);
    m_song->SetPosition(m_playPosition, 0, 1);
    // Stopping may also queue an undo through StatusProc. That one finds m_preview null and merely
    // sets the button's text again.
    UndoPreview();
}

void CGrooveQuantizeDlg::UndoPreview() {
    // A null m_preview means there is nothing to revert, so this can be called repeatedly.
    if (m_preview != nullptr) {
        // OnListen doesn't pass the preview to Backup, so the dialog owns it and deletes it once
        // the song has been reverted.
        m_song->UndoAction(m_preview, nullptr, nullptr);
        delete m_preview;
        m_preview = nullptr;
        m_song->CallDataUpdateProcedures(-1);
    }
    // The destructor comes here too, even if the controls were never set up, so the button may be
    // missing.
    if (auto* listen = GetDlgItemAs<QPushButton>(ctl::grooveQuantize::Listen))
        listen->setText(m_bundle.LoadString(str::Listen));
}

BOOL CGrooveQuantizeDlg::StatusProc(int, DWORD, void* user, MCBPARAM a, MCBPARAM, MCBPARAM) {
    const BYTE status = BYTE(a);
    // Stopped is compared as a whole value, pause as a bit that may come with others: status 5
    // counts as paused, while status 9 matches neither test.
    if (status == STATUS_STOPPED || (status & STATUS_PAUSE)) {
        auto* dialog = static_cast<CGrooveQuantizeDlg*>(user);
        // Queued, because the song is still inside its callback and must not be changed there; the
        // undo runs later in the dialog's own thread. With the dialog as context, Qt drops the
        // call if the dialog is destroyed first.
        QMetaObject::invokeMethod(
            dialog, [dialog] { dialog->UndoPreview(); }, Qt::QueuedConnection);
    }
    return 1;
}

// OnOK, OnCancel and the destructor all come here. The negative key left behind makes a second
// call do nothing.
void CGrooveQuantizeDlg::Unregister() {
    if (m_key >= 0)
        m_song->UnregisterCallback(m_key);
    m_key = -2;
}

void CGrooveQuantizeDlg::OnOK() {
    // The preview has to be gone before the final run, or the groove would be applied twice.
    StopPreview();
    UndoPreview();
    ReadControls();
    bool complete = true;
    CMusicBackupData* chain = nullptr;
    {
        const WaitCursor wait;
        chain = ApplyGrooveQuantize(m_song, m_groove, m_settings, &complete);
        // Goes to the song and not into m_preview, so the UndoPreview in the destructor leaves the
        // accepted result alone.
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
    // Done before the base class closes the dialog, so later status changes of the song no longer
    // reach it.
    Unregister();
    TemplateDialog::OnCancel();
}
