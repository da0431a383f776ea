// Recording through the real back end and a scripted keyboard: filters, echo, the take merged
// into its tracks, punch and replace, split by channel, and input arriving from another thread
// while recording starts and stops.

#include "TransportFixture.h"

#include <atomic>
#include <set>
#include <thread>

namespace {

// Opens input port 0 on device 0 and counts what reaches an input callback, so a test can compare
// the callback count, the echo on out0 and the notes in the track after the same injection.
class MusicRecord : public TransportFixture {
protected:
    void SetUp() override {
        TransportFixture::SetUp();
        ASSERT_TRUE(song->SetNumInPorts(1));
        ASSERT_TRUE(song->SetInPortDevice(0, 0));
        song->RegisterCallback(MCB_MIDI_INPUT, CountInput, &inputs);
    }

    // The events of a track as (tick, duration, message).
    struct Note {
        long tick;
        long duration;
        DWORD message;
        bool operator==(const Note&) const = default;
    };
    // A missing track gives an empty list, because the loop condition tests the pointer before it
    // asks for the event count.
    std::vector<Note> Notes(short number) {
        std::vector<Note> notes;
        CTrack* t = song->GetTrack(number);
        for (long i = 0; t && i < t->GetNumEvents(); ++i) {
            const tagEVENT* e = t->GetEvent(DWORD(i), 1);
            notes.push_back({e->tick, e->duration, e->msg});
        }
        return notes;
    }

    // Expected ticks come from the song's own conversion, so they follow its tempo and its
    // rounding.
    long Ticks(long ms) const { return song->MSecToTick(ms); }

    // The user pointer given at registration is the counter itself, as a static function has no
    // fixture to reach it through.
    static BOOL CountInput(int, DWORD, void* user, MCBPARAM, MCBPARAM, MCBPARAM) {
        ++*static_cast<std::atomic<int>*>(user);
        return TRUE;
    }

    // Atomic because the threaded test injects input from a second thread.
    std::atomic<int> inputs{0};
};

} // namespace

TEST_F(MusicRecord, TakeBecomesSelectedNotesOfTheActiveTrack) {
    AddNote(0, 10, 50);
    ASSERT_TRUE(track->Select(0L));
    // Channels count from 0 here, so this filters out the note-on with status 0x92 further down.
    song->EnableChannelFilter(2, 0);
    ASSERT_TRUE(song->Record(1));
    EXPECT_TRUE(song->IsRecord());
    EXPECT_TRUE(song->IsPlay());
    RunTimer(100);
    const long start = song->GetMSecPosition();
    in0->Inject({0x90, 0x3C, 0x64});
    RunTimer(200);
    const long end = song->GetMSecPosition();
    // Two messages in one injection: the release of key 0x3C and a note-on on the filtered channel
    // 2. With the first injection that makes three messages, of which two are counted.
    in0->Inject({0x80, 0x3C, 0x40, 0x92, 0x40, 0x64});
    EXPECT_EQ(inputs, 2) << "the filtered message reaches no procedure";
    const std::vector<DWORD> echoed = Shorts(*out0);
    // The mask picks the key byte. The release velocity 0x40 sits one byte higher, so it cannot
    // match by accident.
    for (DWORD sent : echoed) {
        EXPECT_NE(sent & 0xFF00, 0x4000u) << "the filtered message is not echoed";
    }
    EXPECT_NE(std::count(echoed.begin(), echoed.end(), 0x643C90u), 0) << "what passes is echoed";

    ASSERT_TRUE(song->Stop(1, 1));
    EXPECT_FALSE(song->IsRecord());
    // Both ends are converted before they are subtracted, since Ticks(end - start) could round to
    // another length. In 0x643C90 the low byte is the status, then come key 0x3C and velocity
    // 0x64.
    const std::vector<Note> expected{{0, 10, 0x643290},
                                     {Ticks(start), Ticks(end) - Ticks(start), 0x643C90}};
    EXPECT_EQ(Notes(0), expected);
    EXPECT_FALSE(track->IsSelected(0L)) << "the song was deselected first";
    EXPECT_TRUE(track->IsSelected(1L));
    EXPECT_EQ(song->GetFrom(), 0) << "the play range is the take's whole measures";
    EXPECT_EQ(song->GetThru(), song->MeasureToTick(1) - 1);

    in0->Inject({0x90, 0x3E, 0x64});
    EXPECT_EQ(track->GetNumEvents(), 2) << "nothing is kept after the stop";
    EXPECT_EQ(inputs, 3) << "input goes on for the procedures";
}

TEST_F(MusicRecord, PauseEndsTheTakeAndRecordingResumesWithoutCountIn) {
    ASSERT_TRUE(song->Play(0));
    RunTimer(100);
    ASSERT_TRUE(song->Record(0)) << "a punch in by hand";
    in0->Inject({0x90, 0x3C, 0x64});
    ASSERT_TRUE(song->Pause(0, 1));
    ASSERT_EQ(track->GetNumEvents(), 1);
    // No timer ran between the note-on and the pause, so the open note is closed with length 0.
    // The braces copy the field, and EXPECT_EQ binds its reference to the copy.
    EXPECT_EQ(std::int32_t{track->GetEvent(0, 1)->duration}, 0) << "held at the pause";
    ASSERT_TRUE(song->Record(0));
    RunTimer(100);
    in0->Inject({0x90, 0x3E, 0x64});
    ASSERT_TRUE(song->Stop(0, 1));
    EXPECT_EQ(track->GetNumEvents(), 2);
}

TEST_F(MusicRecord, ReplaceAndPunchKeepTheRangeOnly) {
    // Timebase 120 at 100 BPM: 200 ticks a second.
    AddNote(100, 10, 40);
    AddNote(300, 10, 41);
    AddNote(700, 10, 42);
    song->SetRecordMode(CMusic::RECORD_REPLACE | CMusic::RECORD_PUNCH, 1);
    song->SetRecordStartRegion(200);
    song->SetRecordEndRegion(500);
    ASSERT_TRUE(song->Record(0));
    RunTimer(500); // tick 100
    // Starts before the range opens at 200, so this note is missing from the result although its
    // release at about 300 falls inside.
    in0->Inject({0x90, 0x3C, 0x64});
    RunTimer(1000); // tick 300
    const long on = Ticks(song->GetMSecPosition());
    in0->Inject({0x90, 0x3D, 0x64, 0x80, 0x3C, 0x00});
    RunTimer(1000); // tick 500
    const long off = Ticks(song->GetMSecPosition());
    in0->Inject({0x80, 0x3D, 0x00});
    RunTimer(1000);
    // About tick 700, past the range end at 500: the new note is dropped, and the old one at 700
    // stays.
    in0->Inject({0x90, 0x3E, 0x64});
    ASSERT_TRUE(song->Stop(0, 0));
    const auto notes = Notes(0);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].message, 0x642890u);
    EXPECT_EQ(notes[1].message, 0x643D90u) << "the note played in the range";
    EXPECT_EQ(notes[1].tick, on);
    EXPECT_EQ(notes[1].duration, off - on);
    EXPECT_EQ(notes[2].message, 0x642A90u) << "the old note at 300 was replaced";
}

TEST_F(MusicRecord, SplitByChannelFillsTheTrackOfEachChannel) {
    ASSERT_TRUE(song->SetUndoLevel(5));
    song->SetUseChannelTable(1);
    ASSERT_TRUE(song->SetChannelTable(1, 3));
    ASSERT_TRUE(song->SetChannelTable(9, 5));
    ASSERT_TRUE(song->SetChannelTable(10, 5));
    ASSERT_TRUE(song->Record(0));
    RunTimer(100);
    // Statuses 0x91, 0x99 and 0x9A are channels 1, 9 and 10, which the table sends to tracks 3, 5
    // and 5.
    in0->Inject({0x91, 0x3C, 0x64, 0x99, 0x24, 0x64, 0x9A, 0x26, 0x64});
    RunTimer(100);
    in0->Inject({0x81, 0x3C, 0x00, 0x89, 0x24, 0x00, 0x8A, 0x26, 0x00});
    ASSERT_TRUE(song->Stop(0, 1));
    ASSERT_NE(song->GetTrack(3), nullptr);
    ASSERT_NE(song->GetTrack(5), nullptr);
    EXPECT_EQ(track->GetNumEvents(), 0) << "the active track gets nothing";
    const auto three = Notes(3);
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(three[0].message, 0x643C91u);
    const auto five = Notes(5);
    ASSERT_EQ(five.size(), 2u) << "two channels into one track";
    EXPECT_EQ(five[0].message, 0x642499u);
    EXPECT_EQ(five[1].message, 0x64269Au);

    EXPECT_EQ(song->GetUndoStackTop(), 1) << "the take is one undo step";
    EXPECT_EQ(song->Undo(nullptr), 0);
    // Both tracks vanish with the undo, so the single step covers their creation as well as their
    // notes.
    EXPECT_EQ(song->GetTrack(3), nullptr);
    EXPECT_EQ(song->GetTrack(5), nullptr);
}

TEST_F(MusicRecord, InputFromAnotherThreadWhileRecordingStartsAndStops) {
    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    std::thread keyboard([&] {
        while (!done) {
            in0->Inject({0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00, 0xF0, 0x43, 0x00, 0xF7});
            // Raised after Inject returns, so a changed count tells the main thread that an
            // injection has finished.
            ++sent;
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 30; ++round) {
        ASSERT_TRUE(song->Record(0));
        RunTimer(10);
        // The keyboard plays into every take, whatever the load on the machine.
        for (const int before = sent; sent == before;) {
            std::this_thread::yield();
        }
        // Even rounds pause and odd rounds stop, so the next Record starts in turn from a paused
        // and from a stopped song.
        ASSERT_TRUE(round % 2 ? song->Stop(0, 0) : song->Pause(0, 0));
    }
    done = true;
    // Joined before the track is read, so no input can arrive during the checks.
    keyboard.join();
    EXPECT_GT(track->GetNumEvents(), 0);
    std::set<BYTE> types;
    for (long i = 0; i < track->GetNumEvents(); ++i) {
        const tagEVENT* e = track->GetEvent(DWORD(i), 1);
        types.insert(e->type);
        if (e->type == EVT_CHANNEL) {
            // Releases do not appear as events of their own: they only set the duration of the
            // note-on, the one channel message expected here.
            EXPECT_EQ(std::uint32_t{e->msg}, 0x643C90u);
        }
    }
    types.erase(EVT_SYSEX);
    types.erase(EVT_CHANNEL);
    EXPECT_TRUE(types.empty()) << "only what was played";
}
