#pragma once
// Runs tests of this program in a child process whose engine library finds a chosen bridge
// library beside it: the program and the libraries of the build's bin/ folder are placed in a
// private folder, with the chosen bridge as "libBridger.so".
//
// Tests meant for the child are written with CHILD_TEST and exist only in the child.

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace engine_testing {

struct ChildResult {
    int exitCode = -1;
    std::string output;
};

// Runs the child tests that match filter (gtest syntax) with the bridge at bridgePath.
ChildResult RunWithBridge(const std::string& bridgePath, const std::string& filter);

bool IsChild();
bool RegisterChildTest(const char* suite, const char* name, const char* file, int line,
                       std::function<void()> body);

} // namespace engine_testing

#define CHILD_TEST(suite, name)                                                                    \
    static void suite##_##name##_Child();                                                          \
    [[maybe_unused]] static const bool suite##_##name##_Registered =                               \
        engine_testing::RegisterChildTest(#suite, #name, __FILE__, __LINE__,                       \
                                          &suite##_##name##_Child);                                \
    static void suite##_##name##_Child()
