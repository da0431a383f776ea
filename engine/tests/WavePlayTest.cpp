// The wave player on injected wave devices: the null device timed by a hand-driven clock, and
// devices with chosen capabilities.
#include "ScratchFolder.h"

#include "seqcore/CWavePlay.h"

#include "platform/WaveFile.h"
#include "platform/WaveOutDevice.h"
#include "platform/testing/Eventually.h"
#include "platform/testing/FakeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace platform;
using platform::testing::Eventually;
using platform::testing::FakeClock;

namespace {

// A silent device with the capabilities a test gives it.
class CapsDevice final : public WaveOutDevice {
public:
    explicit CapsDevice(WaveDeviceCaps caps) : WaveOutDevice(caps.name), m_caps(std::move(caps)) {}
    ~CapsDevice() override { Close(); }
    WaveDeviceCaps Caps() const override { return m_caps; }

protected:
    int DoOpen(const WaveFormat&) override { return WAVE_OK; }
    void DoClose() override {}

private:
    WaveDeviceCaps m_caps;
};

class WavePlayTest : public ::testing::Test {
protected:
    void SetUp() override { SetWaveOutDevices({std::make_shared<NullWaveOutDevice>(clock)}); }
    void TearDown() override { UseSystemWaveOutDevices(); }

    // Plays `bytes` of 8-bit mono at 1,000 Hz: one millisecond per byte.
    void Play(CWavePlay& player, std::vector<BYTE>& block) {
        player.SetWave(block.data(), long(block.size()), 8, 1, 1000);
        ASSERT_TRUE(player.IsOpen() || player.OpenWaveOutDev());
        ASSERT_TRUE(player.Start());
    }

    FakeClock clock;
};

TEST_F(WavePlayTest, QueryDevicesTakesTheFormatFromTheLastDeviceSurveyed) {
    struct Case {
        const char* what;
        std::vector<WaveDeviceCaps> devices;
        WaveFormat expected;
    } cases[] = {
        {"no device keeps the first format", {}, WaveFormat::Pcm(1, 11025, 8)},
        {"stereo CD quality", {{"a", 2, {44100, 48000}, {8, 16}}}, WaveFormat::Pcm(2, 44100, 16)},
        {"neither 44.1 kHz nor 16 bits", {{"a", 1, {22050}, {8}}}, WaveFormat::Pcm(1, 11025, 8)},
        {"the last one decides",
         {{"a", 2, {44100}, {16}}, {"b", 1, {48000}, {16}}},
         WaveFormat::Pcm(1, 11025, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaveOutDeviceList list;
        for (const WaveDeviceCaps& caps : c.devices)
            list.push_back(std::make_shared<CapsDevice>(caps));
        SetWaveOutDevices(list);
        CWavePlay player;
        player.QueryDevices();
        EXPECT_EQ(player.GetNumDevices(), int(c.devices.size()));
        EXPECT_EQ(player.GetFormat(), c.expected);
    }
    // Only the first ten are surveyed.
    WaveOutDeviceList many;
    for (int i = 0; i < 12; ++i)
        many.push_back(
            std::make_shared<CapsDevice>(WaveDeviceCaps{"d", 1, {i < 10 ? 44100u : 8000u}, {16}}));
    SetWaveOutDevices(many);
    CWavePlay player;
    player.QueryDevices();
    EXPECT_EQ(player.GetNumDevices(), 12);
    EXPECT_EQ(player.GetDeviceCaps().size(), 10u);
    EXPECT_EQ(player.GetFormat().samplesPerSec, 44100u);
}

TEST_F(WavePlayTest, APlayedBlockClosesTheDeviceByItself) {
    std::vector<BYTE> block(300, 0x80); // outlives the player that plays it
    CWavePlay player;
    Play(player, block);
    EXPECT_TRUE(player.IsPlaying());
    clock.Advance(350);
    ASSERT_TRUE(Eventually([&] { return !player.IsOpen(); }));
    EXPECT_FALSE(player.IsPlaying());
    // It opens and plays again afterwards.
    Play(player, block);
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(WavePlayTest, StartingASecondWaveCutsTheFirst) {
    std::vector<BYTE> first(1000, 0x10);
    std::vector<BYTE> second(500, 0x20);
    CWavePlay player;
    Play(player, first);
    clock.Advance(200);
    // As a wave event does it: stop and close, then set the new wave and start.
    player.Stop();
    player.CloseWaveOutDev();
    Play(player, second);
    clock.Advance(400);
    // The first block's end (at 1000 ms) would come after the second one's (at 700 ms); only
    // the second one's end may close the device, and not before it has played.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_TRUE(player.IsPlaying());
    clock.Advance(150);
    ASSERT_TRUE(Eventually([&] { return !player.IsOpen(); }));

    // Start while a block plays also ends the first one before the second begins.
    Play(player, first);
    player.SetWave(second.data(), long(second.size()));
    EXPECT_FALSE(player.IsPlaying());
    ASSERT_TRUE(player.Start());
    clock.Advance(550);
    ASSERT_TRUE(Eventually([&] { return !player.IsOpen(); }));
}

TEST_F(WavePlayTest, ReleasingAPlayingBlockStopsItBeforeItIsFreed) {
    CWavePlay player;
    auto* block = static_cast<BYTE*>(std::malloc(2000));
    std::memset(block, 0x80, 2000);
    player.SetWave(block, 2000, 8, 1, 1000);
    ASSERT_TRUE(player.OpenWaveOutDev());
    ASSERT_TRUE(player.Start());
    clock.Advance(100);
    player.ReleaseWave(block + 10, 5); // another block inside it is not this one
    EXPECT_TRUE(player.IsPlaying());
    player.ReleaseWave(block, 2000);
    EXPECT_FALSE(player.IsPlaying());
    std::free(block);
    // The device reads nothing more (the address sanitizer would see it).
    clock.Advance(3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(player.GetWaveData(), nullptr);
}

TEST_F(WavePlayTest, LoadsWaveFilesAndHandsTheirSamplesOver) {
    ScratchFolder dir;
    const std::string path = (dir.Path() / "tone.wav").string();
    const std::string command =
        "sox -D -n -r 22050 -c 2 -b 16 '" + path + "' synth 0.05 sine 440 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    WaveFileContents expected;
    ASSERT_EQ(ReadWaveFile(path, expected), WAVE_FILE_OK);

    CWavePlay player;
    ASSERT_TRUE(player.LoadWaveFile(path.c_str()));
    EXPECT_EQ(player.GetFormat(), WaveFormat::Pcm(2, 22050, 16));
    ASSERT_EQ(player.GetWaveSize(), expected.data.size());
    EXPECT_EQ(std::memcmp(player.GetWaveData(), expected.data.data(), expected.data.size()), 0);

    DWORD size = 0;
    BYTE* taken = player.TakeWaveData(&size);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(size, expected.data.size());
    EXPECT_EQ(player.TakeWaveData(&size), nullptr) << "handed over once";
    EXPECT_EQ(size, 0u);
    player.ReleaseWave(taken, DWORD(expected.data.size()));
    std::free(taken);

    // A file without samples is refused and the player keeps what it had.
    const std::string noData = (dir.Path() / "nodata.wav").string();
    const char header[] =
        "RIFF\x1c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0";
    ScratchFolder::WriteBytes(noData, {header, header + sizeof header - 1});
    EXPECT_FALSE(player.LoadWaveFile(noData.c_str()));
    EXPECT_EQ(player.GetFileResult(), WAVE_FILE_NO_DATA);
    EXPECT_EQ(player.GetFormat(), WaveFormat::Pcm(2, 22050, 16));
    EXPECT_FALSE(player.LoadWaveFile(nullptr));
}

TEST_F(WavePlayTest, DeviceFailuresKeepTheirText) {
    std::vector<BYTE> block(10);
    CWavePlay player;
    EXPECT_FALSE(player.Start()) << "no device open";
    EXPECT_FALSE(player.GetErrorText().empty());
    player.SetWave(block.data(), 10, 12, 1, 8000);
    EXPECT_FALSE(player.OpenWaveOutDev());
    EXPECT_EQ(player.GetErrorText(), WaveErrorText(WAVE_BAD_FORMAT));
    EXPECT_FALSE(player.IsOpen());
    player.SetDevice(3);
    player.SetWave(block.data(), 10, 8, 1, 8000);
    EXPECT_FALSE(player.OpenWaveOutDev());
    EXPECT_EQ(player.GetErrorText(), WaveErrorText(WAVE_BAD_DEVICE_ID));
    player.SetDevice(0);
    EXPECT_TRUE(player.OpenWaveOutDev());
    EXPECT_TRUE(player.OpenWaveOutDev()) << "open already";
}

} // namespace
