/*
 * Puts the back end into a known state for each test and takes it down again. SetUp installs the
 * recording devices and the hand-driven clock, creates the engine block and registers the notice
 * window. A test then writes songs and tracks straight into the block, links them with Play and
 * moves time with Tick, which runs the due play ticks on the calling thread. What was sent is read
 * from the devices through SentOn, what was posted from the window. TearDown depends on its order:
 * the play list is emptied before the memory its tracks lie in is freed.
 */
#include "BackendFixture.h"
#include "EngineDefaults.h"

#include <QCoreApplication>

#include <cstring>
#include <thread>

std::vector<Notice> NoticeWindow::Notices() {
    // Delivery ends in WindowProc, which takes the same non-recursive mutex, so the posts are
    // handled before the lock is taken here.
    QCoreApplication::processEvents();
    std::lock_guard lock(m_mutex);
    return m_notices;
}

LRESULT NoticeWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard lock(m_mutex);
    m_notices.push_back({message, wParam, lParam});
    return 0;
}

void BackendFixture::SetUp() {
    device0->Clear();
    device1->Clear();
    platform::SetMidiOutDevices(Devices());
    midiport32::SetPlayTimerClock(&clock);
    block = InitEngineWithDefaults();
    _32_SetNotifyWindow(window.Handle());
}

void BackendFixture::TearDown() {
    _32_Stop();
    // Each deletion brings the next track to the front. A test may have zeroed the sentinels,
    // hence the null check, and the assertion leaves the function on a refusal, where the loop
    // would otherwise never end.
    while (block->head.next != nullptr && block->head.next != &block->tail) {
        ASSERT_TRUE(_32_DeletePlayTrack(block->head.next->track));
    }
    platform::SetMidiOutDevices({});
    _32_InitEngine(); // closes the recording devices
    platform::UseSystemMidiOutDevices();
    midiport32::SetPlayTimerClock(nullptr);
    for (void* memory : allocated) {
        _32_MemoryFree(memory);
    }
    // Some tests call TearDown and SetUp themselves between cases, so a pointer left here would be
    // freed a second time.
    allocated.clear();
}

tagMUSIC& BackendFixture::MakeSong(std::uint16_t timebase, double bpm) {
    block->songCount = 1;
    block->songList[0] = SONG;
    block->activeSong = SONG;
    tagMUSIC& song = Song();
    song.number = SONG;
    song.status = MS_PLAY;
    song.timebase = timebase;
    // With the default arguments and a 1 ms period this is 500 * 120 * 1 / 60000 = 1 tick per
    // period.
    song.ticksPerPeriod = bpm * timebase * block->period / 60000.0;
    song.leadTicks = std::int16_t(bpm * timebase * block->lyricLead / 60000.0 + 0.5);
    song.ticksPerClock = timebase / 24;
    song.defaultDevice = 0;
    song.metronome.beatDevice = -2;
    song.metronome.accentDevice = -2;
    song.clockDevice = -2;
    auto* tracks = static_cast<tagTRACK*>(_32_MemoryAlloc(sizeof(tagTRACK) * MAX_TRACKS));
    auto* meta = static_cast<tagTRACK*>(_32_MemoryAlloc(sizeof(tagTRACK)));
    allocated.push_back(tracks);
    allocated.push_back(meta);
    for (int i = 0; i < MAX_TRACKS; ++i) {
        tracks[i].number = std::int16_t(i);
        tracks[i].song = SONG;
        tracks[i].device = 0;
        tracks[i].channel = 255;
    }
    meta->number = -1;
    meta->song = SONG;
    meta->device = -2;
    meta->channel = 255;
    song.tracks = tracks;
    song.metaTrack = meta;
    ++block->songsPlaying;
    return song;
}

void BackendFixture::SetEvents(tagTRACK& track, const std::vector<tagEVENT>& events) {
    auto* memory = static_cast<tagEVENT*>(_32_MemoryAlloc(DWORD(sizeof(tagEVENT) * events.size())));
    allocated.push_back(memory);
    std::memcpy(static_cast<void*>(memory), events.data(), sizeof(tagEVENT) * events.size());
    track.events = memory;
    track.count = std::int32_t(events.size());
    track.capacity = track.count;
    track.playIndex = 0;
    std::int32_t end = 0;
    for (const tagEVENT& event : events) {
        // The end is where the last sound stops, not where the last event starts: notes at 0
        // lasting 50 and at 2 lasting 1 end at 50.
        end = std::max(end, event.tick + event.duration);
    }
    track.endTick = end;
    Song().endTick = std::max(Song().endTick, end);
}

void BackendFixture::Play(std::initializer_list<tagTRACK*> tracks) {
    // As the engine does: the play list changes only under the busy byte.
    while (!TryTakeBusy(*block)) {
        std::this_thread::yield();
    }
    playStartMs = clock.NowMs();
    const bool started = _32_Play();
    bool linked = true;
    for (tagTRACK* track : tracks) {
        linked = _32_AddPlayTrack(track) && linked;
    }
    ReleaseBusy(*block);
    // Checked only after the busy byte is released: a failed assertion returns at once and would
    // leave the byte taken.
    ASSERT_TRUE(started);
    ASSERT_TRUE(linked);
}

void BackendFixture::Tick(int count) {
    for (int i = 0; i < count; ++i) {
        // One period at a time, so that each tick's messages carry their own clock time.
        clock.Advance(block->period);
        midiport32::RunDuePlayTicks();
    }
}

std::vector<Sent> BackendFixture::SentOn(platform::testing::RecordingMidiOutDevice& device) const {
    std::vector<Sent> sent;
    for (const auto& message : device.Messages()) {
        // The first tick runs one period after the start and plays song tick 0; a message sent
        // before time moves therefore counts as -1.
        sent.push_back({message.timeMs - playStartMs - 1, message.shortMessage});
    }
    return sent;
}

tagEVENT Note(std::int32_t tick, std::uint8_t key, std::int32_t duration, std::uint8_t velocity,
              std::uint8_t channel) {
    tagEVENT event{};
    event.tick = tick;
    event.duration = duration;
    event.type = EVT_CHANNEL;
    // Key 60 at velocity 100 on channel 0 gives 0x643C90.
    event.msg = 0x90u | channel | std::uint32_t(key) << 8 | std::uint32_t(velocity) << 16;
    return event;
}

tagEVENT Event(std::int32_t tick, std::uint8_t type, std::uint32_t msg, std::uint16_t msg0) {
    tagEVENT event{};
    event.tick = tick;
    event.type = type;
    event.msg = msg;
    event.msg0 = msg0;
    return event;
}

tagEVENT Tempo(std::int32_t tick, double bpm) {
    // Microseconds per quarter note: 120 bpm gives 500000.
    return Event(tick, EVT_TEMPO, std::uint32_t(60000000.0 / bpm));
}

tagEVENT Meter(std::int32_t tick, int numerator, int denominator) {
    return Event(tick, EVT_METER, std::uint32_t(denominator | numerator << 8));
}
