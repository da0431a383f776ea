// Groove files: their exact bytes, scaling between timebases, and files that must be refused;
// and the nearest onset of a groove.
#include "dialogs/Groove.h"

#include "LittleEndian.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Eleven bytes and the extension: offset and length of 4 each, 1 for the velocity, 2 for the
// extension's size.
std::string Entry(long offset, long length, int velocity, std::string extension = {}) {
    return Le32(offset) + Le32(length) + char(velocity) + Le16(int(extension.size())) + extension;
}

// A groove file written at timebase 480 with two entries.
std::string GrooveFile(int version = 100, int timebase = 480) {
    // The size fields count the bytes after them: 9 is the tag of 4 plus 2 + 1 + 2, and 39 is the
    // tag and fields of 17 plus two entries of 11. The whole image is 75 bytes, and each char(0)
    // announces no extension bytes.
    return "VELOTTA GROOVE DATA" + Le32(9) + "GHDR" + Le16(version) + char(0) + Le16(timebase) +
           Le32(17 + 11 * 2) + "DATA" + Le16(1) + char(0) + Le32(1920) + Le16(0) + Le32(2) +
           Entry(0, 240, 100) + Entry(480, 120, 64);
}

Groove TwoEntries() {
    Groove groove;
    groove.length = 1920;
    groove.entries = {{0, 240, 100}, {480, 120, 64}};
    return groove;
}

} // namespace

TEST(GrooveFileTest, WritesTheGoldenBytes) {
    EXPECT_EQ(SerializeGroove(TwoEntries(), 480), GrooveFile());
}

TEST(GrooveFileTest, RoundTripsAndScalesToTheSongsTimebase) {
    ScratchFolder folder;
    const auto path = folder.Path() / "swing.grv";
    ASSERT_TRUE(WriteGrooveFile(path, TwoEntries(), 480));
    Groove same;
    ASSERT_TRUE(ReadGrooveFile(path, 480, same));
    EXPECT_EQ(SerializeGroove(same, 480), GrooveFile());

    Groove quarter;
    // Going from 480 to 120 divides all times by four: length 1920 becomes 480, the onset at 480
    // becomes 120 and its length 120 becomes 30. Velocity is not a time and keeps its 64.
    ASSERT_TRUE(ReadGrooveFile(path, 120, quarter));
    EXPECT_EQ(quarter.length, 480);
    ASSERT_EQ(quarter.entries.size(), 2u);
    EXPECT_EQ(quarter.entries[1].offset, 120);
    EXPECT_EQ(quarter.entries[1].length, 30);
    EXPECT_EQ(quarter.entries[1].velocity, 64);
}

TEST(GrooveFileTest, ReadsWhatALaterWriterMayAdd) {
    // Version 199, a longer header, extension bytes everywhere, entries out of order and a
    // velocity over 127.
    const std::string file = "VELOTTA GROOVE DATA" + Le32(12) + "GHDR" + Le16(199) + char(2) +
                             "ab" + Le16(120) + "x" + Le32(0) + "DATA" + Le16(1) + char(1) + "e" +
                             Le32(480) + Le16(3) + "fgh" + Le32(2) + Entry(240, 60, 200, "ij") +
                             Entry(0, 60, 90);
    Groove groove;
    // The data block's size is given as 0 here, so parsing must not depend on it. Entries come
    // back sorted by offset, and the velocity of 200 is limited to 127.
    ASSERT_TRUE(ParseGroove(file, 120, groove));
    EXPECT_EQ(groove.length, 480);
    ASSERT_EQ(groove.entries.size(), 2u);
    EXPECT_EQ(groove.entries[0].offset, 0);
    EXPECT_EQ(groove.entries[1].offset, 240);
    EXPECT_EQ(groove.entries[1].velocity, 127);
}

TEST(GrooveFileTest, RefusesWhatIsNotAGrooveAndKeepsTheOldOne) {
    std::string zeroKind = GrooveFile();
    // Byte 40 is the data kind: 19 of magic, 4 + 9 of header, 4 of size and 4 of tag come before
    // it. The offsets 43 and 49 below continue from there and fit only an image without extension
    // bytes.
    zeroKind.replace(40, 2, Le16(0));
    std::string zeroLength = GrooveFile();
    zeroLength.replace(43, 4, Le32(3)); // 3 × 120 / 480 truncates to 0
    std::string hugeCount = GrooveFile();
    hugeCount.replace(49, 4, Le32(0x7FFFFFFF));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"version 200", GrooveFile(200)},
        {"version 99", GrooveFile(99)},
        {"timebase 0", GrooveFile(100, 0)},
        {"data kind 0", zeroKind},
        {"groove length 0 at the song's timebase", zeroLength},
        {"entry count beyond the file", hugeCount},
        {"foreign magic", "VELOTTA GROOVE DATB" + GrooveFile().substr(19)},
    };
    for (const auto& c : cases) {
        Groove groove = TwoEntries();
        EXPECT_FALSE(ParseGroove(c.bytes, 120, groove)) << c.what;
        EXPECT_EQ(groove.length, 1920) << c.what;
        EXPECT_EQ(groove.entries.size(), 2u) << c.what;
    }
    const std::string good = GrooveFile();
    // Cuts the image at each length from 0 to 74, so an end inside any field is refused.
    for (std::size_t size = 0; size < good.size(); ++size) {
        Groove groove;
        EXPECT_FALSE(ParseGroove(good.substr(0, size), 480, groove)) << size;
    }
    Groove groove;
    ScratchFolder folder;
    EXPECT_FALSE(ReadGrooveFile(folder.Path() / "missing.grv", 480, groove));
}

TEST(GrooveFileTest, NearestOnset) {
    Groove groove;
    groove.length = 1000;
    // Results are indexes, not ticks. Ties follow no single direction: 50 goes back to the onset
    // at 0, while 150 and 400 go on to the later one. Position 999 stays with 600 although the
    // next repetition starts one tick later, so the search does not wrap.
    groove.entries = {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {600, 0, 0}};
    const struct {
        long p;
        int nearest;
    } cases[] = {{0, 0},   {40, 0},  {50, 0},  {60, 1},  {100, 1}, {149, 1},
                 {150, 2}, {151, 2}, {399, 2}, {400, 3}, {401, 3}, {999, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(groove.Nearest(c.p), c.nearest) << c.p;

    Groove one;
    one.length = 100;
    one.entries = {{50, 0, 0}};
    EXPECT_EQ(one.Nearest(0), 0);
    EXPECT_EQ(one.Nearest(99), 0);
    // An empty groove has no onset to name, and -1 must not be used as an index.
    EXPECT_EQ(Groove().Nearest(5), -1);
}
