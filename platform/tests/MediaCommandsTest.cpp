// Media command strings from songs: which ones run, and what the runner is given.

#include "TempFolder.h"

#include "platform/MediaCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

using namespace platform;

namespace {

// Stands in for the real player while it is in scope and keeps a copy of each command that got
// through the checks. The runner before it is put back at the end, so these objects must be
// destroyed in the reverse order of their making.
class RecordingRunner final : public MediaCommandRunner {
public:
    RecordingRunner() { m_previous = InstallMediaCommandRunner(this); }
    ~RecordingRunner() override { InstallMediaCommandRunner(m_previous); }
    std::vector<MediaCommand> runs;
    // Success is the only answer given here, so an error from MciSendString in these tests comes
    // from its own checks and not from the runner.
    DWORD Run(const MediaCommand& command, HWND) override {
        runs.push_back(command);
        return 0;
    }

private:
    MediaCommandRunner* m_previous = nullptr;
};

} // namespace

TEST(MediaCommands, OnlyListedVerbsOnMediaFilesRun) {
    TempFolder temp;
    const std::string wave = (temp / "Intro.WAV").string();
    const std::string text = (temp / "notes.txt").string();
    TempFolder::Write(wave, "RIFF");
    TempFolder::Write(text, "x");
    RecordingRunner runner;
    struct Case {
        std::string command;
        DWORD error;
    };
    // The order matters for the checks after the loop, which read the accepted commands by index:
    // the six with error 0 come first, so runs[1] is the play command and runs[5] is the close.
    const Case cases[] = {
        {"open \"" + wave + "\" alias Intro notify wait", 0},
        {"play intro from 1000 to 2000 notify", 0},
        {"PAUSE intro", 0},
        {"seek intro to start", 0},
        {"status intro position", 0},
        {"close all", 0},
        // Nothing that records, saves or edits, and no other verbs or options.
        {"save intro " + wave, MCIERR_UNRECOGNIZED_COMMAND},
        {"record intro", MCIERR_UNRECOGNIZED_COMMAND},
        {"delete intro from 0 to 10", MCIERR_UNRECOGNIZED_COMMAND},
        {"set intro door open", MCIERR_UNRECOGNIZED_COMMAND},
        {"sysinfo all quantity", MCIERR_UNRECOGNIZED_COMMAND},
        {"", MCIERR_UNRECOGNIZED_COMMAND},
        {"play", MCIERR_MISSING_PARAMETER},
        {"play intro from", MCIERR_MISSING_PARAMETER},
        {"play intro from here", MCIERR_UNRECOGNIZED_KEYWORD},
        {"play intro insert", MCIERR_UNRECOGNIZED_KEYWORD},
        {"status intro volume", MCIERR_UNRECOGNIZED_KEYWORD},
        // Open takes an existing media file only.
        {"open new type waveaudio alias rec", MCIERR_FILE_NOT_FOUND},
        {"open \"" + text + "\"", MCIERR_INVALID_DEVICE_NAME},
        {"open " + temp.Path().string(), MCIERR_INVALID_DEVICE_NAME},
        {"open /no/such/file.wav", MCIERR_FILE_NOT_FOUND},
        {"open " + wave + " buffer 4", MCIERR_UNRECOGNIZED_KEYWORD},
    };
    std::size_t ran = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(MciSendString(c.command.c_str(), nullptr), c.error) << c.command;
        ran += c.error == 0;
        // Compared after each command, so a refused one that still reached the runner shows up
        // under its own text.
        EXPECT_EQ(runner.runs.size(), ran) << c.command;
    }
    // A null command is refused like the empty string.
    EXPECT_EQ(MciSendString(nullptr, nullptr), MCIERR_UNRECOGNIZED_COMMAND);

    ASSERT_EQ(runner.runs.size(), 6u);
    const MediaCommand& open = runner.runs[0];
    EXPECT_EQ(open.verb, "open");
    EXPECT_EQ(open.device, wave);
    EXPECT_EQ(open.name, "intro") << "device names ignore case";
    EXPECT_TRUE(open.notify);
    // The trailing notify became the flag checked above, so neither word remains among the options
    // and only the alias pair is left.
    EXPECT_EQ(open.options, (std::vector<std::string>{"alias", "intro"})) << "wait is dropped";
    // Numbers stay as text; the runner has to convert them itself.
    EXPECT_EQ(runner.runs[1].options, (std::vector<std::string>{"from", "1000", "to", "2000"}));
    EXPECT_EQ(runner.runs[2].verb, "pause");
    EXPECT_EQ(runner.runs[5].name, "all");
}

TEST(MediaCommands, WindowsPathsOfSongsAreTakenWithEitherSeparator) {
    TempFolder temp;
    TempFolder::Write(temp / "a.mid", "MThd");
    RecordingRunner runner;
    std::string path = (temp / "a.mid").string();
    // Turns the whole path round, the leading slash included, so the command no longer holds a
    // single forward slash.
    std::replace(path.begin(), path.end(), '/', '\\');
    EXPECT_EQ(MciSendString(("open " + path).c_str(), nullptr), 0u);
    ASSERT_EQ(runner.runs.size(), 1u);
    // The runner is given the path with forward slashes and its letter case kept, so that it can
    // open the file as it stands.
    EXPECT_EQ(runner.runs[0].device, (temp / "a.mid").string());
    std::string name = runner.runs[0].device;
    // The expected name is the same path in lower case. The cast to unsigned char matters because
    // tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_EQ(runner.runs[0].name, name) << "no alias: the path names it";
}
