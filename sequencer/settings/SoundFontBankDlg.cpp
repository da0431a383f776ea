/*
 * Lets the user arrange the song's SoundFont banks in a private table, m_banks, and applies it on
 * OK. OnInitDialog fills the table from the song, loading and clearing change single entries, and
 * ShowBanks redraws the list from it after each change. OnOK gives the table to the song first and
 * then has LoadIntoCard fill the card from it. Export stands apart: it reads a bank from the
 * song's file and changes neither table nor song.
 */
#include "settings/SoundFontBankDlg.h"

#include "common/ProgramHelp.h"
#include "rOstraIds.h"

#include "common/WaitCursor.h"
#include "settings/SettingsSupport.h"

#include "platform/MessageBox.h"
#include "platform/ResourceBundle.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/COrbManager.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int FIRST_BANK = 1;
// Entry 0 of the table is not a user bank and stays unused, so a bank number is also its index in
// m_banks.
constexpr int LAST_BANK = MAX_SOUNDFONTS - 1;
constexpr int HELD_IN_SONG_LENGTH = 63;
constexpr int LINKED_LINE_LENGTH = 31;

bool InUse(BYTE flags) {
    return flags & SF_LOADED;
}

bool IsFile(BYTE flags) {
    return flags & SF_BANK_FILE;
}

} // namespace

CSoundFontBankDlg::CSoundFontBankDlg(const platform::ResourceBundle& bundle, QWidget* parent)
    : TemplateDialog(bundle, dlg::Soundfont, parent), m_bundle(bundle) {}

bool CSoundFontBankDlg::OnInitDialog() {
    const WaitCursor wait;
    for (int bank = FIRST_BANK; bank <= LAST_BANK; ++bank) {
        Bank& entry = m_banks[std::size_t(bank)];
        entry.fileName = m_song->GetSoundFontFileName(BYTE(bank), nullptr);
        // The three answers are packed into one byte, since the later code tells the kinds of bank
        // apart by their combination: SF_LOADED alone is a bank held in the song, SF_BANK_FILE
        // added makes it a file, and SF_FILE_LINK a linked one.
        entry.flags = BYTE((m_song->IsSoundFontLoaded(BYTE(bank)) ? SF_LOADED : 0) |
                           (m_song->IsSoundFontSBKFile(BYTE(bank)) ? SF_BANK_FILE : 0) |
                           (m_song->IsSoundFontFileLink(BYTE(bank)) ? SF_FILE_LINK : 0));
    }
    m_synthMode = m_song->GetSynthMode();
    // Creates the rows, so it has to run before a row can be selected.
    ShowBanks();
    auto* list = GetDlgItemAs<QListWidget>(ctl::soundfont::Banks);
    list->setCurrentRow(0);
    auto* mode = GetDlgItemAs<QComboBox>(ctl::soundfont::SynthMode);
    // The list has "unchanged" as entry 0, so modes 0, 1 and 2 sit at entries 1, 2 and 3. The
    // handler below takes the one off again: entry 2 gives mode 1.
    mode->setCurrentIndex(m_synthMode == SBANK_UNCHANGED || m_synthMode >= 3 ? 0 : m_synthMode + 1);
    // Only the user's choice changes the mode: a song of mode 3 keeps it unless one is made.
    connect(mode, &QComboBox::activated, this,
            [this](int entry) { m_synthMode = entry == 0 ? SBANK_UNCHANGED : SBANK(entry - 1); });
    connect(list, &QListWidget::itemDoubleClicked, this, &CSoundFontBankDlg::AskAndLoad);
    connect(GetDlgItemAs<QPushButton>(ctl::soundfont::LoadHeld), &QPushButton::clicked, this,
            [this] { LoadBankFile(false); });
    connect(GetDlgItemAs<QPushButton>(ctl::soundfont::LoadLinked), &QPushButton::clicked, this,
            [this] { LoadBankFile(true); });
    connect(GetDlgItemAs<QPushButton>(ctl::soundfont::Clear), &QPushButton::clicked, this,
            &CSoundFontBankDlg::ClearBank);
    connect(GetDlgItemAs<QPushButton>(ctl::soundfont::Export), &QPushButton::clicked, this,
            &CSoundFontBankDlg::ExportBank);
    SetHelpContext(ProgramHelpFile(), help::SoundFontBanks);
    return true;
}

int CSoundFontBankDlg::SelectedBank() const {
    const int row = GetDlgItemAs<QListWidget>(ctl::soundfont::Banks)->currentRow();
    // Row 0 is bank 1. With no row selected currentRow is -1, and the 0 returned tells the callers
    // to do nothing.
    return row < 0 ? 0 : row + FIRST_BANK;
}

void CSoundFontBankDlg::ShowBanks() {
    auto* list = GetDlgItemAs<QListWidget>(ctl::soundfont::Banks);
    // The limits cut the texts from the bundle, not the finished line: a linked bank's format is
    // shortened before the number and name go in, so a long file name is still shown whole.
    const QString heldInSong = m_bundle.LoadString(str::HeldInSong).left(HELD_IN_SONG_LENGTH);
    const QString linkedLine = m_bundle.LoadString(str::LinkedLine).left(LINKED_LINE_LENGTH);
    for (int bank = FIRST_BANK; bank <= LAST_BANK; ++bank) {
        const Bank& entry = m_banks[std::size_t(bank)];
        const QString number = QString::number(bank);
        const QString name = QString::fromLocal8Bit(entry.fileName.c_str());
        QString line = settings::FormatString(QStringLiteral("%03i : "), {number});
        // The order matters: a bank that is no file is settled first, then a linked file, and what
        // is left in use is an unlinked file. An empty bank keeps the bare number, as in "005 : ".
        if (InUse(entry.flags) && !IsFile(entry.flags))
            line += heldInSong;
        else if (InUse(entry.flags) && (entry.flags & SF_FILE_LINK))
            line = settings::FormatString(linkedLine, {number, name});
        else if (InUse(entry.flags))
            line = settings::FormatString(QStringLiteral("%03i : %s"), {number, name});
        // On the first run the list holds one row fewer than the bank number, so each bank adds
        // its row. Later runs find all rows there and only change their text, which keeps the
        // user's selection.
        if (list->count() < bank)
            list->addItem(line);
        else
            list->item(bank - FIRST_BANK)->setText(line);
    }
}

void CSoundFontBankDlg::AskAndLoad() {
    const int answer =
        platform::MessageBox(this, m_bundle, str::LinkQuestion, str::LinkCaption, MB_YESNO);
    // Any answer but Yes loads the file as held and not linked.
    LoadBankFile(answer == IDYES);
}

platform::FileDialogRequest CSoundFontBankDlg::BankFileRequest(int filterIndex) {
    platform::FileDialogRequest request;
    request.parent = this;
    request.filter = m_bundle.LoadString(str::BankFilter);
    request.filterId = str::BankFilter;
    request.filterIndex = filterIndex;
    return request;
}

void CSoundFontBankDlg::LoadBankFile(bool linked) {
    const int bank = SelectedBank();
    if (bank == 0)
        return;
    const platform::FileDialogResult chosen = platform::ChooseFile(BankFileRequest(m_loadFilter));
    if (!chosen.ok)
        return;
    // Remembered only after a file was chosen, and apart from the export filter, so each dialog
    // opens with its own last choice.
    m_loadFilter = chosen.filterIndex;
    Bank& entry = m_banks[std::size_t(bank)];
    entry.fileName = QFile::encodeName(chosen.path).toStdString();
    // Replaces the old flags whole, so a bank that was held in the song becomes a file bank.
    // Nothing is read from the file yet; that waits for OK.
    entry.flags = BYTE(SF_LOADED | SF_BANK_FILE | (linked ? SF_FILE_LINK : 0));
    ShowBanks();
}

void CSoundFontBankDlg::ClearBank() {
    if (const int bank = SelectedBank(); bank != 0) {
        // A default entry has no flags and no name. The song still has the bank until OK passes
        // the empty entry on.
        m_banks[std::size_t(bank)] = Bank{};
        ShowBanks();
    }
}

// Only a bank held inside the song file can be written out: a bank file is a file already.
void CSoundFontBankDlg::ExportBank() {
    const WaitCursor wait;
    const int bank = SelectedBank();
    // An exact comparison, not a bit test: an empty bank and any bank with a further flag are
    // turned away. Loading a file sets SF_BANK_FILE, so a bank that passes was read from the song
    // when the dialog opened.
    if (bank == 0 || m_banks[std::size_t(bank)].flags != SF_LOADED)
        return;
    platform::FileDialogRequest request = BankFileRequest(m_exportFilter);
    request.save = true;
    request.fileName = settings::FormatString(QStringLiteral("%03i.SBK"), {QString::number(bank)});
    // Goes by the filter of the last export, as the new choice is not known yet: filter 1 gives
    // "sf2", any other "sbk", which includes the starting value 0.
    request.defaultExtension = m_exportFilter == 1 ? QStringLiteral("sf2") : QStringLiteral("sbk");
    const platform::FileDialogResult chosen = platform::ChooseFile(request);
    if (!chosen.ok)
        return;
    m_exportFilter = chosen.filterIndex;
    // Without a card nothing is written, though the filter is remembered.
    if (COrbManager* card = GetEngine()->GetOrbManager())
        card->ExportSoundFont(m_song->GetFilePath(nullptr), BYTE(bank),
                              chosen.path.toLocal8Bit().constData(),
                              m_song->GetFileType() == MFT_NATIVE);
}

void CSoundFontBankDlg::OnOK() {
    const WaitCursor wait;
    int count = 0;
    for (int bank = FIRST_BANK; bank <= LAST_BANK; ++bank)
        count += InUse(m_banks[std::size_t(bank)].flags) ? 1 : 0;
    // The song takes the new count first: when it refuses, it keeps its banks and the dialog
    // stays open.
    if (!m_song->SetNumSoundFonts(BYTE(count)))
        return;
    m_song->SetSynthMode(m_synthMode);
    // Empty banks are passed on too, so that a cleared one loses its flags in the song. File names
    // go over only for file banks.
    for (int bank = FIRST_BANK; bank <= LAST_BANK; ++bank) {
        const Bank& entry = m_banks[std::size_t(bank)];
        const BYTE number = BYTE(bank);
        m_song->SetSoundFontLoaded(number, InUse(entry.flags));
        m_song->SetSoundFontSBKFile(number, IsFile(entry.flags));
        m_song->SetSoundFontFileLink(number, entry.flags & SF_FILE_LINK);
        m_song->SetSoundFontTempFile(number, 0);
        if (IsFile(entry.flags))
            m_song->SetSoundFontFileName(number, entry.fileName.c_str());
    }
    if (COrbManager* card = GetEngine()->GetOrbManager()) {
        // The mode is set and the banks are loaded between Open and Close, so new card work
        // belongs inside this pair.
        card->Open();
        card->SetSynthMode(m_synthMode);
        LoadIntoCard();
        card->Close();
    }
    // The base class ends the dialog, so it comes last. A bank that fails to load does not hold it
    // back, as the song has its new table by then.
    TemplateDialog::OnOK();
}

// The card reports a bank it refuses; loading ends there.
void CSoundFontBankDlg::LoadIntoCard() {
    // Not checked for null here: OnOK calls this only when there is a card.
    COrbManager* card = GetEngine()->GetOrbManager();
    // All user banks are freed before any is loaded. The loop below skips empty banks, so one the
    // user cleared would otherwise stay in the card.
    for (int bank = FIRST_BANK; bank <= LAST_BANK; ++bank)
        card->FreeUserBank(bank);
    const bool native = m_song->GetFileType() == MFT_NATIVE;
    for (int bank = FIRST_BANK; bank <= LAST_BANK; ++bank) {
        const Bank& entry = m_banks[std::size_t(bank)];
        if (!InUse(entry.flags))
            continue;
        bool loaded = false;
        if (!IsFile(entry.flags)) {
            loaded = card->LoadSoundFontIntoOrb(m_song, BYTE(bank), native);
        } else {
            QFile file(QString::fromLocal8Bit(entry.fileName.c_str()));
            // Opening only tests that the file can be read; it is closed again before the card
            // gets the name. If it cannot be opened, the card is not asked.
            loaded = file.open(QIODevice::ReadOnly);
            file.close();
            loaded = loaded && card->LoadUserBank(entry.fileName.c_str(), bank, 0);
        }
        // With banks 1, 3 and 5 in use and 3 failing, the card ends up with bank 1 alone, while
        // the song keeps all three.
        if (!loaded)
            return;
    }
}
