// Binding the bridge library by name, and the engine object before and without one.

#include "EngineChild.h"

#include "seqcore/CEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using engine_testing::ExpectChildSuitePasses;

namespace {

// Looks for the text in this process's own memory map, which Linux lists with the path of each
// mapped library. It shows whether a library is really loaded, apart from what the engine reports.
bool IsMapped(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(part) != std::string::npos;
}

} // namespace

// A refused value leaves the earlier setting in place. The global engine is left at 32 for the
// tests that follow.
TEST(EngineWithoutBridge, BitTypeAcceptsOnly16And32) {
    CEngine& e = *GetEngine();
    ASSERT_TRUE(e.SetBitType(16));
    EXPECT_FALSE(e.SetBitType(8));
    EXPECT_EQ(e.GetBitType(), 16);
    EXPECT_TRUE(e.SetBitType(32));
    EXPECT_EQ(e.GetBitType(), 32);
}

// Uses an engine of its own that was never connected: calls to the back end give null, false or 0
// instead of failing hard, and Delete succeeds with nothing to release.
TEST(EngineWithoutBridge, NothingReachesTheBackEndAndDeleteSucceeds) {
    CEngine e;
    EXPECT_FALSE(e.IsTransferLoaded());
    EXPECT_EQ(e.SubMemoryAlloc(16), nullptr);
    EXPECT_FALSE(e.SubSendShortMsg(0, 0x90));
    EXPECT_EQ(e.SubGetOutDeviceFlags(0), 0u);
    EXPECT_TRUE(e.Delete());
    EXPECT_FALSE(e.Create(32));
    EXPECT_EQ(e.CreateMusic(0), nullptr);
    EXPECT_EQ(e.GetNumMusics(), 0);
}

TEST(EngineBinding, BridgeMissingOneNameIsRefusedAndUnloaded) {
    // The filter has to match the name of the child suite below and is kept in step by hand.
    ExpectChildSuitePasses("libbridge_missing.so", "MissingName.*");
}

// Binding is all or nothing: a single missing name makes the connect fail, unloads the library and
// leaves Create refused.
CHILD_TEST(MissingName, ConnectFailsAndLeavesNothingLoaded) {
    CEngine& e = *GetEngine();
    EXPECT_FALSE(e.ConnectSubModule());
    EXPECT_FALSE(e.IsTransferLoaded());
    EXPECT_FALSE(IsMapped("bridge_missing")) << "the library was not unloaded";
    EXPECT_FALSE(e.Create(32));
}

TEST(EngineBinding, CompleteBridgeIsBoundAndReleased) {
    ExpectChildSuitePasses("libbridge_complete.so", "CompleteBridge.*");
}

CHILD_TEST(CompleteBridge, ConnectCreateAndTerminate) {
    CEngine& e = *GetEngine();
    ASSERT_TRUE(e.ConnectSubModule());
    EXPECT_TRUE(IsMapped("bridge_complete"));
    ASSERT_TRUE(e.Create(16));
    EXPECT_EQ(e.GetBitType(), 16);
    void* memory = e.SubMemoryAlloc(57);
    EXPECT_NE(memory, nullptr);
    EXPECT_EQ(e.SubGetAddress(memory), memory);
    // Freed before the bridge is terminated, since the block came from it.
    EXPECT_TRUE(e.SubMemoryFree(memory));

    EXPECT_TRUE(e.TerminateSubModule());
    EXPECT_FALSE(e.IsTransferLoaded());
    EXPECT_FALSE(IsMapped("bridge_complete"));
    EXPECT_EQ(e.SubMemoryAlloc(16), nullptr);
    EXPECT_TRUE(e.Delete()) << "a second delete after unloading is harmless";
}

// Create runs for 16 and then 32 bits on the same connection with no Delete between. Terminating
// at the end leaves the global engine unbound, so later users must connect again.
TEST(EngineBinding, RealBridgeServesBothSets) {
    CEngine& e = *GetEngine();
    ASSERT_TRUE(e.ConnectSubModule());
    EXPECT_TRUE(IsMapped("libBridger.so"));
    for (BYTE bits : {BYTE{16}, BYTE{32}}) {
        ASSERT_TRUE(e.Create(bits)) << int(bits);
        EXPECT_EQ(e.GetBitType(), bits);
        EXPECT_EQ(+e.GetEngineBlock()->lyricLead, 100);
        void* memory = e.SubMemoryAlloc(57);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(e.SubGetAddress(memory), memory);
        EXPECT_TRUE(e.SubMemoryFree(memory));
        EXPECT_TRUE(e.SubIsOutDeviceOpen(-2)) << "the null device is always open";
    }
    EXPECT_TRUE(e.TerminateSubModule());
    EXPECT_FALSE(IsMapped("libBridger.so"));
}
