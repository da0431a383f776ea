// The track list's level meters on a song that really plays: the timer runs on the test's clock,
// the song's notices reach the list as they reach it in a track window.
#include "TrackWindowFixture.h"

#include "midiport32/PlayTimer.h"

namespace {

class TrackMetersTest : public TrackWindowFixture {
protected:
    void SetUp() override {
        midiport32::SetPlayTimerClock(&clock);
        TrackWindowFixture::SetUp();
        UseBothOutputs();
        NotesByMeasure(1, 0, 0);
        NotesByMeasure(2, 0, 0)->SetMute(1);
        ASSERT_TRUE(song->GetTrack(1)->InsertEvent(song->MeasureToTick(2), 100, 0, 0x3C3C90, 0, 0,
                                                   nullptr, 0));
        ASSERT_TRUE(song->UpdateMaxLength(1, 0));
        Refresh();
        list->RedrawNow();
        key = song->RegisterCallback(MCB_STATUS | MCB_POSITION, Forward, list);
        ASSERT_GE(key, 0);
    }
    void TearDown() override {
        song->Stop(0, 1);
        song->UnregisterCallback(key);
        TrackWindowFixture::TearDown();
        midiport32::SetPlayTimerClock(nullptr);
    }
    static BOOL Forward(int, DWORD mask, void* user, MCBPARAM p1, MCBPARAM, MCBPARAM) {
        static_cast<CTrackView*>(user)->SongNotice(mask, p1);
        return TRUE;
    }
    // Plays on for ms, with a position notice every 20 ms as the song window's refresh gives.
    void PlayFor(int ms) {
        for (int done = 0; done < ms; done += 20) {
            clock.Advance(20);
            midiport32::RunDuePlayTicks();
            song->CallPositionChangeProcedures();
        }
    }
    // The meter of row as drawn: the x of the last lit pixel of its bar, 0 when none is lit.
    int LitWidth(int row) {
        const QImage& image = list->BackingImage();
        const QRect cell = list->CellRect(row, CTrackView::COL_METER);
        const int y = cell.top() + cell.height() / 2;
        int lit = 0;
        for (int x = 1; x < cell.width() - 1; ++x) {
            // The lamps are bright colours; the frame and the groove are greys.
            const QColor pixel = image.pixelColor(cell.left() + 1 + x, y);
            if (pixel.saturation() > 100)
                lit = x;
        }
        return lit;
    }

    int key = -1;
};

TEST_F(TrackMetersTest, NotesLightTheMeterWhichFallsFortyASecond) {
    ASSERT_EQ(LitWidth(1), 0);
    ASSERT_TRUE(song->Play(1));
    PlayFor(20);
    EXPECT_EQ(list->GetMeterLevel(1), 100);
    EXPECT_EQ(LitWidth(1), list->GetMeterWidth(100));
    EXPECT_EQ(list->GetMeterLevel(2), 0) << "a muted track shows no level";

    PlayFor(500);
    EXPECT_EQ(list->GetMeterLevel(1), 80) << "0.8 a notice, fractions kept";
    EXPECT_EQ(LitWidth(1), list->GetMeterWidth(80));
    PlayFor(2500);
    EXPECT_EQ(list->GetMeterLevel(1), 0);
    EXPECT_EQ(LitWidth(1), 0);

    // On to the note of measure 3 (velocity 60).
    while (song->GetPosition() < song->MeasureToTick(2) && song->IsPlay())
        PlayFor(20);
    PlayFor(20);
    EXPECT_EQ(list->GetMeterLevel(1), 59) << "60, fallen for 20 ms: the track's last note counts";
}

TEST_F(TrackMetersTest, StopDarkensTheMetersAndAPositionBackScansAgain) {
    ASSERT_TRUE(song->Play(1));
    PlayFor(50);
    ASSERT_GT(list->GetMeterLevel(1), 90);
    ASSERT_TRUE(song->Stop(1, 1));
    EXPECT_EQ(list->GetMeterLevel(1), 0);
    EXPECT_EQ(LitWidth(1), 0);

    ASSERT_TRUE(song->SetPosition(0, -1, 1));
    ASSERT_TRUE(song->Play(1));
    PlayFor(20);
    EXPECT_EQ(list->GetMeterLevel(1), 100) << "the first note is seen again";
}

TEST_F(TrackMetersTest, MutingDrawsTheCrossAndTheTrackStaysDark) {
    ASSERT_TRUE(song->Play(1));
    PlayFor(20);
    list->ToggleMute(1);
    EXPECT_EQ(list->GetMeterLevel(1), 0);
    EXPECT_EQ(LitWidth(1), 0);
    const QRect cell = list->CellRect(1, CTrackView::COL_METER);
    EXPECT_EQ(list->BackingImage().pixelColor(cell.center()), QColor(Qt::black)) << "the cross";
    PlayFor(100);
    EXPECT_EQ(list->GetMeterLevel(1), 0);
}

} // namespace
