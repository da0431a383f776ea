// The SoundFont bank list of a song: file names and flags of banks 0 to 127, and the synth mode
// the song asks of the card.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"
#include "seqcore/COrbManager.h"

#include <cstring>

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
    if (out)
        std::strcpy(out, m_soundFontNames[bank]);
    return m_soundFontNames[bank];
}

int CMusic::SetSoundFontFileName(BYTE bank, const char* path) {
    if (bank >= MAX_SOUNDFONTS || !path)
        return 0;
    std::strncpy(m_soundFontNames[bank], path, SOUNDFONT_NAME_LENGTH);
    m_soundFontNames[bank][SOUNDFONT_NAME_LENGTH] = '\0';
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
    m_soundFontFlags[bank] =
        BYTE(on ? m_soundFontFlags[bank] | SF_TEMP_FILE : m_soundFontFlags[bank] & ~SF_TEMP_FILE);
    return 1;
}

int CMusic::DeleteSoundFonts() {
    std::memset(m_soundFontNames, 0, sizeof m_soundFontNames);
    std::memset(m_soundFontFlags, 0, sizeof m_soundFontFlags);
    m_numSoundFonts = 0;
    COrbManager* manager = GetEngine()->GetOrbManager();
    const int mode = manager ? manager->GetCurrentSynthMode() : 0;
    m_synthMode = SBANK(mode < 0 ? SBANK_UNCHANGED : mode);
    SetDataChange(1);
    return 1;
}
