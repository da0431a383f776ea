#include "BackendFixture.h"

// Packed fields of the shared records are compared by value (unary +).

using SoundingNotes = BackendFixture;

namespace {

constexpr std::uint32_t On(std::uint8_t key, std::uint8_t velocity = 100,
                           std::uint8_t channel = 0) {
    return 0x90u | channel | std::uint32_t(key) << 8 | std::uint32_t(velocity) << 16;
}
constexpr std::uint32_t Off(std::uint8_t key, std::uint8_t channel = 0) {
    return 0x80u | channel | std::uint32_t(key) << 8;
}

// Metronome clicks on device 0, each sounding for 50 ticks.
void ClickEveryHundredTicks(tagMUSIC& song) {
    song.metronome.flags = 4;
    song.metronome.ticksPerBeat = 100;
    song.metronome.beatDevice = 0;
    song.metronome.beatClick = Note(0, 44, 50, 90, 9);
}

} // namespace

TEST_F(SoundingNotes, WithoutRetriggerASecondStrikeTakesItsOwnNoteAndBothEndAtTheNewerEnd) {
    MakeSong();
    SetEvents(Track(0), {Note(0, 60, 10), Note(2, 60, 3)});
    Play({&Track(0)});
    Tick(12);
    EXPECT_EQ(SentOn(*device0),
              (std::vector<Sent>{{0, On(60)}, {2, On(60)}, {5, Off(60)}, {5, Off(60)}}));
}

TEST_F(SoundingNotes, WithRetriggerAKeyIsExtendedAndACoveredNoteCountsAsPlayed) {
    MakeSong();
    _32_SetDeviceFlags(0, DEVICE_RETRIGGER);
    // The note at 2 ends inside the sounding one: nothing is sent, and the track goes on to the
    // note at 3 at once. The note at 4 outlasts the first and is struck again.
    SetEvents(Track(0), {Note(0, 60, 10), Note(2, 60, 3), Note(3, 62, 1), Note(4, 60, 20)});
    Play({&Track(0)});
    Tick(30);
    EXPECT_EQ(
        SentOn(*device0),
        (std::vector<Sent>{{0, On(60)}, {3, On(62)}, {4, Off(62)}, {4, On(60)}, {24, Off(60)}}));
}

TEST_F(SoundingNotes, A257thNoteOnADeviceWaitsForAFreeNote) {
    MakeSong();
    block->byteLimit = 1'000'000;
    std::vector<tagEVENT> notes;
    for (int i = 0; i < 257; ++i) {
        notes.push_back(Note(0, std::uint8_t(i % 128), 5, 100, std::uint8_t(i / 128)));
    }
    SetEvents(Track(0), notes);
    Play({&Track(0)});
    Tick();
    EXPECT_EQ(SentOn(*device0).size(), 256u);
    EXPECT_EQ(+Track(0).playIndex, 256);
    Tick(5);
    const auto sent = SentOn(*device0);
    ASSERT_EQ(sent.size(), 256u + 256u + 1u);
    EXPECT_EQ(sent.back(), (Sent{5, On(0, 100, 2)})); // after the note-offs of tick 5
    EXPECT_EQ(sent[256], (Sent{5, Off(0, 0)}));
}

TEST_F(SoundingNotes, UnlinkingATrackCutsOnlyItsOwnNotes) {
    tagMUSIC& song = MakeSong();
    ClickEveryHundredTicks(song);
    SetEvents(Track(0), {Note(0, 60, 20)});
    SetEvents(Track(1), {Note(0, 64, 20)});
    Play({&Track(0), &Track(1)});
    Tick(2);
    ASSERT_TRUE(TryTakeBusy(*block));
    EXPECT_TRUE(_32_DeletePlayTrack(&Track(0)));
    ReleaseBusy(*block);
    EXPECT_EQ(SentOn(*device0),
              (std::vector<Sent>{{0, On(60)}, {0, On(64)}, {0, On(44, 90, 9)}, {1, Off(60)}}));
    Tick(60);
    // Track 1's note ends in its time; the song ends at 21 and cuts the click it still sounds.
    EXPECT_EQ(SentOn(*device0), (std::vector<Sent>{{0, On(60)},
                                                   {0, On(64)},
                                                   {0, On(44, 90, 9)},
                                                   {1, Off(60)},
                                                   {20, Off(64)},
                                                   {21, Off(44, 9)}}));
}

TEST_F(SoundingNotes, ADeviceThatRefusesItsNoteOffsDoesNotHoldUpTheOthers) {
    MakeSong();
    SetEvents(Track(0), {Note(0, 60, 2)});
    SetEvents(Track(1), {Note(0, 64, 2)});
    Track(1).device = 1;
    Play({&Track(0), &Track(1)});
    Tick(2);
    device0->FailSends(true);
    Tick(); // both note-offs are due; device 0 comes first in the table and refuses
    EXPECT_EQ(SentOn(*device1), (std::vector<Sent>{{0, On(64)}, {2, Off(64)}}));
    device0->FailSends(false);
    Tick();
    EXPECT_EQ(SentOn(*device0), (std::vector<Sent>{{0, On(60)}, {3, Off(60)}}));
}

TEST_F(SoundingNotes, ANewEngineBlockSilencesAndClosesTheOldDevices) {
    tagMUSIC& song = MakeSong();
    ClickEveryHundredTicks(song);
    SetEvents(Track(0), {Note(0, 60, 100)});
    Play({&Track(0)});
    Tick();
    ASSERT_TRUE(_32_DeletePlayTrack(&Track(0))); // the engine unlinks before it starts over
    _32_InitEngine();
    EXPECT_EQ(SentOn(*device0).back(), (Sent{0, Off(44, 9)}));
    EXPECT_EQ(device0->Closes(), 1);
}
