// The engine plays a karaoke song on the recording device and the display follows it over the
// message bus, both on one hand-driven clock: the title and both lines show, lines change when
// their records fall due, and at every frame the wipe stands where the syllables' times put it,
// never ahead and never more than one 60 Hz frame behind.

#include "ScratchFolder.h"
#include "TransportFixture.h"

#include "frame/CTuno32Frame.h"
#include "link/CLyricController.h"
#include "panes/CTuno32Title.h"
#include "panes/CTuno32Word.h"

#include "platform/BusBridge.h"
#include "platform/ResourceBundle.h"
#include "platform/testing/EventLoop.h"

#include <QCoreApplication>

#include <cstdlib>

#include <map>

namespace {

constexpr std::int64_t kFrameMs = 17;
constexpr std::int64_t kTickMs = 2;

class EngineDisplayTest : public TransportFixture {
protected:
    void SetUp() override {
        TransportFixture::SetUp();
        bridge = std::make_unique<platform::BusBridge>(
            QString::fromStdString((scratch.Path() / "bus").string()));
        ASSERT_TRUE(bridge->IsUsable());
        ASSERT_TRUE(engine.CreateMessageControlWindow());
        engine.SetLyricTimming(0);
        ASSERT_TRUE(song->SetText(0, "Evening Song"));
        ASSERT_TRUE(song->InsertTrack(1, 0, 0));
        lyrics = song->GetTrack(1);
        std::string text = "Hel/lo /my /friend\nGood /night /to /you";
        ASSERT_EQ(lyrics->ConvertTextToEvent(0, 480 * 8, text.data()), 1);
        ASSERT_TRUE(lyrics->ReconstructLyric(1));
        ASSERT_TRUE(song->SetLyricTrack(1));
        AddNote(0, 1100, 60);

        bundle = platform::ResourceBundle::Open("rTuno32", nullptr, VELOTTA_BIN_DIR);
        ASSERT_NE(bundle, nullptr);
        FrameSetup setup;
        setup.programFolder = scratch.Path();
        setup.configPath = scratch.Path() / "config.ini";
        setup.bundle = bundle.get();
        setup.clock = &clock;
        display = std::make_unique<CTuno32Frame>(setup);
        display->resize(800, 600);
        display->show();
        ASSERT_TRUE(display->StartLink());
        ASSERT_EQ(engine.GetLyricWindow(), display->Handle()) << "registered";
    }

    void TearDown() override {
        display.reset();
        engine.DeleteMessageControlWindow();
        engine.SetLyricWindow(nullptr);
        bridge.reset();
        TransportFixture::TearDown();
    }

    // The syllables of the lyric track by their offset in its text: start and duration in ms.
    std::map<int, std::pair<std::int64_t, std::int64_t>> Syllables() const {
        std::map<int, std::pair<std::int64_t, std::int64_t>> syllables;
        for (long i = 0; i < lyrics->GetNumEvents(); ++i) {
            const tagEVENT* e = lyrics->GetEvent(DWORD(i), 0);
            if (e->type == EVT_LYRIC)
                syllables[int(e->msg & 0xFFFF)] = {e->msec, e->durationMsec};
        }
        return syllables;
    }

    ScratchFolder scratch;
    std::unique_ptr<platform::BusBridge> bridge;
    std::unique_ptr<platform::ResourceBundle> bundle;
    std::unique_ptr<CTuno32Frame> display;
    CTrack* lyrics = nullptr;
};

TEST_F(EngineDisplayTest, DisplayFollowsThePlayingSongFrameByFrame) {
    const auto syllables = Syllables();
    const std::int64_t playStart = clock.NowMs();
    ASSERT_TRUE(song->Play(1));

    CTuno32Word& word = display->Word();
    const LyricState& state = display->State();
    int frames = 0, wipedFrames = 0;
    std::vector<std::string> line1Texts, line2Texts;
    for (std::int64_t ms = 0; ms < 8000 && song->IsPlay(); ++ms) {
        RunTimer(1);
        QCoreApplication::processEvents();
        if (ms % kFrameMs != 0)
            continue;
        // One frame of the display.
        ++frames;
        display->Controller().OnWipeTimer();
        if (line1Texts.empty() || line1Texts.back() != word.Line(1).text)
            line1Texts.push_back(word.Line(1).text);
        if (line2Texts.empty() || line2Texts.back() != word.Line(2).text)
            line2Texts.push_back(word.Line(2).text);
        const auto it = syllables.find(state.syllableOffset);
        const CTuno32Word::Wipe& wipe = word.WipeState();
        if (it == syllables.end() || state.syllableWidth <= 0 ||
            (wipe.duration == 0 && wipe.painted == 0))
            continue; // no syllable wiped since the last line break
        const auto [songMs, durationMs] = it->second;
        // The record arrives when the song reaches the syllable (the play timer's ticks put it
        // within a millisecond of the syllable's time); the wipe runs from there on the
        // display's clock.
        const std::int64_t startMs = wipe.start - playStart;
        EXPECT_LE(std::abs(startMs - songMs), kTickMs) << "syllable at " << songMs << " ms";
        const std::int64_t now = clock.NowMs() - playStart;
        // Where the syllable's times put the wipe at a moment of the song.
        auto due = [&](std::int64_t at) {
            const std::int64_t elapsed = std::clamp<std::int64_t>(at - startMs, 0, durationMs);
            return state.syllablePrefix + int(elapsed * state.syllableWidth / durationMs);
        };
        const int painted = wipe.painted;
        if (now < startMs + durationMs + kFrameMs && now >= startMs) {
            ++wipedFrames;
            EXPECT_LE(painted, due(now)) << "ahead at " << now << " ms";
            EXPECT_GE(painted, due(now - kFrameMs)) << "behind at " << now << " ms";
        }
    }
    EXPECT_FALSE(song->IsPlay()) << "the song ended";
    ASSERT_TRUE(ProcessEventsUntil([&] { return state.lineState == LINES_NONE; }));
    line1Texts.push_back(word.Line(1).text);
    line2Texts.push_back(word.Line(2).text);
    EXPECT_GT(frames, 200);
    EXPECT_GT(wipedFrames, 100);
    EXPECT_FALSE(Shorts(*out0).empty()) << "the song played on the recording device";

    EXPECT_EQ(display->Title().SavedTitle(), "Evening Song");
    // The first line is asked for at its first syllable; the second comes with its line break;
    // the song's end blanks both.
    EXPECT_EQ(line1Texts, (std::vector<std::string>{"  ", "Hello my friend", "  "}));
    EXPECT_EQ(line2Texts, (std::vector<std::string>{"  ", "Good night to you", "  "}));
}

} // namespace
