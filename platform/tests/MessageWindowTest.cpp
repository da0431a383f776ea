/*
 * Exercises window messages end to end: queued posts, sends that wait for an answer, timers,
 * lookup by class and title, and remote windows reached through a route. RecordingWindow notes
 * what its WindowProc receives and then lets an optional handler choose the answer, while
 * RecordingRoute keeps what is handed to it for a remote window. The windows belong to the thread
 * that runs the tests, so posted messages arrive only once a test runs the event loop. A sender on
 * another thread likewise gets its answer only while the test thread processes events.
 */
#include "platform/MessageWindow.h"
#include "platform/MessageRoute.h"

#include "platform/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;

// Equality compares the thread as well, so an expected entry must name kGuiThread, or an empty id
// for messages kept by a route.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::thread::id thread;
    bool operator==(const Received& other) const = default;
};

class RecordingWindow : public MessageWindow {
public:
    using MessageWindow::MessageWindow;
    // Destroys the window while the mutex, list and handler still exist, since WindowProc uses all
    // three. The window may already have been destroyed by its own handler, so this can be a
    // second call.
    ~RecordingWindow() override { DestroyWindow(); }

    // Hands out a copy made under the lock, so callers can loop over it while further messages
    // come in.
    std::vector<Received> Messages() const {
        std::lock_guard lock(mutex);
        return messages;
    }
    std::size_t Count() const { return Messages().size(); }

    // Not guarded by the mutex: set it before any message can arrive. Left empty, the window
    // answers with message + wParam.
    std::function<LRESULT(UINT, WPARAM, LPARAM)> handler;

protected:
    // Records first and answers second, so a message counts even while its handler is still
    // running. The lock ends before the handler is called, because the mutex is not recursive and
    // a handler that asked for Count() would otherwise lock up.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        {
            std::lock_guard lock(mutex);
            messages.push_back({message, wParam, lParam, std::this_thread::get_id()});
        }
        return handler ? handler(message, wParam, lParam) : LRESULT(message + wParam);
    }

private:
    mutable std::mutex mutex;
    std::vector<Received> messages;
};

// Set during static initialisation, on the main thread, which also runs the tests and creates
// their windows.
const std::thread::id kGuiThread = std::this_thread::get_id();

TEST(PostMessage, QueuesInOrderAndRefusesUnknownOrDestroyedHandles) {
    RecordingWindow window;
    ASSERT_TRUE(window.Handle());
    EXPECT_TRUE(IsWindow(window.Handle()));
    EXPECT_EQ(PostMessage(window.Handle(), WM_USER, 1, -1), TRUE);
    EXPECT_EQ(PostMessage(window.Handle(), WM_USER + 1, 2, -2), TRUE);
    EXPECT_EQ(window.Count(), 0u) << "nothing runs before the event loop does";
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Count() == 2; }));
    EXPECT_EQ(window.Messages(), (std::vector<Received>{{WM_USER, 1, -1, kGuiThread},
                                                        {WM_USER + 1, 2, -2, kGuiThread}}));

    EXPECT_EQ(PostMessage(nullptr, WM_USER, 0, 0), FALSE);
    EXPECT_EQ(PostMessage(reinterpret_cast<HWND>(std::uintptr_t(0x7fffffff)), WM_USER, 0, 0),
              FALSE);

    // Keeps the handle value beyond the life of its window; the next window is created only
    // afterwards, when a reused value could show up.
    HWND old = nullptr;
    {
        RecordingWindow gone;
        old = gone.Handle();
    }
    RecordingWindow next;
    EXPECT_NE(next.Handle(), old) << "handles are never reused";
    EXPECT_FALSE(IsWindow(old));
    EXPECT_EQ(PostMessage(old, WM_USER, 0, 0), FALSE);
}

TEST(PostMessage, ArrivesOnTheWindowsThreadFromPlainThreads) {
    RecordingWindow window;
    const HWND handle = window.Handle();
    // The 800 posts may interleave freely between senders, so only the order within one sender is
    // checked: wParam carries the sender's number and lParam its running count.
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([=] {
            for (int i = 0; i < kEach; ++i)
                PostMessage(handle, WM_USER, WPARAM(t), i);
        });
    // Joining before any event is processed works because PostMessage only queues and does not
    // wait for the window.
    for (auto& sender : senders)
        sender.join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Count() == kThreads * kEach; }));
    // Holds the lParam expected next from each sender; sender 2, for example, must show 0, 1, 2
    // and so on up to 199.
    std::vector<LPARAM> next(kThreads, 0);
    for (const auto& m : window.Messages()) {
        EXPECT_EQ(m.thread, kGuiThread);
        EXPECT_EQ(m.lParam, next[m.wParam]++) << "each sender's messages keep their order";
    }
}

TEST(PostMessage, QueuedMessagesOfADestroyedWindowAreDropped) {
    auto window = std::make_unique<RecordingWindow>();
    PostMessage(window->Handle(), WM_USER, 0, 0);
    // The message is still queued here, as no events have run since the post. The recorder goes
    // away with the window, so the test passes simply by getting through processEvents.
    window.reset();
    QCoreApplication::processEvents(); // would run the handler of a deleted window
    SUCCEED();
}

TEST(SendMessage, RunsAtOnceOnTheWindowsOwnThread) {
    RecordingWindow window;
    // No event loop runs in this test, so the answer must come from a direct call: (WM_USER + 5) +
    // 10 = WM_USER + 15.
    EXPECT_EQ(SendMessage(window.Handle(), WM_USER + 5, 10, 0), LRESULT(WM_USER + 15));
    EXPECT_EQ(window.Count(), 1u);
    EXPECT_EQ(SendMessage(nullptr, WM_USER, 0, 0), 0);
}

TEST(SendMessage, FromAnotherThreadWaitsForTheHandlerOnTheWindowsThread) {
    RecordingWindow window;
    char text[] = "title";
    // Reads the sender's own buffer through the pointer in lParam, which works because the sender
    // stays blocked until the answer is there.
    window.handler = [&](UINT, WPARAM, LPARAM lParam) {
        return LRESULT(std::strlen(reinterpret_cast<const char*>(lParam)));
    };
    // -1 stands for "no answer yet"; the handler returns a string length, 5 for "title", so the
    // two can't be confused.
    std::atomic<LRESULT> answer{-1};
    std::thread sender(
        [&] { answer = SendMessage(window.Handle(), WM_USER, 0, reinterpret_cast<LPARAM>(text)); });
    // Events must run before the join: the sender waits for this thread, and joining first would
    // leave both waiting.
    ASSERT_TRUE(ProcessEventsUntil([&] { return answer != -1; }));
    sender.join();
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(window.Messages().at(0).thread, kGuiThread);
}

TEST(SendMessage, AMessageNotTakenInTimeIsNeverHandled) {
    RecordingWindow window;
    BOOL sent = TRUE;
    std::thread sender([&] {
        LRESULT result = 0;
        sent = SendMessageTimeout(window.Handle(), WM_USER, 0, 0, 20, &result);
    });
    // Blocks the window's thread for the whole 20 ms, so the message can't be taken and the send
    // gives up. The join also makes the plain variable sent readable here.
    sender.join(); // this thread runs no events meanwhile
    EXPECT_EQ(sent, FALSE);
    // Gives a message left in the queue its chance to run; the count of 0 shows that the timed-out
    // send was withdrawn.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Count(), 0u) << "the sender's data may be gone by now";
}

TEST(SendMessage, AHandlerThatHasStartedIsWaitedForPastTheTimeout) {
    // Long enough for this thread to take the message even on a loaded machine; the handler
    // then runs on past the sender's timeout.
    constexpr UINT timeoutMs = 5000;
    const auto start = std::chrono::steady_clock::now();
    RecordingWindow window;
    // Sleeps until a fixed moment, 5300 ms after start, however early the message is taken. The
    // sender's 5000 ms therefore run out during the handler, provided it began sending within 300
    // ms of start.
    window.handler = [start](UINT, WPARAM, LPARAM) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(timeoutMs + 300));
        return LRESULT(7);
    };
    std::atomic<bool> done{false};
    BOOL sent = FALSE;
    LRESULT result = 0;
    std::thread sender([&] {
        sent = SendMessageTimeout(window.Handle(), WM_USER, 0, 0, timeoutMs, &result);
        // Set last, so that the loop below ends only after sent and result have been written.
        done = true;
    });
    ASSERT_TRUE(ProcessEventsUntil([&] { return done.load(); }));
    sender.join();
    EXPECT_EQ(sent, TRUE);
    EXPECT_EQ(result, 7);
}

TEST(MessageWindow, CanDestroyItselfInItsOwnHandler) {
    RecordingWindow window;
    // Destroys the window in the middle of its own message. The C++ object lives on, so the
    // handler can still return, but the second post, already queued, must be dropped: the count
    // stays at 1.
    window.handler = [&](UINT message, WPARAM, LPARAM) {
        if (message == WM_USER)
            window.DestroyWindow();
        return LRESULT(0);
    };
    // A copy is needed because window.Handle() is null once the window has been destroyed.
    const HWND handle = window.Handle();
    PostMessage(handle, WM_USER, 0, 0);
    PostMessage(handle, WM_USER + 1, 0, 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !IsWindow(handle); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Count(), 1u);
    EXPECT_FALSE(window.Handle());
    EXPECT_EQ(PostMessage(handle, WM_USER, 0, 0), FALSE);
    EXPECT_EQ(window.SetTimer(1, 10), FALSE);
}

TEST(MessageWindow, TimersSendWmTimerWithTheirIdUntilKilled) {
    RecordingWindow window;
    EXPECT_EQ(window.KillTimer(10), FALSE);
    ASSERT_EQ(window.SetTimer(10, 5), TRUE);
    ASSERT_EQ(window.SetTimer(200, 5), TRUE);
    // Counts the WM_TIMER messages for one id; each comparison adds 0 or 1.
    const auto ticks = [&](WPARAM id) {
        std::size_t n = 0;
        for (const auto& m : window.Messages())
            n += m.message == WM_TIMER && m.wParam == id;
        return n;
    };
    ASSERT_TRUE(ProcessEventsUntil([&] { return ticks(10) >= 3 && ticks(200) >= 1; }));
    EXPECT_EQ(window.KillTimer(10), TRUE);
    const std::size_t before = ticks(10);
    // Timer 200 serves as the clock: while it goes on ticking, a timer 10 that survived the kill
    // would tick too and change the count.
    ASSERT_TRUE(ProcessEventsUntil([&] { return ticks(200) >= 4; }));
    EXPECT_EQ(ticks(10), before);
}

TEST(FindWindow, FindsWindowsByClassAndTitleAmongTopLevelsOrChildren) {
    // The next two windows are children of this one, and creation order matters: the searches
    // below expect core before controller.
    RecordingWindow remote("ZENT3REMOTE", "MESSAGE");
    RecordingWindow core("MSG_ZQCORE", "MESSAGE", remote.Handle());
    RecordingWindow controller("MSG_REMOTE", "MESSAGE", remote.Handle());
    RecordingWindow lyric("ZENT3LYRIC", "Lyrics");

    // Class and title match regardless of case.
    EXPECT_EQ(FindWindow("zent3remote", "message"), remote.Handle());
    EXPECT_EQ(FindWindow("MSG_ZQCORE", nullptr), nullptr) << "children are not top-level";
    EXPECT_EQ(FindWindowEx(remote.Handle(), nullptr, "MSG_ZQCORE", "MESSAGE"), core.Handle());
    // A null class or title matches anything, so this yields the first child. Passing a child as
    // second argument resumes after it, and after the last one the result is null.
    EXPECT_EQ(FindWindowEx(remote.Handle(), nullptr, nullptr, nullptr), core.Handle());
    EXPECT_EQ(FindWindowEx(remote.Handle(), core.Handle(), nullptr, nullptr), controller.Handle());
    EXPECT_EQ(FindWindowEx(remote.Handle(), controller.Handle(), nullptr, nullptr), nullptr);
    EXPECT_EQ(FindWindow("ZENT3LYRIC", "MESSAGE"), nullptr);
    // Searches use the current title, so the same lookup that just failed now succeeds.
    lyric.SetWindowText("MESSAGE");
    EXPECT_EQ(FindWindow("ZENT3LYRIC", "MESSAGE"), lyric.Handle());
}

// Accepts everything and keeps it for comparison, without a lock, as the tests call it from their
// own thread only.
class RecordingRoute : public MessageRoute {
public:
    BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        posted.push_back({message, wParam, lParam, {}});
        lastWindow = window;
        return TRUE;
    }
    // Answers with twice the message number, so a send of 21 must come back as 42.
    BOOL Send(HWND window, UINT message, WPARAM, LPARAM, unsigned timeoutMs,
              LRESULT* result) override {
        lastWindow = window;
        lastTimeout = timeoutMs;
        *result = LRESULT(message) * 2;
        return TRUE;
    }
    BOOL PostCopyData(HWND window, WPARAM from, std::uintptr_t code, std::string bytes) override {
        records.push_back({from, code, std::move(bytes)});
        lastWindow = window;
        return TRUE;
    }
    std::vector<Received> posted;
    struct Record {
        WPARAM from;
        std::uintptr_t code;
        std::string bytes;
        bool operator==(const Record& other) const = default;
    };
    std::vector<Record> records;
    HWND lastWindow = nullptr;
    unsigned lastTimeout = 0;
};

TEST(MessageRoute, RemoteWindowsAreReachedThroughTheirRoute) {
    auto route = std::make_shared<RecordingRoute>();
    const HWND lyric = RegisterRemoteWindow(route, "ZENT3LYRIC", "Lyrics");
    EXPECT_EQ(FindWindow("ZENT3LYRIC", nullptr), lyric);
    EXPECT_TRUE(IsWindow(lyric));
    EXPECT_EQ(PostMessage(lyric, WM_USER, 0x102, 0), TRUE);
    EXPECT_EQ(route->posted, (std::vector<Received>{{WM_USER, 0x102, 0, {}}}));
    // SendMessage takes no timeout itself; the route is given kSendTimeoutMs.
    EXPECT_EQ(SendMessage(lyric, 21, 0, 0), 42);
    EXPECT_EQ(route->lastWindow, lyric);
    EXPECT_EQ(route->lastTimeout, kSendTimeoutMs);

    RecordingWindow local;
    UnregisterRemoteWindow(local.Handle()); // not a remote window: stays
    EXPECT_TRUE(IsWindow(local.Handle()));
    UnregisterRemoteWindow(lyric);
    EXPECT_FALSE(IsWindow(lyric));
    EXPECT_EQ(PostMessage(lyric, WM_USER, 0, 0), FALSE);
}

// A posted record carries a copy of its bytes, in order with the window's other posts, whether
// the window is here or behind a route.
TEST(PostCopyData, CarriesACopyOfTheBytesInOrderWithOtherPosts) {
    RecordingWindow local;
    std::vector<std::string> got;
    // Turns each arrival into text while the record is at hand, as "code:bytes:sender". Code
    // 0x10001 from window 0x51 gives "65537:first line:81".
    local.handler = [&](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_COPYDATA) {
            const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            got.push_back(std::to_string(record->dwData) + ":" +
                          std::string(static_cast<const char*>(record->lpData), record->cbData) +
                          ":" + std::to_string(wParam));
        } else {
            got.push_back("post " + std::to_string(wParam));
        }
        return 0;
    };
    const HWND from = reinterpret_cast<HWND>(std::uintptr_t(0x51));
    char text[] = "first line";
    // Leaves out the terminating zero: the array has 11 bytes, of which 10 are posted.
    ASSERT_EQ(PostCopyData(local.Handle(), from, 0x10001, text, sizeof text - 1), TRUE);
    std::strcpy(text, "overwrite!"); // the caller's buffer is free once posted
    ASSERT_EQ(PostMessage(local.Handle(), WM_USER, 7, 0), TRUE);
    // Null data is accepted with length 0 and arrives as an empty record with sender 0; with
    // length 3, at the end of this test, it is refused.
    ASSERT_EQ(PostCopyData(local.Handle(), nullptr, 0x10100, nullptr, 0), TRUE);
    ASSERT_TRUE(ProcessEventsUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got, (std::vector<std::string>{"65537:first line:81", "post 7", "65792::0"}));

    auto route = std::make_shared<RecordingRoute>();
    const HWND remote = RegisterRemoteWindow(route, "ZENT3LYRIC", "Lyrics");
    EXPECT_EQ(PostCopyData(remote, from, 3, "abc", 3), TRUE);
    EXPECT_EQ(route->records, (std::vector<RecordingRoute::Record>{{0x51, 3, "abc"}}));
    UnregisterRemoteWindow(remote);
    EXPECT_EQ(PostCopyData(remote, from, 3, "abc", 3), FALSE);
    EXPECT_EQ(PostCopyData(local.Handle(), from, 3, nullptr, 3), FALSE);
}

TEST(MessageRoute, ListenersHearOfWindowsWithAClassName) {
    std::vector<std::pair<std::string, bool>> heard;
    const int id = AddWindowListener([&](HWND, const std::string& className, bool created) {
        heard.emplace_back(className, created);
    });
    {
        // Both windows are created and destroyed inside this block, yet only the named one is
        // heard of, once for each event.
        RecordingWindow named("MSG_ZQCORE");
        RecordingWindow unnamed;
    }
    RemoveWindowListener(id);
    // Created after the listener was removed, so it must not add a third entry.
    RecordingWindow later("ZENT3LYRIC");
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{{"MSG_ZQCORE", true},
                                                                {"MSG_ZQCORE", false}}));
}

} // namespace
