/*
 * Loads shared libraries at run time, finds functions in them by name, and works out which folder
 * a loaded file came from, given an address inside it. The folder tests compare addresses from the
 * test program, the platform library and zlib.
 */
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

namespace {

// Exists only for its address, which lies in the test program's own file.
void FunctionOfTheTestProgram() {}

const std::filesystem::path kBinFolder = VELOTTA_BIN_DIR;

TEST(ModuleFolders, ProgramAndLibraryFoldersComeFromTheLoadedFiles) {
    // Test programs are built into tests/ beside bin/, where the platform library lives.
    const auto tests = kBinFolder.parent_path() / "tests";
    EXPECT_EQ(platform::ProgramFolder(), tests);
    EXPECT_EQ(platform::ModuleFolderOf(reinterpret_cast<const void*>(&FunctionOfTheTestProgram)),
              tests);
    EXPECT_EQ(platform::ModuleFolderOf(reinterpret_cast<const void*>(&platform::ProgramFolder)),
              kBinFolder);
    // Stack memory belongs to no loaded file, so the lookup gives an empty path.
    int onTheStack = 0;
    EXPECT_TRUE(platform::ModuleFolderOf(&onTheStack).empty());
}

TEST(SharedLibrary, OpensByNameFindsSymbolsAndTheirFolder) {
    auto zlib = platform::SharedLibrary::Open("libz.so.1");
    ASSERT_TRUE(zlib);
    using Version = const char* (*)();
    auto version = zlib->SymbolAs<Version>("zlibVersion");
    ASSERT_TRUE(version);
    EXPECT_EQ(version()[0], '1');
    EXPECT_EQ(zlib->Symbol("NoSuchFunction"), nullptr);

    // The pointer leads into the loaded library, so zlib has to stay open while it is used.
    const auto folder = platform::ModuleFolderOf(reinterpret_cast<const void*>(version));
    EXPECT_TRUE(std::filesystem::exists(folder / "libz.so.1")) << folder;
}

TEST(SharedLibrary, AMissingLibraryGivesTheLoadersReason) {
    std::string error;
    EXPECT_FALSE(platform::SharedLibrary::Open(kBinFolder / "libNoSuchModule.so", &error));
    EXPECT_NE(error.find("libNoSuchModule.so"), std::string::npos) << error;
}

} // namespace
