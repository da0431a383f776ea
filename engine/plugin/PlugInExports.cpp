// The engine's functions for plug-ins: plain C entry points that forward to the song. A plug-in
// passes whatever it holds, so a null song or buffer gives 0 (or nothing) instead of a crash.

#include "seqcore/PlugInApi.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"
#include "seqcore/CWavePlay.h"

namespace {

// f(song) for a song that is there; R's zero value without one.
template <class R, class F>
R OnSong(CMusic* music, F f) {
    // The conditional runs f only when there is a song, so the lambdas below may use their
    // reference without a test of their own. R(...) brings the song's result to the exported type.
    return music ? R(f(*music)) : R{};
}

} // namespace

extern "C" {

int VLX_GetActiveTrack(CMusic* music) {
    return OnSong<int>(music, [](CMusic& m) { return m.GetActiveTrack(); });
}

int VLX_GetTrackName(CMusic* music, int track, char* out) {
    if (!out)
        return 0;
    // Cleared before the track is looked up, so a caller that ignores the result 0 reads an empty
    // name and not old buffer contents.
    out[0] = '\0';
    // A null song comes back from here as a null track, so one test covers both cases.
    CTrack* t = VLX_GetTrack(music, track);
    if (!t)
        return 0;
    // No length goes along with out: the caller must provide room for a whole track name and its
    // terminator.
    t->GetName(out);
    return 1;
}

void VLX_MergeEvents(CMusic* music, int track, DWORD count, tagEVENT* events, int shift,
                     int computeMSec) {
    CTrack* t = VLX_GetTrack(music, track);
    // A null array passes only with a count of 0. In the other cases the merge is dropped, and the
    // void result gives the caller no sign of it.
    if (t && (events || count == 0))
        t->MergeEvents(count, events, shift, computeMSec);
}

CTrack* VLX_GetTrack(CMusic* music, int track) {
    return OnSong<CTrack*>(music, [=](CMusic& m) { return m.GetTrack(track); });
}

long VLX_MSecToTick(CMusic* music, long ms) {
    return OnSong<long>(music, [=](CMusic& m) { return m.MSecToTick(ms); });
}

long VLX_TickToMSec(CMusic* music, long tick) {
    return OnSong<long>(music, [=](CMusic& m) { return m.TickToMSec(tick); });
}

int VLX_TickToMBT(CMusic* music, long tick, short* measure, short* beat, short* tickInBeat) {
    // The fixed 1 tells only that there was a song. Without one the three outputs stay unwritten,
    // so the caller must test the result before reading them.
    return OnSong<int>(music, [=](CMusic& m) {
        m.TickToMeasBeatTick(tick, measure, beat, tickInBeat);
        return 1;
    });
}

long VLX_GetCurTick(CMusic* music) {
    return OnSong<long>(music, [](CMusic& m) { return m.GetPosition(); });
}

long VLX_GetCurMSec(CMusic* music) {
    return OnSong<long>(music, [](CMusic& m) { return m.GetMSecPosition(); });
}

long VLX_GetTotalTS(CMusic* music) {
    return OnSong<long>(music, [](CMusic& m) { return m.GetTotalTS(); });
}

long VLX_GetTickPerMeasure(CMusic* music, long tick) {
    return OnSong<long>(music, [=](CMusic& m) { return m.TickPerMeasure(tick); });
}

long VLX_GetTickPerBeat(CMusic* music, long tick) {
    return OnSong<long>(music, [=](CMusic& m) { return m.TickPerBeat(tick); });
}

BOOL VLX_PlayMIDI(CMusic* music) {
    return OnSong<BOOL>(music, [](CMusic& m) { return m.Play(1); });
}

BOOL VLX_PauseMIDI(CMusic* music) {
    return OnSong<BOOL>(music, [](CMusic& m) { return m.Pause(1, 1); });
}

BOOL VLX_StopMIDI(CMusic* music) {
    return OnSong<BOOL>(music, [](CMusic& m) { return m.Stop(1, 1); });
}

BOOL VLX_JumpMIDI(CMusic* music, long tick) {
    return OnSong<BOOL>(music, [=](CMusic& m) { return m.SetPosition(tick, -1, 1); });
}

DWORD VLX_GetMIDIStatus(CMusic* music, DWORD mask) {
    return OnSong<DWORD>(music, [=](CMusic& m) { return m.GetStatus(0xFF) & mask; });
}

BOOL VLX_IsMIDIPlay(CMusic* music) {
    return OnSong<BOOL>(music, [](CMusic& m) { return m.IsPlay(); });
}

BOOL VLX_IsMIDIRecord(CMusic* music) {
    return OnSong<BOOL>(music, [](CMusic& m) { return m.IsRecord(); });
}

BOOL VLX_RecordMIDI(CMusic* music) {
    return OnSong<BOOL>(music, [](CMusic& m) { return m.Record(1); });
}

BOOL VLX_RecordTrack(CMusic* music, BYTE track, DWORD count, tagEVENT* events,
                     CMusicBackupData** chain, int notify) {
    // As in VLX_MergeEvents, a null array is accepted only together with a count of 0.
    if (!events && count > 0)
        return FALSE;
    return OnSong<BOOL>(
        music, [=](CMusic& m) { return m.RecordTrack(track, count, events, chain, notify); });
}

int VLX_RegisterCallback(CMusic* music, DWORD mask, MusicCallbackProc proc, void* user) {
    // OnSong does not fit here: its 0 would look like a valid key, since the song numbers its
    // procedures from 0. A null procedure is refused because the song marks free slots that way.
    if (!music || !proc)
        return -1;
    return music->RegisterCallback(mask, proc, user);
}

BOOL VLX_UnregisterCallback(CMusic* music, int key) {
    // The song waits here for calls of the procedure still running on other threads, so after a
    // TRUE result they no longer use the plug-in's user pointer.
    return OnSong<BOOL>(music, [=](CMusic& m) { return m.UnregisterCallback(key); });
}

BOOL VLX_CallRegisterProcedures(CMusic* music, DWORD mask, MCBPARAM p1, MCBPARAM p2, MCBPARAM p3) {
    return OnSong<BOOL>(music,
                        [=](CMusic& m) { return m.CallRegisterProcedures(mask, p1, p2, p3); });
}

BOOL VLX_RealTimeMIDIInput(CMusic* music, UINT kind, std::uintptr_t p1, std::uintptr_t p2) {
    // With MIM_LONGDATA p1 carries the address of a MIDI header, so 0 would be a null pointer. For
    // other kinds 0 is an ordinary value and goes through.
    if (kind == MIM_LONGDATA && p1 == 0)
        return FALSE;
    return OnSong<BOOL>(music, [=](CMusic& m) { return m.ProcessMIDIInput(kind, p1, p2); });
}

BOOL VLX_UpdateFromThru(CMusic* music, int wholeMeasures, int notify) {
    return OnSong<BOOL>(music, [=](CMusic& m) { return m.UpdateFromThru(wholeMeasures, notify); });
}

BOOL VLX_WaveDeviceControl(int operation) {
    CWavePlay* player = GetEngine()->GetWavePlayer();
    switch (operation) {
    case VLX_WAVE_CLOSE:
        if (!player)
            return FALSE;
        player->CloseWaveOutDev();
        return TRUE;
    case VLX_WAVE_OPEN:
        // Each step runs only if the one before succeeded, and IsOpen has the last word on the
        // result.
        return player && player->OpenWaveOutDev() && player->IsOpen();
    default:
        // An unknown operation changes nothing and still gives TRUE, even without a player.
        return TRUE;
    }
}

} // extern "C"
