/*
 * Exercises the message bus that carries window-style messages between programs over Unix sockets
 * in a shared private folder. Most tests put two buses on one thread, so messages move only while
 * SpinUntil runs the event loop or a send waits for its answer. Window records what arrives and
 * supplies the answers. Later tests write raw frames to a window's socket, use up the file
 * descriptors, or start a second program as the peer. A window must listen before others can find
 * it, and its handle is what they then send to.
 */
#include "platform/MessageBus.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using platform::MessageBus;

namespace {

// Runs the event loop until done() holds; false when it never does.
bool SpinUntil(const std::function<bool()>& done, int ms = 30000) {
    QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so one that already holds returns true without
    // running any events.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Each pass is limited to about 10 ms, so a steady stream of events cannot keep the
        // deadline from being looked at.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// For messages other than WM_COPYDATA, code stays 0 and bytes stays empty.
struct BusReceived {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    std::uintptr_t code = 0;
    std::string bytes;
};

// A window that keeps what it receives; answers are given by a settable function.
struct Window {
    // Handles come from the bus, so a Window has its identity before any bus listens for it and
    // other threads can be given it early.
    HWND handle = MessageBus::NewHandle();
    std::vector<BusReceived> got;
    std::function<LRESULT(const BusReceived&)> answer = [](const BusReceived&) { return 0; };

    // The handler captures this, so the Window must stay at its address for as long as messages
    // can reach it.
    MessageBus::Handler Handler() {
        return [this](UINT msg, WPARAM wParam, LPARAM lParam) {
            BusReceived r{msg, wParam, lParam, 0, {}};
            // Here lParam is the address of a record. Its contents are copied while the handler
            // runs, and the address is cleared because it means nothing to a test that looks
            // later.
            if (msg == WM_COPYDATA) {
                const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
                r.code = record->dwData;
                r.bytes.assign(static_cast<const char*>(record->lpData), record->cbData);
                r.lParam = 0;
            }
            // Stored before the answer is worked out, so an answer that sends messages itself
            // finds this one already recorded. It is given the local copy, which stays valid even
            // if nested messages make the list grow.
            got.push_back(r);
            return answer(r);
        };
    }
};

// Both ends of a link as two programs would have them: one bus each, one folder.
class MessageBusTest : public ::testing::Test {
protected:
    // Members are built in this order: the buses need the folder name, and the name needs the
    // temporary folder.
    TempFolder temp;
    QString folder = QString::fromStdString((temp / "bus").string());
    MessageBus engineBus{folder};
    MessageBus displayBus{folder};
    Window engine;
    Window display;

    void SetUp() override {
        ASSERT_TRUE(engineBus.IsUsable());
        ASSERT_TRUE(
            engineBus.Listen(engine.handle, "MSG_ZQCORE", "MESSAGE", nullptr, engine.Handler()));
        ASSERT_TRUE(
            displayBus.Listen(display.handle, "ZENT3LYRIC", "Lyrics", nullptr, display.Handler()));
    }
};

TEST_F(MessageBusTest, FindsPostsAndSendsCopyDataBetweenTwoBuses) {
    HWND found = displayBus.FindWindow("MSG_ZQCORE", "MESSAGE");
    ASSERT_EQ(found, engine.handle);
    // Registration passes the display's own handle, which the engine then sends to.
    ASSERT_TRUE(
        displayBus.PostMessage(found, WM_USER, 517, reinterpret_cast<LPARAM>(display.handle)));
    ASSERT_TRUE(SpinUntil([&] { return !engine.got.empty(); }));
    EXPECT_EQ(engine.got[0].msg, WM_USER);
    EXPECT_EQ(engine.got[0].wParam, 517u);
    HWND lyricWindow = reinterpret_cast<HWND>(engine.got[0].lParam);
    ASSERT_EQ(lyricWindow, display.handle);

    display.answer = [](const BusReceived& r) { return LRESULT(r.bytes.size()) * 2; };
    char title[48] = "Over the Rainbow";
    // The whole array is sent, not just the text: 48 bytes with the zeros after the title. The
    // display answers twice the size, hence 96.
    COPYDATASTRUCT record{0x10001, sizeof title, title};
    std::optional<LRESULT> answer =
        engineBus.SendMessage(lyricWindow, WM_COPYDATA, reinterpret_cast<WPARAM>(engine.handle),
                              reinterpret_cast<LPARAM>(&record));
    // An empty optional means that no answer came, which is different from an answer of 0.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, 96);
    ASSERT_EQ(display.got.size(), 1u);
    EXPECT_EQ(display.got[0].code, 0x10001u);
    EXPECT_EQ(display.got[0].wParam, reinterpret_cast<WPARAM>(engine.handle));
    EXPECT_EQ(display.got[0].bytes, std::string(title, sizeof title));

    // An empty record and plain sent messages with negative answers.
    COPYDATASTRUCT empty{0x10100, 0, nullptr};
    // The doubling answer is still set, so a record of no bytes gives 0, and its null data pointer
    // is accepted.
    EXPECT_EQ(engineBus.SendMessage(lyricWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty)),
              0);
    display.answer = [](const BusReceived& r) { return -r.lParam; };
    // The value needs more than 32 bits, so this shows that both lParam and the answer cross at
    // full width with their sign.
    EXPECT_EQ(engineBus.SendMessage(lyricWindow, WM_USER, 0x102, 1234567890123), -1234567890123);
    // A plain post cannot carry the record that lParam points to, so WM_COPYDATA is refused here;
    // PostCopyData takes the bytes themselves.
    EXPECT_FALSE(engineBus.PostMessage(lyricWindow, WM_COPYDATA, 0, 0));
}

TEST_F(MessageBusTest, FindWindowMatchesClassTitleAndParent) {
    Window child;
    ASSERT_TRUE(
        engineBus.Listen(child.handle, "MSG_REMOTE", "MESSAGE", engine.handle, child.Handler()));
    EXPECT_EQ(displayBus.FindWindow("msg_zqcore"), engine.handle); // class names ignore case
    EXPECT_EQ(displayBus.FindWindow("MSG_ZQCORE", "Other"), nullptr);
    // The parent narrows the search: the same class and title are found under the engine's window
    // but not under the display's.
    EXPECT_EQ(displayBus.FindWindow("MSG_REMOTE", "MESSAGE", engine.handle), child.handle);
    EXPECT_EQ(displayBus.FindWindow("MSG_REMOTE", "MESSAGE", display.handle), nullptr);
    EXPECT_EQ(displayBus.FindWindow("MSG_HARKA"), nullptr);
    // The class name becomes part of the socket's file name, so a name with a path in it could
    // land outside the folder. An empty one is refused too.
    EXPECT_FALSE(
        engineBus.Listen(MessageBus::NewHandle(), "../escape", "", nullptr, child.Handler()));
    EXPECT_FALSE(engineBus.Listen(MessageBus::NewHandle(), "", "", nullptr, child.Handler()));
}

// Posts and records to a window whose thread is busy (it has not even accepted the connection)
// return at once, and arrive in order when the thread gets back to its events; the window's
// description comes later too, with a notice.
TEST_F(MessageBusTest, PostsToABusyWindowReturnAtOnceAndArriveInOrder) {
    // The other thread fills the list of this window, so the test reads it only after that thread
    // has ended.
    Window late;
    // These put the two threads in step: the window is listening, then its thread may go back to
    // its events, then it may end.
    std::promise<void> listening;
    std::promise<void> release;
    std::promise<void> finish;
    std::shared_future<void> released = release.get_future().share();
    std::shared_future<void> finished = finish.get_future().share();
    std::unique_ptr<QThread> thread(QThread::create([&] {
        MessageBus bus(folder);
        bus.Listen(late.handle, "ZENT3LYRIC", "Late", nullptr, late.Handler());
        listening.set_value();
        // The thread blocks here without running events, so its bus can neither accept the
        // connection nor read from it.
        released.wait();
        QDeadlineTimer deadline(30000);
        while (late.got.size() < 3 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The bus has to live until the description has been read below; ending the thread sooner
        // would take the window away.
        finished.wait();
    }));
    thread->start();
    listening.get_future().wait();

    std::vector<HWND> described;
    engineBus.OnDescribed([&](HWND window) { described.push_back(window); });
    // Nothing is known about the window yet, so this comes back empty, and the answer is announced
    // later through OnDescribed.
    EXPECT_FALSE(engineBus.DescribeLater(late.handle).has_value());
    EXPECT_TRUE(engineBus.PostCopyData(late.handle, 9, 0x10001, "title"));
    EXPECT_TRUE(engineBus.PostMessage(late.handle, WM_USER, 0x102, 0));
    EXPECT_TRUE(engineBus.PostCopyData(late.handle, 9, 0x10002, QByteArray()));
    release.set_value();
    // The result is kept and asserted only after the thread has ended. A failed ASSERT leaves the
    // test at once, and destroying a QThread that still runs aborts the program.
    const bool answered = SpinUntil([&] { return !described.empty(); });
    auto info = engineBus.DescribeLater(late.handle);
    finish.set_value();
    thread->wait();
    ASSERT_TRUE(answered);
    EXPECT_EQ(described, std::vector<HWND>{late.handle});
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->title, "Late");
    ASSERT_EQ(late.got.size(), 3u);
    EXPECT_EQ(late.got[0].msg, UINT(WM_COPYDATA));
    EXPECT_EQ(late.got[0].code, 0x10001u);
    EXPECT_EQ(late.got[0].bytes, "title");
    EXPECT_EQ(late.got[0].wParam, 9u);
    // The plain post keeps its place between the two records, so both kinds share one order.
    EXPECT_EQ(late.got[1].wParam, 0x102u);
    EXPECT_EQ(late.got[2].code, 0x10002u);
    EXPECT_EQ(late.got[2].bytes, "");
    // A window with no endpoint cannot be posted to.
    EXPECT_FALSE(engineBus.PostCopyData(MessageBus::NewHandle(), 0, 1, "x"));
}

// A window that sends back while it handles a sent message is answered, not deadlocked.
TEST_F(MessageBusTest, NestedSendsAreServedWhileWaiting) {
    // With 4 sent to the display, the display sends 4 on to the engine, gets 5 back and answers
    // 50. Everything runs on one thread, so the engine's bus must serve the inner message while it
    // waits for the outer answer.
    engine.answer = [](const BusReceived& r) { return LRESULT(r.wParam) + 1; };
    display.answer = [&](const BusReceived& r) {
        std::optional<LRESULT> inner = displayBus.SendMessage(engine.handle, WM_USER, r.wParam, 0);
        return inner ? *inner * 10 : -1;
    };
    EXPECT_EQ(engineBus.SendMessage(display.handle, WM_USER, 4, 0), 50);
    // Windows of one bus reach each other the same way.
    Window sibling;
    ASSERT_TRUE(
        engineBus.Listen(sibling.handle, "ZENT3REMOTE", "MESSAGE", nullptr, sibling.Handler()));
    sibling.answer = [](const BusReceived&) { return 7; };
    EXPECT_EQ(engineBus.SendMessage(sibling.handle, WM_USER, 0, 0), 7);
}

// A window closed while other programs still hold connections to it drops them all and is
// gone for every peer.
TEST_F(MessageBusTest, AWindowWithOpenConnectionsClosesCleanly) {
    // A third bus gives the engine's window a second connection from a separate peer.
    MessageBus thirdBus{folder};
    ASSERT_TRUE(displayBus.PostMessage(engine.handle, WM_USER, 1, 0));
    ASSERT_TRUE(thirdBus.PostMessage(engine.handle, WM_USER, 2, 0));
    // Both posts must have arrived first; only then are both connections known to be open when the
    // window closes.
    ASSERT_TRUE(SpinUntil([&] { return engine.got.size() == 2; }));
    engineBus.Unlisten(engine.handle);
    EXPECT_FALSE(displayBus.IsWindow(engine.handle));
    EXPECT_EQ(thirdBus.FindWindow("MSG_ZQCORE"), nullptr);
}

TEST_F(MessageBusTest, WindowsThatGoAwayAreNoLongerReached) {
    ASSERT_TRUE(engineBus.IsWindow(display.handle));
    displayBus.Unlisten(display.handle);
    EXPECT_FALSE(engineBus.IsWindow(display.handle));
    EXPECT_FALSE(engineBus.PostMessage(display.handle, WM_USER, 1, 0));
    EXPECT_FALSE(engineBus.SendMessage(display.handle, WM_USER, 1, 0).has_value());
    EXPECT_EQ(engineBus.FindWindow("ZENT3LYRIC"), nullptr);
    EXPECT_FALSE(engineBus.IsWindow(nullptr));

    // An endpoint left behind by a program that ended without closing it is cleared away.
    std::string stale = (temp / "bus" / "ZENT3LYRIC.00000abc00000001").string();
    // Binding creates the socket file and closing the descriptor leaves it on disk, as when a
    // program ends abruptly. Nobody listens on it, so a connection is refused.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied into a zeroed structure, so the path keeps its final
    // zero.
    std::strncpy(address.sun_path, stale.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    EXPECT_EQ(engineBus.FindWindow("ZENT3LYRIC"), nullptr);
    // The search itself removes the dead file; no separate clean-up call is made.
    EXPECT_FALSE(std::filesystem::exists(stale));
}

// A raw client on a window's socket: what a broken or hostile program might write.
class RawClient {
public:
    explicit RawClient(const std::string& path) {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // A failed connection leaves -1 in m_fd, which Connected reports and the destructor skips.
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~RawClient() {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Connected() const { return m_fd >= 0; }
    void Send(const std::vector<unsigned char>& bytes) {
        // ASSERT macros return from the function without a value, so this one has to return void.
        ASSERT_EQ(write(m_fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Reads what the window wrote until count bytes came or the window closed the connection.
    std::vector<unsigned char> Read(std::size_t count, bool* closed) {
        std::vector<unsigned char> got;
        *closed = false;
        SpinUntil([&] {
            unsigned char buffer[256];
            // The window being read from runs on this same thread, so a blocking read would wait
            // for bytes that could then not be written. A result of -1 mostly means nothing yet
            // and the loop goes on; 0 means that the other end closed.
            ssize_t n = recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0)
                *closed = true;
            if (n > 0)
                got.insert(got.end(), buffer, buffer + n);
            // Up to 256 bytes are taken at a time, so the result may hold more than count. It may
            // also hold fewer, after a close or a timeout.
            return *closed || got.size() >= count;
        });
        return got;
    }

private:
    int m_fd = -1;
};

// Puts the lowest byte first: Le(517, 4) gives 05 02 00 00, because 517 is 0x205.
std::vector<unsigned char> Le(std::uint64_t value, int width) {
    std::vector<unsigned char> out;
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return out;
}

// Builds the fixed 50-byte head of a frame and no record bytes. The length leaves out its own four
// bytes, so a well-formed frame has 46 plus count there. The parts are not checked against each
// other, which lets a test write a frame that contradicts itself.
std::vector<unsigned char> FrameBytes(int kind, std::uint64_t target, std::uint32_t msg,
                                      std::uint64_t wParam, std::int64_t lParam, int flag,
                                      std::uint32_t count, std::uint32_t length) {
    std::vector<unsigned char> out;
    for (auto part :
         {Le(length, 4), Le(kind, 1), Le(0, 4), Le(target, 8), Le(msg, 4), Le(wParam, 8),
          Le(std::uint64_t(lParam), 8), Le(flag, 1), Le(0, 8), Le(count, 4)})
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST_F(MessageBusTest, FramesHaveTheirByteLayoutAndBadOnesDropTheConnection) {
    // A window's socket is named after its class, a dot and its handle as 16 hexadecimal digits
    // with leading zeros.
    QString name = QStringLiteral("MSG_ZQCORE.%1")
                       .arg(std::uint64_t(reinterpret_cast<std::uintptr_t>(engine.handle)), 16, 16,
                            QLatin1Char('0'));
    std::string path = QDir(folder).filePath(name).toStdString();
    std::uint64_t target = reinterpret_cast<std::uintptr_t>(engine.handle);

    RawClient good(path);
    ASSERT_TRUE(good.Connected());
    bool closed = false;
    // The window speaks first: 50 bytes of head, then 18 of text, which are 10 for the class, one
    // zero and 7 for the title.
    std::vector<unsigned char> hello = good.Read(50 + 18, &closed);
    ASSERT_GE(hello.size(), 50u + 18u);
    EXPECT_EQ(hello[4], 4); // hello
    // The target follows the length (4 bytes), the kind (1) and a field of 4, so it starts at byte
    // 9.
    EXPECT_EQ(std::vector<unsigned char>(hello.begin() + 9, hello.begin() + 17), Le(target, 8));
    // The length is given because the text has a zero inside, where a plain string literal would
    // be cut off.
    EXPECT_EQ(std::string(hello.begin() + 50, hello.end()), std::string("MSG_ZQCORE\0MESSAGE", 18));
    // A post written by hand arrives with exactly these values.
    good.Send(FrameBytes(1, target, WM_USER, 514, -2, 0, 0, 46));
    ASSERT_TRUE(SpinUntil([&] { return !engine.got.empty(); }));
    EXPECT_EQ(engine.got[0].wParam, 514u);
    EXPECT_EQ(engine.got[0].lParam, -2);

    struct Bad {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // Each frame breaks one rule. With a count of 4 the length should be 50, not 46, and the
    // oversized record is refused from its head alone, since its bytes are not sent.
    const Bad bads[] = {
        {"unknown kind", FrameBytes(9, target, WM_USER, 1, 0, 0, 0, 46)},
        {"length and count disagree", FrameBytes(1, target, WM_USER, 1, 0, 1, 4, 46)},
        {"bytes without a record", FrameBytes(1, target, WM_USER, 1, 0, 0, 4, 50)},
        {"oversized record",
         FrameBytes(2, target, WM_COPYDATA, 0, 0, 1, 0x7FFFFFF0u, 0x7FFFFFF0u + 46u)},
        {"reply sent to a window", FrameBytes(3, target, 0, 0, 0, 0, 0, 46)},
    };
    for (const Bad& bad : bads) {
        // A fresh connection for each case, because the bad frame costs the client the one it has.
        RawClient client(path);
        ASSERT_TRUE(client.Connected()) << bad.name;
        // The greeting is read first, so that what follows shows only the window's reaction to the
        // bad frame.
        client.Read(68, &closed);
        client.Send(bad.bytes);
        // Asks for more than the window will write, so the read ends by the close, or by the
        // timeout if the connection is kept.
        client.Read(1000, &closed);
        EXPECT_TRUE(closed) << bad.name;
    }
    // The window still serves everyone else.
    engine.answer = [](const BusReceived&) { return 11; };
    EXPECT_EQ(displayBus.SendMessage(engine.handle, WM_USER, 0, 0), 11);
}

// Connections from everywhere until no file descriptor is left: the windows go on, every
// connection is dropped safely whatever state its socket is in, and all is served again once
// descriptors are free.
TEST_F(MessageBusTest, RunningOutOfFileDescriptorsIsSurvived) {
    const std::string path =
        QDir(folder)
            .filePath(QStringLiteral("MSG_ZQCORE.%1")
                          .arg(std::uint64_t(reinterpret_cast<std::uintptr_t>(engine.handle)), 16,
                               16, QLatin1Char('0')))
            .toStdString();
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    // Counts the descriptors in use, so that the limit can be set just above them whatever the
    // test program already holds.
    const auto open = std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                    std::filesystem::directory_iterator());
    rlimit low = old;
    // Only the soft limit is lowered; the hard one stays, which lets the process raise the limit
    // again at the end.
    low.rlim_cur = rlim_t(open + 40);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> clients;
    // Runs until no further socket can be made. Accepting a client takes a descriptor of this
    // process as well, so events run after each connection to let the window use up its share.
    for (int fd; (fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) >= 0;) {
        clients.push_back(fd);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        QCoreApplication::processEvents();
    }
    // Both results are ignored, since either may fail without descriptors. What counts is that the
    // calls return, the send after 100 ms at most.
    displayBus.PostMessage(engine.handle, WM_USER, 1, 0);
    displayBus.SendMessage(engine.handle, WM_USER, 2, 0, 100);
    // The condition does not come true, so this simply runs the event loop for 300 ms.
    SpinUntil([] { return false; }, 300);
    for (std::size_t i = 0; i < clients.size(); i += 2) // half of them end at once
        close(clients[i]);
    SpinUntil([] { return false; }, 300);
    for (std::size_t i = 1; i < clients.size(); i += 2)
        close(clients[i]);
    SpinUntil([] { return false; }, 300);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);

    engine.answer = [](const BusReceived&) { return 5; };
    EXPECT_EQ(displayBus.SendMessage(engine.handle, WM_USER, 3, 0), 5);
    ASSERT_TRUE(displayBus.PostMessage(engine.handle, WM_USER, 4, 0));
    // Looks at the newest message only, because earlier ones may have been delivered too.
    EXPECT_TRUE(SpinUntil([&] { return !engine.got.empty() && engine.got.back().wParam == 4; }));
}

TEST(MessageBusFolderTest, OnlyAPrivateFolderOfOurOwnIsUsed) {
    TempFolder temp;
    std::string open = (temp / "open").string();
    ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
    // The mode given to mkdir is reduced by the umask, which could make the folder private after
    // all; chmod sets it exactly.
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    EXPECT_FALSE(MessageBus::UsePrivateFolder(QString::fromStdString(open)));
    // A refused folder does not stop the bus from being built. It reports itself unusable, and
    // Listen fails on it.
    MessageBus bus(QString::fromStdString(open));
    EXPECT_FALSE(bus.IsUsable());
    EXPECT_FALSE(bus.Listen(MessageBus::NewHandle(), "MSG_ZQCORE", "MESSAGE", nullptr,
                            [](UINT, WPARAM, LPARAM) { return LRESULT(0); }));

    std::string link = (temp / "link").string();
    std::string made = (temp / "made").string();
    ASSERT_TRUE(MessageBus::UsePrivateFolder(QString::fromStdString(made)));
    struct stat st {};
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    // A folder that does not exist yet is created, open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::filesystem::create_directory_symlink(made, link);
    // The link is refused although the folder behind it was accepted just before.
    EXPECT_FALSE(MessageBus::UsePrivateFolder(QString::fromStdString(link)));

    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(temp.Path().string()));
    EXPECT_EQ(MessageBus::DefaultFolder(), QString::fromStdString((temp / "velotta-bus").string()));
    // A null value means that the variable was not set, unlike one set to an empty string, so each
    // case is put back as it was.
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_NE(MessageBus::NewHandle(), MessageBus::NewHandle());
}

// The other end in a second program, over the real socket.
class MessageBusPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window listens before the peer starts, so the peer's registration has somewhere to
        // arrive.
        ASSERT_TRUE(bus.Listen(engine.handle, "MSG_ZQCORE", "MESSAGE", nullptr, engine.Handler()));
        // The folder is the only argument passed; it is where the two programs meet.
        peer.start(BUS_PEER, {folder});
        ASSERT_TRUE(peer.waitForStarted());
        // The peer registers its window as the lyric display does.
        ASSERT_TRUE(SpinUntil([&] { return Registered() != nullptr; }));
        lyric = Registered();
    }
    void TearDown() override {
        // A test that fails early leaves the peer running, so it is killed and waited for here.
        if (peer.state() != QProcess::NotRunning) {
            peer.kill();
            peer.waitForFinished();
        }
    }
    // Looks for the post with wParam 517 that carries a window handle. The same post with lParam 0
    // takes the registration back, so it is passed over.
    HWND Registered() const {
        for (const BusReceived& r : engine.got)
            if (r.msg == WM_USER && r.wParam == 517 && r.lParam)
                return reinterpret_cast<HWND>(r.lParam);
        return nullptr;
    }

    TempFolder temp;
    QString folder = QString::fromStdString((temp / "bus").string());
    MessageBus bus{folder};
    Window engine;
    QProcess peer;
    HWND lyric = nullptr;
};

TEST_F(MessageBusPeerTest, ExchangesMessagesWithAnotherProgramUntilItEnds) {
    EXPECT_EQ(bus.FindWindow("ZENT3LYRIC", "Lyrics"), lyric);
    std::string text = "la dee da\nsomewhere";
    COPYDATASTRUCT record{0x10002, DWORD(text.size()), text.data()};
    // The peer answers with the record's code plus the sum of its bytes, so one wrong byte changes
    // the answer. A record with code 0 and the single byte 5 would give 5.
    LRESULT expected = 0x10002;
    for (unsigned char c : text)
        expected += c;
    EXPECT_EQ(bus.SendMessage(lyric, WM_COPYDATA, reinterpret_cast<WPARAM>(engine.handle),
                              reinterpret_cast<LPARAM>(&record)),
              expected);
    // The peer posted back while it handled the record.
    ASSERT_TRUE(SpinUntil([&] {
        return std::any_of(engine.got.begin(), engine.got.end(),
                           [](const BusReceived& r) { return r.wParam == 0x500; });
    }));

    ASSERT_TRUE(bus.PostMessage(lyric, WM_USER, 0x603, 0)); // the engine closes
    ASSERT_TRUE(peer.waitForFinished(5000));
    EXPECT_EQ(peer.exitCode(), 0);
    // It unregistered on its way out, and is gone.
    ASSERT_TRUE(SpinUntil([&] {
        // The list holds at least the registration that SetUp waited for, so back() is valid.
        const BusReceived& last = engine.got.back();
        return last.wParam == 517 && last.lParam == 0;
    }));
    EXPECT_TRUE(SpinUntil([&] { return !bus.IsWindow(lyric); }));
    EXPECT_FALSE(bus.SendMessage(lyric, WM_USER, 1, 0).has_value());
    EXPECT_EQ(bus.FindWindow("ZENT3LYRIC"), nullptr);
}

TEST_F(MessageBusPeerTest, ATimedOutAnswerIsNotMistakenForTheNextAndAKilledPeerIsForgotten) {
    // The peer is told to take 600 ms while the send waits only 100, so it returns empty and the
    // answer is still on its way.
    EXPECT_FALSE(bus.SendMessage(lyric, WM_USER, 0x777, 600, 100).has_value());
    // The late answer (1) to the first send must not stand for this one's.
    char byte = 5;
    COPYDATASTRUCT record{0, 1, &byte};
    // The sum rule gives 0 + 5, which cannot be confused with the late 1.
    EXPECT_EQ(bus.SendMessage(lyric, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)), 5);

    // Killed outright, the peer has no chance to unregister or to remove its socket, so the bus
    // has to find out by itself.
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished(5000));
    EXPECT_FALSE(bus.SendMessage(lyric, WM_USER, 1, 0).has_value());
    EXPECT_FALSE(bus.IsWindow(lyric));
    EXPECT_EQ(bus.FindWindow("ZENT3LYRIC"), nullptr);
    // Qt lists sockets among the system files, so without this filter the folder would look empty
    // even with the socket still there.
    EXPECT_TRUE(QDir(folder).entryList({"ZENT3LYRIC.*"}, QDir::System).isEmpty());
}

// A program that posts faster than the window takes its messages is cut off once 10,000 of its
// posts wait: here the window's thread reads them while it waits for another program's answers,
// where it delivers none. The window goes on serving everyone else.
TEST_F(MessageBusPeerTest, APeerThatFloodsWithPostsIsCutOff) {
    const std::uint64_t target = reinterpret_cast<std::uintptr_t>(engine.handle);
    const std::string path =
        QDir(folder)
            .filePath(QStringLiteral("MSG_ZQCORE.%1").arg(target, 16, 16, QLatin1Char('0')))
            .toStdString();
    const std::vector<unsigned char> post = FrameBytes(1, target, WM_USER, 0x999, 0, 0, 0, 46);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Twice the number of posts that may wait, so the limit is passed well before the flood is
    // over.
    constexpr int kFlood = 20000;
    int written = 0;
    bool cutOff = false;
    while (written < kFlood && !cutOff) {
        for (; written < kFlood; ++written) {
            // Writes until the socket is full rather than blocking, because its reader is this
            // same thread. MSG_NOSIGNAL turns a write to a closed connection into an error instead
            // of a signal that would end the test.
            const ssize_t n = send(fd, post.data(), post.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0) {
                // A full buffer is no cut: the outer loop lets the window read and then tries
                // again. Any other error means that the connection is gone.
                cutOff = errno != EAGAIN && errno != EWOULDBLOCK;
                break;
            }
            ASSERT_EQ(n, ssize_t(post.size())); // a unix socket takes a small frame whole
        }
        // Waiting for this answer is what empties the socket and makes room for the next posts.
        ASSERT_EQ(bus.SendMessage(lyric, WM_USER, 0x777, 0), 1);
    }
    // What was posted before the cut shows in the connection's end.
    for (int tries = 0; !cutOff && tries < 100; ++tries) {
        // The flood may fit into the buffers before the limit is noticed, so each try gives the
        // window another wait in which to read and then tests the connection with one more post.
        bus.SendMessage(lyric, WM_USER, 0x777, 0);
        cutOff = send(fd, post.data(), post.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0 &&
                 errno != EAGAIN && errno != EWOULDBLOCK;
    }
    close(fd);
    SpinUntil([] { return false; }, 300); // what was read arrives
    // Counts only the flood's own posts, by their wParam, since the peer's registration is in the
    // list as well.
    const auto flooded = std::count_if(engine.got.begin(), engine.got.end(),
                                       [](const BusReceived& r) { return r.wParam == 0x999; });
    EXPECT_TRUE(cutOff);
    EXPECT_LE(flooded, 10000);
    // Being cut off does not discard what had been read before.
    EXPECT_GT(flooded, 0);
    EXPECT_EQ(bus.SendMessage(lyric, WM_USER, 0x777, 0), 1);
}

} // namespace
