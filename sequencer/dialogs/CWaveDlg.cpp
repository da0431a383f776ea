/*
 * Lists the song's wave slots and edits the selected one in place. The selected row drives
 * everything: a row change refreshes the format and name through ShowSlot, and each command asks
 * SelectedSlot which slot it acts on, then rebuilds that line. Loading goes through the engine's
 * wave player, which reads the file and gives up the sample block to the song; previews use the
 * same player.
 */
#include "dialogs/CWaveDlg.h"

#include "rOstraIds.h"

#include "common/ProgramHelp.h"
#include "common/WaitCursor.h"
#include "document/COstraDoc.h"
#include "settings/SettingsSupport.h"

#include "platform/FileDialogs.h"
#include "platform/ResourceBundle.h"
#include "platform/SongText.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CWavePlay.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstdlib>
#include <string>

namespace {
constexpr int NAME_EDIT_LIMIT = 32;
// Applied to the converted song text, whereas the edit's limit of 32 counts typed characters, so a
// name can still be cut after the edit accepts it.
constexpr int NAME_LENGTH = 31;
// Sizes from here up are shown in kilobytes: 10239 reads "10239byte" and 10240 reads "10kb".
constexpr DWORD KILOBYTE_THRESHOLD = 10240;

// The slot the list showed last, offered again the next time the dialog opens.
int g_lastSlot = 0;

CWavePlay* Player() {
    return GetEngine()->GetWavePlayer();
}

} // namespace

CWaveDlg::CWaveDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent)
    : TemplateDialog(bundle, dlg::Waves, parent), m_bundle(bundle), m_song(song) {}

QString CWaveDlg::SlotLine(CMusic* song, int slot) {
    const tagWAVE* wave = song->GetWave(BYTE(slot));
    // The slot number is padded with zeros to three digits, so lines stay aligned from 000 to 255.
    QString line = QStringLiteral("[%1] %2 : ")
                       .arg(wave ? QChar('X') : QChar(' '))
                       .arg(slot, 3, 10, QChar('0'));
    if (wave)
        line += platform::SongTextToString(wave->name);
    return line;
}

QString CWaveDlg::FormatText(CMusic* song, int slot) {
    const tagWAVE* wave = song->GetWave(BYTE(slot));
    if (!wave)
        return {};
    const DWORD size = wave->size;
    const bool kilobytes = size >= KILOBYTE_THRESHOLD;
    // Whole kilobytes only, the remainder dropped: 20000 bytes give 20000 / 1024 = 19, shown as
    // "19kb". A channel count other than 1 reads as Stereo.
    return QStringLiteral("%1Hz, %2bit, %3, %4%5")
        .arg(wave->sampleRate)
        .arg(wave->bitsPerSample)
        .arg(wave->channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo"))
        .arg(kilobytes ? size / 1024 : size)
        .arg(kilobytes ? QStringLiteral("kb") : QStringLiteral("byte"));
}

bool CWaveDlg::OnInitDialog() {
    auto* list = GetDlgItemAs<QListWidget>(ctl::wave::Slots);
    for (int slot = 0; slot < MAX_WAVES; ++slot)
        list->addItem(SlotLine(m_song, slot));
    GetDlgItemAs<QLineEdit>(ctl::wave::Name)->setMaxLength(NAME_EDIT_LIMIT);
    // Connected before the row is set below, so choosing the remembered slot also fills in its
    // format and name. Row -1 means no selection and must not be remembered.
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            g_lastSlot = row;
        ShowSlot();
    });
    connect(list, &QListWidget::itemDoubleClicked, this, &CWaveDlg::LoadWave);
    list->setCurrentRow(g_lastSlot);
    connect(GetDlgItemAs<QPushButton>(ctl::wave::Load), &QPushButton::clicked, this,
            &CWaveDlg::LoadWave);
    connect(GetDlgItemAs<QPushButton>(ctl::wave::Play), &QPushButton::clicked, this,
            &CWaveDlg::PlayWave);
    connect(GetDlgItemAs<QPushButton>(ctl::wave::Stop), &QPushButton::clicked, this,
            &CWaveDlg::StopWave);
    connect(GetDlgItemAs<QPushButton>(ctl::wave::Delete), &QPushButton::clicked, this,
            &CWaveDlg::DeleteWave);
    // textEdited reports only the user's typing, so the setText in ShowSlot does not write a name
    // back to the song.
    connect(GetDlgItemAs<QLineEdit>(ctl::wave::Name), &QLineEdit::textEdited, this,
            &CWaveDlg::RenameWave);
    SetHelpContext(ProgramHelpFile(), help::Waves);
    return true;
}

int CWaveDlg::SelectedSlot() const {
    return GetDlgItemAs<QListWidget>(ctl::wave::Slots)->currentRow();
}

void CWaveDlg::ShowSlot() {
    const int slot = SelectedSlot();
    if (slot < 0)
        return;
    GetDlgItemAs<QLabel>(ctl::wave::Format)->setText(FormatText(m_song, slot));
    if (const tagWAVE* wave = m_song->GetWave(BYTE(slot)))
        GetDlgItemAs<QLineEdit>(ctl::wave::Name)->setText(platform::SongTextToString(wave->name));
}

// The item is used without a null check, so callers must pass a valid slot; they rule out -1
// first.
void CWaveDlg::RebuildLine(int slot) {
    GetDlgItemAs<QListWidget>(ctl::wave::Slots)->item(slot)->setText(SlotLine(m_song, slot));
}

// The file is chosen and read before the slot is touched, so a cancelled choice or a failed read
// leaves the slot as it was.
void CWaveDlg::LoadWave() {
    const int slot = SelectedSlot();
    if (slot < 0)
        return;
    platform::FileDialogRequest request;
    request.parent = this;
    request.filter = m_bundle.LoadString(str::WaveFilter);
    request.filterId = str::WaveFilter;
    request.filterIndex = m_loadFilter;
    const platform::FileDialogResult chosen = platform::ChooseFile(request);
    if (!chosen.ok)
        return;
    // Kept for the life of the dialog, so the next load opens with the same file filter.
    m_loadFilter = chosen.filterIndex;

    const WaitCursor wait;
    CWavePlay* player = Player();
    if (!player || !player->LoadWaveFile(chosen.path.toLocal8Bit().constData()))
        return;
    DWORD size = 0;
    BYTE* data = player->TakeWaveData(&size);
    // The block taken from the player belongs to this method until the wave record holds it, so a
    // failed insert has to free it here.
    if (!m_song->InsertWave(BYTE(slot))) {
        std::free(data);
        return;
    }
    const platform::WaveFormat format = player->GetFormat();
    tagWAVE* wave = m_song->GetWave(BYTE(slot));
    wave->data = data;
    wave->size = size;
    wave->bitsPerSample = BYTE(format.bitsPerSample);
    wave->channels = BYTE(format.channels);
    wave->sampleRate = format.samplesPerSec;
    // The name is the file's own name without its extension, however long that is.
    const std::string name = platform::StringToSongText(QFileInfo(chosen.path).completeBaseName());
    // completeBaseName drops only the last extension: "kick.v2.wav" becomes "kick.v2". CutToWidth
    // then says how much of the converted name fits the limit.
    m_song->SetWaveName(BYTE(slot),
                        name.substr(0, platform::CutToWidth(name, NAME_LENGTH)).c_str());
    RebuildLine(slot);
    GetDlgItemAs<QListWidget>(ctl::wave::Slots)->setCurrentRow(slot);
    ShowSlot();
}

void CWaveDlg::PlayWave() {
    CWavePlay* player = Player();
    const int slot = SelectedSlot();
    if (!player || slot < 0)
        return;
    // Stopping comes before the slot is checked, so Play on an empty slot still ends a running
    // preview.
    StopWave();
    const tagWAVE* wave = m_song->GetWave(BYTE(slot));
    if (!wave || !wave->data)
        return;
    player->SetWave(wave->data, long(wave->size), wave->bitsPerSample, wave->channels,
                    long(wave->sampleRate));
    // An open device is used again, otherwise one is opened first. If Start then fails, the device
    // is closed so that it is not held without playing.
    if ((player->IsOpen() || player->OpenWaveOutDev()) && !player->Start())
        player->CloseWaveOutDev();
}

void CWaveDlg::StopWave() {
    CWavePlay* player = Player();
    // A player that is not playing is left alone, its device included.
    if (player && player->IsPlaying()) {
        player->Stop();
        player->CloseWaveOutDev();
    }
}

void CWaveDlg::DeleteWave() {
    const int slot = SelectedSlot();
    if (slot < 0)
        return;
    // The song stops the player first when it plays this slot's samples.
    m_song->DeleteWave(BYTE(slot));
    RebuildLine(slot);
    // Clears the format text, since the slot is now empty.
    ShowSlot();
}

void CWaveDlg::RenameWave(const QString& text) {
    const int slot = SelectedSlot();
    // An empty slot has no record to carry a name, so typing there changes nothing.
    if (slot < 0 || !m_song->GetWave(BYTE(slot)))
        return;
    const std::string name = platform::StringToSongText(text);
    m_song->SetWaveName(BYTE(slot),
                        name.substr(0, platform::CutToWidth(name, NAME_LENGTH)).c_str());
    RebuildLine(slot);
}

int RunWaveSlots(COstraDoc& document, QWidget* parent) {
    CWaveDlg dialog(document.Strings(), document.GetMusic(), parent);
    const int result = dialog.DoModal();
    // The edits are already in the song by now; OK adds only the notice to the views.
    if (result == IDOK)
        document.UpdateAllViews(nullptr, HINT_ALL);
    return result;
}
