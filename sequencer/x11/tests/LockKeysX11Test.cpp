// The lock keys on a real X display: an X server of the test's own (Xvfb) whose keyboard locks
// are switched through the keyboard extension, read back by the platform's reader and shown by
// the song window's CAP and NUM panes. Without Xvfb the cases are skipped.

#include "KeyboardLocks.h"

#include "common/LockPanes.h"

#include "platform/LockKeys.h"
#include "platform/testing/XServer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

using keyboardlocks::Lock;
using platform::testing::XServer;

void Switch(Lock lock, bool on) {
    ASSERT_TRUE(keyboardlocks::Set(lock, on)) << "the keyboard has no modifier for the lock";
}

class LockKeysOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XServer::Running())
            GTEST_SKIP() << "no Xvfb to run an X server";
    }
    void TearDown() override {
        if (XServer::Running()) {
            Switch(Lock::CAPS, false);
            Switch(Lock::NUM, false);
        }
    }
};

TEST_F(LockKeysOnX11, TheReaderFollowsTheKeyboardsIndicators) {
    const struct {
        bool caps, num;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        Switch(Lock::CAPS, c.caps);
        Switch(Lock::NUM, c.num);
        const std::optional<platform::LockKeyState> state = platform::ReadLockKeys();
        ASSERT_TRUE(state.has_value()) << "the X server's keyboard has both indicators";
        EXPECT_EQ(state->capsLock, c.caps) << c.caps << c.num;
        EXPECT_EQ(state->numLock, c.num) << c.caps << c.num;
    }
}

TEST_F(LockKeysOnX11, ThePanesFollowALockKeysPressAndRelease) {
    QStatusBar bar;
    LockPanes panes(&bar);
    EXPECT_EQ(panes.CapsPane()->text(), QString());
    EXPECT_EQ(panes.NumPane()->text(), QString());
    auto key = [&bar](QEvent::Type type, int code) {
        QKeyEvent event(type, code, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    };
    Switch(Lock::CAPS, true);
    key(QEvent::KeyPress, Qt::Key_CapsLock);
    EXPECT_EQ(panes.CapsPane()->text(), QStringLiteral("CAP"));
    EXPECT_EQ(panes.NumPane()->text(), QString());
    Switch(Lock::NUM, true);
    key(QEvent::KeyRelease, Qt::Key_NumLock);
    EXPECT_EQ(panes.NumPane()->text(), QStringLiteral("NUM"));
    // Another key leaves the panes as they were, even when a lock changed meanwhile.
    Switch(Lock::CAPS, false);
    key(QEvent::KeyPress, Qt::Key_A);
    EXPECT_EQ(panes.CapsPane()->text(), QStringLiteral("CAP"));
    key(QEvent::KeyRelease, Qt::Key_CapsLock);
    EXPECT_EQ(panes.CapsPane()->text(), QString());
    EXPECT_EQ(panes.NumPane()->text(), QStringLiteral("NUM"));
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    XServer server;
    // The X11 platform, whatever the test run chose for the other programs.
    qputenv("QT_QPA_PLATFORM", server.Start() ? "xcb" : "offscreen");
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    keyboardlocks::Close();
    return result;
}
