// The song's life cycle: the minimal song, emptying it, a new song, loading and saving through
// the file formats, the timebase change, the play status and the metronome.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CTrack.h"

#include "formats/CFileReader.h"
#include "formats/CFileWriter.h"
#include "records/EventFields.h"
#include "seqcore/BusyByte.h"
#include "song/CountInRunner.h"
#include "song/RecordChain.h"
#include "song/SongFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// A new song's metronome clicks: note-ons on channel 10.
constexpr DWORD BEAT_CLICK = 0x99 | 44 << 8 | 90 << 16;
// A packed short message with status, key and velocity from the low byte up: 0x99, 46 (0x2E) and
// 100 (0x64) make 0x642E99.
constexpr DWORD ACCENT_CLICK = 0x99 | 46 << 8 | 100 << 16;

void SetClick(tagEVENT& click, DWORD message, std::int32_t duration) {
    // Clears the fields that are not set below, so nothing of an earlier click remains.
    click = tagEVENT{};
    click.type = EVT_CHANNEL;
    click.msg = message;
    click.duration = duration;
}

} // namespace

CMusic::CMusic()
    : m_countIn(std::make_unique<CountInRunner>(*this)),
      m_recordChain(std::make_unique<RecordChain>()) {}

CMusic::~CMusic() {
    m_countIn.reset(); // its thread would start the song
    DeleteUndo();
    BusyHold::Forget(this); // notices still waiting for the busy byte
    // Waits until no other thread is inside a procedure; the teardown that follows then has none
    // left to call.
    DeleteCallbacks();
    // Input first: once unregistered, the input thread no longer reaches the song.
    DeleteInPortMap();
    Delete();
    DeleteOutPortMap();
}

int CMusic::Create(BYTE number) {
    m_data = GetEngine()->GetMusicPointer(number);
    if (!m_data) {
        return 0;
    }
    // The record must be in m_data before the other Create runs, since that one fills it and gives
    // up without it.
    m_data->number = number;
    return Create();
}

// Builds the minimal song that New, Load and the clipboard's Copy start from. A 0 can leave it
// half built, as earlier steps are not undone; the next Create clears the remains because it
// begins with Delete.
int CMusic::Create() {
    Delete();
    // Records of the old song name tracks and entries that are gone, even when the new song
    // cannot be built.
    ClearUndoMemory();
    if (m_data == nullptr)
        return 0;
    CEngine* engine = GetEngine();
    m_data->metaTrack = static_cast<tagTRACK*>(engine->SubMemoryAlloc(sizeof(tagTRACK)));
    if (m_data->metaTrack == nullptr)
        return 0;
    m_metaTrack = new CTrack;
    // The number -1 keeps the meta track apart from the numbered tracks.
    if (!m_metaTrack->Create(this, -1))
        return 0;
    m_data->tracks =
        static_cast<tagTRACK*>(engine->SubMemoryAlloc(DWORD(MAX_TRACKS * sizeof(tagTRACK))));
    if (m_data->tracks == nullptr)
        return 0;

    m_data->atEnd = 0;
    m_recordCountIn = 0;
    m_syncFrame = 3;
    SetFileType(MFT_NONE, -1);
    m_data->timebase = 120;
    // MIDI clock runs at 24 clocks per quarter note, so 120 ticks give 5 ticks per clock.
    // SetTimebase derives the value the same way.
    m_data->ticksPerClock = 120 / 24;
    SetMaxLength(0, 0, 0);
    m_songType = m_scoreRating = 0;
    m_longestTrack = 0;
    m_activeTrack = 0;
    m_data->defaultDevice = -2;
    SetFromThru(0, 0, 0);

    tagMETRONOME& metronome = m_data->metronome;
    metronome = tagMETRONOME{};
    metronome.flags = 3;
    SetClick(metronome.beatClick, BEAT_CLICK, 10);
    SetClick(metronome.accentClick, ACCENT_CLICK, 20);
    metronome.beatDevice = metronome.accentDevice = -2;
    metronome.beatPort = metronome.accentPort = 0;

    SetFileName("Untitled");
    if (!ResetSysExs())
        return 0;
    // The entries go in first, because the two updates compute times and measures from them. Each
    // of the three maps then holds one entry at tick 0, which is why IsEmpty accepts a count of 1.
    if (!InsertTempo(0L, 100.0f, 0) || !InsertMeter(0L, 4, 4, 32, 8, 0) ||
        !InsertKey(0L, 0, 0, 0) || !UpdateTempoMSec(0) || !UpdateMeasure())
        return 0;
    std::memset(m_texts, 0, sizeof m_texts);
    std::memset(m_classification, 0, sizeof m_classification);
    // Cleared near the end because steps above mark the song as changed, DeleteSoundFonts among
    // them.
    m_dataChange = 0;
    PublishEcho();
    return 1;
}

int CMusic::Delete() {
    // The timer must let go of the tracks before they are freed.
    Stop(0, 1);
    // Each result is kept in a variable and combined at the end. Joining the calls themselves with
    // && would skip the remaining deletions after the first failure.
    const int tempos = DeleteTempos();
    const int meters = DeleteMeters();
    const int keys = DeleteKeys();
    const int markers = DeleteMarkers();
    const int sysExs = DeleteSysExs();
    const int waves = DeleteWaves();
    const int banks = DeleteSoundFonts();
    const int tracks = DeleteTracks();
    ReplaceHeapText(m_keyWords, nullptr);
    ReplaceHeapText(m_comments, nullptr);
    return tempos && meters && keys && markers && sysExs && waves && banks && tracks;
}

void CMusic::SetNumber(BYTE number) {
    if (m_data) {
        m_data->number = number;
    }
}

int CMusic::New() {
    // A failure here or below only turns the result to 0. The remaining steps still run, so the
    // procedures hear of the new length and status in any case.
    int result = Create();
    SetFilePath("Untitled");
    SetFileType(MFT_NATIVE, -1);
    m_dataNew = 1;
    m_dataChange = 0;
    if (!SetAllOutDevice())
        result = 0;
    if (!CallRegisterProcedures(MCB_LENGTH, MCBPARAM(GetTotalTS()), 0, 0))
        result = 0;
    if (!CallRegisterProcedures(MCB_STATUS, 16, 0, 0))
        result = 0;
    return result;
}

// Gives 1 for a loaded song, and -1 or 2 when the file was not taken and a new empty song stands
// in its place. The result -2 means that a step failed and the song's content cannot be relied on.
long CMusic::Load(const char* path) {
    if (IsPlay()) {
        Stop(1, 1);
    }
    CallRegisterProcedures(MCB_STATUS, 32, 0, 0);
    long result = 0;
    for (int order = 0; order < seqcore::SONG_READERS && result == 0; ++order) {
        std::unique_ptr<CFileReader> reader = seqcore::MakeSongReader(order);
        if (reader == nullptr)
            continue;
        // Every attempt starts from a fresh minimal song, so whatever a reader put in before it
        // gave 0 is gone when the next one tries. The first result other than 0 ends the loop.
        if (!Create())
            return -2;
        result = reader->Load(this, path, nullptr, nullptr);
    }
    switch (result) {
    case 1:
        m_dataNew = 0;
        m_dataChange = 0;
        if (!SetFilePath(path))
            return -2;
        SendAutoSysExs(); // a refused send does not fail the load
        if (!CallRegisterProcedures(MCB_LENGTH, MCBPARAM(GetTotalTS()), 0, 0))
            return -2;
        return 1;
    case 0:
    case -1:
        // A 0 here means that the loop ran out of readers. It is reported like -1, with a new song
        // replacing the remains of the attempts.
        return New() ? -1 : -2;
    case 2:
        return New() ? 2 : -2;
    case -2:
        return -2;
    default:
        return -1;
    }
}

int CMusic::Save(const char* path, BYTE kind, short version) {
    const bool wasPlaying = IsPlay();
    if (wasPlaying) {
        Pause(1, 1);
    }
    // Kind 0 asks for the song's own file type, or the native format when it has none yet.
    if (kind == 0)
        kind = m_fileType == MFT_NONE ? BYTE(MFT_NATIVE) : m_fileType;
    std::unique_ptr<CFileWriter> writer = seqcore::MakeSongWriter(kind);
    if (writer == nullptr || !writer->Save(this, path, version))
        return 0;
    // Reached only after a successful write; after a failed one both flags keep their values.
    m_dataChange = 0;
    m_dataNew = 0;
    if (wasPlaying) {
        Play(1);
    }
    return 1;
}

int CMusic::SetTimebase(WORD timebase, int update) {
    // A timebase of 0 would collapse every tick; the song is left as it is.
    if (m_data == nullptr || m_data->timebase == 0 || timebase == 0)
        return 0;
    // The ratio of new to old: going from 120 to 480 gives 4, so an event at tick 60 moves to 240.
    const float factor = float(timebase) / float(m_data->timebase);
    auto scale = [factor](long value) {
        // Adding 0.5 before truncating rounds to the nearest tick: from 120 to 96 the factor is
        // 0.8, and tick 61 becomes 48.8, then 49.3, then 49. The clamp has to precede the cast,
        // because converting a double outside the 32-bit range is undefined.
        const double scaled = std::trunc(double(value) * double(factor) + 0.5);
        return std::int32_t(std::clamp(scaled, double(std::numeric_limits<std::int32_t>::min()),
                                       double(std::numeric_limits<std::int32_t>::max())));
    };
    for (CTrack* track : m_tracks) {
        if (track == nullptr)
            continue;
        tagEVENT* events = track->GetEvents(1);
        const long count = track->GetNumEvents();
        for (long i = 0; i < count; ++i) {
            events[i].tick = scale(events[i].tick);
            events[i].duration = scale(events[i].duration);
        }
    }
    for (DWORD i = 0; i < m_tempos.count; ++i)
        m_tempos.data[i].tick = scale(m_tempos.data[i].tick);
    for (DWORD i = 0; i < m_meters.count; ++i)
        m_meters.data[i].tick = scale(m_meters.data[i].tick);
    for (DWORD i = 0; i < m_keys.count; ++i)
        m_keys.data[i].tick = scale(m_keys.data[i].tick);
    for (DWORD i = 0; i < m_markers.count; ++i)
        m_markers.data[i].tick = scale(m_markers.data[i].tick);
    // Positions in ticks follow the events they point at.
    SetFromThru(scale(GetFrom()), scale(GetThru()), 0);
    m_selectStart = scale(m_selectStart);
    m_selectEnd = scale(m_selectEnd);
    {
        // Position, accumulator and timebase change under one hold, so the play timer does not
        // combine a position in new ticks with the old timebase.
        BusyHold hold;
        m_data->tick = scale(m_data->tick);
        m_data->tickAccumulator = m_data->tick;
        m_data->timebase = timebase;
        m_data->ticksPerClock = timebase / 24;
    }
    SetDataChange(1);
    // Must follow the scaling of the maps, whose entries it works from.
    if (!GenerateMetaTrack())
        return 0;
    // With update 0 the derived times and measures are left to the caller. Copy uses this on the
    // clipboard song it has just created.
    if (update && (!UpdateTempoMSec(0) || !UpdateMeasure() || !UpdateMaxLength(1, 1)))
        return 0;
    return 1;
}

int CMusic::IsEmpty() {
    // Markers, system exclusives and waves do not count: a song holding only those is still
    // reported as empty.
    return m_trackCount == 0 && m_tempos.count <= 1 && m_meters.count <= 1 && m_keys.count <= 1;
}

int CMusic::SetStatus(BYTE state, int on, int notify) {
    if (m_data == nullptr)
        return 0;
    // Takes one state at a time; a combination such as play with record matches no branch and
    // gives 0.
    if (state == MS_PLAY || state == MS_RECORD || state == MS_PAUSE) {
        BusyHold hold;
        // The stopped state is a value of its own and must go before a flag is set, or the two
        // would mix. Switching the last flag off later leaves 0, not MS_STOPPED.
        if (m_data->status == MS_STOPPED)
            m_data->status = 0;
        m_data->status = on ? m_data->status | state : m_data->status & ~state;
    } else if (state == MS_STOPPED) {
        BusyHold hold;
        // The argument on has no effect here: stopping replaces the whole status and drops play,
        // record and pause together.
        m_data->status = MS_STOPPED;
    } else {
        return 0;
    }
    // The holds above have ended by now, so the procedures can run at once unless the caller
    // itself holds the busy byte.
    return notify ? CallStatusChangeProcedures() : 1;
}

tagMETRONOME* CMusic::GetMetronome(tagMETRONOME* out) {
    if (m_data == nullptr)
        return nullptr;
    if (out != nullptr) {
        BusyHold hold; // the timer thread moves the beat counters at meter changes
        std::memcpy(out, &m_data->metronome, sizeof(tagMETRONOME));
    }
    // This points at the live record, which can change while it is read; only the copy in out is
    // taken under the hold.
    return &m_data->metronome;
}

namespace {

// Takes the channel of `given` into `stored` and clamps length, key and velocity.
void MergeClick(tagEVENT& stored, const tagEVENT& given) {
    // The message kind stays the stored one, so a click remains a note-on whatever the caller
    // passes: a stored 0x99 and a given 0x83 make 0x93.
    const DWORD status = MsgKind(stored.msg) | DWORD(MsgChannel(given.msg));
    const DWORD key = std::min<DWORD>(MsgData1(given.msg), 127);
    // The lower bound is 1 because MIDI treats a note-on with velocity 0 as a note-off, and the
    // click would be silent.
    const DWORD velocity = std::clamp<DWORD>(MsgData2(given.msg), 1, 127);
    stored.msg = status | key << 8 | velocity << 16;
    const std::int32_t duration = given.duration;
    stored.duration = std::clamp<std::int32_t>(duration, 0, 999);
}

} // namespace

int CMusic::SetMetronome(tagMETRONOME* in) {
    if (in == nullptr || m_data == nullptr)
        return 0;
    // Held to the end of the function, so the timer thread does not meet a half-changed metronome.
    BusyHold hold;
    tagMETRONOME& m = m_data->metronome;
    m.flags = in->flags;
    MergeClick(m.beatClick, in->beatClick);
    MergeClick(m.accentClick, in->accentClick);
    m.beatPort = in->beatPort;
    m.accentPort = in->accentPort;
    // The devices are derived from the ports. Without a device manager the new ports are stored
    // and the devices stay as they were.
    if (CMIDIOutDeviceManager* devices = GetEngine()->GetMODM()) {
        m.beatDevice = devices->GetDevice(OutPortToDevice(WORD(in->beatPort)));
        m.accentDevice = devices->GetDevice(OutPortToDevice(WORD(in->accentPort)));
    }
    SetDataChange(1);
    return 1;
}
