// Damaged Standard MIDI Files: every cut of a small file and corrupted copies of it load with
// a clean failure (or, where the damage leaves a readable file, load), never touching bytes
// that are not there.

#include "formats/CSMFReader.h"

#include "SmfTestSupport.h"

#include <random>

using namespace smftest;

namespace {

// A small karaoke file that uses every kind of event the reader knows.
Bytes SmallFile() {
    const Bytes conductor = Meta(0, 0x03, "Cut") + Meta(0, 0x02, "c") +
                            Meta(0, 0x51, std::string("\x07\xA1\x20", 3)) +
                            Meta(0, 0x58, std::string("\x04\x02\x18\x08", 4)) +
                            Meta(0, 0x59, std::string("\x01\x00", 2)) + Meta(10, 0x06, "M") +
                            Meta(0, 0x21, std::string("\x01", 1)) +
                            Ev(0, {0xF0, 0x03, 0x41, 0x10, 0xF7}) + EndOfTrack();
    const Bytes marks =
        Meta(0, 0x03, "Soft Karaoke") + Meta(0, 0x01, "@KMIDI KARAOKE FILE") + EndOfTrack();
    const Bytes words = Meta(0, 0x01, "@TTitle") + Meta(5, 0x01, "La") + Meta(5, 0x01, "/la") +
                        Meta(5, 0x01, "\\") + EndOfTrack();
    const Bytes music = Meta(0, 0x03, "Lead") + Ev(0, {0x90, 60, 100}) + Ev(0x81, {64, 90}) +
                        Ev(10, {0x80, 60, 0}) + Ev(0, {64, 0}) + Ev(3, {0xB0, 7, 100}) +
                        Ev(1, {0xC0, 5}) + Ev(1, {0xE0, 0, 64}) + Ev(1, {0xD0, 9}) +
                        Ev(1, {0xA0, 60, 3}) + Ev(1, {0xF7, 0x01, 0xF8}) +
                        Ev(1, {0xF0, 0x02, 0x00, 0xF7}) + Meta(1, 0x01, "t") + Meta(1, 0x05, "l") +
                        Meta(1, 0x7F, std::string("\x01\x02", 2)) + Ev(1, {0xF8}) + EndOfTrack(1);
    return Smf(1, 96, {conductor, marks, words, music});
}

} // namespace

TEST(SmfDamageTest, EveryCutOfASmallFileFailsCleanly) {
    ScratchFolder folder;
    const std::string path = folder.File("cut.mid");
    const Bytes file = SmallFile();
    Song whole;
    ScratchFolder::WriteBytes(path, file);
    ASSERT_EQ(whole->Load(path.c_str()), 1);
    ASSERT_EQ(whole->GetFileType(), MFT_KARAOKE);
    for (std::size_t length = 0; length < file.size(); ++length) {
        Song song;
        ScratchFolder::WriteBytes(path, Bytes(file.begin(), file.begin() + long(length)));
        CSMFReader reader;
        EXPECT_EQ(reader.Load(song.get(), path.c_str(), nullptr, nullptr), -1) << length;
    }
}

TEST(SmfDamageTest, CorruptedCopiesLoadOrFailCleanly) {
    const Song engine; // one engine for every load: each song is new, the engine stays
    ScratchFolder folder;
    const std::string path = folder.File("bad.mid");
    const Bytes file = SmallFile();
    std::mt19937 random(1234);
    for (int copy = 0; copy < 400; ++copy) {
        Bytes bad = file;
        const int changes = 1 + copy % 4;
        for (int i = 0; i < changes; ++i) {
            const std::size_t at = 14 + random() % (bad.size() - 14);
            // Big values where lengths and variable-length quantities stand hurt the most.
            bad[at] = copy % 3 == 0 ? 0xFF : BYTE(random());
        }
        Song song;
        ScratchFolder::WriteBytes(path, bad);
        CSMFReader reader;
        const long result = reader.Load(song.get(), path.c_str(), nullptr, nullptr);
        EXPECT_TRUE(result == 1 || result == -1) << copy << ": " << result;
    }
}

TEST(SmfDamageTest, LengthsFromTheFileAreBoundedByWhatRemains) {
    const struct {
        const char* what;
        Bytes track;
    } cases[] = {
        {"meta length past the end", Bytes{0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 'a'}},
        {"system exclusive past the end", Bytes{0x00, 0xF0, 0x7F, 0x01}},
        {"escape past the end", Bytes{0x00, 0xF7, 0x05, 0x01}},
        {"endless variable-length quantity", Bytes(64, 0xFF)},
        {"data byte missing", Bytes{0x00, 0x90, 0x3C}},
        {"no status at the start", Bytes{0x00, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}},
    };
    ScratchFolder folder;
    const std::string path = folder.File("bad.mid");
    for (const auto& c : cases) {
        // The walk of the damaged track stops where it cannot go on; the load itself succeeds
        // with what was read before.
        Song song;
        ScratchFolder::WriteBytes(path, Smf(1, 96, {EndOfTrack(), Ev(0, {0xC0, 1}) + c.track}));
        CSMFReader reader;
        ASSERT_EQ(reader.Load(song.get(), path.c_str(), nullptr, nullptr), 1) << c.what;
        const std::vector<tagEVENT> events = Events(song->GetTrack(0));
        ASSERT_FALSE(events.empty()) << c.what;
        EXPECT_EQ(events[0].msg, 0xC0u | 1 << 8) << c.what;
    }
}
