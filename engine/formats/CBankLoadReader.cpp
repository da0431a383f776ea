/*
 * Picks one of three sources for a song's bank and hands the resulting file path to the manager. A
 * bank file set by the user comes first; otherwise the entry found in the song file decides
 * between a linked file and a temporary copy.
 */
#include "formats/CBankLoadReader.h"

#include "seqcore/CMusic.h"
#include "seqcore/COrbManager.h"

#include "bank/BankFiles.h"

#include <vector>

int CBankLoadReader::LoadBank(CMusic* song, BYTE bank, int native) {
    if (!song)
        return 0;
    // A bank file the user added and the song has not yet taken in.
    if (song->IsSoundFontSBKFile(bank) && !song->IsSoundFontFileLink(bank))
        return m_manager.LoadUserBank(song->GetSoundFontFileName(bank, nullptr), bank, 0);

    const std::string songPath = song->GetFilePath(nullptr);
    DWORD length = 0;
    BYTE link = 0;
    if (!FindBankEntry(songPath.c_str(), bank, native, &length, &link)) {
        Close();
        return 0;
    }
    if (link == 1) {
        // For a linked entry, length counts the bytes of the file name.
        std::string name(length, '\0');
        const bool read = Read(name.data(), 1, int(length));
        Close();
        if (!read)
            return 0;
        // Cuts the name at its first zero byte, if it has one.
        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
        const std::string path = seqcore::LinkedBankPath(songPath, name);
        if (path.empty())
            return 0;
        song->SetSoundFontFileName(bank, path.c_str());
        return m_manager.LoadUserBank(path.c_str(), bank, 0);
    }
    Close();
    // The folder object stays in scope until LoadUserBank returns, as the copy lies in it.
    const seqcore::BankTempFolder folder;
    const std::string copy = folder.BankPath(bank);
    if (copy.empty() ||
        !m_manager.ExportSoundFont(songPath.c_str(), bank, copy.c_str(), song->GetFileType() == 1))
        return 0;
    return m_manager.LoadUserBank(copy.c_str(), bank, 0);
}
