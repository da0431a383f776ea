/*
 * Checks reading and writing of INI files through the private profile calls, and the choice of the
 * folder that holds them. Most tests start from the same sample file in a temporary folder, change
 * it through the calls, and then compare either the values read back or the raw text on disk. The
 * later tests cover batches, the fallback folders and links made by other users. Some of them
 * change limits or environment variables of the whole process, which have to be restored before
 * the test ends.
 */
#include "platform/Profile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::WritePrivateProfileInt;
using platform::WritePrivateProfileString;

// Written the way the profile writer writes, so that a rewrite changes only what was written.
const char* const kSettings = "; sequencer settings\n"
                              "\n"
                              "[TimerSystem]\n"
                              "Type=2\n"
                              "Resolution = 1\n"
                              "Delay=  -15\n"
                              "Empty=\n"
                              "Garbage=abc\n"
                              "Trailing=12abc\n"
                              "Hex=0x1F\n"
                              "Plus=+7\n"
                              "Space=- 5\n"
                              "Big=4294967295\n"
                              "Huge=4294967297\n"
                              "Quoted=\"42\"\n"
                              "Padded=  hello world  \n"
                              "Single='x'\n"
                              "Half=\"open\n"
                              "Dup=1\n"
                              "dup=2\n"
                              "\n"
                              "\n"
                              "[Avi/Flc]\n"
                              "Count=3\n"
                              "Port0:DeviceNumber=5\n";

// Gives each test its own folder with a newly written copy of kSettings, so that one test's writes
// cannot reach another.
class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override { TempFolder::Write(file, kSettings); }

    TempFolder folder;
    // Initialised from folder, so it has to stay declared after it.
    std::filesystem::path file = folder / "Config.ini";
};

// One integer lookup: the default is handed to the call, and expected is what must come back.
struct IntCase {
    const char* section;
    const char* key;
    int defaultValue;
    int expected;
};

// The value is read as a decimal number with an optional sign, modulo 2^32, and then taken as an
// int. So 4294967295 becomes 0xFFFFFFFF, which is -1, and 4294967297 leaves 1. The default is used
// only when the key is missing or its value is empty; text without leading digits gives 0.
TEST_F(ProfileFile, ReadsIntegersAsWindowsDoes) {
    const IntCase cases[] = {
        {"TimerSystem", "Type", 0, 2},
        {"timersystem", "TYPE", 0, 2},       // names ignore case
        {"TimerSystem", "Resolution", 9, 1}, // blanks around "=" do not count
        {"TimerSystem", "Delay", 0, -15},    // sign after leading blanks
        {"TimerSystem", "Empty", 77, 77},    // an empty value gives the default
        {"TimerSystem", "Garbage", 77, 0},   // no digits: 0, not the default
        {"TimerSystem", "Trailing", 0, 12},  // digits up to the first other character
        {"TimerSystem", "Hex", 5, 0},        // decimal only
        {"TimerSystem", "Plus", 0, 7},
        {"TimerSystem", "Space", 3, 0},   // no blank between sign and digits
        {"TimerSystem", "Big", 0, -1},    // unsigned text wraps into the int
        {"TimerSystem", "Huge", 0, 1},    // modulo 2^32
        {"TimerSystem", "Quoted", 0, 42}, // quotes are removed first
        {"TimerSystem", "Dup", 0, 1},     // the first of two equal keys wins
        {"TimerSystem", "Missing", -8, -8},
        {"NoSection", "Type", 6, 6},
        {"avi/flc", "COUNT", 0, 3},             // "/" is part of the section name
        {"Avi/Flc", "port0:devicenumber", 0, 5} // ":" is part of the key
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, c.defaultValue, file), c.expected)
            << c.section << " " << c.key;
}

// Blanks around a value and one matching pair of quotes are removed, but a lone quote stays.
// Unlike the integer call, an empty value is returned as empty and does not give the default. The
// default loses its trailing blanks too, and a null default counts as an empty string.
TEST_F(ProfileFile, ReadsStringsWithQuotesBlanksAndDefaults) {
    struct Case {
        const char* key;
        const char* defaultValue;
        std::string expected;
    } const cases[] = {
        {"Padded", "", "hello world"}, {"Single", "", "x"},
        {"Half", "", "\"open"},        {"Empty", "d", ""},
        {"Missing", "dflt  ", "dflt"}, {"Missing", nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileString("TimerSystem", c.key, c.defaultValue, file), c.expected)
            << c.key;
    // A file that does not exist reads like one without the key.
    EXPECT_EQ(GetPrivateProfileString("TimerSystem", "Type", "x", folder / "none.ini"), "x");
}

TEST_F(ProfileFile, CutsStringsToTheBuffer) {
    char buffer[8] = "#######";
    // The size includes the terminating zero, while the result does not count it. With size 6,
    // "hello world" is cut to five characters plus the zero in buffer[5], so buffer[6] must still
    // hold its filler. Size 1 leaves room for the zero alone and returns 0.
    EXPECT_EQ(GetPrivateProfileString("TimerSystem", "Padded", "", buffer, 6, file), 5u);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(buffer[6], '#');
    EXPECT_EQ(GetPrivateProfileString("TimerSystem", "Padded", "", buffer, 1, file), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetPrivateProfileString("TimerSystem", "Missing", "abc", buffer, 8, file), 3u);
    EXPECT_STREQ(buffer, "abc");
}

TEST_F(ProfileFile, UpdatesOneValueInPlaceAndKeepsTheRest) {
    ASSERT_TRUE(WritePrivateProfileString("timersystem", "TYPE", "1", file));
    std::string expected = kSettings;
    // Builds the expected text by editing the sample. If from does not occur, find returns npos
    // and replace throws, so a change to kSettings that breaks an edit fails the test and does not
    // pass unnoticed.
    auto replace = [&](std::string_view from, std::string_view to) {
        expected.replace(expected.find(from), from.size(), to);
    };
    replace("Type=2", "Type=1"); // the file's spelling of the key stays
    // What the writer normalises: blanks around "=" and values, the spelling of a duplicate,
    // and the space between the file's opening comment and its first section.
    replace("Resolution = 1", "Resolution=1");
    replace("Delay=  -15", "Delay=-15");
    replace("Padded=  hello world  ", "Padded=hello world");
    // Only the spelling follows the first key. The second line keeps its own value 2, because
    // nothing was written to this key.
    replace("dup=2", "Dup=2");
    replace("settings\n\n", "settings\n\n\n");
    EXPECT_EQ(TempFolder::Read(file), expected);
}

// A null value deletes the key, and a null key deletes the whole section. A new key goes after the
// last one of its section, and a missing section is created along with its first key.
TEST_F(ProfileFile, AddsAndDeletesKeysAndSections) {
    ASSERT_TRUE(WritePrivateProfileInt("Avi/Flc", "Dir1", -3, file));
    ASSERT_TRUE(WritePrivateProfileString("MRU", "File1", "C:\\Songs\\a.ze4", file));
    ASSERT_TRUE(WritePrivateProfileString("TimerSystem", "Plus", nullptr, file));
    ASSERT_TRUE(WritePrivateProfileString("TimerSystem", "Dup", "9", file));

    const std::string text = TempFolder::Read(file);
    EXPECT_NE(text.find("Port0:DeviceNumber=5\nDir1=-3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[MRU]\nFile1=C:\\Songs\\a.ze4\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Plus="), std::string::npos) << text;
    EXPECT_EQ(text.find("dup=2"), std::string::npos) << text; // duplicates become one key
    EXPECT_EQ(GetPrivateProfileInt("TimerSystem", "Dup", 0, file), 9);
    EXPECT_NE(text.find("; sequencer settings"), std::string::npos);

    // The other section has to survive the deletion, which the Count lookup below confirms.
    ASSERT_TRUE(WritePrivateProfileString("TimerSystem", nullptr, nullptr, file));
    EXPECT_EQ(GetPrivateProfileInt("TimerSystem", "Type", -1, file), -1);
    EXPECT_EQ(GetPrivateProfileInt("Avi/Flc", "Count", -1, file), 3);
}

// Windows line ends are accepted on reading and come out as plain newlines. A backslash at the end
// of a value belongs to the value and does not join the next line to it, and "#" starts a comment
// just as ";" does.
TEST_F(ProfileFile, KeepsCommentsAndOddSpacingOfAHandEditedFile) {
    TempFolder::Write(file, "[Words]\r\n; where the frame sits\r\n  x =  10 \r\ny=20\r\n"
                            "[Image]\r\n# folder\r\nDefault=C:\\Pictures\\\r\n");
    ASSERT_TRUE(WritePrivateProfileInt("Words", "y", 30, file));
    const std::string text = TempFolder::Read(file);
    EXPECT_NE(text.find("; where the frame sits\nx=10\ny=30\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# folder\nDefault=C:\\Pictures\\\n"), std::string::npos) << text;
}

TEST_F(ProfileFile, CreatesAMissingFileButNotAMissingFolder) {
    // The name differs from the fixture's Config.ini in its first letter only, so this test relies
    // on a file system that tells upper and lower case apart.
    const auto fresh = folder / "config.ini";
    ASSERT_TRUE(WritePrivateProfileInt("Words", "cx", 640, fresh));
    EXPECT_EQ(TempFolder::Read(fresh), "[Words]\ncx=640\n");
    EXPECT_FALSE(WritePrivateProfileInt("Words", "cx", 640, folder / "no" / "config.ini"));
    // A null section is refused even though the file itself could be written.
    EXPECT_FALSE(WritePrivateProfileInt(nullptr, "cx", 640, fresh));
}

TEST_F(ProfileFile, AFailedWriteLeavesTheFileAsItWas) {
    // A file-size limit below the new file's size makes the write fail as a full disk would.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the profile code can report.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards without special
    // rights.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    const BOOL written = WritePrivateProfileString("TimerSystem", "Type", "1", file);
    // The limit and the handler are restored before the first expectation, because the limit holds
    // for every file the process writes, and the reads and reports below should run under normal
    // conditions.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(TempFolder::Read(file), kSettings);
    EXPECT_EQ(GetPrivateProfileInt("TimerSystem", "Type", 0, file), 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
        << "no temporary file is left behind";
}

// Replacing the path that was passed in would turn the link into a plain file, and a newly created
// file would not have mode 0640 by itself. So the writer has to find the link's target and carry
// its permissions over.
TEST_F(ProfileFile, WritesThroughASymbolicLinkAndKeepsPermissions) {
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    const auto link = folder / "link.ini";
    std::filesystem::create_symlink(file, link);
    ASSERT_TRUE(WritePrivateProfileInt("TimerSystem", "Type", 1, link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(GetPrivateProfileInt("TimerSystem", "Type", 0, file), 1);
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
}

// Time stamp and size together are not enough to tell that a file has changed, since the last
// rewrite differs from the one before it in a single digit. Once the file is removed, no
// remembered value may remain and the default comes back.
TEST_F(ProfileFile, SeesChangesMadeByOthers) {
    EXPECT_EQ(GetPrivateProfileInt("TimerSystem", "Type", 0, file), 2);
    TempFolder::Write(file, "[TimerSystem]\nType=1\n"); // same inode, same time-stamp tick
    EXPECT_EQ(GetPrivateProfileInt("TimerSystem", "Type", 0, file), 1);
    TempFolder::Write(file, "[TimerSystem]\nType=3\n"); // same size too
    EXPECT_EQ(GetPrivateProfileInt("TimerSystem", "Type", 0, file), 3);
    std::filesystem::remove(file);
    EXPECT_EQ(GetPrivateProfileInt("TimerSystem", "Type", 0, file), 0);
}

// Each write reads the file, changes one key and stores the whole text again. If two threads could
// overlap between reading and storing, the later store would drop the other's key. All 100 keys,
// 50 in each section, must therefore be present at the end.
TEST_F(ProfileFile, WritersOnSeveralThreadsLoseNoUpdate) {
    auto writer = [&](const char* section) {
        for (int i = 0; i < 50; ++i)
            WritePrivateProfileInt(section, ("Key" + std::to_string(i)).c_str(), i, file);
    };
    std::thread a(writer, "A"), b(writer, "B");
    a.join();
    b.join();
    for (int i = 0; i < 50; ++i) {
        const auto key = "Key" + std::to_string(i);
        EXPECT_EQ(GetPrivateProfileInt("A", key.c_str(), -1, file), i);
        EXPECT_EQ(GetPrivateProfileInt("B", key.c_str(), -1, file), i);
    }
}

// While a batch is open, writes to its file are held in memory, yet reads already see them:
// Control127Use gives 127 % 2 = 1 although the disk still has the old text. Batches on the same
// file nest, and only the end of the outermost one stores the result.
TEST_F(ProfileFile, ABatchWritesOnceAtItsEnd) {
    {
        platform::ProfileWriteBatch batch(file);
        for (int i = 0; i < 128; ++i)
            WritePrivateProfileInt("ControllerView",
                                   ("Control" + std::to_string(i) + "Use").c_str(), i % 2, file);
        EXPECT_EQ(TempFolder::Read(file), kSettings) << "nothing is written before the end";
        EXPECT_EQ(GetPrivateProfileInt("ControllerView", "Control127Use", -1, file), 1);
        {
            platform::ProfileWriteBatch inner(file);
            WritePrivateProfileInt("TimerSystem", "Type", 0, file);
        }
        EXPECT_EQ(TempFolder::Read(file), kSettings) << "the outer batch writes";
    }
    const std::string text = TempFolder::Read(file);
    EXPECT_NE(text.find("Control127Use=1"), std::string::npos);
    EXPECT_NE(text.find("Type=0"), std::string::npos);

    platform::ProfileWriteBatch failing(folder / "no" / "such.ini");
    WritePrivateProfileInt("A", "B", 1, folder / "no" / "such.ini");
    // Commit reports the failure, which the end of a scope could not do. The lookup after it gives
    // the default 7 and not the pending 1, so a failed batch does not leave its values behind for
    // readers.
    EXPECT_FALSE(failing.Commit());
    EXPECT_EQ(GetPrivateProfileInt("A", "B", 7, folder / "no" / "such.ini"), 7);
}

TEST(SettingsFolder, IsTheProgramFolderWhenWritableElseTheUserConfigFolder) {
    TempFolder program, config;
    EXPECT_EQ(platform::SettingsFolderFor(program.Path()), program.Path());

    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because the pointer from getenv may no longer be valid after setenv
    // changes the variable.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    const auto chosen = platform::SettingsFolderFor(program / "missing");
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(chosen, config / "velotta");
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
}

// Sets environment variables for one scope and puts them back after it.
class ScopedEnvironment {
public:
    // A null value removes the variable. The old state is copied first, since setenv and unsetenv
    // may invalidate the pointer from getenv.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        // Undone in reverse, so that a variable set twice ends with its first value: going from 1
        // to 2 to 3 saves 1 and 2, and the undo writes 2 and then 1.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    // An empty optional means that the variable did not exist, which differs from being set to an
    // empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Uses lstat so that a link is judged as a link and fails the directory test, even if it leads to
// a suitable folder. The mode must be exactly 0700, so one extra bit for the group or others is
// enough to fail.
bool IsPrivateFolderOfOurOwn(const std::filesystem::path& folder) {
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 0777) == 0700;
}

// Without a home folder the settings go to the temporary folder; whatever another user put
// there under the names the programs use, they land in a folder nobody else can touch.
TEST(SettingsFolder, WithoutAHomeIsAFolderOfTheUsersOwnThatNobodyElseCanOpen) {
    TempFolder temp, elsewhere;
    ScopedEnvironment environment;
    environment.Set("HOME", nullptr);
    environment.Set("XDG_CONFIG_HOME", nullptr);
    environment.Set("TMPDIR", temp.Path().c_str());
    const auto missing = temp / "no-program-folder";

    const auto chosen = platform::SettingsFolderFor(missing);
    EXPECT_TRUE(IsPrivateFolderOfOurOwn(chosen)) << chosen;
    EXPECT_EQ(chosen.parent_path(), temp.Path());
    std::filesystem::remove_all(chosen);

    // The plain name and the one with the user's number are both occupied in each round, so the
    // choice cannot fall back from one to the other and has to find a third folder.
    const std::vector<std::string> names = {"velotta", "velotta-" + std::to_string(geteuid())};
    struct Plant {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Plant plants[] = {
        {"a link to another folder",
         [&](const std::filesystem::path& at) {
             std::filesystem::create_directory_symlink(elsewhere.Path(), at);
         }},
        {"a file", [](const std::filesystem::path& at) { TempFolder::Write(at, "x"); }},
        {"a folder open to all",
         [](const std::filesystem::path& at) {
             std::filesystem::create_directory(at);
             chmod(at.c_str(), 0777);
         }},
        {"another user's folder",
         [](const std::filesystem::path& at) {
             std::filesystem::create_directory(at);
             chmod(at.c_str(), 0700);
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(at.c_str(), 65534, 65534), 0);
             }
         }},
    };
    for (const Plant& plant : plants) {
        if (std::string(plant.name) == "another user's folder" && geteuid() != 0)
            continue; // only the superuser can give a folder away
        for (const std::string& name : names) {
            // remove_all deletes a link itself and does not follow it, so the folder behind the
            // first plant is left alone.
            std::filesystem::remove_all(temp / name);
            plant.make(temp / name);
        }
        const auto folder = platform::SettingsFolderFor(missing);
        EXPECT_TRUE(IsPrivateFolderOfOurOwn(folder)) << plant.name << ": " << folder;
        for (const std::string& name : names)
            EXPECT_NE(folder, temp / name) << plant.name;
        // A second call must find the folder that the first one settled on. If each call made a
        // new one, settings saved through one would be missing through the next.
        EXPECT_EQ(platform::SettingsFolderFor(missing), folder) << "every caller agrees";
    }
}

// The profile writer replaces the file of a link the user made, never one another user made.
TEST(ProfileWriter, WritesThroughTheUsersOwnLinksOnly) {
    TempFolder folder;
    const auto target = folder / "target.ini";
    const auto link = folder / "Config.ini";
    TempFolder::Write(target, "[A]\nB=1\n");
    std::filesystem::create_symlink(target, link);
    EXPECT_TRUE(WritePrivateProfileInt("A", "B", 2, link));
    EXPECT_EQ(TempFolder::Read(target), "[A]\nB=2\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    // The part above needs no special rights and has already run; only the rest is skipped.
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make a link of another user";
    const auto victim = folder / "victim.txt";
    TempFolder::Write(victim, "someone else's file\n");
    // With one hop the path is the foreign link itself. With two hops chain.ini, a link of our
    // own, leads to foreign-chain.ini and from there to the victim, so checking only the first
    // link's owner would miss it.
    for (const auto& [name, hops] : {std::pair{"config.ini", 1}, std::pair{"chain.ini", 2}}) {
        // A link of another user, directly or behind a link of the user's own.
        const auto foreign = folder / ("foreign-" + std::string(name));
        std::filesystem::create_symlink(victim, foreign);
        // lchown changes the owner of the link; chown would follow it and give away the victim
        // file.
        ASSERT_EQ(lchown(foreign.c_str(), 65534, 65534), 0);
        auto path = foreign;
        if (hops == 2) {
            path = folder / name;
            std::filesystem::create_symlink(foreign, path);
        }
        EXPECT_FALSE(WritePrivateProfileInt("Words", "x", 5, path)) << name;
        EXPECT_EQ(TempFolder::Read(victim), "someone else's file\n") << name;
        EXPECT_EQ(std::filesystem::read_symlink(foreign), victim) << name;
    }
}

} // namespace
