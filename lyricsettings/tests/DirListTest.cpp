// The folders of a media kind in "config.ini" and the list files written for them.
#include "CDirList.h"

#include "media/MediaListFile.h"

#include "platform/Profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Gives each test its own temporary folder with a "config.ini" path and an empty media folder. The
// settings file does not exist until a test writes a key.
class DirListTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(media); }
    std::string Read(const char* section, const char* key) const {
        return platform::GetPrivateProfileString(section, key, "<none>", config);
    }
    void Write(const char* section, const char* key, const std::string& value) const {
        platform::WritePrivateProfileString(section, key, value.c_str(), config);
    }
    void Touch(const char* name) const { std::ofstream(media / name) << "x"; }
    MediaListFile::Contents List(int kind, int number) const {
        MediaListFile::Contents contents;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(
            MediaListFile::Read(root / MediaListFile::FileName(kind, number), kind, contents));
        return contents;
    }

    // The paths below are initialised from this folder and from each other, so the order of these
    // members matters.
    QTemporaryDir folder;
    std::filesystem::path root = folder.path().toStdString();
    std::filesystem::path config = root / "config.ini";
    std::filesystem::path media = root / "media";
};

// The "@" entry is passed over and the third folder moves up: Dir1, "@", Dir3 are written back as
// Dir1 and Dir2 with a count of 2. The key Dir3 and the third list file must then go, or they
// would outlive the folder they belonged to.
TEST_F(DirListTest, PassedOverFolderLeavesNoGapAndOldListsGo) {
    Write("Image", "Count", "3");
    Write("Image", "Dir1", media.string());
    Write("Image", "Dir2", "@");
    Write("Image", "Dir3", (root / "gone").string());
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(MediaListFile::Write(root / MediaListFile::FileName(MEDIA_PICTURES, n),
                                         MEDIA_PICTURES, {}));
    CDirList list(MEDIA_PICTURES, config);
    list.LoadFolders();
    ASSERT_EQ(list.Folders(), (std::vector<std::string>{media.string(), (root / "gone").string()}));
    EXPECT_TRUE(list.WriteLists());
    EXPECT_EQ(Read("Image", "Count"), "2");
    EXPECT_EQ(Read("Image", "Dir2"), (root / "gone").string());
    EXPECT_EQ(Read("Image", "File2"), "iList002.dat");
    EXPECT_EQ(Read("Image", "Dir3"), "<none>");
    EXPECT_FALSE(std::filesystem::exists(root / "iList003.dat"));
    EXPECT_TRUE(List(MEDIA_PICTURES, 2).names.empty()) << "a vanished folder lists nothing";
}

// The gif comes first although its name sorts last, so the order of the patterns goes before the
// order of the names. Within one pattern the names are sorted, and the text file matches no
// pattern.
TEST_F(DirListTest, ListTakesThePatternsInTheSettingsOrder) {
    Touch("b.jpg");
    Touch("a.jpg");
    Touch("z.gif");
    Touch("notes.txt");
    CDirList list(MEDIA_PICTURES, config);
    list.Append(media.string());
    EXPECT_TRUE(list.WriteLists());
    EXPECT_EQ(List(MEDIA_PICTURES, 1).names, (std::vector<std::string>{"z.gif", "a.jpg", "b.jpg"}));
}

TEST_F(DirListTest, NoFoldersLeavesCountZeroAndNoLists) {
    // The stored count of 2 is never loaded, since the test does not call LoadFolders. Writing the
    // empty list must still replace it with 0 and remove both old list files.
    Write("Mpeg", "Count", "2");
    for (int n = 1; n <= 2; ++n)
        ASSERT_TRUE(
            MediaListFile::Write(root / MediaListFile::FileName(MEDIA_MPEG, n), MEDIA_MPEG, {}));
    CDirList list(MEDIA_MPEG, config);
    EXPECT_TRUE(list.WriteLists());
    EXPECT_EQ(Read("Mpeg", "Count"), "0");
    EXPECT_FALSE(std::filesystem::exists(root / "mList001.dat"));
    EXPECT_FALSE(std::filesystem::exists(root / "mList002.dat"));
}

// A count from the file is bounded to the list files there can be, whatever it says: the
// folders are read at once and written back with a count they have.
TEST_F(DirListTest, CountsBeyondTheListFilesThereCanBeAreBounded) {
    // Covers the ends of the int range, zero, text without a number, and 4294967297, which is one
    // more than 32 bits can count and would wrap to 1.
    for (const char* count : {"2147483647", "-2147483648", "0", "garbage", "4294967297"}) {
        Write("Image", "Count", count);
        Write("Image", "Dir1", media.string());
        // Dir999 is the last folder that is read, Dir1000 the first beyond the bound.
        Write("Image", "Dir999", (root / "last").string());
        Write("Image", "Dir1000", (root / "beyond").string());
        CDirList list(MEDIA_PICTURES, config);
        list.LoadFolders();
        // Read before WriteLists replaces Count. The expected folders follow from the number the
        // profile reader makes of the text, so the test does not fix how odd text converts.
        const int read = platform::GetPrivateProfileInt("Image", "Count", 0, config);
        if (read >= MediaListFile::kMaxFolders)
            EXPECT_EQ(list.Folders(),
                      (std::vector<std::string>{media.string(), (root / "last").string()}))
                << count;
        else
            EXPECT_EQ(list.Folders().size(), read > 0 ? 1u : 0u) << count;
        EXPECT_TRUE(list.WriteLists()) << count;
        EXPECT_EQ(Read("Image", "Count"), std::to_string(list.Folders().size())) << count;
    }
}

} // namespace
