// The demo song that the screens and the start-up smoke test open: written by the engine (into
// the screens run's folder when one asks) and read back.
#include "EngineFixture.h"
#include "ShellTestSupport.h"

#include "seqcore/CMusic.h"

#include "platform/testing/Screens.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class DemoSong : public EngineFixture {
protected:
    static int NoteCount(CMusic* song) {
        int notes = 0;
        for (int number = 0; number < 256; ++number) {
            CTrack* track = song->GetTrack(number);
            for (long i = 0; track != nullptr && i < track->GetNumEvents(); ++i) {
                const tagEVENT* event = track->GetEvent(DWORD(i), 1);
                notes += event->type == 0 && (event->msg & 0xF0) == 0x90;
            }
        }
        return notes;
    }
};

TEST_F(DemoSong, IsWrittenAndReadsBack) {
    const QTemporaryDir own;
    const std::filesystem::path folder = platform::testing::ScreensFolderOr(own.path());
    const std::string path = (folder / "demo.mid").string();
    CMusic* song = engine.CreateMusic(-1);
    ASSERT_NE(song, nullptr);
    shelltest::FillSong(song);
    song->SetText(0, "Demo");
    ASSERT_EQ(song->Save(path.c_str(), 3, 1), 1);

    CMusic* back = engine.CreateMusic(-1);
    ASSERT_EQ(back->Load(path.c_str()), 1);
    EXPECT_EQ(NoteCount(back), 16);
    engine.DeleteMusics();
}

} // namespace
