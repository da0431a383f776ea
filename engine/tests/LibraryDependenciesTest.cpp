// The engine and the back end start without the GUI libraries: neither they nor any of our own
// libraries that they need or load by name needs Qt Widgets, Qt Gui, Qt Multimedia or the
// platform's GUI library, so a tool that only converts or plays songs maps none of them. Nor do
// they need FluidSynth or RtAudio, which bring sound servers and window systems with them: the
// synthesizer opens FluidSynth when it first starts, and the sound card's wave devices come from
// a module of the platform loaded when they are first listed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kProgramFolder = VELOTTA_BIN_DIR;

// The NEEDED entries of a shared object, as readelf shows them.
std::vector<std::string> Needed(const std::filesystem::path& library) {
    std::vector<std::string> needed;
    const std::string command = "readelf -d '" + library.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return needed;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text = line;
        const auto open = text.find("Shared library: [");
        if (text.find("(NEEDED)") == std::string::npos || open == std::string::npos)
            continue;
        const auto start = open + 17;
        needed.push_back(text.substr(start, text.find(']', start) - start));
    }
    pclose(pipe);
    return needed;
}

// Every library that `name` needs, directly or through our own libraries in the program
// folder, each with the chain of libraries that leads to it.
std::map<std::string, std::string> NeededTransitively(const std::string& name) {
    std::map<std::string, std::string> found;
    std::vector<std::pair<std::string, std::string>> pending{{name, name}};
    while (!pending.empty()) {
        const auto [library, chain] = pending.back();
        pending.pop_back();
        for (const std::string& needed : Needed(kProgramFolder / library)) {
            if (!found.emplace(needed, chain + " > " + needed).second)
                continue;
            if (std::filesystem::exists(kProgramFolder / needed))
                pending.emplace_back(needed, chain + " > " + needed);
        }
    }
    return found;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

TEST(LibraryDependencies, TheEngineAndTheBackEndNeedNoGuiLibrary) {
    for (const char* library :
         {"libseqcore.so", "libmidiport32.so", "libBridger.so", "libORBMAN32.so"}) {
        SCOPED_TRACE(library);
        ASSERT_TRUE(std::filesystem::exists(kProgramFolder / library));
        const auto needed = NeededTransitively(library);
        EXPECT_TRUE(needed.count("libplatform.so")) << "the core platform library is found";
        EXPECT_TRUE(needed.count("libQt6Core.so.6"));
        for (const auto& [name, chain] : needed)
            for (const char* late :
                 {"libQt6Widgets", "libQt6Gui", "libQt6Multimedia", "libQt6OpenGL",
                  "libplatform_gui", "libfluidsynth", "librtaudio", "libplatform_audio"})
                EXPECT_FALSE(StartsWith(name, late)) << chain;
    }
}

TEST(LibraryDependencies, TheWaveDeviceModuleStandsBesideThePlatform) {
    ASSERT_TRUE(std::filesystem::exists(kProgramFolder / "libplatform_audio.so"));
    const auto needed = NeededTransitively("libplatform_audio.so");
    EXPECT_TRUE(needed.count("libplatform.so"));
    bool rtaudio = false;
    for (const auto& entry : needed)
        rtaudio = rtaudio || StartsWith(entry.first, "librtaudio");
    EXPECT_TRUE(rtaudio);
}

} // namespace
