// The records the engine sends to the lyric display program.

#include "seqcore/CEngine.h"

#include "seqcore/CMsgController.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"
#include "seqcore/LyricProtocol.h"

#include "platform/SongText.h"
#include "platform/WindowMessages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

// Records travel as their bytes in memory, which are the little-endian wire layout here.
static_assert(std::endian::native == std::endian::little);

namespace {

// The track holding the lyric of the active song; null without one.
CTrack* ActiveLyricTrack(CMusic* song) {
    if (!song || song->GetLyricTrack() == -2)
        return nullptr;
    return song->GetTrack(song->GetLyricTrack());
}

// The entry (length << 16 | start) of display line `line`. The change-line list holds one entry
// per prepare line, so a last line that no line end closes has none: its entry is the one its
// line break carries, or the whole text when the lyric is that one line.
std::uint32_t DisplayLineEntry(CTrack& track, DWORD line) {
    if (line < track.GetNumChangeLines())
        return std::uint32_t(track.GetChangeLine(line));
    DWORD breaks = 0;
    for (long i = 0; i < track.GetNumEvents(); ++i) {
        const tagEVENT* e = track.GetEvent(DWORD(i), 0);
        if (e->type == EVT_LINE_BREAK && ++breaks == line)
            return e->msg;
    }
    return line == 0 && breaks == 0 ? std::min<DWORD>(track.GetLyricSize(), 0xFFFF) << 16 : 0;
}

} // namespace

// Records and commands are posted, never sent: a display that hangs cannot stall the caller (the
// user-interface or the timer thread), and one queue keeps them in the order they were made.
BOOL CEngine::SendLyricRecord(HWND window, std::uintptr_t code, const void* data, DWORD bytes) {
    const HWND from = m_msgController ? m_msgController->Handle() : nullptr;
    return platform::PostCopyData(window, from, code, data, bytes);
}

BOOL CEngine::SendLyricCommand(WPARAM code) {
    return m_lyricWindow && platform::PostMessage(m_lyricWindow, WM_USER, code, 0);
}

long CEngine::TitleTransmit(HWND window) {
    if (!window)
        return 1;
    CMusic* song = GetMusic(GetActiveMusic());
    if (!song || song->GetNumTracks() == 0)
        return -1;
    char title[MUSIC_TEXT_LENGTH + 1] = {};
    song->GetText(0, title);
    char bytes[LYRIC_TITLE_BYTES] = {};
    std::memcpy(bytes, title, platform::CutToWidth(title, LYRIC_TITLE_BYTES));
    return SendLyricRecord(window, LCD_TITLE, bytes, sizeof bytes) ? long(sizeof bytes) : -1;
}

long CEngine::LyricTransmit(HWND window) {
    if (!window)
        return 1;
    CTrack* track = ActiveLyricTrack(GetMusic(GetActiveMusic()));
    if (!track)
        return -1;
    static const char empty[1] = {};
    const bool has = track->HasLyric();
    const DWORD bytes = has ? track->GetLyricSize() : 1;
    return SendLyricRecord(window, LCD_LYRIC_TEXT, has ? track->GetLyric() : empty, bytes)
               ? long(bytes)
               : -1;
}

long CEngine::LineInfoTransmit(HWND window, short line) {
    if (!window)
        return 1;
    CTrack* track = ActiveLyricTrack(GetMusic(GetActiveMusic()));
    if (!track)
        return -1;
    tagEVENT event{};
    event.tick = -1;
    event.msec = -1;
    event.type = EVT_LINE_BREAK;
    event.msg0 = std::uint16_t(line);
    event.msg = line >= 0 ? DisplayLineEntry(*track, DWORD(line)) : 0;
    return SendLyricRecord(window, LCD_EVENT, &event, sizeof event) ? 0 : -1;
}

long CEngine::LyricTextTransmit(HWND window) {
    if (!window)
        return 1;
    CTrack* track = ActiveLyricTrack(GetMusic(GetActiveMusic()));
    if (!track)
        return -1;
    // Each byte of text may become a line of its own with its line end.
    std::vector<char> page(std::size_t(track->GetLyricSize()) * 3 + 1);
    if (!track->GenerateLyricText(page.data(), int(std::min<std::size_t>(page.size(), 0x7FFFFFFF))))
        return -1;
    const DWORD bytes = DWORD(std::strlen(page.data()) + 1);
    return SendLyricRecord(window, LCD_LYRIC_PAGE, page.data(), bytes) ? 0 : -1;
}

long CEngine::RTEventTransmit(HWND window, BYTE n, BYTE trackNumber, long index) {
    if (!window)
        return 1;
    CMusic* song = m_musics[n];
    CTrack* track = song ? song->GetTrack(short(trackNumber)) : nullptr;
    const tagEVENT* event = track && index >= 0 && index < track->GetNumEvents()
                                ? track->GetEvent(DWORD(index), 0)
                                : nullptr;
    if (!event || (IsLyricLikeType(event->type) && song->GetLyricTrack() != trackNumber))
        return -1;
    return SendLyricRecord(window, LCD_EVENT, event, sizeof *event) ? 0 : -1;
}

BOOL CEngine::DisplayHtm(const char* text) {
    if (!m_lyricWindow)
        return TRUE;
    if (!text)
        return FALSE;
    return SendLyricRecord(m_lyricWindow, LCD_HTML, text, DWORD(std::strlen(text) + 1));
}

BOOL CEngine::ClearHtm() {
    return DisplayHtm("@RESET");
}

void CEngine::RefreshLyricDisplay() {
    if (!m_lyricWindow || !platform::IsWindow(m_lyricWindow))
        return;
    if (!SendLyricCommand(LCMD_STOPPED))
        return; // the display has gone
    TitleTransmit(m_lyricWindow);
    LyricTransmit(m_lyricWindow);
    SendLyricCommand(LCMD_PLAY_STARTED);
}
