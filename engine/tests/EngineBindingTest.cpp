// The engine object before and without a bridge library.

#include "seqcore/CEngine.h"

#include <gtest/gtest.h>

TEST(EngineWithoutBridge, BitTypeAcceptsOnly16And32) {
    CEngine& e = *GetEngine();
    ASSERT_TRUE(e.SetBitType(16));
    EXPECT_FALSE(e.SetBitType(8));
    EXPECT_EQ(e.GetBitType(), 16);
    EXPECT_TRUE(e.SetBitType(32));
    EXPECT_EQ(e.GetBitType(), 32);
}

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
