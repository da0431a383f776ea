/*
 * Checks saving through a file, through an image of the whole file in memory, and through a
 * separate buffer filled by the Put calls. In file mode the target keeps its old contents while
 * the writes go on and is replaced by Close; a writer destroyed without Close leaves it as it was.
 * Image mode needs AllocFileImage after Open to have any room, and Close writes the image at its
 * allocated size. The calls return 1 for success and 0 for failure, and positions can be saved and
 * set again, which formats need to fill in lengths afterwards.
 */
#include "formats/CFileWriter.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace {

// Save belongs to a concrete format and is stubbed, because the tests call the writing functions
// directly.
class RawWriter : public CFileWriter {
public:
    int Save(CMusic*, const char*, short) override { return 0; }
};

using Bytes = std::vector<unsigned char>;

class FileWriterTest : public ::testing::Test {
protected:
    // Everything in the folder but the given files: leftovers of a save.
    std::vector<std::string> Leftovers(const std::string& keep) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().filename() != keep)
                names.push_back(entry.path().filename().string());
        return names;
    }

    // The order of these members matters twice: the path's initialiser uses the folder, and the
    // writer, declared last, is destroyed first, while the folder it cleans up in still exists.
    ScratchFolder folder;
    std::string path = folder.File("song.ze4");
    RawWriter writer;
};

// A chunk whose length comes first: skip the length, write the contents, go back and patch it.
TEST_F(FileWriterTest, BackPatchesAChunkLengthAfterItsContents) {
    ASSERT_EQ(writer.Open(path.c_str(), 0), 1);
    ASSERT_EQ(writer.Write("HD", 1, 2), 1);
    std::int64_t start = 0, end = 0;
    ASSERT_EQ(writer.GetPosition(&start), 1);
    ASSERT_EQ(writer.Seek(4, 1), 1); // a gap on a fresh file, filled below
    ASSERT_EQ(writer.Write("CHUNK!", 1, 6), 1);
    ASSERT_EQ(writer.WriteU16BE(0x0102), 1);
    ASSERT_EQ(writer.GetPosition(&end), 1);
    ASSERT_EQ(writer.SetPosition(&start), 1);
    // The start is 2 and the end 14, so the length is 14 - 2 - 4 = 8; the four bytes of the length
    // field itself are not counted.
    ASSERT_EQ(writer.WriteU32(DWORD(end - start - 4)), 1);
    ASSERT_EQ(writer.SetPosition(&end), 1);
    // The second form: count the bytes, seek back relatively, then to the end of the file.
    ASSERT_EQ(writer.Seek(4, 1), 1);
    ASSERT_EQ(writer.WriteU8(0x7F), 1);
    // The step back covers the one byte of contents and the four of the length, from 19 to 14.
    // Writing the length ends at 18, which is why a seek to the end must follow, or the next byte
    // would overwrite the 0x7F.
    ASSERT_EQ(writer.Seek(-(1 + 4), 1), 1);
    ASSERT_EQ(writer.WriteU32BE(1), 1);
    ASSERT_EQ(writer.Seek(0, 2), 1);
    ASSERT_EQ(writer.WriteU8(0xFF), 1);
    ASSERT_EQ(writer.Close(), 1);

    Bytes expected = {'H', 'D', 8, 0, 0, 0, 'C', 'H', 'U',  'N',
                      'K', '!', 1, 2, 0, 0, 0,   1,   0x7F, 0xFF};
    EXPECT_EQ(ScratchFolder::ReadBytes(path), expected);
    EXPECT_TRUE(Leftovers("song.ze4").empty());
}

TEST_F(FileWriterTest, AFailedSaveLeavesTheOldFileByteForByte) {
    Bytes old = {'O', 'L', 'D', 0, 1, 2, 3};
    ScratchFolder::WriteBytes(path, old);
    {
        // The inner block ends the writer's life without a Close, as an early return in a format
        // would.
        RawWriter failing;
        ASSERT_EQ(failing.Open(path.c_str(), 0), 1);
        ASSERT_EQ(failing.Write("NEW CONTENTS", 1, 12), 1);
        EXPECT_EQ(ScratchFolder::ReadBytes(path), old); // nothing reaches the target yet
        // A format's failure path returns without closing; the destructor cleans up.
    }
    EXPECT_EQ(ScratchFolder::ReadBytes(path), old);
    EXPECT_TRUE(Leftovers("song.ze4").empty());
}

TEST_F(FileWriterTest, UnsizedImageRefusesWritesAndClosesEmpty) {
    ScratchFolder::WriteBytes(path, {1, 2, 3});
    ASSERT_EQ(writer.Open(path.c_str(), 1), 1);
    EXPECT_TRUE(writer.IsFileImageMode());
    // Until AllocFileImage is called the image has no room, so every write is refused. Close still
    // succeeds and replaces the three old bytes with an empty file.
    EXPECT_EQ(writer.Write("x", 1, 1), 0);
    EXPECT_EQ(writer.WriteU32(7), 0);
    EXPECT_EQ(writer.GetFileImageUsed(), 0);
    ASSERT_EQ(writer.Close(), 1);
    EXPECT_TRUE(ScratchFolder::ReadBytes(path).empty());
}

TEST_F(FileWriterTest, ImageIsWrittenAtItsFullSizeWithPatchedLength) {
    ASSERT_EQ(writer.Open(path.c_str(), 1), 1);
    ASSERT_EQ(writer.AllocFileImage(8), 1);
    ASSERT_EQ(writer.Seek(4, 0), 1);
    ASSERT_EQ(writer.WriteU16(0xBEEF), 1);
    // The used count reaches to the end of what was written, 4 + 2 = 6, and so includes the four
    // bytes skipped over.
    EXPECT_EQ(writer.GetFileImageUsed(), 6);
    std::int64_t pos = 0;
    ASSERT_EQ(writer.SetPos(&pos), 1);
    ASSERT_EQ(writer.WriteU32(2), 1);
    // The end of an image is its allocated size, 8, not the 6 bytes used. Unlike a file, an image
    // cannot be left by a seek: a step to 9 is refused.
    ASSERT_EQ(writer.Seek(0, 2), 1);
    ASSERT_EQ(writer.GetPos(&pos), 1);
    EXPECT_EQ(pos, 8);
    EXPECT_EQ(writer.Seek(1, 1), 0);
    pos = 9;
    EXPECT_EQ(writer.SetPosition(&pos), 0);
    ASSERT_EQ(writer.Close(), 1);
    EXPECT_EQ(ScratchFolder::ReadBytes(path), (Bytes{2, 0, 0, 0, 0xEF, 0xBE, 0, 0}));
}

TEST_F(FileWriterTest, GeneralBufferCountsWhatFormatsPutAndRefusesOverflow) {
    // Seven bytes are exactly the 4 + 2 + 1 put below. A refused put leaves the count alone, so
    // the one-byte value still fits after the two-byte one has failed.
    ASSERT_EQ(writer.AllocBuffer(7), 1);
    EXPECT_EQ(writer.PutU32BE(0x4D546864), 1);
    EXPECT_EQ(writer.PutU16(0x0102), 1);
    EXPECT_EQ(writer.GetBufferUsed(), 6);
    EXPECT_EQ(writer.PutU16BE(1), 0); // one byte of room left
    EXPECT_EQ(writer.GetBufferUsed(), 6);
    EXPECT_EQ(writer.PutU8(0x99), 1);
    EXPECT_EQ(writer.PutU8(0), 0);
    const BYTE expected[] = {'M', 'T', 'h', 'd', 0x02, 0x01, 0x99};
    EXPECT_EQ(0, std::memcmp(writer.GetBuffer(), expected, sizeof expected));
    EXPECT_EQ(writer.Skip(-7), 1);
    EXPECT_EQ(writer.Skip(8), 0);
}

TEST_F(FileWriterTest, ReplacedFileKeepsItsModeAndNewFilesFollowTheUmask) {
    ScratchFolder::WriteBytes(path, {1});
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement
    // that forgot the old mode would show.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(writer.Open(path.c_str(), 0), 1);
    ASSERT_EQ(writer.WriteU8(2), 1);
    ASSERT_EQ(writer.Close(), 1);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    std::string fresh = folder.File("fresh.mid");
    // The umask can be read only by setting it, so it is set to 0 and put back at once, before the
    // file is made. With 022 the expected mode is 0666 & ~022 = 0644.
    mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(writer.Open(fresh.c_str(), 0), 1);
    ASSERT_EQ(writer.Close(), 1);
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);
}

TEST_F(FileWriterTest, SavingThroughALinkReplacesTheFileItNames) {
    std::string real = folder.File("real.ze4");
    ScratchFolder::WriteBytes(real, {1, 2});
    std::filesystem::create_symlink(real, path);
    ASSERT_EQ(writer.Open(path.c_str(), 0), 1);
    ASSERT_EQ(writer.WriteU8(9), 1);
    ASSERT_EQ(writer.Close(), 1);
    // The link itself must survive. Putting the new file in place of the path as given would turn
    // the link into a plain file and leave real.ze4 with its old bytes.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ScratchFolder::ReadBytes(real), Bytes{9});
}

TEST_F(FileWriterTest, OpenRefusesTargetsThatCannotBeWritten) {
    EXPECT_EQ(writer.Open(nullptr, 0), 0);
    EXPECT_EQ(writer.Open(folder.File("no/such/folder.ze4").c_str(), 0), 0);
    EXPECT_EQ(writer.Open(folder.Path().c_str(), 0), 0); // a folder
    EXPECT_FALSE(writer.HasFile());
    EXPECT_EQ(writer.Write("x", 1, 1), 0);
    // Closing a writer that has nothing open counts as success, so a caller may close after a
    // refused Open.
    EXPECT_EQ(writer.Close(), 1);
    if (geteuid() != 0) { // the superuser may write read-only files anyway
        // The folder itself is still writable, so a file could be swapped in by renaming despite
        // the mode 0444. Open has to refuse on account of the file's own mode.
        ScratchFolder::WriteBytes(path, {5});
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        EXPECT_EQ(writer.Open(path.c_str(), 0), 0);
        EXPECT_EQ(ScratchFolder::ReadBytes(path), Bytes{5});
    }
    EXPECT_TRUE(Leftovers("song.ze4").empty());
}

} // namespace
