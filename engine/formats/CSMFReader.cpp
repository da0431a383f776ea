// The Standard MIDI File reader: the file and its chunks, the three track readers and the
// karaoke layout. The walk over a track's events is in CSMFReaderEvents.cpp.

#include "formats/CSMFReader.h"

#include "formats/CSMFWriter.h"

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr char KARAOKE_NAME[] = "SOFT KARAOKE";
constexpr char KARAOKE_TEXT[] = "@KMIDI KARAOKE FILE";

// True when `text`, upper-cased letter by letter, is `mark`.
bool IsMarkText(const void* text, std::size_t length, const char* mark) {
    const auto* bytes = static_cast<const unsigned char*>(text);
    if (length != std::strlen(mark))
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (std::toupper(bytes[i]) != static_cast<unsigned char>(mark[i]))
            return false;
    }
    return true;
}

// True for a meta event of `type` whose text is `mark`.
bool IsMark(const CSMFReader::Event& e, BYTE type, const char* mark) {
    return e.status == 0xFF && e.metaType == type && IsMarkText(e.payload, e.length, mark);
}

} // namespace

CSMFReader::CSMFReader() {
    for (int i = 0; i < PENDING_NOTES; ++i)
        m_pending[i] = PendingNote{i + 1 < PENDING_NOTES ? i + 1 : -1, 0, 0, 0, nullptr, 0};
    std::fill(std::begin(m_pendingHead), std::end(m_pendingHead), -1);
    std::fill(std::begin(m_pendingTail), std::end(m_pendingTail), -1);
}

CSMFReader::~CSMFReader() = default;

long CSMFReader::Load(CMusic* song, const char* path, ResourceModule module,
                      const char* resourceType) {
    if (song == nullptr)
        return -1;
    m_song = song;
    if (!Open(path, module, 0, resourceType))
        return -1;
    // A played song's events take about three times the bytes of its file in the tracks.
    m_arena.Expect(std::size_t(std::max<std::int64_t>(GetRemaining(), 0)) * 3);
    const long result = ReadMidiFile();
    if (result != 1)
        return result;
    // The times of every event, the ends and the longest notes follow from the maps.
    if (!Close() || !song->UpdateMeasure() || !song->UpdateTempoMSec(0))
        return -1;
    song->SetFileType(m_karaoke ? MFT_KARAOKE : MFT_SMF, m_format);
    return song->SetFilePath(path) ? 1 : -1;
}

long CSMFReader::LoadTrack(CTrack* track, const char* path, WORD timebase, ResourceModule module,
                           const char* resourceType) {
    if (track == nullptr)
        return 0;
    m_track = track;
    m_songTimebase = timebase;
    if (!Open(path, module, 0, resourceType))
        return -1;
    const long header = ReadFileHeader();
    if (header != 1)
        return header;
    std::int64_t first = 0;
    DWORD length = 0;
    if (!ReadChunkHeader(&length, &first) || !ReadChunkData(length))
        return 0;
    const bool marked = FirstTrackMarked();
    FreeBuffer();
    int karaoke = 0;
    if (m_format == 0) {
        // The words of a single-track file are its text events.
        if (!marked)
            return 0;
        m_wordsPosition = first;
        karaoke = 1;
    } else {
        karaoke = marked ? TakeWordsTrack() : TestKaraokeMarks();
    }
    if (karaoke != 1)
        return karaoke == 0 ? -4 : -1;
    if (!ReadWordsTrack(track) || !Close())
        return -1;
    return FinishImportedTrack(track);
}

long CSMFReader::FinishImportedTrack(CTrack* track) {
    tagEVENT* events = track->GetEvents(1);
    const long count = track->GetNumEvents();
    const double scale = m_scale;
    for (long i = 0; i < count; ++i) {
        events[i].tick = std::int32_t(std::trunc(events[i].tick * scale + 0.5));
        events[i].duration = std::int32_t(std::trunc(events[i].duration * scale + 0.5));
    }
    if (!track->ComputeMSec() || !track->UpdateMaxLength() || !track->ReconstructLyric(1))
        return -2;
    return 1;
}

long CSMFReader::ReadFileHeader() {
    char tag[4];
    if (!Read(tag, 4, 1))
        return -1;
    if (std::memcmp(tag, CSMFWriter::HEADER_TAG, 4) != 0)
        return 0;
    return ReadHeaderChunk();
}

long CSMFReader::ReadMidiFile() {
    const long header = ReadFileHeader();
    if (header != 1)
        return header;
    if (m_format == 0) {
        std::int64_t first = 0;
        if (!GetPosition(&first) || !ReadSingleTrack())
            return -1;
        if (m_marks != BOTH_MARKS)
            return 1;
        // A single-track karaoke file: its text events are the words.
        DWORD length = 0;
        if (!SetPosition(&first) || !ReadChunkHeader(&length, &m_wordsPosition) ||
            !TakeKaraokeTitle())
            return -1;
        m_karaoke = 1;
        return ReadWordsTrack(nullptr) ? 1 : -1;
    }

    if (!ReadConductorTrack())
        return -1;
    // A karaoke file has its marks in the first track and the words in the second, or (as we
    // write it) a mark track and the words track after the first.
    int karaoke = 0;
    if (m_marks == BOTH_MARKS && m_trackCount >= 2)
        karaoke = TakeWordsTrack();
    else if (m_trackCount >= 3)
        karaoke = TestKaraokeMarks();
    if (karaoke < 0)
        return -1;
    if (karaoke == 1) {
        if (m_marks == BOTH_MARKS && !TakeKaraokeTitle())
            return -1;
        m_karaoke = 1;
        m_trackCount -= m_marks == BOTH_MARKS ? 1 : 2;
    }
    for (int n = m_firstTrack; n < m_firstTrack + m_trackCount - 1 && SongHasRoom(n); ++n) {
        if (!m_song->InsertTrack(n, 0, 0) || !ReadTrack(n))
            return -1;
    }
    if (m_karaoke && !ReadWordsTrack(nullptr))
        return -1;
    return 1;
}

bool CSMFReader::SongHasRoom(int number) {
    // A song holds at most 255 tracks, numbered 0 to 255.
    return number < MAX_TRACKS && m_song->GetNumTracks() < MAX_TRACKS - 1;
}

int CSMFReader::ReadHeaderChunk() {
    DWORD length = 0;
    WORD format = 0;
    WORD tracks = 0;
    WORD division = 0;
    if (!ReadU32BE(&length) || length != 6 || !ReadU16BE(&format))
        return -1;
    if ((format & 0xFF) > 1)
        return 2;
    if (!ReadU16BE(&tracks) || !ReadU16BE(&division))
        return -1;
    m_format = short(format & 0xFF);
    m_trackCount = tracks;
    if (division & 0x8000) {
        // Frames per second (negative) and ticks per frame: ticks count real time, which a
        // song holds as that many ticks per quarter note at 60 beats per minute.
        const int frames = -static_cast<signed char>(division >> 8);
        const int ticksPerFrame = division & 0xFF;
        if (frames <= 0 || ticksPerFrame == 0)
            return -1;
        division = WORD(frames * ticksPerFrame);
        m_smpte = true;
    }
    if (division == 0)
        return -1;
    m_division = division;
    if (m_song != nullptr) {
        // Until its first tempo event a file plays at 120 beats per minute (500,000 us per
        // quarter), whatever a new song's own default is.
        if (!m_song->SetTimebase(division, 1) ||
            !m_song->InsertTempo(0L, m_smpte ? 60.0f : 120.0f, 0))
            return -1;
    } else {
        m_scale = float(m_songTimebase) / float(division);
    }
    return 1;
}

int CSMFReader::ReadChunkHeader(DWORD* length, std::int64_t* afterTag) {
    // What remains is asked once: a file of many small unknown chunks is then walked at the
    // speed of reading it.
    std::int64_t remaining = GetRemaining();
    if (remaining < 0)
        return 0;
    for (;;) {
        char tag[4];
        if (remaining < 8 || !Read(tag, 4, 1))
            return 0;
        std::int64_t position = 0;
        if (afterTag != nullptr && !GetPosition(&position))
            return 0;
        if (!ReadU32BE(length))
            return 0;
        remaining -= 8;
        if (std::int64_t(*length) > remaining)
            return 0;
        if (std::memcmp(tag, CSMFWriter::TRACK_TAG, 4) == 0) {
            if (afterTag != nullptr)
                *afterTag = position;
            return 1;
        }
        if (!SkipSource(*length))
            return 0;
        remaining -= *length;
    }
}

int CSMFReader::SkipSource(DWORD n) {
    constexpr DWORD kReadUpTo = 4096;
    if (n == 0)
        return 1;
    if (n > kReadUpTo || MemorySource() != nullptr)
        return Seek(long(n), 1);
    char passed[kReadUpTo];
    return Read(passed, int(n), 1);
}

int CSMFReader::ReadChunkData(DWORD length) {
    // The chunks of a file come one after another: the buffer of the last one serves again.
    if (length > DWORD(INT32_MAX) || !m_buffer.Refill(length))
        return 0;
    return length == 0 || Read(GetBuffer(), int(length), 1);
}

int CSMFReader::SizeTrack(CTrack* track, DWORD count, tagEVENT** array) {
    *array = nullptr;
    if (count == 0)
        return 1;
    // The tracks of a load are carved together from the reader's arena.
    platform::BlockArena::Use use(m_arena);
    if (track == nullptr || !track->SetNumEvents(long(count)))
        return 0;
    *array = track->GetEvents(1);
    return *array != nullptr;
}

template <class SizeTracks>
int CSMFReader::ReadTrackChunk(int conductor, SizeTracks sizeTracks) {
    m_conductor = conductor;
    m_firstPort = 1;
    m_trackPort = -1;
    DWORD length = 0;
    if (!ReadChunkHeader(&length, nullptr))
        return 0;
    if (length == 0)
        return 1;
    if (!ReadChunkData(length))
        return 0;
    CountEvents();
    // A song of a tempo change at every measure inserts thousands of them one by one.
    return m_song->ReserveMaps(m_countedMaps[0], m_countedMaps[1], m_countedMaps[2],
                               m_countedMaps[3]) &&
           sizeTracks() && ConvertEvents() && FinishTracks();
}

int CSMFReader::ReadConductorTrack() {
    m_track = nullptr;
    m_firstTrack = 0;
    return ReadTrackChunk(1, [this] {
        if (m_eventCount != 0) {
            if (!m_song->InsertTrack(0, 0, 0))
                return 0;
            m_track = m_song->GetTrack(0);
            m_firstTrack = 1;
        }
        return SizeTrack(m_track, m_eventCount, &m_events);
    });
}

int CSMFReader::ReadTrack(int number) {
    m_track = m_song->GetTrack(number);
    return m_track != nullptr &&
           ReadTrackChunk(0, [this] { return SizeTrack(m_track, m_eventCount, &m_events); });
}

int CSMFReader::ReadSingleTrack() {
    return ReadTrackChunk(1, [this] { return SizeChannelTracks(); });
}

int CSMFReader::SizeChannelTracks() {
    // Song track `number` named `name`, sized to `count` events.
    auto make = [this](int number, const char* name, DWORD count, CTrack** track,
                       tagEVENT** events) -> int {
        if (!m_song->InsertTrack(number, 0, 0))
            return 0;
        *track = m_song->GetTrack(number);
        return *track != nullptr && (*track)->SetName(name) && SizeTrack(*track, count, events);
    };
    for (int c = 0; c < 16; ++c) {
        char name[16];
        std::snprintf(name, sizeof name, "Channel %d", c + 1);
        if (!make(c, name, m_channelCount[c], &m_channelTracks[c], &m_channelEvents[c]))
            return 0;
    }
    return m_systemCount == 0 ||
           make(16, "System Messages", m_systemCount, &m_systemTrack, &m_systemEvents);
}

int CSMFReader::TrimTracks() {
    if (m_format == 1)
        return m_eventIndex == m_eventCount || m_track->SetNumEvents(long(m_eventIndex));
    for (int c = 0; c < 16; ++c) {
        if (m_channelIndex[c] != m_channelCount[c] &&
            !m_channelTracks[c]->SetNumEvents(long(m_channelIndex[c])))
            return 0;
    }
    return m_systemIndex == m_systemCount || m_systemTrack->SetNumEvents(long(m_systemIndex));
}

// ---- Karaoke layout ----

int CSMFReader::TestKaraokeMarks() {
    std::int64_t start = 0;
    if (!GetPosition(&start))
        return -1;
    const BYTE status = m_runningStatus;
    auto notKaraoke = [this, &start, status]() {
        m_runningStatus = status;
        FreeBuffer();
        return SetPosition(&start) ? 0 : -1;
    };
    DWORD length = 0;
    if (!ReadChunkHeader(&length, nullptr) || length == 0 || !ReadChunkData(length))
        return notKaraoke();
    Event name;
    Event text;
    long tick = 0;
    if (!NextEvent(name, &tick) || !IsMark(name, 0x03, KARAOKE_NAME) || !NextEvent(text, &tick) ||
        !IsMark(text, 0x01, KARAOKE_TEXT))
        return notKaraoke();
    m_runningStatus = status;
    FreeBuffer();
    return TakeWordsTrack();
}

int CSMFReader::TakeWordsTrack() {
    std::int64_t start = 0;
    DWORD length = 0;
    if (!GetPosition(&start) || !ReadChunkHeader(&length, &m_wordsPosition))
        return -1;
    if (length == 0)
        return SetPosition(&start) ? 0 : -1;
    return Seek(long(length), 1) ? 1 : -1;
}

void CSMFReader::NoteMark(const Event& e) {
    if (IsMark(e, 0x03, KARAOKE_NAME))
        m_marks |= NAME_MARK;
    else if (IsMark(e, 0x01, KARAOKE_TEXT))
        m_marks |= TEXT_MARK;
}

bool CSMFReader::FirstTrackMarked() {
    const BYTE status = m_runningStatus;
    m_marks = 0;
    Event e;
    for (long tick = 0; m_marks != BOTH_MARKS && NextEvent(e, &tick);)
        NoteMark(e);
    m_runningStatus = status;
    return m_marks == BOTH_MARKS;
}

int CSMFReader::TakeKaraokeTitle() {
    // The mark's track name is no title; the words track names the song.
    const char* title = m_song->GetText(0, nullptr);
    if (title == nullptr || !IsMarkText(title, std::strlen(title), KARAOKE_NAME))
        return 1;
    return m_song->SetText(0, "");
}

int CSMFReader::ReadWordsTrack(CTrack* track) {
    int number = -1;
    // In a single-track file the words share the track with the music and the marks.
    const bool shared = m_format == 0;
    if (track == nullptr) {
        number = shared ? m_song->GetNumTracks() : m_firstTrack + m_trackCount - 1;
        if (!SongHasRoom(number))
            return 1;
        if (!m_song->InsertTrack(number, 0, 0))
            return 0;
        track = m_song->GetTrack(number);
        if (track == nullptr)
            return 0;
    }
    DWORD length = 0;
    if (!SetPosition(&m_wordsPosition) || !ReadU32BE(&length) ||
        std::int64_t(length) > GetRemaining() || !ReadChunkData(length))
        return 0;

    long tick = 0;
    bool titleTaken = false;
    DWORD lines = 0;
    if (shared)
        m_runningStatus = 0;
    for (;;) {
        Event e;
        // A single track's walk stops where its music could no longer be read.
        if (!NextEvent(e, &tick)) {
            if (shared)
                break;
            return 0;
        }
        if (e.status == 0xFF && e.metaType == 0x2F)
            break;
        if (e.status == 0xFF && e.metaType == 0x01) {
            if (!ReadWordsText(track, tick, e, &titleTaken, &lines))
                return 0;
        } else if (shared) {
            continue;
        } else if (e.status == 0xFF && e.metaType == 0x03) {
            if (!track->SetName(MetaText(e, 256)))
                return 0;
        } else if (number >= 0) {
            // Not a words track after all: the song loads without words.
            return m_song->DeleteTrack(number, 0) ? FreeBuffer() : 0;
        }
    }
    if (!track->SetNumChangeLines(lines) || !track->ReconstructLyric(1))
        return 0;
    if (number >= 0 && !m_song->SetLyricTrack(short(number)))
        return 0;
    return FreeBuffer();
}

int CSMFReader::ReadWordsText(CTrack* track, long tick, const Event& e, bool* titleTaken,
                              DWORD* lines) {
    char* text = MetaText(e, e.length);
    if (text[0] == '@') {
        if (text[1] == 'T' && !*titleTaken && m_song != nullptr) {
            *titleTaken = true;
            return m_song->SetText(0, text + 2);
        }
        return 1;
    }
    if (text[0] == '\\' || text[0] == '/') {
        if (!OpenLine(track, tick, lines))
            return 0;
        if (text[0] == '/' && text[1] == '\0')
            return 1;
        ++text;
    } else if (*lines == 0 && !OpenLine(track, 0, lines)) {
        // The first line needs no mark in the file, but the display shows a line only from
        // its line break, and the next one from its prepare-line: both come at the song's
        // start, so the first line is there before it is sung.
        return 0;
    }
    return track->InsertLyric(tick, 20, text, nullptr, 1);
}

int CSMFReader::OpenLine(CTrack* track, long tick, DWORD* lines) {
    if (!track->InsertEvent(tick, 0, 0, 0, EVT_LINE_BREAK, 0, nullptr, 0) ||
        !track->InsertEvent(tick, 0, 0, 0, EVT_PREPARE_LINE, 0, nullptr, 0))
        return 0;
    ++*lines;
    return 1;
}

char* CSMFReader::MetaText(const Event& e, DWORD limit) {
    const DWORD length = e.length < limit ? e.length : limit;
    m_textCopy.assign(reinterpret_cast<const char*>(e.payload), length);
    return m_textCopy.data();
}
