// The engine's message window: its registration lists and how each notice of the back end is
// passed on.

#include "EngineChild.h"

#include "seqcore/CMsgController.h"
#include "seqcore/CMusic.h"

#include "platform/MessageWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Posts WM_USER notices to a CMsgController and checks which registered windows receive them.
// MessageReceiver logs each message as a Received, and Deliver() must run between the posts and
// the expectations, because a posted message waits in this thread's queue. Two tests build a bare
// controller and look at its lists alone. The MessageWindows suite uses a connected engine, where
// a notice also reaches the song's status callback and the lyric window.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Received&) const = default;
};

class MessageReceiver final : public platform::MessageWindow {
public:
    // The window goes while this class's WindowProc is still in place; once this destructor has
    // finished, a virtual call would no longer reach the override or `got`.
    ~MessageReceiver() override { DestroyWindow(); }
    std::vector<Received> got;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        got.push_back({message, wParam, lParam});
        return 0;
    }
};

// Lets queued messages run; every post of these tests is on this thread's queue.
void Deliver() {
    // Runs for a fixed time instead of until a condition holds, because several tests expect that
    // nothing arrives.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 50) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

} // namespace

TEST(MessageController, ListsHoldSixteenWindowsEachOnce) {
    CMsgController controller(nullptr);
    constexpr int kFull = int(CMsgController::LIST_SIZE);
    static_assert(kFull >= 16, "every song window of a session gets its notices");
    // One window more than the list holds: the last one is refused while the list is full and
    // later takes the place that is freed.
    std::vector<std::unique_ptr<MessageReceiver>> windows(kFull + 1);
    for (auto& w : windows) {
        w = std::make_unique<MessageReceiver>();
    }
    for (int i = 0; i < kFull; ++i) {
        ASSERT_TRUE(controller.RegisterStopMsg(windows[i]->Handle()));
    }
    // The list is full here, so success means a handle already listed needs no new place.
    EXPECT_TRUE(controller.RegisterStopMsg(windows[3]->Handle())) << "already there";
    EXPECT_FALSE(controller.RegisterStopMsg(windows[kFull]->Handle()));
    EXPECT_TRUE(controller.RegisterMiscMsg(windows[kFull]->Handle())) << "lists are separate";
    EXPECT_TRUE(controller.UnregisterStopMsg(windows[3]->Handle()));
    EXPECT_FALSE(controller.UnregisterStopMsg(windows[3]->Handle()));
    EXPECT_TRUE(controller.RegisterStopMsg(windows[kFull]->Handle()));

    // windows[3] was registered twice and removed once, so its empty log shows that the repeat
    // added no second entry.
    platform::PostMessage(controller.Handle(), WM_USER, SMN_STOP, -1);
    Deliver();
    EXPECT_TRUE(windows[3]->got.empty());
    for (int i : {0, kFull - 1, kFull}) {
        EXPECT_EQ(windows[i]->got, (std::vector<Received>{{WM_USER, SMN_STOP, -1}})) << i;
    }
}

TEST(MessageController, EachNoticeGoesToItsOwnList) {
    CMsgController controller(nullptr);
    MessageReceiver stop, prog, misc, event, notifications;
    controller.RegisterStopMsg(stop.Handle());
    controller.RegisterProgMsg(prog.Handle());
    controller.RegisterMiscMsg(misc.Handle());
    controller.RegisterEventMsg(event.Handle());
    controller.RegisterNotifications(notifications.Handle());

    // 999 belongs to no list. The logs are compared whole, so a code passed to a wrong list would
    // show as an extra entry.
    for (WPARAM code : {WPARAM{SMN_PROG}, WPARAM{SMN_POSITION}, WPARAM{SMN_STOP},
                        WPARAM{MSG_NOTIFICATIONS}, WPARAM{999}}) {
        platform::PostMessage(controller.Handle(), WM_USER, code, 1234);
    }
    Deliver();
    EXPECT_EQ(prog.got, (std::vector<Received>{{WM_USER, SMN_PROG, 1234}}));
    EXPECT_EQ(misc.got, (std::vector<Received>{{WM_USER, SMN_POSITION, 1234}}));
    EXPECT_EQ(stop.got, (std::vector<Received>{{WM_USER, SMN_STOP, 1234}}));
    EXPECT_EQ(notifications.got, (std::vector<Received>{{WM_USER, MSG_NOTIFICATIONS, 1234}}));
    EXPECT_TRUE(event.got.empty());
}

TEST(MessageController, RunsAgainstTheStandInBridge) {
    // The filter matches the CHILD_TEST suite below by name, so the two names have to change
    // together.
    engine_testing::ExpectChildSuitePasses("libbridge_complete.so", "MessageWindows.*");
}

namespace {

// Packs a callback into a Received: the mask goes into `message`, p1 into `wParam`. `user` must
// point to a vector of Received.
BOOL KeepStatus(int, DWORD mask, void* user, MCBPARAM p1, MCBPARAM, MCBPARAM) {
    static_cast<std::vector<Received>*>(user)->push_back({mask, p1, 0});
    return TRUE;
}

} // namespace

CHILD_TEST(MessageWindows, CreatedFoundAndTakingTheNotices) {
    CEngine& e = engine_testing::ConnectedEngine();
    ASSERT_TRUE(e.CreateMessageControlWindow());
    CMsgController* controller = e.GetMsgCtrlWnd();
    ASSERT_NE(controller, nullptr);
    // Parent and message window share the title MESSAGE and differ by class.
    HWND parent = platform::FindWindow("ZENT3REMOTE", "MESSAGE");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(platform::FindWindowEx(parent, nullptr, "MSG_ZQCORE", "MESSAGE"),
              controller->Handle());
    EXPECT_EQ(e.SubSetNotifyWindow(controller->Handle()), controller->Handle())
        << "the message window is the back end's notify window";

    // The lParam of SMN_STOP is the song number. Only song 3 exists, so one status is expected,
    // yet the lyric window is sent a message for both posts.
    CMusic* song = e.CreateMusic(3);
    std::vector<Received> statuses;
    song->RegisterCallback(MCB_STATUS, KeepStatus, &statuses);
    MessageReceiver lyric;
    e.SetLyricWindow(lyric.Handle());
    platform::PostMessage(controller->Handle(), WM_USER, SMN_STOP, 3);
    platform::PostMessage(controller->Handle(), WM_USER, SMN_STOP, 4); // no such song
    Deliver();
    EXPECT_EQ(statuses, (std::vector<Received>{{MCB_STATUS, MS_STOPPED, 0}}))
        << "a new song is stopped";
    EXPECT_EQ(lyric.got.size(), 2u);
    EXPECT_EQ(lyric.got[0], (Received{WM_USER, 0x102, 0}));

    EXPECT_TRUE(e.DeleteMessageControlWindow());
    EXPECT_EQ(e.SubSetNotifyWindow(nullptr), nullptr) << "no longer the notify window";
    EXPECT_FALSE(platform::IsWindow(parent));
    // `lyric` ends with this test, so the engine gives up its handle first.
    e.SetLyricWindow(nullptr);
    EXPECT_TRUE(e.TerminateSubModule());
}
