/*
 * Checks reading through two kinds of storage: a byte buffer whose cursor is moved by Skip and the
 * Take calls, and a source opened with Open, which is a stream, a whole file held in memory or a
 * resource of a bundle. Open picks the kind from its arguments, and the same Read, Seek and
 * position calls then serve whichever was chosen. These calls return 1 for success and 0 for
 * failure. A source has to be opened before it is read, a new Open replaces the former one, and
 * reads fail after Close. The kinds differ at the end of the data: a stream can seek past it, an
 * image cannot.
 */
#include "formats/ByteArea.h"
#include "formats/CFileReader.h"

#include "ScratchFolder.h"

#include "platform/ResourceBundle.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// The base is abstract; the load operations of a format play no part here.
class RawReader : public CFileReader {
public:
    long Load(CMusic*, const char*, ResourceModule, const char*) override { return 0; }
    long LoadTrack(CTrack*, const char*, WORD, ResourceModule, const char*) override { return 0; }
};

// The byte at offset n is n + 1, so a value read tells where the cursor stood.
const std::vector<unsigned char> kTenBytes = {0x01, 0x02, 0x03, 0x04, 0x05,
                                              0x06, 0x07, 0x08, 0x09, 0x0A};

class FileReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ScratchFolder::WriteBytes(path, kTenBytes); }
    // The folder must stay declared ahead of the path: members are initialised in the order of
    // declaration, and the path's initialiser calls the folder.
    ScratchFolder folder;
    std::string path = folder.File("ten.bin");
    RawReader reader;
};

TEST_F(FileReaderTest, BufferSkipAdmitsTheEndAndFailsOnePastIt) {
    ASSERT_EQ(reader.AllocBuffer(8), 1);
    // The cursor may stand just behind the last byte, at 8 of 8, which is where it is after
    // everything has been read.
    EXPECT_EQ(reader.Skip(8), 1);
    EXPECT_EQ(reader.GetBufferOffset(), 8);
    EXPECT_EQ(reader.Skip(1), 0);
    EXPECT_EQ(reader.GetBufferOffset(), 9); // the cursor stays moved
    BYTE b = 0;
    EXPECT_EQ(reader.TakeU8(&b), 0);
    // The result is wider than a byte, so -1 for "nothing there" cannot be confused with a stored
    // 0xFF.
    EXPECT_EQ(reader.PeekU8(), -1);
    // The failed skip did move the cursor to 9, so it takes -9, not -8, to reach offset 0 again. A
    // caller that goes on after a failed skip has to allow for this.
    EXPECT_EQ(reader.Skip(-9), 1);
    EXPECT_EQ(reader.Skip(-1), 0);
    EXPECT_EQ(reader.TakeU8(&b), 0); // a cursor before the base reads nothing
}

TEST_F(FileReaderTest, BufferTakesValuesInBothByteOrdersAndStopsAtTheEnd) {
    ASSERT_EQ(reader.AllocBuffer(7), 1);
    const BYTE bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};
    std::memcpy(reader.GetBuffer(), bytes, sizeof bytes);

    DWORD le = 0, be = 0;
    WORD w = 0;
    // The same four bytes are read twice, 12 34 56 78 lowest byte first and then, after stepping
    // back by 4, highest byte first. With the two-byte value that makes six of the seven bytes.
    ASSERT_EQ(reader.TakeU32(&le), 1);
    EXPECT_EQ(le, 0x78563412u);
    ASSERT_EQ(reader.Skip(-4), 1);
    ASSERT_EQ(reader.TakeU32BE(&be), 1);
    EXPECT_EQ(be, 0x12345678u);
    ASSERT_EQ(reader.TakeU16BE(&w), 1);
    EXPECT_EQ(w, 0x9ABC);
    // One byte left: a two-byte value is refused without moving, the last byte is still there.
    EXPECT_EQ(reader.TakeU16(&w), 0);
    EXPECT_EQ(reader.GetBufferLeft(), 1);
    EXPECT_EQ(reader.PeekU8(), 0xDE);
    BYTE tail[2] = {};
    // A request for more than is left copies nothing at all, not even the one byte available, so
    // the target still holds its 0 and the byte can be taken afterwards.
    EXPECT_EQ(reader.TakeBytes(tail, 2), 0);
    EXPECT_EQ(tail[0], 0);
    EXPECT_EQ(reader.TakeBytes(tail, 1), 1);
    EXPECT_EQ(tail[0], 0xDE);
}

TEST_F(FileReaderTest, AllocationsRefuseNegativeSizesAndLeaveNoBuffer) {
    ASSERT_EQ(reader.AllocBuffer(4), 1);
    // The refused allocation also gives up the buffer of 4 allocated before, so without a buffer
    // even a skip by 0 fails.
    EXPECT_EQ(reader.AllocBuffer(-1), 0);
    EXPECT_EQ(reader.GetBuffer(), nullptr);
    EXPECT_EQ(reader.Skip(0), 0);
    EXPECT_EQ(reader.AllocFileImage(-5), 0);
    EXPECT_FALSE(reader.IsFileImageMode());
    ASSERT_EQ(reader.AllocText(3), 1);
    EXPECT_EQ(reader.GetTextSize(), 3);
    EXPECT_EQ(reader.FreeText(), 1);
    EXPECT_EQ(reader.GetText(), nullptr);
}

// A refilled area keeps its memory while the sizes fit in it and starts its cursor afresh;
// a larger size takes new memory, a negative one leaves no area.
TEST(ByteAreaTest, RefillReusesTheMemoryThatFits) {
    seqcore::ByteArea area;
    ASSERT_EQ(area.Refill(100), 1);
    const std::uint8_t* first = area.Data();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(area.Skip(60), 1);
    ASSERT_EQ(area.Refill(40), 1);
    EXPECT_EQ(area.Data(), first);
    EXPECT_EQ(area.Size(), 40);
    EXPECT_EQ(area.Cursor(), 0);
    EXPECT_EQ(area.Skip(41), 0) << "the area ends at its new size";
    // The size had shrunk to 40, but the memory taken for 100 is still there, so growing back
    // needs no new allocation and pointers to the data stay valid.
    ASSERT_EQ(area.Refill(100), 1);
    EXPECT_EQ(area.Data(), first) << "still within the first allocation";
    // One byte more than the first allocation needs new memory. The address is not checked, since
    // an allocator may return any.
    ASSERT_EQ(area.Refill(101), 1);
    EXPECT_EQ(area.Size(), 101);
    EXPECT_EQ(area.Refill(-1), 0);
    EXPECT_EQ(area.Data(), nullptr);
    EXPECT_EQ(area.Size(), 0);
}

TEST_F(FileReaderTest, StreamReadsTypedValuesAndFailsAtTheEnd) {
    ASSERT_EQ(reader.Open(path.c_str(), nullptr, 0, nullptr), 1);
    EXPECT_FALSE(reader.IsFileImageMode());
    WORD w = 0;
    DWORD d = 0;
    // Two-byte and four-byte reads without BE take the lowest byte first: 01 02 gives 0x0201. The
    // BE read takes 03 to 06 in the order stored, which leaves the four bytes 07 to 0A.
    ASSERT_EQ(reader.ReadU16(&w), 1);
    EXPECT_EQ(w, 0x0201);
    ASSERT_EQ(reader.ReadU32BE(&d), 1);
    EXPECT_EQ(d, 0x03040506u);
    EXPECT_EQ(reader.GetRemaining(), 4);
    ASSERT_EQ(reader.ReadU32(&d), 1);
    EXPECT_EQ(d, 0x0A090807u);
    EXPECT_EQ(reader.GetRemaining(), 0);
    BYTE b = 0;
    EXPECT_EQ(reader.ReadU8(&b), 0);
    // Past the end of a stream a seek succeeds, but nothing remains to be read.
    EXPECT_EQ(reader.Seek(100, 0), 1);
    // The remainder is held at 0 and does not turn into 10 - 100 = -90.
    EXPECT_EQ(reader.GetRemaining(), 0);
    std::int64_t pos = 2;
    // Moving back to offset 2 makes the stream readable again, although a read has already failed
    // at its end.
    ASSERT_EQ(reader.SetPosition(&pos), 1);
    ASSERT_EQ(reader.ReadU8(&b), 1);
    EXPECT_EQ(b, 0x03);
    EXPECT_EQ(reader.Close(), 1);
    EXPECT_EQ(reader.ReadU8(&b), 0);
}

TEST_F(FileReaderTest, WholeFileImageServesReadsAndBoundedSeeks) {
    ASSERT_EQ(reader.Open(path.c_str(), nullptr, 1, nullptr), 1);
    ASSERT_TRUE(reader.IsFileImageMode());
    EXPECT_EQ(reader.GetFileImageSize(), 10);

    std::array<BYTE, 12> dst{};
    // The size of an item comes first and the count second: 3 items of 2 bytes take 6 of the 10
    // and leave 4.
    ASSERT_EQ(reader.Read(dst.data(), 2, 3), 1);
    EXPECT_EQ(dst[5], 0x06);
    // Five bytes asked for, four remain: nothing is copied and the cursor stays.
    dst.fill(0xEE);
    EXPECT_EQ(reader.Read(dst.data(), 5, 1), 0);
    EXPECT_EQ(dst[0], 0xEE);
    EXPECT_EQ(reader.GetRemaining(), 4);

    // The value starts at -1 so that a GetPosition that wrote nothing would be noticed.
    std::int64_t pos = -1;
    // Origin 0 counts from the start, 1 from the cursor and 2 from the end. The end itself, 10, is
    // a valid position while 11 is refused; from 10 a step of -3 lands on offset 7, where the byte
    // is 0x08.
    ASSERT_EQ(reader.Seek(0, 2), 1);
    ASSERT_EQ(reader.GetPosition(&pos), 1);
    EXPECT_EQ(pos, 10);
    pos = 11;
    EXPECT_EQ(reader.SetPosition(&pos), 0);
    pos = 10;
    EXPECT_EQ(reader.SetPosition(&pos), 1);
    EXPECT_EQ(reader.Seek(-3, 1), 1);
    BYTE b = 0;
    ASSERT_EQ(reader.ReadU8(&b), 1);
    EXPECT_EQ(b, 0x08);
    EXPECT_EQ(reader.Seek(1, 2), 0); // beyond the end of the image
    EXPECT_EQ(reader.Seek(-1, 0), 0);
    EXPECT_EQ(reader.Seek(0, 3), 0); // no such origin
    ASSERT_EQ(reader.Close(), 1);
    EXPECT_FALSE(reader.IsFileImageMode());
}

TEST_F(FileReaderTest, OpenRefusesWhatCannotBeRead) {
    EXPECT_EQ(reader.Open(nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(reader.Open(folder.File("missing.bin").c_str(), nullptr, 0, nullptr), 0);
    EXPECT_EQ(reader.Open(folder.File("missing.bin").c_str(), nullptr, 1, nullptr), 0);
    EXPECT_FALSE(reader.HasFile());
    EXPECT_FALSE(reader.IsFileImageMode());
    // A folder opens as a stream on Linux but has no bytes to give.
    if (reader.Open(folder.Path().c_str(), nullptr, 0, nullptr)) {
        BYTE b = 0;
        EXPECT_EQ(reader.ReadU8(&b), 0);
    }
}

TEST_F(FileReaderTest, ModuleResourcesAreReadLikeAnImage) {
    auto bundle = platform::ResourceBundle::Open("rFormatsTest", nullptr, VELOTTA_BIN_DIR);
    ASSERT_NE(bundle, nullptr);
    ASSERT_EQ(reader.Open("SONG", bundle.get(), 1, "MIDI"), 1);
    EXPECT_TRUE(reader.IsResourceMode());
    EXPECT_FALSE(reader.IsFileImageMode()); // wholeFile is for files only
    DWORD magic = 0, length = 0;
    ASSERT_EQ(reader.ReadU32BE(&magic), 1);
    EXPECT_EQ(magic, 0x4D546864u);
    EXPECT_EQ(reader.GetRemaining(), 4);
    // The resource holds eight bytes: four were read, and this skips the other four to stand at
    // the end. The seek by -4 from the end then returns to the length.
    EXPECT_EQ(reader.SkipResource(4), 1);
    BYTE past = 0;
    EXPECT_EQ(reader.ReadU8(&past), 0);
    EXPECT_EQ(reader.SkipResource(1), 0);
    ASSERT_EQ(reader.Seek(-4, 2), 1);
    ASSERT_EQ(reader.ReadU32BE(&length), 1);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(reader.Read(&length, 1, 1), 0);

    ASSERT_EQ(reader.Open("128", bundle.get(), 0, "MIDI"), 1); // present and empty
    EXPECT_EQ(reader.GetRemaining(), 0);
    // Zero bytes are asked for, which succeeds even where nothing remains.
    EXPECT_EQ(reader.Read(&length, 0, 1), 1);
    struct Missing {
        const char* name;
        const char* type;
    };
    // An empty resource is open when the loop starts, so the first refusal also shows that a
    // failed Open drops the former source. The name with "../" would reach the real SONG if it
    // were taken as a path; it has to be refused as a name.
    for (Missing m : {Missing{"SONG", nullptr}, Missing{"NONE", "MIDI"}, Missing{"SONG", "WAVE"},
                      Missing{"../MIDI/SONG", "MIDI"}, Missing{nullptr, "MIDI"}}) {
        EXPECT_EQ(reader.Open(m.name, bundle.get(), 0, m.type), 0);
        EXPECT_FALSE(reader.IsResourceMode());
    }
    ASSERT_EQ(reader.Open("SONG", bundle.get(), 0, "MIDI"), 1);
    ASSERT_EQ(reader.Close(), 1);
    EXPECT_FALSE(reader.IsResourceMode());
    EXPECT_EQ(reader.ReadU32(&length), 0);
}

TEST_F(FileReaderTest, ReopeningClosesTheFormerSource) {
    ASSERT_EQ(reader.Open(path.c_str(), nullptr, 1, nullptr), 1);
    std::string other = folder.File("other.bin");
    ScratchFolder::WriteBytes(other, {0xAB});
    ASSERT_EQ(reader.Open(other.c_str(), nullptr, 0, nullptr), 1);
    // The first Open was in image mode, and that state must not survive into the stream opened
    // second, or reads would go to the old bytes.
    EXPECT_FALSE(reader.IsFileImageMode());
    BYTE b = 0;
    ASSERT_EQ(reader.ReadU8(&b), 1);
    EXPECT_EQ(b, 0xAB);
}

} // namespace
