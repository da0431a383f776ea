// The engine's song table: 256 slots, song 255 the clipboard song, and the block's song list
// of the existing songs 0 to 254 that the play timer walks.

#include "seqcore/CEngine.h"

#include "seqcore/CMusic.h"

#include "seqcore/BusyByte.h"

namespace {

// The clipboard song is neither counted nor listed.
bool IsListed(int n) {
    return n != CLIPBOARD_SONG;
}

} // namespace

// An index from 0 to 255 gets exactly that slot, or null when it is taken; any other index, such
// as -1, gets the lowest free slot.
CMusic* CEngine::CreateMusic(int index) {
    int slot = -1;
    if (index >= 0 && index < MAX_SONGS) {
        if (!m_musics[index]) {
            slot = index;
        }
    } else {
        for (int n = 0; n < MAX_SONGS && slot < 0; ++n) {
            if (!m_musics[n]) {
                slot = n;
            }
        }
    }
    if (slot < 0) {
        return nullptr;
    }
    auto* music = new CMusic;
    // The slot is filled before Create runs, so it must be emptied again when Create fails.
    m_musics[slot] = music;
    if (!music->Create(static_cast<BYTE>(slot))) {
        m_musics[slot] = nullptr;
        delete music;
        return nullptr;
    }
    // The count and the list change under one hold, so they match again when it is released.
    BusyHold hold(m_block);
    if (m_block && IsListed(slot)) {
        ++m_block->songCount;
    }
    UpdateUseMusicsMap();
    return music;
}

BOOL CEngine::DeleteMusic(BYTE n) {
    CMusic* music = m_musics[n];
    if (!music) {
        return FALSE;
    }
    // A playing song stops first: the tick reads its records until then.
    if (music->IsPlay()) {
        music->Stop(0, 0);
    }
    {
        BusyHold hold(m_block);
        // The slot is emptied before the list is rebuilt, because the rebuild lists whatever the
        // table still holds. The object is deleted only after that.
        m_musics[n] = nullptr;
        if (m_block && IsListed(n) && m_block->songCount > 0) {
            --m_block->songCount;
        }
        UpdateUseMusicsMap();
    }
    delete music;
    return TRUE;
}

BOOL CEngine::DeleteMusics() {
    for (CMusic* music : m_musics) {
        if (music && music->IsPlay()) {
            music->Stop(0, 0);
        }
    }
    {
        // A count of 0 empties the list for its readers, even though the table is still full while
        // the list is rebuilt.
        BusyHold hold(m_block);
        if (m_block) {
            m_block->songCount = 0;
        }
        UpdateUseMusicsMap();
    }
    for (CMusic*& music : m_musics) {
        delete music;
        music = nullptr;
    }
    return TRUE;
}

// Packs the listed song numbers in ascending order: songs 0, 3 and 7 give entries 0, 3, 7. Entries
// past them keep old values, so songCount must be kept in step.
void CEngine::UpdateUseMusicsMap() {
    if (!m_block) {
        return;
    }
    int pos = 0;
    for (int n = 0; n < MAX_SONGS; ++n) {
        if (m_musics[n] && IsListed(n)) {
            m_block->songList[pos++] = static_cast<BYTE>(n);
        }
    }
}

CMusic* CEngine::GetUseMusic(int pos) const {
    const int n = GetUseMusicNumber(pos);
    return n < 0 ? nullptr : m_musics[n];
}

// Positions count listed songs, not slots: with songs 0, 3 and 7, position 1 gives 3.
int CEngine::GetUseMusicNumber(int pos) const {
    if (!m_block || pos < 0 || pos >= m_block->songCount) {
        return -1;
    }
    return m_block->songList[pos];
}

// Choosing the song that is already active succeeds without a display refresh; an empty slot is
// refused.
BOOL CEngine::SetActiveMusic(BYTE n) {
    if (m_block && m_block->activeSong == n) {
        return TRUE;
    }
    if (!m_block || !m_musics[n]) {
        return FALSE;
    }
    {
        BusyHold hold(m_block);
        m_block->activeSong = n;
    }
    RefreshLyricDisplay();
    return TRUE;
}

// Reads no song here: it only refreshes the lyric display when n is the active song.
BOOL CEngine::LoadMusic(BYTE n) {
    if (m_block && m_block->activeSong == n)
        RefreshLyricDisplay();
    return TRUE;
}
