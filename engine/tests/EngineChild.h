#pragma once
// Helpers for tests that run in a child process against the stand-in bridge.

#include "BridgeFolder.h"

#include "seqcore/CEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace engine_testing {

// Runs a child suite against one of the stand-in bridges; every test of it must pass.
inline void ExpectChildSuitePasses(const char* bridge, const char* filter) {
    const auto result = RunWithBridge(std::string(TEST_BRIDGES) + "/" + bridge, filter);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("[  PASSED  ]"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("[  SKIPPED ]"), std::string::npos) << result.output;
}

// In the child: the engine bound to the bridge beside it and created.
inline CEngine& ConnectedEngine() {
    CEngine& e = *GetEngine();
    EXPECT_TRUE(e.ConnectSubModule());
    EXPECT_TRUE(e.Create(32));
    return e;
}

} // namespace engine_testing
