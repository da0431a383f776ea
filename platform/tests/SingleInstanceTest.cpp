// One running copy per program: the first copy holds the lock and is raised by later copies,
// which end; a lock left by a copy that died is taken over.

#include "TempFolder.h"
#include "platform/testing/EventLoop.h"

#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using platform::SingleInstance;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(temp.Path().empty()); }
    void TearDown() override {
        if (peer.state() != QProcess::NotRunning) {
            peer.kill();
            peer.waitForFinished();
        }
    }

    // Starts a copy of the peer program named name; it stays a first copy until raised.
    void StartPeer(const QString& name) {
        peer.start(INSTANCE_PEER, {folder, name});
        ASSERT_TRUE(peer.waitForStarted());
    }

    bool PeerListens() const {
        return !QDir(folder).entryList({"Tuno32-instance*"}, QDir::System).isEmpty();
    }

    TempFolder temp;
    QString folder = QString::fromStdString(temp.Path().string());
    QProcess peer;
};

TEST_F(SingleInstanceTest, SecondCopyInOneProcessRaisesTheFirst) {
    int raised = 0;
    auto first = std::make_unique<SingleInstance>("Tuno32", folder);
    ASSERT_TRUE(first->Claim([&] { ++raised; }));

    SingleInstance second("Tuno32", folder);
    EXPECT_FALSE(second.Claim([] { ADD_FAILURE() << "a later copy is never raised"; }));
    EXPECT_EQ(raised, 1) << "the first copy answered while the second waited";

    SingleInstance other("Velotta", folder);
    EXPECT_TRUE(other.Claim(nullptr)) << "another program's lock is its own";

    first.reset();
    SingleInstance third("Tuno32", folder);
    EXPECT_TRUE(third.Claim(nullptr)) << "the lock is free once the first copy ends";
}

TEST_F(SingleInstanceTest, SecondProgramRaisesTheFirstAndEndsWithZero) {
    int raised = 0;
    SingleInstance first("Tuno32", folder);
    ASSERT_TRUE(first.Claim([&] { ++raised; }));

    StartPeer("Tuno32");
    ASSERT_TRUE(ProcessEventsUntil([&] { return peer.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(peer.exitCode(), 0);
    EXPECT_EQ(raised, 1);
}

TEST_F(SingleInstanceTest, FirstProgramIsRaisedByALaterCopyHere) {
    StartPeer("Tuno32");
    ASSERT_TRUE(ProcessEventsUntil([&] { return PeerListens(); }, 30000));

    SingleInstance second("Tuno32", folder);
    EXPECT_FALSE(second.Claim(nullptr));
    ASSERT_TRUE(peer.waitForFinished(10000));
    EXPECT_EQ(peer.exitCode(), 3) << "the first copy was asked to raise";
}

TEST_F(SingleInstanceTest, LockOfACopyThatDiedIsTakenOver) {
    StartPeer("Tuno32");
    // Killed once it listens for raise requests, when its lock is whole.
    ASSERT_TRUE(ProcessEventsUntil([&] { return PeerListens(); }, 30000));
    peer.kill();
    ASSERT_TRUE(peer.waitForFinished());
    ASSERT_TRUE(QFile::exists(folder + "/Tuno32.lock")) << "the killed copy left its lock";

    SingleInstance next("Tuno32", folder);
    EXPECT_TRUE(next.Claim(nullptr));
}

} // namespace
