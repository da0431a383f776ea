#pragma once
// The SoundFont bank dialog: the song's user banks 1 to 127, each empty, held inside the song
// file, or a bank file (held or linked), and the synth mode the song asks of the card. It edits
// a table of its own; OK gives the table to the song in one piece, once the song has taken the
// new bank count, and then loads the banks into the card.
//
// GUI thread.

#include "platform/FileDialogs.h"
#include "platform/TemplateDialog.h"

#include <seqcore/SoundFontBanks.h>

#include <array>
#include <string>

class CMusic;

class CSoundFontBankDlg : public platform::TemplateDialog {
public:
    struct Bank {
        std::string fileName;
        BYTE flags = 0; // SF_LOADED, SF_BANK_FILE, SF_FILE_LINK
    };

    CSoundFontBankDlg(const platform::ResourceBundle& bundle, QWidget* parent);
    void SetMusic(CMusic* song) { m_song = song; }

    const Bank& GetBank(int bank) const { return m_banks[std::size_t(bank)]; }
    SBANK GetSynthMode() const { return m_synthMode; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int SelectedBank() const; // 1..127, 0 for none
    void ShowBanks();
    // A file dialog of bank files, offering the filter last used.
    platform::FileDialogRequest BankFileRequest(int filterIndex);
    void LoadBankFile(bool linked);
    void AskAndLoad();
    void ClearBank();
    void ExportBank();
    void LoadIntoCard();

    const platform::ResourceBundle& m_bundle;
    CMusic* m_song = nullptr;
    std::array<Bank, MAX_SOUNDFONTS> m_banks{};
    SBANK m_synthMode = SBANK_UNCHANGED;
    int m_loadFilter = 0;
    int m_exportFilter = 0;
};
