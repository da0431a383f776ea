// Loading plug-ins from the "PlugIns" folder: which libraries are kept, in which order, what the
// host tells the user, and that every library it lets go of is really unloaded.

#include "ScratchFolder.h"
#include "SongFixture.h"

#include "seqcore/CPlugIn.h"
#include "seqcore/CPlugInManager.h"

#include "platform/testing/ScriptedServices.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A program folder whose "PlugIns" holds copies of chosen test plug-ins.
class PlugInFolder {
public:
    explicit PlugInFolder(const std::vector<std::string>& plugIns) {
        fs::create_directory(PlugIns());
        for (const auto& name : plugIns)
            fs::copy_file(fs::path(TEST_PLUGINS) / (name + ".so"), PlugIns() / (name + ".so"));
    }
    fs::path PlugIns() const { return m_folder.Path() / "PlugIns"; }
    std::string Folder() const { return m_folder.Path().string(); }
    bool LoadInto(CPlugInManager& manager) const { return manager.LoadPlugIns(Folder().c_str()); }
    // Whether the copy of a plug-in is still loaded in the process.
    bool IsLoaded(const std::string& name) const {
        void* handle = dlopen((PlugIns() / (name + ".so")).c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    }

private:
    ScratchFolder m_folder;
};

std::vector<std::string> Names(const CPlugInManager& manager) {
    std::vector<std::string> names;
    for (int i = 0; CPlugIn* p = manager.GetPlugIn(i); ++i)
        names.push_back(p->GetName(nullptr));
    return names;
}

const std::vector<std::string> kAllPlugIns = {"version099", "version100", "version199",
                                              "version200", "refuses",    "noexit"};

} // namespace

TEST(PlugInHost, KeepsOnlyPlugInsOfAcceptedVersionsThatStart) {
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> loaded;
        size_t messages;
    };
    const Case cases[] = {
        {{"version099"}, {}, 0},
        {{"version100"}, {"Test version100"}, 0},
        {{"version199"}, {"Test version199"}, 0},
        {{"version200"}, {}, 0},
        {{"refuses"}, {}, 1},
        {{"noexit"}, {}, 0},
        {kAllPlugIns, {"Test version100", "Test version199"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.size() == 1 ? c.files[0] : "all");
        PlugInFolder folder(c.files);
        platform::testing::ScriptedMessageBoxes boxes;
        CPlugInManager manager;
        ASSERT_TRUE(folder.LoadInto(manager));
        EXPECT_EQ(Names(manager), c.loaded);
        EXPECT_EQ(manager.GetNumPlugIns(), int(c.loaded.size()));
        ASSERT_EQ(boxes.Asked().size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(boxes.Asked()[0].text, "PlugIn Initialize fail.");
        }
        // What was refused is unloaded at once; what was kept stays until the manager goes.
        for (const auto& file : c.files) {
            const bool kept = file == "version100" || file == "version199";
            EXPECT_EQ(folder.IsLoaded(file), kept) << file;
        }
        manager.FreePlugIns();
        for (const auto& file : c.files)
            EXPECT_FALSE(folder.IsLoaded(file)) << file;
        EXPECT_EQ(manager.GetPlugIn(0), nullptr);
    }
}

TEST(PlugInHost, KeptPlugInReportsItsVersionAndName) {
    PlugInFolder folder({"version199"});
    CPlugInManager manager;
    CPlugIn* plugIn = folder.LoadInto(manager) ? manager.GetPlugIn(0) : nullptr;
    ASSERT_NE(plugIn, nullptr);
    EXPECT_EQ(plugIn->GetVersion(), 199);
    char name[PLUGIN_NAME_SIZE] = "stale";
    EXPECT_STREQ(plugIn->GetName(name), "Test version199");
    EXPECT_STREQ(name, "Test version199");
}

TEST(PlugInHost, LoadsInTheOrderOfFileNamesAndSkipsWhatIsNoPlugIn) {
    PlugInFolder folder({});
    // Copies under names that sort differently from their versions, a file that is no library,
    // a folder that looks like one and a library without the right ending.
    fs::copy_file(fs::path(TEST_PLUGINS) / "version199.so", folder.PlugIns() / "a-first.so");
    fs::copy_file(fs::path(TEST_PLUGINS) / "version100.so", folder.PlugIns() / "b-second.so");
    fs::copy_file(fs::path(TEST_PLUGINS) / "version100.so", folder.PlugIns() / "c-third.so.1");
    ScratchFolder::WriteBytes((folder.PlugIns() / "0-broken.so").string(), {'n', 'o', 't'});
    fs::create_directory(folder.PlugIns() / "0-folder.so");

    CPlugInManager manager;
    ASSERT_TRUE(folder.LoadInto(manager));
    EXPECT_EQ(Names(manager), (std::vector<std::string>{"Test version199", "Test version100"}));
}

TEST(PlugInHost, FolderNameWithOrWithoutTrailingSeparatorSearchesTheSameFolder) {
    PlugInFolder folder({"version100"});
    for (const char* suffix : {"", "/", "\\"}) {
        CPlugInManager manager;
        ASSERT_TRUE(manager.LoadPlugIns((folder.Folder() + suffix).c_str()));
        EXPECT_EQ(Names(manager), std::vector<std::string>{"Test version100"}) << suffix;
    }
}

TEST(PlugInHost, MissingOrEmptyFolderLoadsNothingAndSucceeds) {
    ScratchFolder bare; // no "PlugIns" in it
    PlugInFolder empty({});
    for (const std::string& folder : {bare.Path().string(), empty.Folder()}) {
        CPlugInManager manager;
        EXPECT_TRUE(manager.LoadPlugIns(folder.c_str()));
        EXPECT_EQ(manager.GetNumPlugIns(), 0);
        EXPECT_EQ(manager.GetPlugIn(0), nullptr);
    }
    CPlugInManager manager;
    EXPECT_FALSE(manager.LoadPlugIns(nullptr));
}

TEST(PlugInHost, IndexOutsideTheLoadedPlugInsGivesNone) {
    PlugInFolder folder({"version100", "version199"});
    CPlugInManager manager;
    ASSERT_TRUE(folder.LoadInto(manager));
    EXPECT_NE(manager.GetPlugIn(1), nullptr);
    EXPECT_EQ(manager.GetPlugIn(2), nullptr);
    EXPECT_EQ(manager.GetPlugIn(-1), nullptr);
}

TEST(PlugInHost, LoadingAgainReplacesThePlugIns) {
    PlugInFolder folder({"version100"});
    CPlugInManager manager;
    ASSERT_TRUE(folder.LoadInto(manager));
    ASSERT_TRUE(folder.LoadInto(manager));
    EXPECT_EQ(Names(manager), std::vector<std::string>{"Test version100"});
}

TEST(PlugInHost, MenuCommandsRunTheFirstTwentyPlugIns) {
    const std::pair<UINT, int> cases[] = {
        {10000, -1}, {10001, 0}, {10020, 19}, {10021, -1}, {0, -1}};
    for (const auto& [command, index] : cases)
        EXPECT_EQ(PlugInIndexOfCommand(command), index) << command;
}

// Run and exit entry points on a song: the plug-in bound the engine's functions on the handle it
// was given at initialisation and reads the song through them.
class PlugInRun : public SongTest {};

TEST_F(PlugInRun, RunWorksOnTheSongAndExitReachesThePlugIn) {
    PlugInFolder folder({"version100"});
    CPlugInManager manager;
    CPlugIn* plugIn = folder.LoadInto(manager) ? manager.GetPlugIn(0) : nullptr;
    ASSERT_NE(plugIn, nullptr);
    AddTrack(7);
    ASSERT_TRUE(song->SetActiveTrack(BYTE(7), 0));
    EXPECT_EQ(plugIn->Run(song, nullptr), 7);
    plugIn->Exit();
    EXPECT_EQ(plugIn->Run(song, nullptr), 1007);
}
