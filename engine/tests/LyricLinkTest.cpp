// The engine's end of the lyric display link over the real message bus: a display on its own
// thread registers, asks for the title and the lyrics and follows a song as it plays; a display
// that goes away is forgotten; one that hangs holds nothing up; other programs reach the message
// window with the display's requests only.

#include "LyricDisplayPeer.h"
#include "ScratchFolder.h"
#include "TransportFixture.h"

#include "seqcore/CMsgController.h"
#include "seqcore/CSeqcoreApp.h"
#include "seqcore/LyricProtocol.h"

#include "platform/BusBridge.h"
#include "platform/MessageWindow.h"
#include "platform/testing/EventLoop.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using Got = LyricDisplayPeer::Got;

bool Has(const std::vector<Got>& log, std::uintptr_t code) {
    return std::any_of(log.begin(), log.end(), [&](const Got& g) { return g.code == code; });
}

tagEVENT EventOf(const Got& got) {
    tagEVENT event{};
    EXPECT_EQ(got.bytes.size(), sizeof event);
    std::memcpy(&event, got.bytes.data(), std::min(got.bytes.size(), sizeof event));
    return event;
}

// A window of this process that logs the notices it gets.
class Receiver final : public platform::MessageWindow {
public:
    ~Receiver() override { DestroyWindow(); }
    std::vector<WPARAM> got;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
        if (message == WM_USER)
            got.push_back(wParam);
        return 0;
    }
};

class LyricLinkTest : public TransportFixture {
protected:
    void SetUp() override {
        TransportFixture::SetUp();
        bridge = std::make_unique<platform::BusBridge>(folder);
        ASSERT_TRUE(bridge->IsUsable());
        ASSERT_TRUE(engine.CreateMessageControlWindow());
        ASSERT_TRUE(song->SetText(0, "Evening Song"));
        ASSERT_TRUE(song->InsertTrack(1, 0, 0));
        lyrics = song->GetTrack(1);
        std::string text = "Hel/lo\nworld";
        ASSERT_EQ(lyrics->ConvertTextToEvent(0, -1, text.data()), 1);
        ASSERT_TRUE(song->SetLyricTrack(1));
        AddNote(0, 480, 60);
    }

    void TearDown() override {
        display.reset();
        engine.DeleteMessageControlWindow();
        engine.SetLyricWindow(nullptr);
        bridge.reset();
        TransportFixture::TearDown();
    }

    void StartDisplay(unsigned hangMs = 0) {
        display = std::make_unique<LyricDisplayPeer>(folder, hangMs);
        display->start();
        ASSERT_TRUE(ProcessEventsUntil([&] { return engine.GetLyricWindow() != nullptr; }));
        ASSERT_EQ(engine.GetLyricWindow(), display->Window()) << "its handle means its window";
    }

    // The lyric types of the lyric track, in order.
    std::vector<BYTE> LyricTypes() const {
        std::vector<BYTE> types;
        for (long i = 0; i < lyrics->GetNumEvents(); ++i)
            types.push_back(lyrics->GetEvent(DWORD(i), 0)->type);
        return types;
    }

    ScratchFolder scratch;
    QString folder = QString::fromStdString((scratch.Path() / "bus").string());
    std::unique_ptr<platform::BusBridge> bridge;
    std::unique_ptr<LyricDisplayPeer> display;
    CTrack* lyrics = nullptr;
};

} // namespace

TEST_F(LyricLinkTest, ADisplayFollowsTheSongAsItPlays) {
    StartDisplay();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Has(display->Log(), LCD_LYRIC_TEXT); }));

    // The song plays on the recording device; the timer hands the syllables and line marks to
    // the message window ahead of their time, and the song's end stops the display.
    ASSERT_TRUE(song->Play(1));
    for (int ms = 0; ms < 5000 && song->IsPlay(); ms += 10) {
        RunTimer(10);
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(song->IsPlay());
    ASSERT_TRUE(ProcessEventsUntil([&] {
        const auto log = display->Log();
        return !log.empty() && log.back().message == WM_USER;
    }));
    EXPECT_FALSE(Shorts(*out0).empty()) << "the song played";

    const std::vector<Got> log = display->Log();
    const auto sender = reinterpret_cast<WPARAM>(engine.GetMsgCtrlWnd()->Handle());
    std::string title(LYRIC_TITLE_BYTES, '\0');
    std::memcpy(title.data(), "Evening Song", 12);
    const std::string text(lyrics->GetLyric(), lyrics->GetLyricSize());
    // Asked for at registration, then sent again as the song starts.
    const std::vector<Got> head = {{WM_COPYDATA, LCD_TITLE, title, sender},
                                   {WM_COPYDATA, LCD_LYRIC_TEXT, text, sender},
                                   {WM_COPYDATA, LCD_TITLE, title, sender},
                                   {WM_COPYDATA, LCD_LYRIC_TEXT, text, sender}};
    ASSERT_GE(log.size(), head.size() + 1);
    EXPECT_EQ(std::vector<Got>(log.begin(), log.begin() + 4), head);
    std::vector<BYTE> types;
    std::size_t i = 4;
    for (; i < log.size() && log[i].message == WM_COPYDATA; ++i) {
        ASSERT_EQ(log[i].code, LCD_EVENT) << i;
        const tagEVENT event = EventOf(log[i]);
        const tagEVENT* stored = lyrics->GetEvent(DWORD(types.size()), 0);
        EXPECT_EQ(std::memcmp(&event, stored, sizeof event), 0) << "the track's own record";
        types.push_back(event.type);
    }
    EXPECT_EQ(types, LyricTypes());
    // The song's end, then the timer's: each stops the display.
    ASSERT_LT(i, log.size());
    for (; i < log.size(); ++i)
        EXPECT_EQ(log[i], (Got{WM_USER, LCMD_STOPPED, {}, 0}));
}

// The program ends its message bus right after the engine library's end: the display still
// learns that the engine closed, once.
TEST_F(LyricLinkTest, TheLibrarysEndTellsTheDisplayThatTheEngineCloses) {
    StartDisplay();
    const auto closed = [&] {
        const auto log = display->Log();
        return std::count_if(log.begin(), log.end(), [](const Got& g) {
            return g.message == WM_USER && g.code == LCMD_ENGINE_CLOSED;
        });
    };
    EXPECT_EQ(CSeqcoreApp::ExitInstance(), 0);
    EXPECT_EQ(engine.GetLyricWindow(), nullptr);
    bridge.reset();
    ASSERT_TRUE(ProcessEventsUntil([&] { return closed() > 0; }));
    engine.PostEngineClosed(); // the engine object's own end, later
    QCoreApplication::processEvents();
    EXPECT_EQ(closed(), 1);
}

TEST_F(LyricLinkTest, ADisplayThatEndsWithoutSayingSoIsForgotten) {
    StartDisplay();
    display.reset(); // its bus closes; nothing is sent to the engine
    EXPECT_TRUE(ProcessEventsUntil([&] { return engine.GetLyricWindow() == nullptr; }));
}

TEST_F(LyricLinkTest, OtherProgramsReachTheMessageWindowWithTheDisplaysRequestsOnly) {
    Receiver stop;
    engine.GetMsgCtrlWnd()->RegisterStopMsg(stop.Handle());
    StartDisplay();
    // What the play timer sends, from another program, is not taken.
    display->SendToEngine(WM_USER, SMN_STOP, 0);
    display->SendToEngine(CMsgController::MSG_EVENT, 1 << 8 | 1, 0);
    display->SendToEngine(WM_USER, RCMD_LYRIC_PAGE, reinterpret_cast<LPARAM>(display->Window()));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Has(display->Log(), LCD_LYRIC_PAGE); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(stop.got.empty());
    const auto log = display->Log();
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(), [](const Got& g) { return g.code == LCD_EVENT; }), 0);
    const auto page =
        std::find_if(log.begin(), log.end(), [](const Got& g) { return g.code == LCD_LYRIC_PAGE; });
    EXPECT_EQ(page->bytes, std::string("Hello\r\nworld\r\n", 15)) << "the lines with their zero";
}

TEST_F(LyricLinkTest, ADisplayThatHangsDoesNotHoldUpTheEngine) {
    StartDisplay(1200);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !display->Log().empty(); }));
    // The display is busy with a record; the engine's records are queued for it meanwhile
    // and reach it in order once it is back.
    EXPECT_EQ(engine.TitleTransmit(display->Window()), long(LYRIC_TITLE_BYTES));
    EXPECT_EQ(engine.LyricTextTransmit(display->Window()), 0);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            const auto log = display->Log();
            return log.size() >= 2 && log.back().code == LCD_LYRIC_PAGE;
        },
        30000));
    const auto log = display->Log();
    EXPECT_EQ(log[log.size() - 2].code, LCD_TITLE);
}
