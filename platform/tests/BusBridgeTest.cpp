// The bridge between the process's windows and the message bus: local windows reached from
// another program by their own handles, remote windows reached through the process's window
// calls, and messages a window does not take from other programs kept from it.

#include "TempFolder.h"
#include "platform/testing/EventLoop.h"

#include "platform/BusBridge.h"
#include "platform/MessageBus.h"
#include "platform/MessageWindow.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <vector>

using namespace platform;

namespace {

struct EngineMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window that takes WM_USER codes from 512 to 1535 from other programs and nothing else.
class EngineWindow final : public MessageWindow {
public:
    EngineWindow() : MessageWindow("MSG_ZQCORE", "MESSAGE") {}
    ~EngineWindow() override { DestroyWindow(); }

    std::vector<EngineMessage> got;
    // The registered window as this process saw it while the registration was handled.
    bool registeredWasKnown = false;

    HWND Registered() const {
        for (const EngineMessage& r : got)
            if (r.message == WM_USER && r.wParam == 517 && r.lParam)
                return reinterpret_cast<HWND>(r.lParam);
        return nullptr;
    }

protected:
    bool AcceptsFromOtherPrograms(UINT message, WPARAM wParam, LPARAM) const override {
        return message == WM_USER && wParam >= 512 && wParam < 1536;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        got.push_back({message, wParam, lParam});
        if (message == WM_USER && wParam == 517 && lParam)
            registeredWasKnown = IsWindow(reinterpret_cast<HWND>(lParam));
        return 0;
    }
};

// A window with the default: nothing from other programs.
class ClosedWindow final : public MessageWindow {
public:
    ClosedWindow() : MessageWindow("CLOSED_WINDOW", "closed") {}
    ~ClosedWindow() override { DestroyWindow(); }
    int calls = 0;

protected:
    LRESULT WindowProc(UINT, WPARAM, LPARAM) override { return ++calls; }
};

class BusBridgeTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (peer.state() != QProcess::NotRunning) {
            peer.kill();
            peer.waitForFinished();
        }
    }

    TempFolder temp;
    QString folder = QString::fromStdString((temp / "bus").string());
    QProcess peer;
};

} // namespace

TEST(WindowHandles, MeanOneWindowOnTheWholeMachine) {
    EngineWindow a;
    ClosedWindow b;
    const auto value = [](HWND w) { return std::uint64_t(reinterpret_cast<std::uintptr_t>(w)); };
    EXPECT_EQ(value(a.Handle()) >> 32, std::uint64_t(getpid())) << "the process is in the handle";
    EXPECT_LT(value(a.Handle()), value(b.Handle())) << "creation order is kept";
    EXPECT_EQ(FindWindow("msg_zqcore", "message"), a.Handle());
}

TEST_F(BusBridgeTest, AnotherProgramRegistersAndIsReachedByItsOwnHandle) {
    EngineWindow engine;
    BusBridge bridge(folder);
    ASSERT_TRUE(bridge.IsUsable());
    peer.start(BUS_PEER, {folder});
    ASSERT_TRUE(peer.waitForStarted());

    // The peer finds the window that existed before the bridge and registers its own window.
    ASSERT_TRUE(ProcessEventsUntil([&] { return engine.Registered() != nullptr; }, 30000));
    const HWND lyric = engine.Registered();
    EXPECT_TRUE(engine.registeredWasKnown) << "known before the handler ran";
    EXPECT_TRUE(IsWindow(lyric));
    EXPECT_EQ(FindWindow("ZENT3LYRIC", "Lyrics"), lyric);

    // A record sent through the process's own call crosses with its bytes; the peer answers
    // with their sum and posts back the count.
    char bytes[] = {1, 2, 3, 4};
    COPYDATASTRUCT record{0x10001, 4, bytes};
    LRESULT answer = 0;
    ASSERT_TRUE(SendMessageTimeout(lyric, WM_COPYDATA, reinterpret_cast<WPARAM>(engine.Handle()),
                                   reinterpret_cast<LPARAM>(&record), 5000, &answer));
    EXPECT_EQ(answer, 0x10001 + 10);
    ASSERT_TRUE(ProcessEventsUntil([&] { return engine.got.back().wParam == 0x500; }, 30000));
    EXPECT_EQ(engine.got.back().lParam, 4);

    // A send to a peer that hangs gives up; the handle stays valid.
    EXPECT_FALSE(SendMessageTimeout(lyric, WM_USER, 0x777, 1000, 200, &answer));

    // The peer ends: it unregisters on its way out and is no longer a window.
    ASSERT_TRUE(PostMessage(lyric, WM_USER, 0x603, 0));
    ASSERT_TRUE(peer.waitForFinished(10000));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return engine.got.back().wParam == 517 && engine.got.back().lParam == 0; }, 30000));
    EXPECT_TRUE(ProcessEventsUntil([&] { return !IsWindow(lyric); }, 30000));
    EXPECT_EQ(FindWindow("ZENT3LYRIC", nullptr), nullptr);
}

TEST_F(BusBridgeTest, AWindowTakesOnlyWhatItAcceptsFromOtherPrograms) {
    BusBridge bridge(folder);
    EngineWindow engine; // made after the bridge: published as it is created
    ClosedWindow closed;
    MessageBus other(folder);
    const HWND engineOnBus = other.FindWindow("MSG_ZQCORE", "MESSAGE");
    ASSERT_EQ(engineOnBus, engine.Handle()) << "the same handle on the bus";
    const HWND closedOnBus = other.FindWindow("CLOSED_WINDOW");
    ASSERT_EQ(closedOnBus, closed.Handle());

    EXPECT_EQ(other.SendMessage(engineOnBus, WM_USER, 513, 7), LRESULT(0));
    EXPECT_EQ(other.SendMessage(engineOnBus, WM_USER, 1536, 3), LRESULT(0)) << "refused";
    EXPECT_EQ(other.SendMessage(engineOnBus, WM_USER + 1, 513, 0), LRESULT(0)) << "refused";
    EXPECT_EQ(other.SendMessage(closedOnBus, WM_USER, 513, 0), LRESULT(0));
    ASSERT_EQ(engine.got.size(), 1u);
    EXPECT_EQ(engine.got[0].wParam, 513u);
    EXPECT_EQ(engine.got[0].lParam, 7);
    EXPECT_EQ(closed.calls, 0);

    // Local messages are not filtered.
    EXPECT_EQ(SendMessage(closed.Handle(), WM_USER, 1, 0), 1);

    // A destroyed window leaves the bus.
    const HWND gone = closed.Handle();
    closed.DestroyWindow();
    EXPECT_TRUE(ProcessEventsUntil([&] { return !other.IsWindow(gone); }, 30000));
}
