// Banks copied out of song files, the block-wise file copy under it, and the files around
// banks: linked bank names and private folders for temporary copies.
#include "ScratchFolder.h"
#include "SongBankFixture.h"

#include "bank/BankFiles.h"
#include "formats/CBankExportReader.h"
#include "seqcore/EngineUtilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// A file that cannot be opened reads as an empty string, so a test for absence needs its own
// exists check.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the next step opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST(BankExportTest, CopiesTheHeldBankOutByteForByte) {
    ScratchFolder dir;
    // Larger than one 256 KB copy block, with a held bank after a linked one.
    const std::string big = Pattern(600 * 1024 + 3);
    for (bool native : {true, false}) {
        SCOPED_TRACE(native ? "native" : "older");
        const std::string song = dir.File("a.ze4");
        WriteAll(song, SongWithBanks(native, {{2, 1, "piano.sf2"}, {5, 0, big}, {7, 0, "x"}}));
        CBankExportReader reader;
        const std::string out = dir.File("out.sf2");
        ASSERT_EQ(reader.ExportBank(song.c_str(), 5, out.c_str(), native), 1);
        EXPECT_EQ(ReadAll(out), big);
        // Reaching bank 7 means stepping over the large one, and its single byte goes over the
        // 614403 already in the file, so any old tail left behind would fail the comparison.
        ASSERT_EQ(reader.ExportBank(song.c_str(), 7, out.c_str(), native), 1);
        EXPECT_EQ(ReadAll(out), "x") << "an existing file is replaced";
    }
}

TEST(BankExportTest, RefusesWithoutMakingAFile) {
    ScratchFolder dir;
    const std::string song = dir.File("a.ze4");
    const std::string out = dir.File("out.sf2");
    // The optional fourth value of an entry stands for its stated length, as in 1000 for the three
    // bytes "abc". 0xFFFFFF00 is -256 when read as a signed 32-bit number, so a walk that added it
    // that way would step backwards instead of past the end.
    struct Case {
        const char* what;
        std::string file;
        BYTE bank;
        int native;
    } cases[] = {
        {"a linked bank", SongWithBanks(true, {{2, 1, "piano.sf2"}}), 2, 1},
        {"a bank no entry holds", SongWithBanks(true, {{2, 0, "abc"}, {3, 0, "def"}}), 9, 1},
        {"no bank chunk", std::string(19, 'V') + SongChunk("HEADER", "x"), 2, 1},
        {"the other format's offset", SongWithBanks(true, {{2, 0, "abc"}}), 2, 0},
        {"an entry longer than the file", SongWithBanks(true, {{2, 0, "abc", 1000}}), 2, 1},
        {"an entry past the end before ours",
         SongWithBanks(true, {{1, 0, "abc", 0xFFFFFF00}, {2, 0, "def"}}), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(song, c.file);
        CBankExportReader reader;
        EXPECT_EQ(reader.ExportBank(song.c_str(), c.bank, out.c_str(), c.native), 0);
        // All cases share one output path, so a file left by one of them would fail the later ones
        // too.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    CBankExportReader reader;
    EXPECT_EQ(reader.ExportBank(dir.File("missing.ze4").c_str(), 2, out.c_str(), 1), 0);
    // The song file still exists here, so it is the null output path that is refused.
    EXPECT_EQ(reader.ExportBank(song.c_str(), 2, nullptr, 1), 0);

    // A copy that fails on the way leaves no part-written file.
    WriteAll(song, SongWithBanks(true, {{2, 0, "abcdef"}}));
    EXPECT_EQ(reader.ExportBank(song.c_str(), 2, (dir.File("no-such-folder") + "/x").c_str(), 1),
              0);
}

TEST(BankExportTest, FindChunkWalksLengthsFromTheGivenOffset) {
    ScratchFolder dir;
    const std::string song = dir.File("a.ze4");
    const std::string file = SongWithBanks(true, {{2, 0, "abc"}});
    WriteAll(song, file);
    CBankExportReader reader;
    ASSERT_TRUE(reader.Open(song.c_str(), nullptr, 0, nullptr));
    // A chunk that starts right at the given offset counts as found. A missing chunk gives 0 and a
    // file image gives -1, so a caller has to treat both as failure.
    EXPECT_EQ(reader.FindChunk("HEADER", 19), 19);
    EXPECT_EQ(reader.FindChunk("SFBANK", 19), 19 + 4 + 6 + 20);
    EXPECT_EQ(reader.FindChunk("ZEWAVE", 19), 0);
    reader.Close();
    ASSERT_TRUE(reader.Open(song.c_str(), nullptr, 1, nullptr));
    EXPECT_EQ(reader.FindChunk("HEADER", 19), -1) << "a file image has no chunk search";
}

TEST(FileCopyTest, CopiesWholeBlocksThenTheRest) {
    ScratchFolder dir;
    const std::string data = Pattern(600 * 1024);
    WriteAll(dir.File("src"), data);
    // 600 KB in 256 KB blocks is two full blocks and a rest of 88 KB. Asking for one byte more
    // fails at that rest, and none of it is written, which leaves 512 KB. A block size of 0 is
    // refused, while a copy of 0 bytes succeeds.
    struct Case {
        DWORD bytes;
        DWORD block;
        int result;
        std::size_t written;
    } cases[] = {
        {600 * 1024, 256 * 1024, 1, 600 * 1024},
        {0, 256 * 1024, 1, 0},
        {1000, 1, 1, 1000},
        {600 * 1024 + 1, 256 * 1024, 0, 512 * 1024}, // the source ends early
        {10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bytes << " in " << c.block);
        std::FILE* from = std::fopen(dir.File("src").c_str(), "rb");
        std::FILE* to = std::fopen(dir.File("dst").c_str(), "wb");
        EXPECT_EQ(FileCopy(to, from, c.bytes, c.block), c.result);
        // Both files are closed before the comparison because written bytes may still sit in the
        // stream's buffer.
        std::fclose(from);
        std::fclose(to);
        EXPECT_EQ(ReadAll(dir.File("dst")), data.substr(0, c.written));
    }
}

TEST(BankFilesTest, LinkedNamesStayInTheSongsFolder) {
    ScratchFolder dir;
    WriteAll(dir.File("Piano.SF2"), "x");
    const std::string song = dir.File("a.ze4");
    // Only the last part of a stored name is used, split at either kind of slash, so
    // "../../etc/passwd" becomes "passwd" in the song's folder. Names with no such part, ".." and
    // "sub\", give an empty path.
    struct Case {
        std::string stored;
        std::string expected;
    } cases[] = {
        {"piano.sf2", dir.File("Piano.SF2")}, // found without regard to case
        {"C:\\Banks\\Piano.SF2", dir.File("Piano.SF2")},
        {"../../etc/passwd", dir.File("passwd")},
        {"strings.sf2", dir.File("strings.sf2")}, // missing: the plain name in the folder
        {"..", ""},
        {"sub\\", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(seqcore::LinkedBankPath(song, c.stored), c.expected);
    }
}

TEST(BankFilesTest, TemporaryFoldersArePrivateAndGoAway) {
    std::string kept, gone;
    {
        // Both folders live until this block ends. Keep makes the first outlast its object, and
        // the paths are copied out beforehand so the checks below can still look for them.
        seqcore::BankTempFolder a, b;
        ASSERT_FALSE(a.Path().empty());
        EXPECT_NE(a.Path(), b.Path());
        // Masking with perms::all leaves the permission bits to compare: full access for the
        // owner, none for group or others.
        EXPECT_EQ(std::filesystem::status(a.Path()).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
        // The bank number is padded to three digits as the extension, so 5 gives ".005".
        EXPECT_EQ(std::filesystem::path(a.BankPath(5)).filename(), "~~~TMP__.005");
        EXPECT_TRUE(seqcore::BankTempFolder::IsBankFolder(a.Path()));
        WriteAll(a.BankPath(5), "bank");
        a.Keep();
        kept = a.Path();
        gone = b.Path();
    }
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(std::filesystem::exists(gone));
    // Nothing else removes a kept folder, so the test does it itself.
    std::filesystem::remove_all(kept);
    EXPECT_FALSE(seqcore::BankTempFolder::IsBankFolder("/home"));
}

} // namespace
