// Damaged files of the older native format, both versions: every cut and corrupted copies of a
// small file load or fail cleanly, never touching bytes that are not there.

#include "formats/CZe3Reader.h"

#include "NativeTestSupport.h"

#include <sys/resource.h>

#include <algorithm>
#include <random>

using namespace nativetest;
using smftest::Song;

namespace {

Bytes SmallOlderFile(const ScratchFolder& folder, short version) {
    Song song;
    FillSmallSong(*song, folder.Path().string());
    const std::string path = folder.File("small.ze3");
    EXPECT_EQ(song->Save(path.c_str(), MFT_OLD_NATIVE, version), 1);
    return ScratchFolder::ReadBytes(path);
}

// Where each length-prefixed block or chunk after the magic ends.
std::vector<std::size_t> BlockEnds(const Bytes& file) {
    std::vector<std::size_t> ends;
    for (std::size_t at = 16; at + 4 <= file.size();) {
        at += 4 + GetLE(file, at, 4);
        ends.push_back(at);
    }
    return ends;
}

long LoadOlderNative(const ScratchFolder& folder, const Bytes& bytes) {
    const std::string path = folder.File("damaged.ze3");
    ScratchFolder::WriteBytes(path, bytes);
    Song song;
    CZe3Reader reader;
    return reader.Load(song.get(), path.c_str(), nullptr, nullptr);
}

} // namespace

TEST(OlderNativeDamageTest, EveryCutOfASmallFileFailsCleanly) {
    const Song engine; // one engine for every load: each song is new, the engine stays
    for (short version : {350, 300}) {
        ScratchFolder folder;
        const Bytes file = SmallOlderFile(folder, version);
        ASSERT_EQ(LoadOlderNative(folder, file), 1) << version;
        // Version 3.50 is whole after its keyword block and after each chunk; version 3.00
        // only without its last block, the bank chunk.
        const std::vector<std::size_t> ends = BlockEnds(file);
        ASSERT_GE(ends.size(), 3u);
        const std::vector<std::size_t> whole =
            version == 350 ? std::vector<std::size_t>(ends.begin() + 1, ends.end())
                           : std::vector<std::size_t>{ends[ends.size() - 2]};
        for (std::size_t length = 0; length < file.size(); ++length) {
            const long expected = length < 9 ? 0
                                  : std::find(whole.begin(), whole.end(), length) != whole.end()
                                      ? 1
                                      : -1;
            EXPECT_EQ(LoadOlderNative(folder, Bytes(file.begin(), file.begin() + long(length))),
                      expected)
                << version << " cut at " << length;
        }
    }
}

TEST(OlderNativeDamageTest, CorruptedCopiesLoadOrFailCleanly) {
    const Song engine; // one engine for every load: each song is new, the engine stays
    for (short version : {350, 300}) {
        ScratchFolder folder;
        const Bytes file = SmallOlderFile(folder, version);
        std::mt19937 random(version);
        for (int copy = 0; copy < 300; ++copy) {
            Bytes bad = file;
            const int changes = 1 + copy % 4;
            for (int i = 0; i < changes; ++i) {
                const std::size_t at = 16 + random() % (bad.size() - 16);
                bad[at] = copy % 3 == 0 ? 0xFF : BYTE(random());
            }
            const long result = LoadOlderNative(folder, bad);
            EXPECT_TRUE(result == 1 || result == -1)
                << version << " copy " << copy << ": " << result;
        }
    }
}

namespace {

// The most memory this process has held so far, in bytes.
long PeakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

} // namespace

TEST(OlderNativeDamageTest, PackedBlocksPastTheFileAreRefusedBeforeTheirMemoryIsTaken) {
    // Version 3.00 files whose lyric-record or music block claims 1,700,000 packed bytes that
    // unpack to 1.8 GB: loading the song and importing its lyric both fail without asking for
    // the memory.
    ScratchFolder folder;
    const Bytes file = SmallOlderFile(folder, 300);
    const std::vector<std::size_t> ends = BlockEnds(file);
    ASSERT_GE(ends.size(), 5u);
    const std::size_t records = ends[1];
    const std::size_t music = ends[3];
    const struct {
        const char* what;
        std::size_t length;
        std::size_t unpacked;
    } cases[] = {{"lyric records", records, records + 4}, {"music", music, music + 5}};
    for (const auto& c : cases) {
        Bytes bad = file;
        PutLE(bad, c.length, 1700000, 4);
        PutLE(bad, c.unpacked, 1800000000, 4);
        ASSERT_LT(bad.size(), 1000u);
        const long before = PeakMemory();
        EXPECT_EQ(LoadOlderNative(folder, bad), -1) << c.what;
        Song song;
        EXPECT_EQ(song->ImportLyricFromFile(folder.File("damaged.ze3").c_str(), 0, 0), -1)
            << c.what;
        EXPECT_EQ(song->GetTrack(0), nullptr) << c.what << ": the import made no track";
        EXPECT_LT(PeakMemory() - before, 256L << 20) << c.what;
    }
}
