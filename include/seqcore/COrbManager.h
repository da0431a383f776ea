#pragma once
// The sound-card bank manager: loads a song's SoundFont banks into the card as user banks 1 to
// 127, sets the card's synth mode, and gives the card back as it found it when the engine ends.
// The card is reached through the entry point "OrbManager" of the library "libORBMAN32.so"
// beside the engine (platform/OrbManager.h); without it the engine has no bank manager.
//
// Thread: the user-interface thread.

#include "records/WinTypes.h"
#include "seqcore/SoundFontBanks.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace platform {
class SharedLibrary;
struct OrbConnection;
} // namespace platform

class CMusic;

class COrbManager {
public:
    static constexpr int USER_BANKS = MAX_SOUNDFONTS;

    COrbManager();
    // Gives the card back: the synth mode it had, no user bank of ours loaded.
    ~COrbManager();
    COrbManager(const COrbManager&) = delete;
    COrbManager& operator=(const COrbManager&) = delete;

    // Loads the library beside the engine and resolves its entry point, then reads the card's
    // synth mode; false when the library or the entry point is missing.
    BOOL Create();
    BOOL Create(const std::filesystem::path& library);

    BOOL Open();
    BOOL Close();
    BOOL IsOpen() const { return m_connection != nullptr; }
    BOOL SetSynthMode(SBANK mode);
    // The card's synth mode; -1 without the library or when it refuses the query.
    int GetCurrentSynthMode();
    BOOL LoadUserBank(const char* file, int bank, long offset);
    BOOL FreeUserBank(int bank);
    BOOL IsUserBankLoaded(int bank) const;
    // The card's reason for the last refused command (platform OrbResult), 0 when none.
    std::uint32_t GetLastResult() const { return m_lastResult; }

    // Loads bank `bank` of `song` into the card (from the song's file, a linked file or a bank
    // file the user added).
    BOOL LoadSoundFontIntoOrb(CMusic* song, BYTE bank, int native);
    // Copies a bank held in a song file into a file of its own.
    BOOL ExportSoundFont(const char* songFile, BYTE bank, const char* outFile, int nativeFormat);
    // Before a save: copies each bank held in the song's file into a private folder of this
    // call and marks it a temporary bank file under that name.
    BOOL ExtractSoundFontsToTemp(CMusic* song);
    // After a save: removes the song's temporary copies (only files in folders this manager
    // made) and forgets their names.
    BOOL DeleteSoundFontTempFiles(CMusic* song);

private:
    std::uint32_t Call(std::uint32_t command, std::intptr_t arg, void* out);
    void Release();

    using Entry = std::uint32_t (*)(platform::OrbConnection*, std::uint32_t, std::intptr_t, void*);
    Entry m_entry = nullptr;
    std::unique_ptr<platform::SharedLibrary> m_library;
    platform::OrbConnection* m_connection = nullptr;
    int m_startMode = 0; // the card's synth mode when the engine started
    BOOL m_changed = FALSE;
    BOOL m_loaded[USER_BANKS] = {};
    std::uint32_t m_lastResult = 0;
    std::set<std::string> m_tempFolders; // folders of temporary bank copies still in use
};
