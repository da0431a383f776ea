// A song with a volume swell and pitch bends on its first track for the controller graph's
// screen: written (into the screens run's folder when one asks) and read back.
#include "EngineFixture.h"
#include "ShellTestSupport.h"

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include "platform/testing/Screens.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

int CountOf(CTrack* track, BYTE status) {
    int found = 0;
    for (long i = 0; track != nullptr && i < track->GetNumEvents(); ++i) {
        const tagEVENT* e = track->GetEvent(DWORD(i), 1);
        found += e->type == EVT_CHANNEL && BYTE(e->msg & 0xFF) == status;
    }
    return found;
}

class ControllerSong : public EngineFixture {};

} // namespace

TEST_F(ControllerSong, IsWrittenAndReadsBack) {
    const QTemporaryDir own;
    const std::filesystem::path folder = platform::testing::ScreensFolderOr(own.path());
    const std::string path = (folder / "controllers.mid").string();
    CMusic* song = engine.CreateMusic(-1);
    ASSERT_NE(song, nullptr);
    shelltest::FillSong(song);
    CTrack* track = song->GetTrack(short(1));
    ASSERT_NE(track, nullptr);
    const long timebase = song->GetTimebase();
    // Volume rising over two measures and falling over the next two, one change an eighth.
    const int eighths = 32;
    for (int i = 0; i <= eighths; ++i) {
        const int volume = 127 - std::abs(i - eighths / 2) * 100 / (eighths / 2);
        ASSERT_TRUE(track->InsertEvent(long(i) * timebase / 2, 0, 0,
                                       0xB0u | 7u << 8 | DWORD(volume) << 16, 0, 0, nullptr, 0));
    }
    // A vibrato of the wheel over the second and third measures, then back to the middle.
    for (int i = 0; i <= 64; ++i) {
        const double bend = i == 64 ? 0.0 : 6000.0 * std::sin(i * 3.14159265 / 8.0) * i / 64.0;
        const int value = int(bend) + 8192;
        ASSERT_TRUE(track->InsertEvent(4 * timebase + long(i) * timebase / 8, 0, 0,
                                       0xE0u | DWORD(value & 127) << 8 | DWORD(value >> 7) << 16, 0,
                                       0, nullptr, 0));
    }
    song->SetText(0, "Controllers");
    ASSERT_EQ(song->Save(path.c_str(), 3, 1), 1);

    CMusic* back = engine.CreateMusic(-1);
    ASSERT_EQ(back->Load(path.c_str()), 1);
    CTrack* read = nullptr;
    for (int number = 0; number < 256 && read == nullptr; ++number)
        if (CountOf(back->GetTrack(number), 0xB0) > 0)
            read = back->GetTrack(number);
    EXPECT_EQ(CountOf(read, 0xB0), eighths + 1);
    EXPECT_EQ(CountOf(read, 0xE0), 65);
    engine.DeleteMusics();
}
