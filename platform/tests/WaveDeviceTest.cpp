// Wave devices: the null output and the file and null inputs, paced by a hand-driven clock.
#include "TempFolder.h"
#include "WaveTestFiles.h"

#include "platform/WaveFile.h"
#include "platform/WaveInDevice.h"
#include "platform/WaveOutDevice.h"
#include "platform/testing/Eventually.h"
#include "platform/testing/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace platform;
using platform::testing::Eventually;
using platform::testing::FakeClock;

namespace {

// Waits (in real time, generously) for something another thread does.
// Gives the device's pacing thread time to look at the clock (it does every 10 ms).
void LetPacerRun() {
    // 40 ms cover about four looks at the clock. The tests call this before checking that nothing
    // has happened, where there is no event to wait for.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
}

TEST(NullWaveOutDeviceTest, ABlockEndsWhenItsDurationHasPassed) {
    FakeClock clock;
    // The clock is declared before the device that is paced by it, so it is destroyed after it.
    NullWaveOutDevice device(clock);
    // Atomic because the callback counts on the device's pacing thread while the test reads here.
    std::atomic<int> done{0};
    // 1,000 bytes a second: 500 bytes play for half a second.
    ASSERT_EQ(device.Open(WaveFormat::Pcm(1, 1000, 8), [&] { ++done; }), WAVE_OK);
    const std::vector<std::uint8_t> samples(500, 0x80);
    ASSERT_EQ(device.Write(samples.data(), samples.size()), WAVE_OK);
    // The device holds one block at a time: a second one is refused while the first plays, not
    // queued behind it.
    EXPECT_EQ(device.Write(samples.data(), samples.size()), WAVE_STILL_PLAYING);

    // 400 of the block's 500 ms: it has to be playing still. The next 200 ms bring the clock to
    // 600, past its end.
    clock.Advance(400);
    LetPacerRun();
    EXPECT_EQ(done, 0);
    clock.Advance(200);
    EXPECT_TRUE(Eventually([&] { return done == 1; }));

    // The device is free for the next block, and a finished block is reported once only.
    EXPECT_EQ(device.Write(samples.data(), 10), WAVE_OK);
    clock.Advance(100);
    EXPECT_TRUE(Eventually([&] { return done == 2; }));
    // A second with no block playing: a device that kept the finished block would report it again
    // here.
    clock.Advance(1000);
    LetPacerRun();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(device.Close(), WAVE_OK);
}

TEST(NullWaveOutDeviceTest, ResetStopsABlockWithoutItsCallback) {
    FakeClock clock;
    NullWaveOutDevice device(clock);
    std::atomic<int> done{0};
    ASSERT_EQ(device.Open(WaveFormat::Pcm(2, 8000, 16), [&] { ++done; }), WAVE_OK);
    std::vector<std::uint8_t> samples(32000); // one second
    ASSERT_EQ(device.Write(samples.data(), samples.size()), WAVE_OK);
    // Stops the block halfway. The 2,000 ms further down carry the clock well past the point where
    // it would have ended and called back.
    clock.Advance(500);
    ASSERT_EQ(device.Reset(), WAVE_OK);
    samples.clear(); // the caller may free the block once the device is reset
    clock.Advance(2000);
    LetPacerRun();
    EXPECT_EQ(done, 0);
    EXPECT_EQ(device.Close(), WAVE_OK);
}

TEST(NullWaveOutDeviceTest, RefusesCallsOutOfTurn) {
    FakeClock clock;
    NullWaveOutDevice device(clock);
    const std::uint8_t byte = 0;
    EXPECT_EQ(device.Write(&byte, 1), WAVE_NOT_OPEN);
    EXPECT_EQ(device.Reset(), WAVE_NOT_OPEN);
    EXPECT_EQ(device.Close(), WAVE_NOT_OPEN);
    // No channels, then a 12-bit width: both are refused, and the device stays closed and can
    // still be opened.
    EXPECT_EQ(device.Open(WaveFormat::Pcm(0, 8000, 8), nullptr), WAVE_BAD_FORMAT);
    EXPECT_EQ(device.Open(WaveFormat::Pcm(1, 8000, 12), nullptr), WAVE_BAD_FORMAT);
    EXPECT_FALSE(device.IsOpen());
    ASSERT_EQ(device.Open(WaveFormat::Pcm(1, 8000, 8), nullptr), WAVE_OK);
    // A second Open on an open device is refused even with the same format, and the format check
    // at the end finds the first Open's settings intact.
    EXPECT_EQ(device.Open(WaveFormat::Pcm(1, 8000, 8), nullptr), WAVE_ALLOCATED);
    EXPECT_EQ(device.Write(nullptr, 4), WAVE_INVALID_PARAM);
    EXPECT_EQ(device.Format(), WaveFormat::Pcm(1, 8000, 8));
}

TEST(WaveOutDevicesTest, TheSystemListIsNeverEmpty) {
    UseSystemWaveOutDevices();
    // Kept for the comparison at the end: the same pointer has to come back after another list was
    // in use.
    const WaveOutDeviceList devices = WaveOutDevices();
    ASSERT_FALSE(devices.empty());
    const WaveDeviceCaps caps = devices[0]->Caps();
    EXPECT_GE(caps.channels, 1);
    EXPECT_TRUE(caps.SupportsBits(16));

    FakeClock clock;
    // The list is shared by the whole process. This device is paced by the local clock, so the
    // system's list is put back before the clock goes out of scope.
    SetWaveOutDevices({std::make_shared<NullWaveOutDevice>(clock)});
    EXPECT_EQ(WaveOutDevices().size(), 1u);
    UseSystemWaveOutDevices();
    EXPECT_EQ(WaveOutDevices()[0], devices[0]) << "the system's list is built once";
}

// Collects the buffers an input device hands back, queuing each one again while asked to.
struct Capture {
    // Guards `buffers`, which the device's thread fills while the test counts or joins them.
    std::mutex mutex;
    std::vector<std::vector<std::uint8_t>> buffers;
    std::atomic<bool> requeue{true};
    // Has to be set before the device is started, because the callback requeues through it.
    WaveInDevice* device = nullptr;

    // The returned function points at this Capture, so the device must have finished calling back
    // before the Capture goes.
    WaveInDevice::BufferDone Callback() {
        return [this](std::uint8_t* data, std::size_t recorded) {
            {
                // The bytes are copied because a requeued buffer is overwritten by the next
                // recording. The lock ends with this block, so AddBuffer is called without it held
                // and can't deadlock against a reader.
                std::lock_guard lock(mutex);
                buffers.emplace_back(data, data + recorded);
            }
            if (requeue)
                device->AddBuffer(data, recorded);
        };
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return buffers.size();
    }
    // Joins the copies in the order they arrived, which is what lets a test compare them with the
    // file from its first byte.
    std::vector<std::uint8_t> Joined() {
        std::lock_guard lock(mutex);
        std::vector<std::uint8_t> all;
        for (const auto& b : buffers)
            all.insert(all.end(), b.begin(), b.end());
        return all;
    }
};

// Two bytes make a sample in the machine's own byte order, and an odd last byte is dropped: 5
// bytes give 2 samples. Copying avoids reading 16-bit values through a byte pointer that may not
// be aligned for them.
std::vector<std::int16_t> AsInt16(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

TEST(WaveFileInDeviceTest, PlaysTheFileInAtTheClocksPaceAndRequeuedBuffersGoRound) {
    TempFolder dir;
    // 0.1 s at 8,000 Hz is 800 samples or 1,600 bytes, which fill ten of the 160-byte buffers
    // below.
    ASSERT_TRUE(MakeToneWithSox(dir / "tone.wav", "-r 8000 -c 1 -b 16", "0.1", "440"));
    WaveFileContents file;
    ASSERT_EQ(ReadWaveFile(dir / "tone.wav", file), WAVE_FILE_OK);

    FakeClock clock;
    WaveFileInDevice device(dir / "tone.wav", clock);
    ASSERT_EQ(device.LoadResult(), WAVE_FILE_OK);
    EXPECT_EQ(device.Caps().channels, 1);
    Capture capture;
    capture.device = &device;
    ASSERT_EQ(device.Open(WaveFormat::Pcm(1, 8000, 16), capture.Callback()), WAVE_OK);
    std::vector<std::uint8_t> block(2 * 160); // two buffers of 80 samples (10 ms each)
    ASSERT_EQ(device.AddBuffer(block.data(), 160), WAVE_OK);
    ASSERT_EQ(device.AddBuffer(block.data() + 160, 160), WAVE_OK);
    ASSERT_EQ(device.Start(), WAVE_OK);

    // Twelve steps of 10 ms call for twelve buffers: ten with the tone and two with silence. Two
    // buffers are queued at the start, so twelve can be reached only if the callback's requeuing
    // works.
    for (int i = 0; i < 12; ++i)
        clock.Advance(10);
    ASSERT_TRUE(Eventually([&] { return capture.Count() >= 12; }));
    // Switched off before Stop, so a buffer returned from here on isn't queued again.
    capture.requeue = false;
    ASSERT_EQ(device.Stop(), WAVE_OK);
    const std::size_t stopped = capture.Count();
    clock.Advance(100);
    LetPacerRun();
    EXPECT_EQ(capture.Count(), stopped) << "nothing arrives after Stop";

    // The file's samples come in order; once it has run out, silence.
    const std::vector<std::uint8_t> got = capture.Joined();
    // 1,600 bytes of tone plus one buffer of silence are 1,760; twelve buffers bring 1,920.
    // Without this check the loop over the silence could run over nothing.
    ASSERT_GE(got.size(), file.data.size() + 160);
    EXPECT_TRUE(std::equal(file.data.begin(), file.data.end(), got.begin()));
    for (std::size_t i = file.data.size(); i < got.size(); ++i)
        ASSERT_EQ(got[i], 0) << i;
    EXPECT_EQ(device.Close(), WAVE_OK);
}

TEST(WaveFileInDeviceTest, ConvertsChannelsRateAndWidthToTheCaptureFormat) {
    // 22,050 Hz stereo 8-bit, left 200 and right 100 throughout: mono 11,025 Hz 16-bit is the
    // mean of both, (72 - 28) / 2 / 128 of full scale = 5632.
    const WaveFormat stereo8 = WaveFormat::Pcm(2, 22050, 8);
    std::string frames;
    // 0xC8 is 200 on the left and 0x64 is 100 on the right. 2,205 such frames last 100 ms at
    // 22,050 Hz.
    for (int i = 0; i < 2205; ++i)
        frames += "\xC8\x64";
    TempFolder dir;
    TempFolder::Write(dir / "dc.wav", Riff(FormatChunk(stereo8) + Chunk("data", frames)));

    FakeClock clock;
    WaveFileInDevice device(dir / "dc.wav", clock);
    Capture capture;
    capture.device = &device;
    ASSERT_EQ(device.Open(WaveFormat::Pcm(1, 11025, 16), capture.Callback()), WAVE_OK);
    std::vector<std::uint8_t> block(2 * 1102); // 100 ms
    ASSERT_EQ(device.AddBuffer(block.data(), block.size()), WAVE_OK);
    ASSERT_EQ(device.Start(), WAVE_OK);
    // The buffer's 1,102 samples take just under 100 ms at 11,025 Hz, so 110 ms are enough to fill
    // it.
    clock.Advance(110);
    ASSERT_TRUE(Eventually([&] { return capture.Count() == 1; }));
    for (std::int16_t sample : AsInt16(capture.Joined()))
        ASSERT_NEAR(sample, 5632, 1);
    device.Close();
}

TEST(WaveFileInDeviceTest, DecodesEveryWidthAsSoxDoes) {
    TempFolder dir;
    // The 16-bit file is the yardstick: 0.05 s at 8,000 Hz, 400 samples. The other widths carry
    // the same tone and are captured as 16-bit.
    ASSERT_TRUE(MakeToneWithSox(dir / "16.wav", "-r 8000 -c 1 -b 16", "0.05", "300"));
    WaveFileContents reference;
    ASSERT_EQ(ReadWaveFile(dir / "16.wav", reference), WAVE_FILE_OK);
    const std::vector<std::int16_t> expected = AsInt16(reference.data);

    // One step of an 8-bit sample is worth 256 in 16 bits, so rounding may cost that much. The
    // wider formats hold more detail than 16 bits and may be off by 1.
    struct Case {
        const char* bits;
        int tolerance;
    } cases[] = {{"8", 256}, {"24", 1}, {"32", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const auto path = dir / (std::string(c.bits) + ".wav");
        ASSERT_TRUE(MakeToneWithSox(path, std::string("-r 8000 -c 1 -b ") + c.bits, "0.05", "300"));
        FakeClock clock;
        WaveFileInDevice device(path, clock);
        Capture capture;
        capture.device = &device;
        ASSERT_EQ(device.Open(WaveFormat::Pcm(1, 8000, 16), capture.Callback()), WAVE_OK);
        // Sized to the reference, so the whole tone arrives in a single buffer; the 60 ms below
        // exceed its 50 ms.
        std::vector<std::uint8_t> block(expected.size() * 2);
        device.AddBuffer(block.data(), block.size());
        device.Start();
        clock.Advance(60);
        ASSERT_TRUE(Eventually([&] { return capture.Count() == 1; }));
        const std::vector<std::int16_t> got = AsInt16(capture.Joined());
        device.Close(); // before the block goes
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR(got[i], expected[i], c.tolerance) << i;
    }
}

TEST(WaveFileInDeviceTest, RatesOutsideTheDevicesRangeAndHugeConversionsAreRefused) {
    TempFolder dir;
    FakeClock clock;
    const std::string samples(1800, '\x80');
    // At 1 Hz these 1,800 samples would be half an hour of sound, 48,000 times their size at
    // the rate they are opened at; past 384,000 Hz no device takes them either.
    for (std::uint32_t rate : {1u, 999u, 384001u}) {
        SCOPED_TRACE(rate);
        TempFolder::Write(dir / "rate.wav",
                          Riff(FormatChunk(WaveFormat::Pcm(1, rate, 8)) + Chunk("data", samples)));
        WaveFileInDevice device(dir / "rate.wav", clock);
        EXPECT_EQ(device.LoadResult(), WAVE_FILE_BAD_FORMAT);
        // The requested format is a good one. Open fails because the file was refused when the
        // device was built, and the device keeps that outcome.
        EXPECT_EQ(device.Open(WaveFormat::Pcm(1, 48000, 16), nullptr), WAVE_ERROR);
        EXPECT_FALSE(device.IsOpen());
    }

    // 32,768 samples at 1,000 Hz: 384 times as many frames in 8 channels is past the bound,
    // 48 times as many in one channel is taken.
    TempFolder::Write(dir / "long.wav", Riff(FormatChunk(WaveFormat::Pcm(1, 1000, 8)) +
                                             Chunk("data", std::string(32768, '\x80'))));
    WaveFileInDevice device(dir / "long.wav", clock);
    ASSERT_EQ(device.LoadResult(), WAVE_FILE_OK);
    // 32,768 samples become 12,582,912 frames at 384 times the rate; with 8 channels of 2 bytes
    // that is 201,326,592 bytes. The 48,000 Hz mono case below needs 3,145,728.
    EXPECT_EQ(device.Open(WaveFormat::Pcm(8, 384000, 16), nullptr), WAVE_NO_MEMORY);
    EXPECT_FALSE(device.IsOpen());
    // A rate of 999 Hz fails as a format, with a result different from the one for size. Neither
    // refusal stops the Open that follows.
    EXPECT_EQ(device.Open(WaveFormat::Pcm(1, 999, 16), nullptr), WAVE_BAD_FORMAT);
    EXPECT_EQ(device.Open(WaveFormat::Pcm(1, 48000, 16), nullptr), WAVE_OK);
    device.Close();
}

TEST(WaveInDeviceTest, ResetForgetsBuffersAndBadFilesRefuseToOpen) {
    FakeClock clock;
    NullWaveInDevice device(clock);
    Capture capture;
    capture.device = &device;
    // The test hands over its buffer by itself, so that each count stands for one explicit
    // AddBuffer.
    capture.requeue = false;
    std::uint8_t byte = 0;
    EXPECT_EQ(device.AddBuffer(&byte, 1), WAVE_NOT_OPEN);
    EXPECT_EQ(device.Start(), WAVE_NOT_OPEN);
    ASSERT_EQ(device.Open(WaveFormat::Pcm(1, 8000, 8), capture.Callback()), WAVE_OK);
    EXPECT_EQ(device.AddBuffer(nullptr, 8), WAVE_INVALID_PARAM);
    // Filled with a value that isn't silence, so the 0x80 found later must have been written by
    // the device.
    std::vector<std::uint8_t> block(80, 0x11);
    device.AddBuffer(block.data(), 80);
    // Reset drops the queued buffer without calling back, and the device stays open: Start works
    // right after it.
    ASSERT_EQ(device.Reset(), WAVE_OK);
    ASSERT_EQ(device.Start(), WAVE_OK);
    clock.Advance(100);
    LetPacerRun();
    EXPECT_EQ(capture.Count(), 0u) << "a reset device has no buffer to fill";

    // Added while the device is running, without another Start. 80 bytes are 10 ms at this rate
    // and the clock moves 20.
    device.AddBuffer(block.data(), 80);
    clock.Advance(20);
    ASSERT_TRUE(Eventually([&] { return capture.Count() == 1; }));
    EXPECT_EQ(capture.Joined(), std::vector<std::uint8_t>(80, 0x80)) << "8-bit silence";
    device.Close();

    TempFolder dir;
    // Four bytes are too short for a RIFF header. The device object is still made; LoadResult
    // tells why it can't be used, and Open refuses.
    TempFolder::Write(dir / "bad.wav", "RIFF");
    WaveFileInDevice bad(dir / "bad.wav", clock);
    EXPECT_EQ(bad.LoadResult(), WAVE_FILE_NOT_WAVE);
    EXPECT_EQ(bad.Open(WaveFormat::Pcm(1, 8000, 8), nullptr), WAVE_ERROR);
    EXPECT_FALSE(bad.IsOpen());
}

} // namespace

// Without sound hardware the system lists still offer their null devices, so a program that
// plays or listens starts without a message and runs.
TEST(SystemWaveDeviceLists, AreNeverEmpty) {
    // Earlier tests may have installed lists of their own, so both are set back to the system's
    // first.
    UseSystemWaveOutDevices();
    UseSystemWaveInDevices();
    EXPECT_FALSE(WaveOutDevices().empty());
    EXPECT_FALSE(WaveInDevices().empty());
}
