/*
 * Starts this same test program again as a child inside a private folder, where the engine library
 * finds the chosen bridge beside it. An environment variable marks the child: RegisterChildTest
 * registers a test only when it is set, so the parent never lists those tests. RunWithBridge fills
 * the folder, runs the program with the filter, gathers exit code and output, and removes the
 * folder.
 */
#include "BridgeFolder.h"

#include "platform/Folders.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace engine_testing {
namespace {

constexpr const char* CHILD_VARIABLE = "VELOTTA_ENGINE_CHILD";

class FunctionTest : public ::testing::Test {
public:
    explicit FunctionTest(std::function<void()> body) : m_body(std::move(body)) {}
    void TestBody() override { m_body(); }

private:
    std::function<void()> m_body;
};

bool IsLibrary(const fs::path& path) {
    const std::string name = path.filename().string();
    // Matching ".so" anywhere also takes versioned names such as "libx.so.1". The build's own
    // bridge is left out because its link would take the name the chosen bridge needs, and
    // create_symlink throws when the name exists.
    return name.find(".so") != std::string::npos && name != "libBridger.so";
}

} // namespace

bool IsChild() {
    return std::getenv(CHILD_VARIABLE) != nullptr;
}

// Called from static initialisers, so the tests are in place before main runs them; in the parent
// it returns false and drops the body.
bool RegisterChildTest(const char* suite, const char* name, const char* file, int line,
                       std::function<void()> body) {
    if (!IsChild()) {
        return false;
    }
    ::testing::RegisterTest(suite, name, nullptr, nullptr, file, line,
                            [body]() -> ::testing::Test* { return new FunctionTest(body); });
    return true;
}

ChildResult RunWithBridge(const std::string& bridgePath, const std::string& filter) {
    const fs::path folder = platform::MakePrivateTempFolder("engine-child-");
    if (folder.empty()) {
        // The default result carries exit code -1, so a missing folder does not look like success.
        return {};
    }
    // The engine library is copied, not linked: it finds the bridge beside its real path.
    for (const auto& entry : fs::directory_iterator(VELOTTA_BIN_DIR)) {
        if (entry.path().filename() == "libseqcore.so") {
            fs::copy_file(entry.path(), folder / entry.path().filename());
        } else if (IsLibrary(entry.path())) {
            fs::create_symlink(entry.path(), folder / entry.path().filename());
        }
    }
    fs::create_symlink(bridgePath, folder / "libBridger.so");
    // A copy, not a link: the loader looks for libraries beside the program's real path.
    const fs::path program = folder / "child_tests";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), program);
    const fs::path log = folder / "output.txt";

    // The quotes keep the shell from expanding a * in the filter, and 2>&1 sends error output to
    // the same log.
    const std::string command = std::string(CHILD_VARIABLE) + "=1 '" + program.string() +
                                "' --gtest_filter='" + filter + "' > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ChildResult result;
    // A child ended by a signal has no exit code of its own and is reported as -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    result.output = text.str();
    // The log lies in this folder, so it is read before the removal.
    fs::remove_all(folder);
    return result;
}

} // namespace engine_testing
