// The GUI thread check that the entry points of other threads' notices make.
#include "platform/GuiThread.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The answer starts as true, so a false can only have been written by the new thread. The join
// makes that write visible before it is read.
bool IsGuiThreadOnAThreadOfItsOwn() {
    bool answer = true;
    std::thread([&answer] { answer = platform::IsGuiThread(); }).join();
    return answer;
}

TEST(GuiThread, IsTheApplicationObjectsThread) {
    EXPECT_TRUE(platform::IsGuiThread());
    platform::AssertGuiThread("the test's body");
    EXPECT_FALSE(IsGuiThreadOnAThreadOfItsOwn());
}

#ifndef NDEBUG
TEST(GuiThread, AnEntryPointReachedOnAnotherThreadStopsNamingItself) {
    // The statement starts a thread, so the child runs the test program afresh instead of
    // continuing from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { platform::AssertGuiThread("OnEngineNotice"); }).join(),
                 "OnEngineNotice runs off the GUI thread");
}
#endif

} // namespace
