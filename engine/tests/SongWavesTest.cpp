// The waves of a song, and the wave player letting go of a wave before the song frees it.
#include "SongFixture.h"

#include "seqcore/CWavePlay.h"

#include "platform/WaveOutDevice.h"
#include "platform/testing/FakeClock.h"

#include <chrono>
#include <thread>

namespace {

using SongWavesTest = SongTest;

// Inserting into an occupied slot replaces its wave, so the count stays at 1. GetWaves gives a
// table indexed by slot number.
TEST_F(SongWavesTest, SlotsHoldOneWaveEach) {
    ASSERT_TRUE(song->InsertWave(3));
    ASSERT_TRUE(song->InsertWave(3));
    EXPECT_EQ(song->GetNumWaves(), 1);
    ASSERT_NE(song->GetWave(3), nullptr);
    EXPECT_EQ(V(song->GetWave(3)->number), 3);
    EXPECT_EQ(song->GetWaves()[3], song->GetWave(3));
    ASSERT_TRUE(song->InsertWave(200));
    EXPECT_EQ(song->GetNumWaves(), 2);

    // Cleared so that the check below proves the delete set it. Even deleting from an empty slot
    // succeeds and marks the song as changed.
    song->SetDataChange(0);
    EXPECT_EQ(song->DeleteWave(7), 1) << "an empty slot";
    EXPECT_TRUE(song->IsDataChange());
    EXPECT_EQ(song->GetNumWaves(), 2);
    EXPECT_EQ(song->DeleteWave(3), 1);
    EXPECT_EQ(song->GetWave(3), nullptr);
    EXPECT_EQ(song->GetNumWaves(), 1);
    EXPECT_EQ(song->DeleteWaves(), 1);
    EXPECT_EQ(song->GetNumWaves(), 0);
    EXPECT_EQ(song->GetWave(200), nullptr);
}

TEST_F(SongWavesTest, DataAndNamesAreCopies) {
    std::vector<BYTE> data(1000, 0x42);
    EXPECT_EQ(song->SetWaveData(3, data.data(), 1000), 0) << "an empty slot";
    EXPECT_EQ(song->GetWaveData(3), nullptr);
    EXPECT_EQ(song->GetWaveSize(3), 0u);
    ASSERT_TRUE(song->InsertWave(3));
    song->SetDataChange(0);
    ASSERT_EQ(song->SetWaveData(3, data.data(), 1000), 1);
    EXPECT_TRUE(song->IsDataChange());
    // Altered after the call, so a wave that only pointed to the caller's buffer would show 0x00.
    data[0] = 0x00;
    ASSERT_EQ(song->GetWaveSize(3), 1000u);
    EXPECT_EQ(song->GetWaveData(3)[0], 0x42) << "the wave keeps its own copy";
    EXPECT_EQ(song->SetWaveData(3, nullptr, 10), 0);
    EXPECT_EQ(song->GetWaveSize(3), 1000u) << "a refused change keeps the data";

    // A name of 300 characters is cut to 256, and `out` has room for that and the terminating
    // zero.
    const std::string longName(300, 'n');
    EXPECT_EQ(song->SetWaveName(3, nullptr), 0);
    EXPECT_EQ(song->SetWaveName(4, "x"), 0);
    ASSERT_EQ(song->SetWaveName(3, longName.c_str()), 1);
    char out[300] = {};
    EXPECT_EQ(std::string(song->GetWaveName(3, out)), longName.substr(0, 256));
    EXPECT_EQ(std::string(out), longName.substr(0, 256));
    EXPECT_EQ(song->GetWaveName(4, out), nullptr);
}

TEST_F(SongWavesTest, APlayingWaveIsStoppedBeforeItsSamplesGo) {
    platform::testing::FakeClock clock;
    platform::SetWaveOutDevices({std::make_shared<platform::NullWaveOutDevice>(clock)});
    CWavePlay& player = *GetEngine()->GetWavePlayer();
    // Four ways to lose the samples: deleting the wave, inserting over it, giving it new data and
    // deleting all waves. The unary plus turns each lambda into a plain function pointer, which
    // gives the list a single type.
    for (auto remove : {+[](CMusic* s) { s->DeleteWave(3); }, +[](CMusic* s) { s->InsertWave(3); },
                        +[](CMusic* s) {
                            const BYTE other[4] = {};
                            s->SetWaveData(3, other, 4);
                        },
                        +[](CMusic* s) { s->DeleteWaves(); }}) {
        ASSERT_TRUE(song->InsertWave(3));
        std::vector<BYTE> samples(4000, 0x80);
        ASSERT_TRUE(song->SetWaveData(3, samples.data(), DWORD(samples.size())));
        // The player gets the song's own sample pointer, not a copy, so the song must stop it
        // before those samples are freed. The 4000 samples at a rate of 1000 are still playing
        // when `remove` runs.
        player.SetWave(song->GetWaveData(3), long(song->GetWaveSize(3)), 8, 1, 1000);
        ASSERT_TRUE(player.OpenWaveOutDev());
        ASSERT_TRUE(player.Start());
        clock.Advance(100);
        remove(song);
        EXPECT_FALSE(player.IsPlaying());
        // The device goes on pacing; it must read nothing freed (the address sanitizer).
        clock.Advance(1000);
        // Real time, not the fake clock: it gives the device a chance to act on the advance before
        // it is closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        player.CloseWaveOutDev();
    }
    // The device list outlives the test, while the clock behind the installed device is local to
    // it, so the system devices are put back.
    platform::UseSystemWaveOutDevices();
}

} // namespace
