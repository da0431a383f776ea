// The position bar and the volume bar: easing toward the pointer, notifications, painting.
#include "ControlTestSupport.h"

#include "Controls/CZelProg.h"
#include "Controls/CZelProgVol.h"
#include "Controls/testing/ManualTimers.h"

using namespace controls::testing;

namespace {

// The same grey as the 0x404040 that VolumeTest passes to InitVolumeValue.
const QColor kUnlit(64, 64, 64);

// A framed 100 x 20 bar on 0..1000: pixel x is value 10 x.
class ProgTest : public ::testing::Test {
protected:
    // The ctrlId is the first number of the notices the tests expect.
    ProgTest() {
        bar.setProperty("ctrlId", 77);
        bar.resize(100, 20);
    }
    ManualTimers timers;
    CZelProg bar;
    Notices notices{bar};
};

// x = 20 stands for 200. At 5 per tick, reaching 100 in 1000 ms means 20 ticks of 50 ms, and the
// second 1000 ms covers the rest. The timer then stops although the button is still down, and
// nothing is reported before the release.
TEST_F(ProgTest, EasesTowardThePressInStepsOfFiveAndReportsOnRelease) {
    Press(&bar, QPoint(20, 10));
    EXPECT_EQ(bar.GetButtonDown(), TRUE);
    timers.Advance(1000);
    EXPECT_EQ(bar.GetProgPos(), 100);
    timers.Advance(1000);
    EXPECT_EQ(bar.GetProgPos(), 200);
    EXPECT_FALSE(timers.IsRunning(bar, 1));
    EXPECT_TRUE(notices.All().empty());
    Release(&bar, QPoint(20, 10));
    EXPECT_EQ(bar.GetButtonDown(), FALSE);
    EXPECT_EQ(notices.All(), (std::vector<Notice>{{77, ZN_PROG_MOVED, 200}}));
}

// Two ticks bring the position to 10. Outside the bar it stays there for 500 ms, and back at x = 3
// the new target is 30, not the 200 of the press.
TEST_F(ProgTest, LeavingTheBarPausesAndTheTargetFollowsThePointer) {
    Press(&bar, QPoint(20, 10));
    timers.Advance(100);
    Move(&bar, QPoint(150, 10));
    timers.Advance(500);
    EXPECT_EQ(bar.GetProgPos(), 10);
    Move(&bar, QPoint(3, 10));
    timers.Advance(1000);
    EXPECT_EQ(bar.GetProgPos(), 30);
    Release(&bar, QPoint(3, 10));
}

TEST_F(ProgTest, DoubleClickJumps) {
    DoubleClick(&bar, QPoint(42, 10));
    EXPECT_EQ(bar.GetProgPos(), 420);
    // The timers never advance here, so the first report still carries the old position 0; the two
    // after the jump carry 420.
    EXPECT_EQ(notices.Values(), (std::vector<LPARAM>{0, 420, 420}));
}

TEST_F(ProgTest, DisabledPositioningIgnoresTheMouse) {
    bar.DisablePosSetting(TRUE);
    EXPECT_EQ(bar.cursor().shape(), Qt::ArrowCursor);
    Press(&bar, QPoint(20, 10));
    EXPECT_EQ(bar.GetButtonDown(), FALSE);
    EXPECT_FALSE(timers.IsRunning(bar, 1));
    // The release must stay silent too, since a disabled bar took no press.
    Release(&bar, QPoint(20, 10));
    DoubleClick(&bar, QPoint(20, 10));
    EXPECT_EQ(bar.GetProgPos(), 0);
    EXPECT_TRUE(notices.All().empty());
    bar.DisablePosSetting(FALSE);
    // HandCursor gives the arrow when the bundle is not loaded, so this check needs the library to
    // be initialized.
    EXPECT_EQ(bar.cursor().shape(), Qt::BitmapCursor); // the library's hand
}

TEST_F(ProgTest, PaintsTheBarInsideTheSunkenFrame) {
    const QImage empty = Grab(&bar);
    EXPECT_EQ(empty.pixelColor(0, 0), QColor(128, 128, 128));
    EXPECT_EQ(empty.pixelColor(99, 19), QColor(255, 255, 255));
    EXPECT_EQ(empty.pixelColor(2, 10), kBlack); // position 0: background only

    // 500 of 1000 on 100 pixels ends the bar before x = 50. It starts at 2 inside the frame, and
    // its last row is 16, which leaves row 17 black.
    bar.SetProgPos(500);
    const QImage half = Grab(&bar);
    EXPECT_EQ(half.pixelColor(2, 2), kCyan);
    EXPECT_EQ(half.pixelColor(49, 16), kCyan);
    EXPECT_EQ(half.pixelColor(50, 10), kBlack);
    EXPECT_EQ(half.pixelColor(10, 17), kBlack);

    bar.SetProgPos(5000); // beyond the range: kept inside the frame
    EXPECT_EQ(PixelAt(&bar, 96, 10), kCyan);
    EXPECT_EQ(PixelAt(&bar, 98, 10), QColor(255, 255, 255));
}

// 250 of 1000 fills the lowest 25 of 100 pixels, so y = 80 is lit and y = 70 is not. A click at y
// = 10 lies 90 pixels above the bottom and gives 900.
TEST_F(ProgTest, VerticalBarsFillFromTheBottom) {
    bar.resize(20, 100);
    bar.InitProgValue(0, 1000, TRUE, 250, 0, 0, 0x00FF00, 0, QString());
    const QImage image = Grab(&bar);
    EXPECT_EQ(image.pixelColor(10, 80), kGreen);
    EXPECT_EQ(image.pixelColor(10, 70), kBlack);
    DoubleClick(&bar, QPoint(10, 10));
    EXPECT_EQ(bar.GetProgPos(), 900);
}

TEST_F(ProgTest, RangesThatStartAboveZeroMapTheSameForPointerAndPainter) {
    // The colour is a COLORREF with red in the low byte, so 0xFFFF00 is cyan. Position 150 lies 50
    // values above the minimum, which again ends the bar before x = 50.
    bar.InitProgValue(100, 200, FALSE, 150, 0, 0, 0xFFFF00, 0, QString());
    const QImage image = Grab(&bar);
    EXPECT_EQ(image.pixelColor(49, 10), kCyan);
    EXPECT_EQ(image.pixelColor(50, 10), kBlack);
    DoubleClick(&bar, QPoint(20, 10));
    EXPECT_EQ(bar.GetProgPos(), 120);

    bar.InitProgValue(5, 5, FALSE, 5, 0, 0, 0xFFFF00, 0, QString()); // empty range
    DoubleClick(&bar, QPoint(20, 10));
    EXPECT_EQ(bar.GetProgPos(), 5);
    // Has no expectation of its own: it runs the painter on an empty range, where scaling by the
    // range would divide by zero.
    Grab(&bar);
}

// Position 50 of 200 fills a quarter of the width, so the edge lies at x = 25, between the two
// pixels checked.
TEST_F(ProgTest, SkinSetsRangeFramePositionAndColours) {
    bar.LoadResources(TestBundle(), 230); // 0..200, framed, position 50, green bar
    EXPECT_EQ(bar.GetProgPos(), 50);
    EXPECT_EQ(PixelAt(&bar, 20, 10), kGreen);
    EXPECT_EQ(PixelAt(&bar, 30, 10), kBlack);
}

// A horizontal 100 x 12 volume bar on 0..100.
class VolumeTest : public ::testing::Test {
protected:
    // Range 0..100 on 100 pixels makes a pixel's x its value.
    VolumeTest() {
        bar.setProperty("ctrlId", 5);
        bar.resize(100, 12);
        bar.InitVolumeValue(0, 100, FALSE, 0, 0, 0x00FF00, 0x404040, 0, 0);
    }
    ManualTimers timers;
    CZelProgVol bar;
    Notices notices{bar};
};

// One tick of 10 ms covers the whole way, and the timer stops on arrival. The move to 70 must
// start it again, as the next tick reaches 70. The release outside the bar reports that last
// position, not the pointer's.
TEST_F(VolumeTest, ReachesItsTargetAtTheFirstTickAndReportsEveryStep) {
    Press(&bar, QPoint(50, 6));
    EXPECT_TRUE(notices.All().empty());
    timers.Advance(10);
    EXPECT_EQ(bar.GetVolumePos(), 50);
    EXPECT_FALSE(timers.IsRunning(bar, 1));
    Move(&bar, QPoint(70, 6));
    timers.Advance(10);
    Move(&bar, QPoint(200, 6)); // outside: no report
    Release(&bar, QPoint(200, 6));
    EXPECT_EQ(notices.All(), (std::vector<Notice>{
                                 {5, ZN_CHANGED, 50}, // the tick
                                 {5, ZN_CHANGED, 50}, // the move, before the next tick
                                 {5, ZN_CHANGED, 70}, // the tick
                                 {5, ZN_CHANGED, 70}, // the release
                             }));
}

// The press hits the value the bar already has, so there is nothing to ease toward and the later
// move is ignored. The release still reports 0.
TEST_F(VolumeTest, APressOnThePositionDoesNotTrack) {
    Press(&bar, QPoint(0, 6));
    Move(&bar, QPoint(50, 6));
    timers.Advance(100);
    Release(&bar, QPoint(50, 6));
    EXPECT_EQ(bar.GetVolumePos(), 0);
    EXPECT_EQ(notices.Values(), (std::vector<LPARAM>{0}));
}

TEST_F(VolumeTest, DoubleClickJumps) {
    DoubleClick(&bar, QPoint(25, 6));
    EXPECT_EQ(bar.GetVolumePos(), 25);
    // Only the last report is checked, so those sent before the jump may vary.
    EXPECT_EQ(notices.Values().back(), 25);
}

// Position 50 falls at x = 50, where the first unlit segment starts; the lit ones end before it.
// Row 0 stays black as the border.
TEST_F(VolumeTest, SegmentsLightUpToThePosition) {
    bar.SetVolumePos(50);
    const QImage image = Grab(&bar);
    EXPECT_EQ(image.pixelColor(0, 0), kBlack);
    EXPECT_EQ(image.pixelColor(47, 6), kGreen);
    EXPECT_EQ(image.pixelColor(48, 6), kGreen);
    EXPECT_EQ(image.pixelColor(49, 6), kBlack); // the gap
    EXPECT_EQ(image.pixelColor(50, 6), kUnlit);
    EXPECT_EQ(image.pixelColor(50, 0), kBlack);
}

// Half of 100 pixels counted from the bottom lights y = 51 but not y = 49, and a click at y = 10
// gives 100 - 10 = 90.
TEST_F(VolumeTest, VerticalSegmentsRiseFromTheBottom) {
    bar.resize(12, 100);
    bar.InitVolumeValue(0, 100, TRUE, 50, 0, 0x00FF00, 0x404040, 0, 0);
    const QImage image = Grab(&bar);
    EXPECT_EQ(image.pixelColor(5, 96), kGreen);
    EXPECT_EQ(image.pixelColor(5, 51), kGreen);
    EXPECT_EQ(image.pixelColor(5, 49), kUnlit);
    DoubleClick(&bar, QPoint(5, 10));
    EXPECT_EQ(bar.GetVolumePos(), 90);
}

TEST_F(VolumeTest, SkinSetsRangeAndColours) {
    bar.resize(12, 100); // the skin makes it horizontal again
    bar.LoadResources(TestBundle(), 240);
    bar.resize(100, 12);
    // Position 20 lights x = 5 and leaves x = 50 unlit, so both skin colours are checked.
    bar.SetVolumePos(20);
    EXPECT_EQ(PixelAt(&bar, 5, 6), kGreen);
    EXPECT_EQ(PixelAt(&bar, 50, 6), kUnlit);
}

} // namespace
