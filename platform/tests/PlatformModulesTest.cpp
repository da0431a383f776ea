// The platform layer's modules come in only when first used: a program that never makes a bus
// maps no Qt Network, and one without a MIDI sequencer maps no RtMidi or ALSA.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <unistd.h>

namespace {

bool HasSequencer() {
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

TEST(PlatformModules, ComeInWhenFirstUsed) {
    TempFolder temp;
    const QString folder = QString::fromStdString(temp.Path().string());
    struct Case {
        const char* what;
        QStringList args;
        bool network;
        bool rtmidi;
    } cases[] = {
        {"nothing used", {"none"}, false, false},
        {"MIDI devices listed", {"midi"}, false, HasSequencer()},
        {"a bus made", {"bus", folder}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess peer;
        peer.start(MODULE_PEER, c.args);
        ASSERT_TRUE(peer.waitForFinished(30000));
        ASSERT_EQ(peer.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(peer.exitCode(), 0) << "the peer failed, or its bus was unusable";
        const QByteArray maps = peer.readAllStandardOutput();
        ASSERT_TRUE(maps.contains("libplatform.so"));
        EXPECT_EQ(maps.contains("libQt6Network"), c.network);
        EXPECT_EQ(maps.contains("libplatform_bus.so"), c.network);
        EXPECT_EQ(maps.contains("librtmidi"), c.rtmidi);
        EXPECT_EQ(maps.contains("libasound"), c.rtmidi);
    }
}

} // namespace
