// The waves of a song: 256 slots of sample data that wave events play.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"
#include "seqcore/CWavePlay.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The engine's wave player lets go of a block before the song frees it.
void FreeSamples(BYTE* data, DWORD size) {
    if (!data)
        return;
    if (CWavePlay* player = GetEngine()->GetWavePlayer())
        player->ReleaseWave(data, size);
    std::free(data);
}

void FreeWave(tagWAVE* wave) {
    FreeSamples(wave->data, wave->size);
    delete wave;
}

} // namespace

int CMusic::InsertWave(BYTE index) {
    if (m_waves[index]) {
        FreeWave(m_waves[index]);
        m_waves[index] = nullptr;
        --m_numWaves;
    }
    auto* wave = new (std::nothrow) tagWAVE{};
    if (!wave)
        return 0;
    wave->number = index;
    m_waves[index] = wave;
    ++m_numWaves;
    SetDataChange(1);
    return 1;
}

int CMusic::DeleteWave(BYTE index) {
    if (m_waves[index]) {
        FreeWave(m_waves[index]);
        m_waves[index] = nullptr;
        --m_numWaves;
    }
    SetDataChange(1);
    return 1;
}

int CMusic::DeleteWaves() {
    if (m_numWaves)
        SetDataChange(1);
    for (tagWAVE*& wave : m_waves) {
        if (wave) {
            FreeWave(wave);
            wave = nullptr;
        }
    }
    m_numWaves = 0;
    return 1;
}

int CMusic::SetWaveData(BYTE index, const BYTE* data, DWORD size) {
    tagWAVE* wave = m_waves[index];
    if (!wave || (!data && size))
        return 0;
    // The new block is made before the old one goes, so a failure keeps the wave as it was.
    auto* copy = static_cast<BYTE*>(std::malloc(size ? size : 1));
    if (!copy)
        return 0;
    if (size)
        std::memcpy(copy, data, size);
    FreeSamples(wave->data, wave->size);
    wave->data = copy;
    wave->size = size;
    SetDataChange(1);
    return 1;
}

int CMusic::SetWaveName(BYTE index, const char* name) {
    tagWAVE* wave = m_waves[index];
    if (!wave || !name)
        return 0;
    std::strncpy(wave->name, name, WAVE_NAME_LENGTH);
    wave->name[WAVE_NAME_LENGTH] = '\0';
    SetDataChange(1);
    return 1;
}

BYTE* CMusic::GetWaveData(BYTE index) const {
    return m_waves[index] ? m_waves[index]->data : nullptr;
}

DWORD CMusic::GetWaveSize(BYTE index) const {
    return m_waves[index] ? m_waves[index]->size : 0;
}

char* CMusic::GetWaveName(BYTE index, char* out) {
    tagWAVE* wave = m_waves[index];
    if (!wave)
        return nullptr;
    if (out)
        std::strcpy(out, wave->name);
    return wave->name;
}
