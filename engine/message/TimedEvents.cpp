/*
 * Looks up a track event by its numbers, carries it out by type and then sends copies to the lyric
 * window and the listening windows. RunTimedEvent is the entry; it hands waves to PlayWave and
 * display events to RunDisplayEvent, which drives the lyric window with pages, clearing or texts.
 * A negative result from either helper ends the event before copies are sent.
 */
#include "message/TimedEvents.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CSeqcoreApp.h"
#include "seqcore/CTrack.h"
#include "seqcore/CWavePlay.h"
#include "seqcore/LyricProtocol.h"
#include "seqcore/tagWAVE.h"

#include "platform/MediaCommands.h"
#include "platform/ResourceBundle.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace seqcore {
namespace {

// Classification bytes of a song that display commands use.
constexpr BYTE kDisplayCommandsOn = 5;
constexpr BYTE kImagePageSlot = 7;
// Markup pages of display commands 3 and 4 in the engine's resource strings.
constexpr UINT kPauseMarkup = 1000;
constexpr UINT kEndMarkup = 1001;

// A string of the engine's resource bundle; empty while the library has not started.
std::string EngineString(UINT id) {
    const platform::ResourceBundle* bundle = CSeqcoreApp::Resources();
    return bundle ? bundle->LoadString(id).toStdString() : std::string();
}

// One player serves all songs, so a new wave cuts off the one still sounding. That happens before
// the wave is looked up, so an empty slot silences it as well.
long PlayWave(CEngine& engine, CMusic& song, BYTE slot) {
    CWavePlay* player = engine.GetWavePlayer();
    if (!player)
        return -1;
    if (player->IsPlaying()) {
        player->Stop();
        player->CloseWaveOutDev();
    }
    const tagWAVE* wave = song.GetWave(slot);
    if (!wave)
        return -1;
    // Without channels, sample width or rate a wave has no duration: there is nothing to play.
    if (wave->channels == 0 || wave->bitsPerSample == 0 || wave->sampleRate == 0)
        return -1;
    player->SetWave(song.GetWaveData(slot), long(song.GetWaveSize(slot)),
                    short(wave->bitsPerSample), short(wave->channels), long(wave->sampleRate));
    if (!player->IsOpen() && !player->OpenWaveOutDev())
        return -1;
    if (!player->Start())
        player->CloseWaveOutDev();
    return 0;
}

// The picture named by classification slot `slot` of the active song, for the info pane.
void SendImagePage(CEngine& engine, HWND lyric, BYTE slot) {
    CMusic* active = engine.GetMusic(engine.GetActiveMusic());
    const BYTE value = active ? active->GetClassification(slot) : 0;
    char name[32] = {};
    if (value == 0) {
        // One zero byte, an empty name, says that no picture is set.
        engine.SendLyricRecord(lyric, LCD_TEXT_EVENT, name, 1);
        return;
    }
    // Slot 7 with value 12 gives "\IMG7012". The whole 32-byte buffer is sent, zeros included.
    std::snprintf(name, sizeof name, "\\IMG%u%03u", unsigned(slot), unsigned(value));
    engine.SendLyricRecord(lyric, LCD_TEXT_EVENT, name, sizeof name);
}

// Only events of the song's lyric track count; others give -1. A msg0 of 0 marks a command, chosen
// by flags, provided classification 5 is set; otherwise msg names a text slot and msg0 the bytes
// to send.
long RunDisplayEvent(CEngine& engine, CMusic& song, CTrack& track, BYTE trackNumber,
                     const tagEVENT& event) {
    if (song.GetLyricTrack() != trackNumber)
        return -1;
    const HWND lyric = engine.GetLyricWindow();
    if (event.msg0 == 0 && song.GetClassification(kDisplayCommandsOn) != 0) {
        switch (event.flags) {
        case 0:
        case 1:
            SendImagePage(engine, lyric, kImagePageSlot);
            break;
        case 2:
            engine.ClearHtm();
            break;
        case 3:
        case 4:
            engine.SendLyricCommand(LCMD_CLEAR_LINES);
            engine.DisplayHtm(EngineString(event.flags == 3 ? kPauseMarkup : kEndMarkup).c_str());
            break;
        default:
            break;
        }
        return 0;
    }
    const tagTEXTBUFFER* slot = track.GetTextBuffer(event.msg, nullptr);
    if (slot && slot->text) {
        // The count the event names, but never more than the slot holds with its zero.
        const DWORD bytes = std::min<DWORD>(event.msg0, slot->length + 1);
        // A text of length 10 with a count of 40 sends 11 bytes.
        engine.SendLyricRecord(lyric, LCD_TEXT_EVENT, slot->text, bytes);
    }
    return 0;
}

} // namespace

// A songTrack of 0x0205 is track 5 of song 2. The numbers are resolved here, when the event is
// carried out, so a song, track or event gone by then ends in -1 rather than a stale pointer.
LRESULT RunTimedEvent(CEngine& engine, const CMsgController::List& eventWindows, WPARAM songTrack,
                      LPARAM index) {
    const BYTE n = BYTE(songTrack >> 8);
    const BYTE t = BYTE(songTrack);
    CMusic* song = engine.GetMusic(n);
    CTrack* track = song ? song->GetTrack(short(t)) : nullptr;
    const tagEVENT* event = track && index >= 0 && index < track->GetNumEvents()
                                ? track->GetEvent(DWORD(index), 0)
                                : nullptr;
    if (!event)
        return -1;
    switch (event->type) {
    case EVT_SYSEX:
        song->SendSysExMsg(event->msg0);
        break;
    case EVT_WAVE:
        if (PlayWave(engine, *song, BYTE(event->msg)) < 0)
            return -1;
        break;
    case EVT_MCI:
        if (const tagTEXTBUFFER* slot = track->GetTextBuffer(event->msg, nullptr);
            slot && slot->text && engine.GetMsgCtrlWnd())
            platform::MciSendString(slot->text, engine.GetMsgCtrlWnd()->Handle());
        break;
    // Without a lyric window there is nothing to show, but the event still counts as carried out
    // and its copies go out.
    case EVT_DISPLAY:
        if (engine.GetLyricWindow() && RunDisplayEvent(engine, *song, *track, t, *event) < 0)
            return -1;
        break;
    default:
        break;
    }
    if (HWND lyric = engine.GetLyricWindow())
        engine.RTEventTransmit(lyric, n, t, index);
    for (HWND window : eventWindows)
        if (window)
            engine.RTEventTransmit(window, n, t, index);
    return 0;
}

} // namespace seqcore
