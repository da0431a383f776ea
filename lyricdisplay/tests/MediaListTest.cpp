// The media list files: their bytes, their reading (damaged files included), the lists that
// "config.ini" names and the picks from them.

#include "ScratchFolder.h"

#include "media/CMediaList.h"
#include "media/MediaListFile.h"
#include "media/RandomUnit.h"

#include "platform/Profile.h"
#include "platform/testing/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace {

using namespace std::string_literals;

// Gives the four bytes of a count or a name length, lowest first: 5 becomes 05 00 00 00. The
// braces build the string byte by byte, so zero bytes stay in it.
std::string U32(std::uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

TEST(MediaListFile, GoldenBytesOfEachKind) {
    const std::vector<std::string> names = {"a.bmp", "Bc.JPG"};
    // The s suffix keeps the zero byte that ends the header; as a plain C string the literal would
    // stop before it. Then come the number of names and, for each name, its length and letters
    // without a terminator.
    const std::string expected =
        "ZENT IMAGE LIST TYPE1\x1A\0"s + U32(2) + U32(5) + "a.bmp" + U32(6) + "Bc.JPG";
    EXPECT_EQ(MediaListFile::Encode(MEDIA_PICTURES, names), expected);
    EXPECT_EQ(MediaListFile::Encode(MEDIA_AVI, {}), "ZENT IMAGE LIST TYPE2\x1A\0"s + U32(0));
    EXPECT_EQ(MediaListFile::Encode(MEDIA_MPEG, {}).substr(0, 23), "ZENT IMAGE LIST TYPE3\x1A\0"s);
    EXPECT_EQ(MediaListFile::FileName(MEDIA_PICTURES, 1), "iList001.dat");
    EXPECT_EQ(MediaListFile::FileName(MEDIA_AVI, 12), "aList012.dat");
    EXPECT_EQ(MediaListFile::FileName(MEDIA_MPEG, 999), "mList999.dat");
    EXPECT_STREQ(MediaListFile::Section(MEDIA_AVI), "Avi/Flc");
}

TEST(MediaListFile, DamagedFilesKeepOnlyTheEntriesRead) {
    const std::string header = "ZENT IMAGE LIST TYPE1\x1A\0"s;
    struct Row {
        const char* what;
        std::string bytes;
        bool read;
        std::vector<std::string> names;
        bool complete;
    };
    // The header alone decides whether a file counts as read; damage behind it just costs entries.
    // A count of 5 with two entries behind it gives those two and complete = false. The count
    // 0xFFFFFFFF must not be taken as a size to reserve, nor the length 0x7FFFFFFF as bytes to
    // copy. In the cut-off row the appended C string ends at its zero, so one byte of the count
    // arrives.
    const std::vector<Row> rows = {
        {"whole", header + U32(2) + U32(1) + "a" + U32(2) + "bc", true, {"a", "bc"}, true},
        {"count above the entries",
         header + U32(5) + U32(1) + "a" + U32(1) + "b",
         true,
         {"a", "b"},
         false},
        {"huge count, no entries", header + U32(0xFFFFFFFF), true, {}, false},
        {"name past the end", header + U32(2) + U32(1) + "a" + U32(50) + "bc", true, {"a"}, false},
        {"absurd name length", header + U32(1) + U32(0x7FFFFFFF) + "x", true, {}, false},
        {"count cut off", header + "\x01\x00", true, {}, false},
        {"other kind", "ZENT IMAGE LIST TYPE2\x1A\0"s + U32(0), false, {}, false},
        {"no end byte", "ZENT IMAGE LIST TYPE1\x1A\x01"s + U32(0), false, {}, false},
        {"empty", "", false, {}, false},
    };
    for (const Row& row : rows) {
        // A new Contents for each row, so a refused file is seen to leave no names rather than
        // those of the row before.
        MediaListFile::Contents contents;
        EXPECT_EQ(MediaListFile::Decode(row.bytes, MEDIA_PICTURES, contents), row.read) << row.what;
        EXPECT_EQ(contents.names, row.names) << row.what;
        EXPECT_EQ(contents.complete, row.complete) << row.what;
    }
}

TEST(MediaListFile, PatternsMatchWithoutRegardToCase) {
    EXPECT_TRUE(MatchesPattern("A.BMP", "*.bmp"));
    EXPECT_TRUE(MatchesPattern("x.y.gif", "*.gif"));
    EXPECT_FALSE(MatchesPattern("a.bmpx", "*.bmp"));
    EXPECT_FALSE(MatchesPattern("bmp", "*.bmp"));
    EXPECT_TRUE(MatchesPattern("ab.c", "a?.c"));
    // A '*' of the pattern is a wildcard also where the name holds a '*'.
    EXPECT_TRUE(MatchesPattern("*star.bmp", "*.bmp"));
    // A matcher that compares equal letters before it looks for wildcards would use up the
    // pattern's '*' on the name's first '*' and then fail at the second, where the pattern has
    // '.'.
    EXPECT_TRUE(MatchesPattern("**.bmp", "*.bmp"));
    EXPECT_TRUE(MatchesPattern("a*b.gif", "a*.gif"));
    EXPECT_FALSE(MatchesPattern("*star.bmpx", "*.bmp"));
    EXPECT_EQ(NativePath("C:\\pics\\a.bmp").string(), "C:/pics/a.bmp");
}

TEST(MediaListFile, NamesFromSongsStayInsideTheirFolder) {
    struct Row {
        const char* folder;
        const char* name;
        const char* path; // null: refused
    };
    // A leading separator in the name is dropped, so "/etc/passwd" ends up below /pics, and a "."
    // step vanishes. Refused are names that climb out ("a/../../b.bmp" goes one step down and two
    // up), a name with a drive, a bare separator and an empty folder.
    for (const Row& row : {
             Row{"/pics", "\\Special\\a.bmp", "/pics/Special/a.bmp"},
             Row{"C:\\pics\\", "a.bmp", "C:/pics/a.bmp"},
             Row{"/pics/", "/etc/passwd", "/pics/etc/passwd"},
             Row{"/pics", "sub/./b.gif", "/pics/sub/b.gif"},
             Row{"/pics", "..\\..\\etc\\passwd", nullptr},
             Row{"/pics", "a/../../b.bmp", nullptr},
             Row{"/pics", "D:\\x.bmp", nullptr},
             Row{"/pics", "\\", nullptr},
             Row{"", "a.bmp", nullptr},
         }) {
        // The marker shows that a refused join leaves the caller's path as it was.
        std::string path = "unchanged";
        EXPECT_EQ(JoinInsideFolder(row.folder, row.name, path), row.path != nullptr) << row.name;
        EXPECT_EQ(path, row.path ? row.path : "unchanged") << row.name;
    }
    std::string path;
    EXPECT_FALSE(JoinInsideFolder("/pics", std::string(5000, 'a'), path));
}

TEST(MediaListFile, LocalFoldersAreNotSlow) {
    ScratchFolder folder;
    EXPECT_FALSE(IsSlowDrive(folder.Path()));
    EXPECT_FALSE(IsSlowDrive(folder.Path() / "missing"));
    EXPECT_FALSE(IsSlowDrive(""));
}

TEST(RandomUnit, EverySeedGivesValuesInTheUnitRange) {
    // Seeds whose 32 bits read as a float would be NaN, infinite or negative.
    for (std::uint32_t seed : {0u, 1u, 0x7FC00000u, 0x7F800000u, 0xFFFFFFFFu, 0x80000001u,
                               RandomUnit::SeedFromClock(123456789)}) {
        // Two generators with the same seed, called in turn, must give equal values, which they
        // could not if they shared their state.
        RandomUnit random(seed), again(seed);
        std::set<double> seen;
        for (int i = 0; i < 1000; ++i) {
            const double x = random.Next();
            ASSERT_TRUE(x >= 0.0 && x < 1.0) << "seed " << seed;
            EXPECT_EQ(x, again.Next());
            seen.insert(x);
        }
        // A generator stuck on one value would pass the range check; the number of distinct values
        // catches it. More than 900 of 1000 leaves room for a few repeats.
        EXPECT_GT(seen.size(), 900u) << "seed " << seed;
    }
}

// A "config.ini" and picture folders in a scratch folder.
class MediaListFolders : public ::testing::Test {
protected:
    void SetUp() override { config = folder.Path() / "config.ini"; }
    std::string MakeFolder(const std::string& name, const std::vector<std::string>& files) {
        const std::filesystem::path dir = folder.Path() / name;
        std::filesystem::create_directories(dir);
        for (const std::string& file : files)
            ScratchFolder::WriteText((dir / file).string(), "x");
        return dir.string();
    }
    void Set(const char* key, const std::string& value, const char* section = "Image") {
        platform::WritePrivateProfileString(section, key, value.c_str(), config);
    }
    std::string Get(const char* key, const char* section = "Image") {
        return platform::GetPrivateProfileString(section, key, "", config);
    }
    // Reads the file from disk rather than asking a CMediaList, so the tests see what was really
    // written.
    std::vector<std::string> ListFile(const std::string& name) {
        MediaListFile::Contents contents;
        MediaListFile::Read(folder.Path() / name, MEDIA_PICTURES, contents);
        return contents.names;
    }

    ScratchFolder folder;
    std::filesystem::path config;
    platform::testing::FakeClock clock{1000};
};

TEST_F(MediaListFolders, AStaleListIsWrittenWithBitmapsFirst) {
    const std::string pics =
        MakeFolder("pics", {"c.jpg", "b.BMP", "a.bmp", "d.jpg", "z.bmp", "note.txt"});
    Set("Count", "1");
    Set("Dir1", pics);
    CMediaList list(MEDIA_PICTURES, config, clock);
    // No "File1" key exists yet, so this call builds the list and names its file. The false is no
    // failure: the total and the list checked below come from this call.
    EXPECT_FALSE(list.ReadFolders());
    EXPECT_EQ(list.Total(), 5);
    EXPECT_EQ(Get("File1"), "iList001.dat");
    // note.txt is left out. Bitmaps go first and each group is in name order, so z.bmp stands
    // before c.jpg, and b.BMP counts as a bitmap in spite of its capitals.
    const std::vector<std::string> expected = {"a.bmp", "b.BMP", "z.bmp", "c.jpg", "d.jpg"};
    EXPECT_EQ(ListFile("iList001.dat"), expected);
    EXPECT_EQ(list.Folders().at(0).entries, expected);
}

TEST_F(MediaListFolders, ARenamedPictureKeepsTheListAndItsPickIsRetried) {
    const std::string pics = MakeFolder("pics", {"a.bmp", "b.bmp"});
    Set("Count", "1");
    Set("Dir1", pics);
    // This object lives for one line: it writes the list file and its key, and the second object
    // then has the disk alone to go by.
    CMediaList(MEDIA_PICTURES, config, clock).ReadFolders();
    std::filesystem::rename(folder.Path() / "pics/a.bmp", folder.Path() / "pics/c.bmp");
    CMediaList list(MEDIA_PICTURES, config, clock);
    list.ReadFolders();
    EXPECT_EQ(list.Folders().at(0).entries, (std::vector<std::string>{"a.bmp", "b.bmp"}));
    for (int i = 0; i < 20; ++i) {
        std::string path;
        clock.Advance(7);
        // The kept list still names a.bmp, which is now c.bmp. A draw that lands on it finds no
        // file and has to be made again, so each of the 20 picks must end at b.bmp.
        ASSERT_TRUE(list.PickFromList(path));
        EXPECT_EQ(path, pics + "/b.bmp");
    }
}

TEST_F(MediaListFolders, OneNumberingOfListFiles) {
    const std::string first = MakeFolder("one", {"a.gif"});
    const std::string second = MakeFolder("two", {"b.gif", "c.pcx"});
    Set("Count", "3");
    // The "@" entry gets no list file yet uses up number 1, so the folders of Dir2 and Dir3 have 2
    // and 3 in their file names.
    Set("Dir1", "@");
    Set("Dir2", first);
    Set("Dir3", second);
    CMediaList list(MEDIA_PICTURES, config, clock);
    list.ReadFolders();
    EXPECT_EQ(Get("File2"), "iList002.dat");
    EXPECT_EQ(Get("File3"), "iList003.dat");
    Set("Build", "1");
    list.RebuildAll();
    // The rebuild keeps each folder's number and drops the "Build" key.
    EXPECT_EQ(Get("File2"), "iList002.dat");
    EXPECT_EQ(Get("File3"), "iList003.dat");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "iList001.dat"));
    // c.pcx goes before b.gif: the kind of file decides the order before the name does.
    EXPECT_EQ(ListFile("iList003.dat"), (std::vector<std::string>{"c.pcx", "b.gif"}));
    EXPECT_EQ(Get("Build"), "");
    EXPECT_EQ(list.Total(), 3);
}

TEST_F(MediaListFolders, AShortListOfAMissingFolderKeepsTheEntriesRead) {
    // The file claims nine names and holds one. With its folder gone there is nothing to rebuild
    // it from, so that one entry is what remains.
    ScratchFolder::WriteText((folder.Path() / "iList001.dat").string(),
                             "ZENT IMAGE LIST TYPE1\x1A\0"s + U32(9) + U32(5) + "a.bmp");
    Set("Count", "1");
    Set("Dir1", (folder.Path() / "gone").string());
    Set("File1", "iList001.dat");
    CMediaList list(MEDIA_PICTURES, config, clock);
    list.ReadFolders();
    EXPECT_EQ(list.Total(), 1);
    std::string path;
    // With no entry that exists, the retries have to come to an end and report false.
    EXPECT_FALSE(list.PickFromList(path)); // the one file is gone too
}

TEST_F(MediaListFolders, ListFileNamesStayInTheSettingsFolder) {
    CMediaList list(MEDIA_PICTURES, config, clock);
    // Whatever is not a plain file name beside "config.ini", even one in a subfolder, gives an
    // empty path. The list object is older than these keys, so ListFilePath must read the setting
    // when it is called.
    for (const char* name : {"../iList001.dat", "/etc/passwd", "sub\\x.dat", "..", "@"}) {
        Set("File1", name);
        EXPECT_TRUE(list.ListFilePath(1).empty()) << name;
    }
    Set("File1", "iList001.dat");
    EXPECT_EQ(list.ListFilePath(1), folder.Path() / "iList001.dat");
}

TEST_F(MediaListFolders, FindByNameLooksThroughTheFoldersWithoutCase) {
    const std::string first = MakeFolder("one", {"x.bmp"});
    const std::string second = MakeFolder("two", {"a.bmp"});
    Set("Count", "2");
    Set("Dir1", first);
    Set("Dir2", second);
    CMediaList list(MEDIA_PICTURES, config, clock);
    list.ReadFolders();
    std::string path;
    ASSERT_TRUE(list.FindByName("A.BMP", path));
    // The path carries the spelling of the list's entry, not of the name asked for, which matters
    // on a file system that tells case apart.
    EXPECT_EQ(path, second + "/a.bmp");
    EXPECT_FALSE(list.FindByName("b.bmp", path));
}

TEST_F(MediaListFolders, PicksFromTheExplicitFolderTakeAMatchingFile) {
    const std::string special = MakeFolder("Special", {"only.pcx", "readme.txt"});
    CMediaList list(MEDIA_PICTURES, config, clock);
    std::string path;
    EXPECT_FALSE(list.PickFromFolder(path));
    ASSERT_TRUE(list.SetFolder(special));
    for (int i = 0; i < 8; ++i) {
        clock.Advance(1);
        ASSERT_TRUE(list.PickFromFolder(path));
        EXPECT_EQ(path, special + "/only.pcx");
    }
    EXPECT_FALSE(list.SetFolder(std::string(CMediaList::kMaxPath + 1, 'x')));
    // An empty folder is accepted when it is set; the lack of files shows at the pick.
    ASSERT_TRUE(list.SetFolder(MakeFolder("empty", {})));
    EXPECT_FALSE(list.PickFromFolder(path));
}

TEST_F(MediaListFolders, PicksSpreadOverTheFoldersByTheirEntries) {
    const std::string first = MakeFolder("one", {"a.bmp"});
    const std::string second = MakeFolder("two", {"b.bmp", "c.bmp", "d.bmp"});
    Set("Count", "2");
    Set("Dir1", first);
    Set("Dir2", second);
    CMediaList list(MEDIA_PICTURES, config, clock);
    list.ReadFolders();
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        clock.Advance(1);
        std::string path;
        ASSERT_TRUE(list.PickFromList(path));
        seen.insert(path);
    }
    // The folders hold one and three files. All four must turn up in 200 picks, which a pick stuck
    // in one folder would miss; how often each comes up is not checked.
    EXPECT_EQ(seen.size(), 4u);
}

} // namespace
