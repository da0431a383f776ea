// The bank manager's work on songs: banks out of song files into the card, and the temporary
// copies a save needs.

#include "seqcore/COrbManager.h"

#include "seqcore/CMusic.h"

#include "bank/BankFiles.h"
#include "formats/CBankExportReader.h"
#include "formats/CBankLoadReader.h"

#include <filesystem>

BOOL COrbManager::LoadSoundFontIntoOrb(CMusic* song, BYTE bank, int native) {
    CBankLoadReader reader(*this);
    return reader.LoadBank(song, bank, native);
}

BOOL COrbManager::ExportSoundFont(const char* songFile, BYTE bank, const char* outFile,
                                  int nativeFormat) {
    CBankExportReader reader;
    return reader.ExportBank(songFile, bank, outFile, nativeFormat);
}

BOOL COrbManager::ExtractSoundFontsToTemp(CMusic* song) {
    if (!song || song->GetNumSoundFonts() == 0)
        return TRUE;
    // One private folder per call: the copies of one song never share a name with another's.
    std::unique_ptr<seqcore::BankTempFolder> folder;
    const std::string songPath = song->GetFilePath(nullptr);
    for (int bank = 1; bank < MAX_SOUNDFONTS; ++bank) {
        if (!song->IsSoundFontLoaded(BYTE(bank)) || song->IsSoundFontSBKFile(BYTE(bank)) ||
            song->IsSoundFontFileLink(BYTE(bank)))
            continue;
        if (!folder) {
            folder = std::make_unique<seqcore::BankTempFolder>();
            folder->Keep();
            m_tempFolders.insert(folder->Path());
        }
        const std::string copy = folder->BankPath(BYTE(bank));
        if (copy.empty() ||
            !ExportSoundFont(songPath.c_str(), BYTE(bank), copy.c_str(), song->GetFileType() == 1))
            return FALSE;
        song->SetSoundFontSBKFile(BYTE(bank), 1);
        song->SetSoundFontTempFile(BYTE(bank), 1);
        song->SetSoundFontFileName(BYTE(bank), copy.c_str());
    }
    return TRUE;
}

BOOL COrbManager::DeleteSoundFontTempFiles(CMusic* song) {
    if (!song || song->GetNumSoundFonts() == 0)
        return TRUE;
    for (int bank = 1; bank < MAX_SOUNDFONTS; ++bank) {
        if (!song->IsSoundFontTempFile(BYTE(bank)))
            continue;
        // Only copies in a folder this manager made are removed; a name that points elsewhere
        // is forgotten but its file is left alone.
        const std::filesystem::path copy = song->GetSoundFontFileName(BYTE(bank), nullptr);
        const std::string folder = copy.parent_path().string();
        if (m_tempFolders.count(folder)) {
            std::error_code ignored;
            std::filesystem::remove(copy, ignored);
            if (std::filesystem::is_empty(folder, ignored) && !ignored) {
                std::filesystem::remove(folder, ignored);
                m_tempFolders.erase(folder);
            }
        }
        song->SetSoundFontTempFile(BYTE(bank), 0);
        song->SetSoundFontFileName(BYTE(bank), "");
    }
    return TRUE;
}
