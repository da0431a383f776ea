// Playback of whole songs: linking a song's tracks into the back end's play list and starting
// or stopping the timer, for one song or for every song of the song list.

#include "seqcore/CEngine.h"

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include "seqcore/BusyByte.h"

namespace {

// Runs process on every song of the song list in order, stopping at the first failure.
template <class Process>
BOOL EachListedSong(const CEngine& engine, Process process) {
    for (int pos = 0; pos < engine.GetNumMusics(); ++pos) {
        CMusic* music = engine.GetUseMusic(pos);
        if (music && !process(*music)) {
            return FALSE;
        }
    }
    return TRUE;
}

} // namespace

BOOL CEngine::Play(int notify) {
    {
        BusyHold hold(m_block);
        if (!EachListedSong(*this, [&](CMusic& music) { return music.PlayProcess(notify); })) {
            return FALSE;
        }
        if (m_block) {
            m_block->missedTicks = 1;
        }
    }
    RefreshLyricDisplay();
    return TRUE;
}

// Recordings end after the busy byte is released (see CMusic::Pause).
BOOL CEngine::Pause(int notify, int backup) {
    EachListedSong(*this, [](CMusic& music) { return music.CancelCountIn(), TRUE; });
    {
        BusyHold hold(m_block);
        if (!EachListedSong(*this,
                            [&](CMusic& music) { return music.PauseProcess(notify, backup); })) {
            return FALSE;
        }
    }
    return EachListedSong(*this, [&](CMusic& music) { return music.RecordStop(notify, backup); });
}

BOOL CEngine::Stop(int notify, int backup) {
    EachListedSong(*this, [](CMusic& music) { return music.CancelCountIn(), TRUE; });
    {
        BusyHold hold(m_block);
        if (!EachListedSong(*this,
                            [&](CMusic& music) { return music.StopProcess(notify, backup); })) {
            return FALSE;
        }
    }
    return EachListedSong(*this, [&](CMusic& music) { return music.RecordStop(notify, backup); });
}

BOOL CEngine::Play(BYTE n, int) {
    CMusic* music = m_musics[n];
    if (!music || !m_block) {
        return FALSE;
    }
    if (m_block->playTracks == 0 && !SubPlay()) {
        return FALSE;
    }
    CTrack* meta = music->GetMetaTrack();
    if (meta) {
        meta->SetEnd(0);
        if (!SubAddPlayTrack(music->GetTrackData(-1, 0))) {
            return FALSE;
        }
    }
    const bool fromStart = music->GetPosition() == 0;
    for (int pos = 0; pos < music->GetNumTracks(); ++pos) {
        CTrack* track = music->GetUseTrack(pos);
        if (!track) {
            continue;
        }
        if (fromStart && !track->IsMute() && !track->SendTrackSetMsg()) {
            return FALSE;
        }
        track->SetEnd(0);
        if (!SubAddPlayTrack(music->GetTrackData(track->GetNumber(), 0))) {
            return FALSE;
        }
    }
    music->GetData()->atEnd = 0;
    ++m_block->songsPlaying;
    return TRUE;
}

BOOL CEngine::Stop(BYTE n, int) {
    CMusic* music = m_musics[n];
    if (!music || !m_block) {
        return FALSE;
    }
    if (music->GetMetaTrack() && !UnlinkPlayTrack(*music, -1)) {
        return FALSE;
    }
    for (int pos = 0; pos < music->GetNumTracks(); ++pos) {
        if (!UnlinkPlayTrack(*music, music->GetUseTrackNumber(pos))) {
            return FALSE;
        }
    }
    // A song the timer ended by itself was counted out already.
    if (m_block->songsPlaying > 0) {
        --m_block->songsPlaying;
    }
    return m_block->playTracks == 0 ? SubStop() : TRUE;
}

BOOL CEngine::UnlinkPlayTrack(CMusic& music, short number) {
    BusyHold hold(m_block);
    tagTRACK* record = music.GetTrackData(number, 1);
    return !record || !record->node || SubDeletePlayTrack(music.GetTrackData(number, 0));
}

BOOL CEngine::UpdateOutDevice() {
    for (CMusic* music : m_musics) {
        if (music) {
            music->SendControls(-1);
        }
    }
    return TRUE;
}
