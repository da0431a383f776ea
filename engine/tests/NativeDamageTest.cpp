// Damaged native files: every cut of a small file and corrupted copies of it load or fail
// cleanly, never touching bytes that are not there; lengths and counts from the file are
// bounded by what remains.

#include "formats/CZe4Reader.h"

#include "NativeTestSupport.h"

#include <algorithm>
#include <functional>
#include <random>

using namespace nativetest;
using smftest::Song;

namespace {

Bytes SmallNativeFile(const ScratchFolder& folder) {
    Song song;
    FillSmallSong(*song, folder.Path().string());
    const std::string path = folder.File("small.ze4");
    EXPECT_EQ(song->Save(path.c_str(), MFT_NATIVE, -1), 1);
    return ScratchFolder::ReadBytes(path);
}

long LoadNative(const ScratchFolder& folder, const Bytes& bytes) {
    const std::string path = folder.File("damaged.ze4");
    ScratchFolder::WriteBytes(path, bytes);
    Song song;
    CZe4Reader reader;
    return reader.Load(song.get(), path.c_str(), nullptr, nullptr);
}

} // namespace

TEST(NativeDamageTest, EveryCutOfASmallFileFailsCleanly) {
    const Song engine; // one engine for every load: each song is new, the engine stays
    ScratchFolder folder;
    const Bytes file = SmallNativeFile(folder);
    ASSERT_EQ(LoadNative(folder, file), 1);
    const std::vector<std::size_t> whole = ChunkedFile::Parse(file, 19).Boundaries();
    for (std::size_t length = 0; length < file.size(); ++length) {
        // A cut between chunks leaves a shorter file that is whole; the magic cut short is
        // no native file at all.
        const long expected = length < 12                                                    ? 0
                              : std::find(whole.begin(), whole.end(), length) != whole.end() ? 1
                                                                                             : -1;
        EXPECT_EQ(LoadNative(folder, Bytes(file.begin(), file.begin() + long(length))), expected)
            << length;
    }
}

TEST(NativeDamageTest, CorruptedCopiesLoadOrFailCleanly) {
    const Song engine; // one engine for every load: each song is new, the engine stays
    ScratchFolder folder;
    const Bytes file = SmallNativeFile(folder);
    std::mt19937 random(4321);
    for (int copy = 0; copy < 500; ++copy) {
        Bytes bad = file;
        const int changes = 1 + copy % 4;
        for (int i = 0; i < changes; ++i) {
            const std::size_t at = 19 + random() % (bad.size() - 19);
            bad[at] = copy % 3 == 0 ? 0xFF : BYTE(random());
        }
        const long result = LoadNative(folder, bad);
        EXPECT_TRUE(result == 1 || result == -1) << copy << ": " << result;
    }
}

TEST(NativeDamageTest, LengthsAndCountsBeyondTheDataAreDamage) {
    ScratchFolder folder;
    const ChunkedFile original = ChunkedFile::Parse(SmallNativeFile(folder), 19);
    // Each case edits one chunk's payload, or the event data inside CEVENT.
    const struct {
        const char* what;
        const char* chunk;
        std::function<void(Bytes&)> edit;
        bool eventData;
    } cases[] = {
        {"unpacked size one more", "CEVENT", [](Bytes& c) { PutLE(c, 24, GetLE(c, 24, 4) + 1, 4); },
         false},
        {"unpacked size one less", "CEVENT", [](Bytes& c) { PutLE(c, 24, GetLE(c, 24, 4) - 1, 4); },
         false},
        {"unpacked size huge", "CEVENT", [](Bytes& c) { PutLE(c, 24, 0x7FFFFFFF, 4); }, false},
        {"packed size past the chunk", "CEVENT", [](Bytes& c) { PutLE(c, 28, 0xFFFFFF, 4); },
         false},
        {"packed byte changed (checksum)", "CEVENT", [](Bytes& c) { c[c.size() - 12] ^= 0x40; },
         false},
        {"timebase 0", "CEVENT", [](Bytes& c) { PutLE(c, 4, 0, 2); }, false},
        {"more blocks than data", "CEVENT", [](Bytes& c) { PutLE(c, 14, 9, 2); }, false},
        {"song block length past the data", "CEVENT", [](Bytes& d) { PutLE(d, 0, 0x00FFFFFF, 4); },
         true},
        {"block of an unknown kind", "CEVENT", [](Bytes& d) { d[4] = 2; }, true},
        {"song event count huge", "CEVENT", [](Bytes& d) { PutLE(d, 5, 0x40000000, 4); }, true},
        {"track event count huge", "CEVENT",
         [](Bytes& d) {
             const std::size_t track = 4 + GetLE(d, 0, 4);
             PutLE(d, track + 8 + d[track + 7], 0x10000000, 4);
         },
         true},
        {"the same track twice", "CEVENT",
         [](Bytes& d) {
             const std::size_t first = 4 + GetLE(d, 0, 4);
             const std::size_t second = first + 4 + GetLE(d, first, 4);
             PutLE(d, second + 5, GetLE(d, first + 5, 2), 2);
         },
         true},
        {"header text past the chunk", "HEADER", [](Bytes& h) { h.resize(4); }, false},
        {"sysex data size huge", "SYSEXC", [](Bytes& s) { PutLE(s, s.size() - 8, 0xFFFFFF, 4); },
         false},
        {"wave size huge", "ZEWAVE", [](Bytes& w) { PutLE(w, w.size() - 8, 0xFFFFFF, 4); }, false},
        {"wave number past the slots", "ZEWAVE", [](Bytes& w) { PutLE(w, 7, 256, 2); }, false},
        {"lyric length huge", "LYRICS", [](Bytes& l) { PutLE(l, 12, 0xFFFFFF, 4); }, false},
        {"bank entry length huge", "SFBANK", [](Bytes& b) { PutLE(b, 7, 0xFFFFFF, 4); }, false},
        {"bank number past the list", "SFBANK", [](Bytes& b) { b[16] = 200; }, false},
    };
    for (const auto& c : cases) {
        ChunkedFile file = original;
        Bytes* payload = file.Find(c.chunk);
        ASSERT_NE(payload, nullptr) << c.what;
        if (c.eventData) {
            Bytes data = Unpacked(*payload);
            c.edit(data);
            Repack(*payload, data);
        } else {
            c.edit(*payload);
        }
        EXPECT_EQ(LoadNative(folder, file.Join()), -1) << c.what;
    }

    // A chunk length that leaves the file, or that points back into it, ends in damage too.
    Bytes bytes = original.Join();
    PutLE(bytes, 19, 0xFFFFFFF0, 4);
    EXPECT_EQ(LoadNative(folder, bytes), -1);
}
