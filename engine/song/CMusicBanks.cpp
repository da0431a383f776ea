// The SoundFont bank list of a song: file names and flags of banks 0 to 127, and the synth mode
// the song asks of the card.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"
#include "seqcore/COrbManager.h"

#include <cstring>

// Holds bank names and flags in arrays indexed by bank, beside a count that is set separately and
// does not follow the names. Numbers from MAX_SOUNDFONTS up never reach the arrays.
// DeleteSoundFonts returns everything to the empty state and takes the synth mode from the card's
// manager.
int CMusic::SetNumSoundFonts(BYTE n) {
    if (n >= MAX_SOUNDFONTS)
        return 0;
    m_numSoundFonts = n;
    SetDataChange(1);
    return 1;
}

char* CMusic::GetSoundFontFileName(BYTE bank, char* out) {
    if (bank >= MAX_SOUNDFONTS)
        return nullptr;
    std::string& name = m_soundFontNames[bank];
    // The extra byte is the terminator. SetSoundFontFileName limits names to MUSIC_PATH_LENGTH, so
    // out needs that many bytes plus one.
    if (out)
        std::memcpy(out, name.c_str(), name.size() + 1);
    // Points into the stored string, so it can become invalid when the name is next set.
    return name.data();
}

int CMusic::SetSoundFontFileName(BYTE bank, const char* path) {
    // The scan stops one character beyond the limit, enough to tell a path of exactly the limit
    // from a longer one.
    if (bank >= MAX_SOUNDFONTS || !path || strnlen(path, MUSIC_PATH_LENGTH + 1) > MUSIC_PATH_LENGTH)
        return 0;
    m_soundFontNames[bank] = path;
    SetDataChange(1);
    return 1;
}

int CMusic::GetSoundFontFlag(BYTE bank, BYTE bit) const {
    return bank < MAX_SOUNDFONTS && (m_soundFontFlags[bank] & bit) ? 1 : 0;
}

int CMusic::SetSoundFontFlag(BYTE bank, BYTE bit, int on) {
    if (bank < MAX_SOUNDFONTS)
        m_soundFontFlags[bank] =
            BYTE(on ? m_soundFontFlags[bank] | bit : m_soundFontFlags[bank] & ~bit);
    SetDataChange(1);
    return 1;
}

int CMusic::SetSoundFontTempFile(BYTE bank, int on) {
    if (bank >= MAX_SOUNDFONTS)
        return 0;
    // Unlike SetSoundFontFlag, this does not mark the song as changed.
    m_soundFontFlags[bank] =
        BYTE(on ? m_soundFontFlags[bank] | SF_TEMP_FILE : m_soundFontFlags[bank] & ~SF_TEMP_FILE);
    return 1;
}

int CMusic::DeleteSoundFonts() {
    for (std::string& name : m_soundFontNames)
        name.clear();
    std::memset(m_soundFontFlags, 0, sizeof m_soundFontFlags);
    m_numSoundFonts = 0;
    COrbManager* manager = GetEngine()->GetOrbManager();
    const int mode = manager ? manager->GetCurrentSynthMode() : 0;
    // A negative mode from the manager becomes SBANK_UNCHANGED; without a manager the mode is 0.
    m_synthMode = SBANK(mode < 0 ? SBANK_UNCHANGED : mode);
    SetDataChange(1);
    return 1;
}
