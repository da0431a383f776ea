// Whole-file replacement: what a save killed half-way leaves beside the file is cleared away by
// the next save of that file, and nothing that another save is still writing.

#include "TempFolder.h"

#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file) {
    std::ofstream(file) << "left behind";
}

TEST(AtomicFile, AKilledSavesTemporaryGoesWithTheNextSaveInItsFolder) {
    TempFolder temp;
    const fs::path target = temp.Path() / "song.ze4";
    // What saves killed by a signal left, and what belongs to others.
    const fs::path stale[] = {temp.Path() / ".song.ze4.Ab12Cd34",
                              temp.Path() / ".song.ze4.zzzzzzzz"};
    const fs::path kept[] = {temp.Path() / ".other.ze4.Ab12Cd34", temp.Path() / ".song.ze4.short",
                             temp.Path() / ".song.ze4.Ab12Cd34x",
                             temp.Path() / "song.ze4.Ab12Cd34"};
    for (const fs::path& file : stale)
        Touch(file);
    for (const fs::path& file : kept)
        Touch(file);
    // A save of the same file that is still writing.
    platform::ReplacingFile running;
    ASSERT_NE(running.Create(target.c_str()), nullptr);

    ASSERT_TRUE(platform::WriteFileAtomically(target, "saved"));
    for (const fs::path& file : stale)
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const fs::path& file : kept)
        EXPECT_TRUE(fs::exists(file)) << file;
    int temporaries = 0;
    for (const auto& entry : fs::directory_iterator(temp.Path()))
        temporaries += entry.path().filename().string().rfind(".song.ze4.", 0) == 0;
    EXPECT_EQ(temporaries, 3) << "the running save's own file and two of other names";
    EXPECT_TRUE(running.Commit()) << "the running save still ends well";
}

} // namespace
