// Wave file reading: files made by sox, and hand-built byte fixtures for the damaged cases.
#include "TempFolder.h"
#include "WaveTestFiles.h"

#include "platform/WaveFile.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(WaveFileTest, ReadsFilesMadeBySox) {
    TempFolder dir;
    // `frames` is the rate times 0.1 s. At 11,025 Hz that is 1,102.5, so the frame count below may
    // be off by one either way.
    struct Case {
        const char* options;
        WaveFormat format;
        std::size_t frames;
    } cases[] = {
        {"-r 44100 -c 2 -b 16", WaveFormat::Pcm(2, 44100, 16), 4410},
        {"-r 11025 -c 1 -b 8", WaveFormat::Pcm(1, 11025, 8), 1102},
        {"-r 22050 -c 1 -b 24", WaveFormat::Pcm(1, 22050, 24), 2205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const auto path = dir / "tone.wav";
        ASSERT_TRUE(MakeToneWithSox(path, c.options, "0.1", "440"));
        WaveFileContents contents;
        ASSERT_EQ(ReadWaveFile(path, contents), WAVE_FILE_OK);
        EXPECT_EQ(contents.format.channels, c.format.channels);
        EXPECT_EQ(contents.format.samplesPerSec, c.format.samplesPerSec);
        EXPECT_EQ(contents.format.bitsPerSample, c.format.bitsPerSample);
        // Bytes per frame over all channels: 4 for 16-bit stereo, 1 for 8-bit mono, 3 for 24-bit
        // mono.
        EXPECT_EQ(contents.format.blockAlign, c.format.blockAlign);
        EXPECT_TRUE(contents.format.IsDevicePcm());
        EXPECT_NEAR(double(contents.format.Frames(contents.data.size())), double(c.frames), 1);
        EXPECT_NEAR(double(contents.format.DurationMs(contents.data.size())), 100, 1);
    }
}

TEST(WaveFileTest, RefusesDamagedFiles) {
    // Good chunks that the cases combine with one fault each, so a result can be traced to that
    // fault.
    const std::string fmt = FormatChunk(WaveFormat::Pcm(1, 8000, 8));
    const std::string data = Chunk("data", std::string(10, '\x80'));
    // The cut of the data case is 12 bytes of RIFF header, 24 of format chunk, 8 of data header
    // and 4 of the 10 samples. The last argument of Chunk states a size other than the real one;
    // 0xFFFFFFF0 is so large that adding it to a position in 32 bits would wrap around and look
    // small.
    struct Case {
        const char* what;
        std::string bytes;
        WaveFileResult expected;
    } cases[] = {
        {"empty file", "", WAVE_FILE_NOT_WAVE},
        {"header cut short", std::string("RIFF\0\0\0", 7), WAVE_FILE_NOT_WAVE},
        {"another RIFF form", Riff(fmt + data, "AVI "), WAVE_FILE_NOT_WAVE},
        {"not RIFF", "RIFX" + Riff(fmt + data).substr(4), WAVE_FILE_NOT_WAVE},
        {"no data chunk", Riff(fmt), WAVE_FILE_NO_DATA},
        {"no format chunk", Riff(data), WAVE_FILE_NO_FORMAT},
        {"format chunk of 14 bytes", Riff(Chunk("fmt ", std::string(14, '\1')) + data),
         WAVE_FILE_BAD_FORMAT},
        {"data cut short", Riff(fmt + data).substr(0, 12 + 24 + 8 + 4), WAVE_FILE_TRUNCATED},
        {"data size beyond the file", Riff(fmt + Chunk("data", "abcd", 0xFFFFFFF0u)),
         WAVE_FILE_TRUNCATED},
        {"unknown chunk past the end", Riff(fmt + Chunk("LIST", "ab", 1000) + data),
         WAVE_FILE_TRUNCATED},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / "bad.wav";
        TempFolder::Write(path, c.bytes);
        WaveFileContents contents;
        // Marks the output, so a reader that clears or fills it before it has finished checking is
        // caught by the size below.
        contents.data = {1, 2, 3};
        EXPECT_EQ(ReadWaveFile(path, contents), c.expected);
        EXPECT_EQ(contents.data.size(), 3u) << "a refused file leaves the output alone";
        EXPECT_FALSE(WaveFileErrorText(c.expected).empty());
    }
    WaveFileContents contents;
    EXPECT_EQ(ReadWaveFile(dir / "missing.wav", contents), WAVE_FILE_CANNOT_OPEN);
    // A folder exists but can't be read as a file, and gives the same result as a missing one.
    EXPECT_EQ(ReadWaveFile(dir.Path(), contents), WAVE_FILE_CANNOT_OPEN);
}

TEST(WaveFileTest, WalksOddChunksInAnyOrderAndIgnoresTheRiffSize) {
    // A padded odd-sized chunk, data before format, and a RIFF size of 0 as streaming writers
    // leave it.
    const std::string samples = "\x01\x02\x03";
    // RIFF pads a chunk of odd size to an even length without counting the extra byte. Both the
    // 3-byte LIST and the 3-byte data chunk need that byte skipped, or the next chunk's name would
    // be read one byte early.
    std::string bytes = Riff(Chunk("LIST", "odd") + Chunk("data", samples) +
                             FormatChunk(WaveFormat::Pcm(1, 8000, 8)));
    // Bytes 4 to 7 hold the RIFF size, right after the signature.
    bytes.replace(4, 4, std::string(4, '\0'));
    TempFolder dir;
    TempFolder::Write(dir / "odd.wav", bytes);
    WaveFileContents contents;
    ASSERT_EQ(ReadWaveFile(dir / "odd.wav", contents), WAVE_FILE_OK);
    // Exactly three samples: the pad byte isn't part of the data.
    EXPECT_EQ(std::string(contents.data.begin(), contents.data.end()), samples);
    EXPECT_EQ(contents.format.samplesPerSec, 8000u);
}

TEST(WaveFileTest, ReadsExtensiblePcmAsPcm) {
    std::string ext = FormatBytes(WaveFormat::Pcm(2, 48000, 16));
    // The tag 0xFFFE is stored low byte first, as are the other numbers in the header.
    ext.replace(0, 2, "\xFE\xFF");                  // WAVE_FORMAT_EXTENSIBLE
    ext.replace(16, 2, std::string("\x16\x00", 2)); // 22 more bytes
    // The 22 bytes are 2 for the valid bits (16), 4 for the speaker mask (3, front left and right)
    // and 16 for the sub-format. The sub-format's first two bytes hold the tag 1 for PCM; the
    // other 14 are filler, so the file is accepted on the tag alone.
    ext += std::string("\x10\x00", 2) + std::string("\x03\x00\x00\x00", 4) +
           std::string("\x01\x00", 2) + std::string(14, '\x07'); // sub-format PCM
    TempFolder dir;
    TempFolder::Write(dir / "ext.wav", Riff(Chunk("fmt ", ext) + Chunk("data", "abcd")));
    WaveFileContents contents;
    ASSERT_EQ(ReadWaveFile(dir / "ext.wav", contents), WAVE_FILE_OK);
    // The reader replaces the extensible tag with the plain one, so callers need no case of their
    // own for it.
    EXPECT_EQ(contents.format.formatTag, WAVE_FORMAT_PCM);
    EXPECT_TRUE(contents.format.IsDevicePcm());
}

TEST(WaveFormatTest, FormatsWithoutChannelsBitsOrRateHaveNoDuration) {
    // Durations are for 8,000 bytes and are rounded down: 16-bit stereo at 44,100 Hz uses 176,400
    // bytes a second, which gives 45.35 and so 45 ms. A single 4-bit sample makes a frame of zero
    // whole bytes, hence no duration. Nine channels or 12 bits have a duration but aren't a device
    // format, and rates count from 1,000 to 384,000 Hz, both ends included.
    struct Case {
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint16_t bits;
        std::uint64_t durationMs;
        bool devicePcm;
    } cases[] = {
        {1, 8000, 8, 1000, true},  {2, 44100, 16, 45, true},  {0, 8000, 8, 0, false},
        {1, 0, 8, 0, false},       {1, 8000, 0, 0, false},    {1, 8000, 4, 0, false},
        {9, 8000, 16, 55, false},  {2, 8000, 12, 333, false}, {1, 1, 8, 8000000, false},
        {1, 999, 8, 8008, false},  {1, 1000, 8, 8000, true},  {1, 384000, 8, 20, true},
        {1, 384001, 8, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.channels << " " << c.rate << " " << c.bits);
        const WaveFormat format = WaveFormat::Pcm(c.channels, c.rate, c.bits);
        EXPECT_EQ(format.DurationMs(8000), c.durationMs);
        EXPECT_EQ(format.IsDevicePcm(), c.devicePcm);
    }
    WaveFormat inconsistent = WaveFormat::Pcm(2, 8000, 16);
    // Two 16-bit channels need 4 bytes a frame. Each field is plausible by itself, so IsDevicePcm
    // has to check them against each other.
    inconsistent.blockAlign = 2;
    EXPECT_FALSE(inconsistent.IsDevicePcm());
}

} // namespace
