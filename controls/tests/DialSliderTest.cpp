// The knob and the slider: aiming, stepping, dragging, skins and painting.
#include "ControlTestSupport.h"

#include "Controls/CZelDial.h"
#include "Controls/CZelSlider.h"
#include "Controls/testing/ManualTimers.h"

using namespace controls::testing;

namespace {

// Checks how the knob and the slider turn a pointer position into a value, and how they walk
// toward it. A press away from the current value sets a target and starts timer 1; Advance then
// plays the ticks, and the timer stops once the target is reached. The knob reports its steps as
// they happen, the slider reports when the button is released. Expected values follow from the
// geometry and integer division, so changing a size, a range or a skin in a fixture changes them
// too.
const QColor kKnob(64, 64, 64);
const QColor kNavy(0, 0, 128);

// A 41-pixel knob (centre 20) on 0..100 with a pointer radius of 15 and a step of 5.
class DialTest : public ::testing::Test {
protected:
    // The value is set after the skin is loaded, so tests start from 0 whatever the skin left
    // there.
    DialTest() {
        dial.setProperty("ctrlId", 300);
        dial.resize(41, 41);
        dial.LoadResources(TestBundle(), 210);
        dial.SetDialValue(0);
    }
    // Holds the button at point until the knob has stopped, then releases it.
    void HoldAt(QPoint point) {
        Press(&dial, point);
        // At 50 ms a tick this allows 100 steps, far more than the 20 that the full range needs at
        // a step of 5.
        timers.Advance(5000);
        Release(&dial, point);
    }
    ManualTimers timers;
    CZelDial dial;
    Notices notices{dial};
};

TEST_F(DialTest, SkinGivesRangeValueAndImages) {
    // The knob sweeps 270 degrees clockwise from lower left to lower right, so 50 points straight
    // up: 15 pixels above the centre is (20, 5). For 0 the tip lies about 10.6 pixels left and
    // down, near (9, 30).
    dial.SetDialValue(50); // straight up
    const QImage up = Grab(&dial);
    EXPECT_EQ(up.pixelColor(20, 5), kWhite);
    EXPECT_EQ(up.pixelColor(20, 35), kKnob);
    dial.SetDialValue(0); // lower left
    const QImage low = Grab(&dial);
    EXPECT_EQ(low.pixelColor(9, 30), kWhite);
    EXPECT_EQ(low.pixelColor(20, 5), kKnob);
}

TEST_F(DialTest, TurnsTowardThePointerInStepsAndReportsEachOne) {
    Press(&dial, QPoint(20, 5)); // straight above the centre: half the range
    EXPECT_TRUE(timers.IsRunning(dial, 1));
    // Ten steps lead from 0 to 50; the two spare ticks prove that the timer stops at the target
    // and sends nothing more. The release then repeats the final value.
    timers.Advance(50 * 12);
    EXPECT_FALSE(timers.IsRunning(dial, 1));
    Release(&dial, QPoint(20, 5));
    std::vector<LPARAM> expected;
    for (int v = 5; v <= 50; v += 5) {
        expected.push_back(v);
    }
    expected.push_back(50); // the release
    EXPECT_EQ(notices.Values(), expected);
    EXPECT_EQ(notices.All().front(), (Notice{300, ZN_PUSHED, 5}));
}

TEST_F(DialTest, TheBottomIsADeadZoneOfMinimumAndMaximum) {
    struct Case {
        QPoint at;
        int value;
    };
    // Right is 225 * 100 / 270 = 83 and left is 45 * 100 / 270 = 16, both cut to whole numbers.
    // Neither is a multiple of 5, so the last step must be shortened to land on the target. In the
    // quarter below the centre, the left part gives the minimum and the rest, the vertical
    // included, the maximum.
    const Case cases[] = {
        {{12, 30}, 0},   // below, left
        {{28, 30}, 100}, // below, right
        {{20, 35}, 100}, // straight below
        {{35, 20}, 83},  // right: 225 degrees of 270
        {{5, 20}, 16},   // left: 45 degrees
    };
    for (const Case& c : cases) {
        dial.SetDialValue(50);
        HoldAt(c.at);
        EXPECT_EQ(dial.GetDialValue(), c.value) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(DialTest, PressesOutsideTheCircleDoNothingAndLeavingStopsTheTurn) {
    // The corner lies about 27 pixels from the centre, inside the widget's square but outside the
    // circle of radius 20.
    Press(&dial, QPoint(1, 1));
    EXPECT_FALSE(timers.IsRunning(dial, 1));
    Release(&dial, QPoint(1, 1));
    EXPECT_EQ(notices.Values(), (std::vector<LPARAM>{0})); // the release reports all the same

    Press(&dial, QPoint(20, 5));
    timers.Advance(50);
    Move(&dial, QPoint(1, 1));
    EXPECT_FALSE(timers.IsRunning(dial, 1));
    timers.Advance(500);
    EXPECT_EQ(dial.GetDialValue(), 5);
    // The button is still held, so coming back into the circle starts the turn again without a new
    // press.
    Move(&dial, QPoint(20, 5));
    EXPECT_TRUE(timers.IsRunning(dial, 1));
    Release(&dial, QPoint(20, 5));
    EXPECT_FALSE(timers.IsRunning(dial, 1));
}

TEST_F(DialTest, InitClampsAndTheRangeMayStartAnywhere) {
    dial.InitDialValue(0, 100, 150, QString());
    EXPECT_EQ(dial.GetDialValue(), 100);
    dial.InitDialValue(10, 100, 5, QString());
    EXPECT_EQ(dial.GetDialValue(), 10);

    // The angle gives an offset that is added to the minimum: half of the 100 wide range is 50,
    // hence 150.
    dial.InitDialValue(100, 200, 100, QString());
    HoldAt(QPoint(20, 5));
    EXPECT_EQ(dial.GetDialValue(), 150);

    // A step of 0 would leave the knob standing short of its target. The aim is 225 * 10 / 270 =
    // 8.
    dial.InitDialValue(0, 10, 0, QString()); // step at least 1
    HoldAt(QPoint(35, 20));
    EXPECT_EQ(dial.GetDialValue(), 8);

    dial.InitDialValue(7, 7, 7, QString()); // an empty range aims at its one value
    HoldAt(QPoint(35, 20));
    EXPECT_EQ(dial.GetDialValue(), 7);
    // Painting also has to cope with a range of width zero, and the knob image must still appear.
    EXPECT_EQ(PixelAt(&dial, 20, 35), kKnob);
}

// A 100 x 20 slider on 0..1000 with a 10-pixel thumb: pixel x maps to (x - 4) * 1000 / 90.
class SliderTest : public ::testing::Test {
protected:
    // Travel is the length less the thumb, 100 - 10 = 90 pixels, and the offset of 4 is about half
    // the thumb. So x 4 gives 0, x 49 gives 500 and x 94 gives 1000.
    SliderTest() {
        slider.setProperty("ctrlId", 2029);
        slider.resize(100, 20);
        slider.InitSliderValue(0, 1000, FALSE, 0, 0, 10, 0x646464, 0x0AC814, "BUBBLE", 10);
    }
    ManualTimers timers;
    CZelSlider slider;
    Notices notices{slider};
};

TEST_F(SliderTest, APressOnTheThumbDragsIt) {
    Press(&slider, QPoint(4, 10));
    Move(&slider, QPoint(49, 10));
    EXPECT_EQ(slider.GetSliderPos(), 500);
    // While the thumb is held, a position set from code is dropped; after the release the same
    // call works. The move to x 400 is cut to the maximum, and the whole drag sends one notice.
    slider.SetSliderPos(900); // the owner does not fight the drag
    EXPECT_EQ(slider.GetSliderPos(), 500);
    Move(&slider, QPoint(400, 10));
    Release(&slider, QPoint(400, 10));
    EXPECT_EQ(notices.All(), (std::vector<Notice>{{2029, ZN_CHANGED, 1000}}));
    slider.SetSliderPos(900);
    EXPECT_EQ(slider.GetSliderPos(), 900);
}

TEST_F(SliderTest, APressAwayFromTheThumbStepsAndReportsOnlyOnRelease) {
    Press(&slider, QPoint(49, 10)); // 500
    // The thumb moves 100 every 100 ms, so 500 ms brings it to the target, where the timer stops
    // by itself.
    timers.Advance(100);
    EXPECT_EQ(slider.GetSliderPos(), 100);
    timers.Advance(400);
    EXPECT_EQ(slider.GetSliderPos(), 500);
    EXPECT_FALSE(timers.IsRunning(slider, 1));
    EXPECT_TRUE(notices.All().empty());
    Release(&slider, QPoint(49, 10));
    EXPECT_EQ(notices.Values(), (std::vector<LPARAM>{500}));
}

TEST_F(SliderTest, DoubleClickJumpsAndReports) {
    DoubleClick(&slider, QPoint(94, 10));
    EXPECT_EQ(slider.GetSliderPos(), 1000);
    // The first click's release reports 0, since no time has passed for a step. The double click
    // jumps and reports 1000, and its own release reports 1000 again.
    EXPECT_EQ(notices.Values(), (std::vector<LPARAM>{0, 1000, 1000}));
}

TEST_F(SliderTest, VerticalSlidersGrowUpward) {
    slider.resize(20, 100);
    slider.InitSliderValue(0, 1000, TRUE, 0, 0, 10, 0, 0, nullptr, 10);
    // Vertical positions are mirrored: y 94 is the minimum and y 4 the maximum.
    DoubleClick(&slider, QPoint(10, 4));
    EXPECT_EQ(slider.GetSliderPos(), 1000);
    DoubleClick(&slider, QPoint(10, 94));
    EXPECT_EQ(slider.GetSliderPos(), 0);
}

TEST_F(SliderTest, DegenerateRangesAndLengthsNeverDivideByZero) {
    // Equal bounds are widened by 100. The pixel formula would give a little more than 105 at x
    // 99, so the result is also cut to the maximum.
    slider.InitSliderValue(5, 5, FALSE, 5, 0, 10, 0, 0, nullptr, 0); // equal bounds: 5..105
    DoubleClick(&slider, QPoint(99, 10));
    EXPECT_EQ(slider.GetSliderPos(), 105);

    slider.InitSliderValue(100, 0, FALSE, 50, 0, 10, 0, 0, nullptr, 10); // inverted
    DoubleClick(&slider, QPoint(60, 10));
    EXPECT_EQ(slider.GetSliderPos(), 100);

    // Length and thumb are both 10, so the travel used as divisor would be 0. Press, drag and
    // ticks must leave the position at 0, and the final grab runs the painting with the same
    // sizes.
    slider.resize(10, 20); // no room for the thumb to travel
    slider.InitSliderValue(0, 100, FALSE, 0, 0, 10, 0, 0, nullptr, 1000);
    Press(&slider, QPoint(8, 10));
    Move(&slider, QPoint(9, 10));
    timers.Advance(1000);
    Release(&slider, QPoint(9, 10));
    EXPECT_EQ(slider.GetSliderPos(), 0);
    Grab(&slider);
}

TEST_F(SliderTest, DrawnModeShowsGrooveAndTicks) {
    const QImage image = Grab(&slider);
    EXPECT_EQ(image.pixelColor(50, 9), Sys(QPalette::Shadow)); // the groove, two rows
    EXPECT_EQ(image.pixelColor(50, 10), Sys(QPalette::Shadow));
    EXPECT_EQ(image.pixelColor(50, 8), Sys(QPalette::Dark));
    EXPECT_EQ(image.pixelColor(50, 11), Sys(QPalette::Light));
    // A tick is a dark column with a light one to its right. Ten ticks are spread from x 10 to x
    // 90, which keeps them clear of half a thumb at both ends.
    EXPECT_EQ(image.pixelColor(10, 6), Sys(QPalette::Light)); // tick 0 at the thumb size
    EXPECT_EQ(image.pixelColor(9, 6), Sys(QPalette::Dark));
    EXPECT_EQ(image.pixelColor(90, 6), Sys(QPalette::Light)); // tick 9 at length - thumb
    EXPECT_EQ(image.pixelColor(0, 0), Sys(QPalette::Midlight));
    EXPECT_EQ(image.pixelColor(98, 5), Sys(QPalette::Shadow));
    EXPECT_EQ(image.pixelColor(30, 3), Sys(QPalette::Button));
}

TEST_F(SliderTest, ImageModePaintsTheThumbOnceAPaletteIsSet) {
    const QList<QRgb> palette{qRgb(0, 0, 0)};
    slider.m_hSkinModule = TestBundle();
    slider.m_nDrawMode = 1;
    slider.SetSliderBitmap(nullptr, "SLD_THUMB", nullptr, "SLD_BK");
    slider.SetSliderPos(500);
    // With a null palette the images are not painted, so the background's navy must be absent.
    EXPECT_NE(PixelAt(&slider, 20, 15), kNavy);

    slider.SetSliderBitmap(&palette, "SLD_THUMB", nullptr, "SLD_BK");
    // The thumb is 8 wide at 500 * 92 / 1000 = 46, on top; the background lies on the bottom.
    const QImage image = Grab(&slider);
    EXPECT_EQ(image.pixelColor(46, 10), kWhite);
    EXPECT_EQ(image.pixelColor(53, 10), kWhite);
    EXPECT_EQ(image.pixelColor(45, 10), kNavy);
    EXPECT_EQ(image.pixelColor(54, 10), kNavy);
    EXPECT_EQ(image.pixelColor(20, 5), QColor(0, 0, 0));

    // Without a limit the thumb would be drawn at 5000 * 92 / 1000 = 460, far outside; it stops at
    // x 92 and covers 92 to 99.
    slider.SetSliderPos(5000); // outside the range: the thumb stays inside the control
    EXPECT_EQ(PixelAt(&slider, 99, 10), kWhite);
}

TEST_F(SliderTest, ImageModeVerticalPutsTheMinimumAtTheBottom) {
    const QList<QRgb> palette{qRgb(0, 0, 0)};
    slider.resize(12, 100);
    slider.InitSliderValue(0, 1000, TRUE, 0, 0, 10, 0, 0, nullptr, 10);
    slider.m_hSkinModule = TestBundle();
    slider.m_nDrawMode = 1;
    slider.SetSliderBitmap(&palette, "SLD_THUMB_V", nullptr, "SLD_BK_V");
    const QImage image = Grab(&slider);
    // At the minimum the 8-pixel thumb fills rows 92 to 99, so row 91 already shows the
    // background.
    EXPECT_EQ(image.pixelColor(5, 99), kWhite);
    EXPECT_EQ(image.pixelColor(5, 91), kNavy);
}

TEST_F(SliderTest, SkinSetsRangeModeAndPosition) {
    slider.LoadResources(TestBundle(), 220);
    EXPECT_EQ(slider.GetSliderPos(), 500);
    EXPECT_EQ(slider.m_nDrawMode, 1);
    // The press is to the right of the thumb at 500, so one tick adds a step and gives 600.
    Press(&slider, QPoint(99, 10)); // step 100 from the skin
    timers.Advance(100);
    EXPECT_EQ(slider.GetSliderPos(), 600);
    Release(&slider, QPoint(99, 10));
}

} // namespace
