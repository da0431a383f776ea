// The display in a video host on a real X server: the host is a window of another process; the
// frame and, in video-embed mode, the text panes lie in it at the record's places without the
// sizing border, clicks go to the record's sender, and LCMD_VIDEO_OFF gives everything back.
// Detached panes stay right behind the frame when it is activated.

#include "DisplayFixture.h"

#include "frame/HostWindow.h"

#include "platform/Profile.h"
#include "platform/testing/EventLoop.h"
#include "platform/testing/XServer.h"

#include <QPointer>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

// What the X server says of a window: its parent, its place in the parent and its stacking
// order among the parent's children.
class XQuery {
public:
    // The null display name makes xcb read DISPLAY, so this connection reaches the same server as
    // Qt's. Being separate, it reports what the server has really carried out and not what Qt has
    // merely asked for.
    XQuery() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~XQuery() { xcb_disconnect(m_connection); }

    // Makes a round trip to the server on each call. The reply is allocated by xcb and belongs to
    // the caller, so the value is taken out before it is freed; 0 means that the server knows no
    // such window.
    WId Parent(WId window) const {
        auto* reply = xcb_query_tree_reply(
            m_connection, xcb_query_tree(m_connection, xcb_window_t(window)), nullptr);
        if (!reply)
            return 0;
        const WId parent = reply->parent;
        std::free(reply);
        return parent;
    }
    QRect Place(WId window) const {
        auto* reply = xcb_get_geometry_reply(
            m_connection, xcb_get_geometry(m_connection, xcb_window_t(window)), nullptr);
        if (!reply)
            return {};
        // The server gives x and y relative to the parent window, so for an embedded window they
        // compare directly with the record's rectangles.
        const QRect place(reply->x, reply->y, reply->width, reply->height);
        std::free(reply);
        return place;
    }
    // The parent's children, bottom first.
    std::vector<WId> Stack(WId parent) const {
        auto* reply = xcb_query_tree_reply(
            m_connection, xcb_query_tree(m_connection, xcb_window_t(parent)), nullptr);
        std::vector<WId> children;
        if (!reply)
            return children;
        const xcb_window_t* child = xcb_query_tree_children(reply);
        // The child array lies inside the reply, so it must be copied before the reply is freed.
        children.assign(child, child + xcb_query_tree_children_length(reply));
        std::free(reply);
        return children;
    }
    WId Root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

private:
    xcb_connection_t* m_connection;
};

// GoogleTest makes a new fixture object for each case, so no host process or X connection is
// carried from one case to the next.
class EmbedTest : public DisplayFixture {
protected:
    void SetUp() override {
        if (!platform::testing::XServer::Running())
            GTEST_SKIP() << "no Xvfb";
        DisplayFixture::SetUp();
    }
    void TearDown() override {
        DisplayFixture::TearDown();
        // A case that never started the host, or was skipped, has nothing to end here. Otherwise
        // closing its input tells the host to finish, and it is killed if it still runs after five
        // seconds.
        if (host.state() != QProcess::NotRunning) {
            host.closeWriteChannel();
            if (!host.waitForFinished(5000))
                host.kill();
        }
    }

    // Starts the host program and returns its window.
    WId StartHost() {
        host.start(QStringLiteral(VIDEO_HOST_PROGRAM), {});
        if (!host.waitForStarted(10000))
            return 0;
        // Data may arrive in pieces, so this waits until a whole line is there. A host that stays
        // silent for ten seconds, or ends early, gives 0.
        while (!host.canReadLine())
            if (!host.waitForReadyRead(10000))
                return 0;
        const QByteArray line = host.readLine().trimmed();
        // For "window 4194311" the seven characters of "window " are cut off and 4194311 is
        // returned. Any other line gives 0, which the cases reject with ASSERT_NE.
        return line.startsWith("window ") ? line.mid(7).toULongLong() : 0;
    }

    // Builds the video record: the mode at byte 0, the window at 4, then 16 bytes for each
    // rectangle in the order frame, words, numbers, title. The words (i = 1) thus start at 24 and
    // the title (i = 3) ends at 72, so LYRIC_VIDEO_BYTES must be no less than that, as put()
    // checks no bounds.
    static std::string Record(int mode, WId window, std::array<QRect, 4> places) {
        std::string bytes(LYRIC_VIDEO_BYTES, '\0');
        const auto put = [&](std::size_t at, std::int32_t value) {
            std::memcpy(bytes.data() + at, &value, 4);
        };
        put(0, mode);
        // X window ids have 32 bits, so narrowing the wider WId loses nothing and the signed field
        // keeps the same bits.
        put(4, std::int32_t(std::uint32_t(window)));
        for (std::size_t i = 0; i < places.size(); ++i) {
            put(8 + 16 * i, places[i].x());
            put(12 + 16 * i, places[i].y());
            put(16 + 16 * i, places[i].width());
            put(20 + 16 * i, places[i].height());
        }
        return bytes;
    }

    QProcess host;
    XQuery x;
};

TEST_F(EmbedTest, FrameAndPanesLieInTheHostAndComeBack) {
    const WId window = StartHost();
    ASSERT_NE(window, 0u);
    MakeFrame();
    frame->move(100, 100);
    // Window changes reach the server asynchronously, hence the polling here and below. The
    // geometry to compare with at the end is taken only once the frame really lies on the root
    // window.
    ASSERT_TRUE(ProcessEventsUntil([&] { return x.Parent(frame->winId()) == x.Root(); }));
    const QRect before = frame->geometry();

    const QRect framePlace(40, 40, 500, 300), words(40, 360, 600, 150), numbers(40, 5, 300, 30),
        title(400, 5, 300, 30);
    Send(LCD_VIDEO, Record(LYRIC_VIDEO_EMBED_MODE, window, {framePlace, words, numbers, title}));
    ASSERT_NE(frame->Host(), nullptr);
    // The host is known as soon as the record is handled, but the new parent and place show on the
    // server only later. The parent is awaited first because a place has meaning only relative to
    // it.
    ASSERT_TRUE(ProcessEventsUntil([&] { return x.Parent(frame->winId()) == window; }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return x.Place(frame->winId()) == framePlace; }))
        << "the frame at " << x.Place(frame->winId()).x() << "," << x.Place(frame->winId()).y();
    EXPECT_EQ(frame->contentsMargins(), QMargins()) << "no sizing border";
    const std::pair<QWidget*, QRect> panes[] = {
        {&Word(), words}, {&frame->Num(), numbers}, {&frame->Title(), title}};
    for (const auto& [pane, place] : panes) {
        SCOPED_TRACE(pane->metaObject()->className());
        EXPECT_TRUE(pane->isVisible());
        ASSERT_TRUE(ProcessEventsUntil([&] { return x.Parent(pane->winId()) == window; }));
        ASSERT_TRUE(ProcessEventsUntil([&] { return x.Place(pane->winId()) == place; }));
    }
    // The words on black; a click on the frame goes to the record's sender.
    EXPECT_EQ(Word().grab().toImage().pixel(1, 1), qRgb(0, 0, 0));
    // Drops the requests made so far, so that front() below can only be one that came after the
    // click.
    engine.requests.clear();
    QTest::mouseClick(frame.get(), Qt::LeftButton, {}, QPoint(200, 150));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !engine.requests.empty(); }));
    EXPECT_EQ(engine.requests.front(), (EngineStandIn::Request{RCMD_CLICKED, 0}));

    // The panes return to the frame at once, while it is still hidden. Its return to the root
    // window and its old geometry are checked only after show().
    Notice(LCMD_VIDEO_OFF);
    EXPECT_FALSE(frame->IsEmbedded());
    EXPECT_FALSE(frame->isVisible()) << "video off hides the display";
    for (const auto& [pane, place] : panes)
        EXPECT_EQ(pane->parentWidget(), frame.get());
    frame->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return x.Parent(frame->winId()) == x.Root(); }));
    EXPECT_EQ(frame->geometry(), before);
    EXPECT_EQ(frame->contentsMargins(), QMargins(4, 4, 4, 4)) << "the sizing border again";
    EXPECT_EQ(Word().geometry().width(), frame->width() - 2) << "laid out in the frame again";
}

TEST_F(EmbedTest, ClosingTheEmbeddedDisplayEndsItsPanesToo) {
    const WId window = StartHost();
    ASSERT_NE(window, 0u);
    MakeFrame();
    Send(LCD_VIDEO, Record(LYRIC_VIDEO_EMBED_MODE, window,
                           {QRect(0, 0, 400, 300), QRect(0, 300, 400, 100), QRect(0, 0, 100, 20),
                            QRect(200, 0, 200, 20)}));
    ASSERT_TRUE(ProcessEventsUntil([&] { return x.Parent(Word().winId()) == window; }));
    // A QPointer turns null when its widget is destroyed, so the panes can be checked after the
    // frame is gone without touching freed memory.
    const QPointer<QWidget> panes[] = {&Word(), &frame->Title(), &frame->Num()};
    // The stored width of 500 differs from the embedded words pane's 400. If closing saved the
    // embedded place, the last check would read 400.
    WriteConfig("[Words]\nx=10\ny=20\ncx=500\ncy=400\n");
    frame->close();
    frame.reset();
    for (const QPointer<QWidget>& pane : panes)
        EXPECT_TRUE(pane.isNull());
    EXPECT_EQ(platform::GetPrivateProfileInt("Words", "cx", 0, ConfigPath()), 500)
        << "an embedded place is not kept";
}

TEST_F(EmbedTest, AHostThatIsGoneLeavesTheDisplayWhereItIs) {
    MakeFrame();
    // The id stands for a window that the server does not have. The record is still accepted, so
    // the display counts as embedded although it has no host.
    Send(LCD_VIDEO, Record(1, 0x7ffffff0, {QRect(0, 0, 300, 200), {}, {}, {}}));
    EXPECT_TRUE(frame->IsEmbedded()) << "clicks go to the sender";
    EXPECT_EQ(frame->Host(), nullptr);
    // Lets pending events run first, so that a late move into a host would be seen by the check of
    // the parent.
    QCoreApplication::processEvents();
    EXPECT_EQ(x.Parent(frame->winId()), x.Root());
}

TEST_F(EmbedTest, DetachedPanesStayRightBehindTheActivatedFrame) {
    MakeFrame();
    frame->ToggleDetachedPanes();
    QWidget* const panes[] = {&Word(), &frame->Title(), &frame->Num()};
    // The panes must be direct children of the root, because the stacking checks below compare
    // only the root's children.
    for (QWidget* pane : panes)
        ASSERT_TRUE(ProcessEventsUntil([&] { return x.Parent(pane->winId()) == x.Root(); }));
    // Another window over all of them, then the frame activated.
    QWidget other;
    other.setGeometry(0, 0, 300, 300);
    other.show();
    other.raise();
    // The other window has to be on top before the frame is activated; otherwise the final order
    // might hold without the activation having raised anything.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        const std::vector<WId> stack = x.Stack(x.Root());
        return !stack.empty() && stack.back() == other.winId();
    }));
    frame->activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return frame->isActiveWindow(); }));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        const std::vector<WId> stack = x.Stack(x.Root());
        // Four windows are needed, the frame and its three panes, before the iterators below may
        // step back four places.
        return stack.size() >= 4 && stack.back() == frame->winId();
    }));
    const std::vector<WId> stack = x.Stack(x.Root());
    // Takes the three windows just below the top one: of a stack of six, those at 2, 3 and 4, with
    // the frame at 5. The order of the panes among themselves is left open.
    const std::vector<WId> top(stack.end() - 4, stack.end() - 1);
    for (QWidget* pane : panes)
        EXPECT_NE(std::find(top.begin(), top.end(), pane->winId()), top.end())
            << pane->metaObject()->className() << " right behind the frame";
}

} // namespace
