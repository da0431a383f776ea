// The karaoke MIDI file writer: the header, the mark track and the words track; the conductor
// and music tracks are the Standard MIDI File writer's.

#include "formats/CKaraokeWriter.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <cstring>
#include <string>

namespace {

constexpr char KARAOKE_NAME[] = "Soft Karaoke";
constexpr char KARAOKE_TEXT[] = "@KMIDI KARAOKE FILE";
constexpr char LANGUAGE_TEXT[] = "@LENGL";

// A meta text event: delta time, status, type and length before the text.
constexpr long TEXT_EVENT = 4 + 2 + 4;

} // namespace

int CKaraokeWriter::Save(CMusic* song, const char* path, short version) {
    std::string written;
    if (song == nullptr || ResolveFormat(song, version) != 1 || !WriteSong(song, path, 1, &written))
        return 0;
    song->SetFileType(MFT_KARAOKE, -1);
    return 1;
}

int CKaraokeWriter::WriteKaraokeHeader() {
    return Write("MThd", 4, 1) && WriteU32BE(6) && WriteU16BE(1) &&
           WriteU16BE(WORD(m_tracks.size() + 3)) && WriteU16BE(m_song->GetTimebase());
}

int CKaraokeWriter::WriteKaraokeFile() {
    CollectTracks();
    if (!WriteKaraokeHeader() || !WriteConductorTrack() || !WriteMarkTrack() || !WriteWordsTrack())
        return 0;
    for (CTrack* track : m_tracks) {
        if (!WriteTrack(track))
            return 0;
    }
    return 1;
}

int CKaraokeWriter::FillMarkTrack() {
    return WriteMetaEvent(0, 0x03, KARAOKE_NAME, DWORD(std::strlen(KARAOKE_NAME))) &&
           WriteMetaEvent(0, 0x01, KARAOKE_TEXT, DWORD(std::strlen(KARAOKE_TEXT))) &&
           WriteMetaEvent(0, 0x2F, 0) && GetBufferUsed() == MARK_TRACK_SIZE;
}

int CKaraokeWriter::WriteMarkTrack() {
    return WriteChunk(MARK_TRACK_SIZE, [this] { return FillMarkTrack(); });
}

int CKaraokeWriter::WriteWordsTrack() {
    const short lyric = m_song->GetLyricTrack();
    m_track = lyric == -2 ? nullptr : m_song->GetTrack(lyric);
    if (m_track == nullptr)
        return 0;
    return WriteChunk(EstimateWordsSize(), [this] { return FillWordsTrack(); });
}

long CKaraokeWriter::EstimateWordsSize() {
    if (m_track == nullptr)
        return -1;
    // Name, "@LENGL", "@T" with the title, and the end of track.
    long bytes = TEXT_EVENT + long(std::strlen(m_track->GetName(nullptr))) + TEXT_EVENT +
                 long(sizeof LANGUAGE_TEXT) + TEXT_EVENT + 2 + m_song->GetTextLength(0) +
                 TEXT_EVENT;
    const tagEVENT* events = m_track->GetEvents(1);
    const long count = m_track->GetNumEvents();
    for (long i = 0; i < count; ++i) {
        // A syllable and the "/" a line break puts in front of the next one.
        if (events[i].type == EVT_LYRIC)
            bytes += TEXT_EVENT + long(events[i].msg >> 16);
        else if (events[i].type == EVT_LINE_BREAK)
            bytes += 1;
    }
    return bytes;
}

int CKaraokeWriter::FillWordsTrack() {
    const char* name = m_track->GetName(nullptr);
    if (*name != '\0' && !WriteMetaEvent(0, 0x03, name, DWORD(std::strlen(name))))
        return 0;
    const std::string title = std::string("@T") + m_song->GetText(0, nullptr);
    if (!WriteMetaEvent(0, 0x01, LANGUAGE_TEXT, DWORD(std::strlen(LANGUAGE_TEXT))) ||
        !WriteMetaEvent(0, 0x01, title.data(), DWORD(title.size())))
        return 0;
    const tagEVENT* events = m_track->GetEvents(1);
    const long count = m_track->GetNumEvents();
    bool newLine = false;
    std::string text;
    for (long i = 0; i < count; ++i) {
        const tagEVENT& e = events[i];
        if (e.type == EVT_LINE_BREAK) {
            newLine = true;
        } else if (e.type == EVT_LYRIC) {
            // "/" and the syllable; the copy adds its zero after the syllable.
            text.assign(std::size_t(m_track->GetLyric(&e, nullptr)) + 2, '/');
            const long length = m_track->GetLyric(&e, text.data() + 1);
            const char* written = newLine ? text.data() : text.data() + 1;
            if (!WriteMetaEvent(e.tick, 0x01, written, DWORD(length + (newLine ? 1 : 0))))
                return 0;
            newLine = false;
        }
    }
    return WriteMetaEvent(m_lastTick, 0x2F, 0);
}
