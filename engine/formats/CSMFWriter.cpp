// The Standard MIDI File writer: the file, its chunks and what goes into each of them. Events,
// meta events and note-offs are in CSMFWriterEvents.cpp.

#include "formats/CSMFWriter.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

constexpr BYTE NOT_SET = 128; // set-up bytes from here on are not sent

DWORD TextLength(const char* text) {
    return text != nullptr ? DWORD(std::strlen(text)) : 0;
}

} // namespace

CSMFWriter::CSMFWriter() = default;
CSMFWriter::~CSMFWriter() = default;

short CSMFWriter::ResolveFormat(CMusic* song, short version) {
    if (version == -1)
        version = song->GetFileVersion();
    return version == -1 ? 1 : version;
}

int CSMFWriter::WriteSong(CMusic* song, const char* path, short format, std::string* written) {
    m_song = song;
    m_format = format;
    if (path == nullptr)
        path = song->GetFilePath(nullptr);
    if (path == nullptr || *path == '\0')
        return 0;
    written->assign(path);
    return Open(written->c_str(), 0) && WriteMidiFile() && Close();
}

int CSMFWriter::Save(CMusic* song, const char* path, short version) {
    if (song == nullptr)
        return 0;
    const short format = ResolveFormat(song, version);
    std::string written;
    if ((format != 0 && format != 1) || !WriteSong(song, path, format, &written))
        return 0;
    song->SetFileType(MFT_SMF, -1);
    return song->SetFilePath(written.c_str());
}

void CSMFWriter::CollectTracks() {
    m_tracks.clear();
    for (int number = 0; number < 256; ++number) {
        if (CTrack* track = m_song->GetTrack(number))
            m_tracks.push_back(track);
    }
}

int CSMFWriter::WriteMidiFile() {
    CollectTracks();
    if (!WriteHeaderChunk())
        return 0;
    if (m_format == 0)
        return WriteSingleTrack();
    if (!WriteConductorTrack())
        return 0;
    for (CTrack* track : m_tracks) {
        if (!WriteTrack(track))
            return 0;
    }
    return 1;
}

int CSMFWriter::WriteHeaderChunk() {
    const WORD tracks = m_format == 0 ? 1 : WORD(1 + m_tracks.size());
    return Write(HEADER_TAG, 4, 1) && WriteU32BE(6) && WriteU16BE(WORD(m_format)) &&
           WriteU16BE(tracks) && WriteU16BE(m_song->GetTimebase());
}

int CSMFWriter::BeginChunk(long estimate) {
    // The chunk is written from the start of the buffer on and only what was written goes to
    // the file, so the buffer of the last chunk serves again and nothing is zeroed.
    if (estimate < 0 || estimate > INT_MAX || !m_buffer.Refill(estimate))
        return 0;
    m_lastTick = 0;
    m_runningStatus = 0;
    m_ends.clear();
    std::copy(std::begin(m_started), std::end(m_started), std::begin(m_ended));
    m_pendingTotal = 0;
    return 1;
}

int CSMFWriter::EndChunk() {
    const int used = GetBufferUsed();
    return Write(TRACK_TAG, 4, 1) && WriteU32BE(DWORD(used)) && Write(GetBuffer(), used, 1);
}

int CSMFWriter::WriteConductorTrack() {
    return WriteChunk(EstimateConductorSize(), [this] { return FillConductorTrack(); });
}

int CSMFWriter::WriteTrack(CTrack* track) {
    m_track = track;
    return track != nullptr && WriteChunk(EstimateTrackSize(), [this] { return FillTrack(); });
}

int CSMFWriter::WriteSingleTrack() {
    long estimate = EstimateConductorSize();
    for (CTrack* track : m_tracks)
        estimate = estimate < 0 ? -1 : estimate + TrackAllowance(track);
    return WriteChunk(estimate, [this] { return FillSingleTrack(); });
}

// ---- Chunk contents ----

int CSMFWriter::FillConductorTrack() {
    const char* title = m_song->GetText(0, nullptr);
    const char* copyright = m_song->GetText(7, nullptr);
    if (*title != '\0' && !WriteMetaEvent(0, 0x03, title, TextLength(title)))
        return 0;
    if (*copyright != '\0' && !WriteMetaEvent(0, 0x02, copyright, TextLength(copyright)))
        return 0;
    // Every slot sent after loading, wherever it stands in the bank; an empty one sends nothing.
    for (WORD n = 0; n < 256; ++n) {
        if (m_song->IsSysExUsed(n) && m_song->IsSysExAuto(n) && m_song->GetSysExSize(n) > 0 &&
            !WriteSysExEvent(0, n))
            return 0;
    }
    // The four maps merged in tick order; at one tick tempo, meter, key, marker.
    DWORD next[MAP_KINDS] = {};
    for (;;) {
        int kind = -1;
        for (int k = 0; k < MAP_KINDS; ++k) {
            if (next[k] < MapCount(k) &&
                (kind < 0 || MapTick(k, next[k]) < MapTick(kind, next[kind])))
                kind = k;
        }
        if (kind < 0)
            break;
        if (!WriteMapEntry(kind, next[kind]++))
            return 0;
    }
    return WriteMetaEvent(m_lastTick, 0x2F, 0);
}

int CSMFWriter::WriteSetup(CTrack* track) {
    const BYTE channel = track->GetChannel() < 16 ? track->GetChannel() : 0;
    auto control = [this, channel](BYTE controller, BYTE value) {
        return value >= NOT_SET ||
               WriteShortMessage(0, DWORD(0xB0 | channel) | DWORD(controller) << 8 |
                                        DWORD(value) << 16);
    };
    const WORD bank = track->GetBank();
    if (bank != 0xFFFF && (!control(0, BYTE(bank >> 8)) || !control(32, BYTE(bank))))
        return 0;
    const BYTE program = track->GetInstrument();
    if (program < NOT_SET && !WriteShortMessage(0, DWORD(0xC0 | channel) | DWORD(program) << 8))
        return 0;
    return control(7, track->GetVolume()) && control(10, track->GetPan()) &&
           control(91, track->GetReverb()) && control(93, track->GetChorus());
}

int CSMFWriter::FillTrack() {
    const char* name = m_track->GetName(nullptr);
    if (*name != '\0' && !WriteMetaEvent(0, 0x03, name, TextLength(name)))
        return 0;
    if (!WriteMetaEvent(0, 0x21, DWORD(m_track->GetPort()) & 0xFF) || !WriteSetup(m_track))
        return 0;
    const tagEVENT* events = m_track->GetEvents(1);
    const long count = m_track->GetNumEvents();
    for (long i = 0; i < count; ++i) {
        if (!FlushNotesUntil(events[i].tick) || !WriteTrackEvent(events[i]))
            return 0;
    }
    return FlushAllNotes() && WriteMetaEvent(m_lastTick, 0x2F, 0);
}

int CSMFWriter::FillSingleTrack() {
    const char* title = m_song->GetText(0, nullptr);
    if (!WriteMetaEvent(0, 0x03, title, TextLength(title)))
        return 0;
    std::vector<long> next(m_tracks.size(), 0);
    for (CTrack* track : m_tracks) {
        if (!WriteSetup(track))
            return 0;
    }
    // Rounds over ticks t: at most one entry of each map due by t, the note-offs due by t,
    // then every event due by t of each track in order. Rounds where nothing is due are
    // skipped; entries of the maps after the last event are written too.
    DWORD nextEntry[MAP_KINDS] = {};
    for (long t = 0;;) {
        for (int k = 0; k < MAP_KINDS; ++k) {
            if (nextEntry[k] < MapCount(k) && MapTick(k, nextEntry[k]) <= t &&
                !WriteMapEntry(k, nextEntry[k]++))
                return 0;
        }
        if (!FlushNotesUntil(t))
            return 0;
        long following = LONG_MAX;
        for (std::size_t position = 0; position < m_tracks.size(); ++position) {
            m_track = m_tracks[position];
            const tagEVENT* events = m_track->GetEvents(1);
            const long count = m_track->GetNumEvents();
            long& i = next[position];
            for (; i < count && events[i].tick <= t; ++i) {
                if (!FlushNotesUntil(events[i].tick) || !WriteTrackEvent(events[i]))
                    return 0;
            }
            if (i < count)
                following = std::min<long>(following, events[i].tick);
        }
        for (int k = 0; k < MAP_KINDS; ++k) {
            if (nextEntry[k] < MapCount(k))
                following = std::min(following, MapTick(k, nextEntry[k]));
        }
        if (following == LONG_MAX)
            break;
        const long noteEnd = NextNoteEnd();
        if (noteEnd >= 0)
            following = std::min(following, noteEnd);
        t = std::max(t + 1, following);
    }
    return FlushAllNotes() && WriteMetaEvent(m_lastTick, 0x2F, 0);
}
