// The level meter: layout of the bars, lit lines by band, skins and its limits.
#include "ControlTestSupport.h"

#include "Controls/CZelLevel.h"

using namespace controls::testing;

namespace {

const QColor kOff(0x30, 0x30, 0x30);

// Drawing area 100 x 100 (the client's top line is not used): bars stand on line 97 and
// their lines are two pixels apart.
class LevelTest : public ::testing::Test {
protected:
    LevelTest() {
        meter.resize(100, 101);
        meter.InitLevelValue(0, 127, 2, 0x00FF00, 0x303030);
    }
    CZelLevel meter;
};

TEST_F(LevelTest, TwoChannelsShareTheWidthCentred) {
    meter.SetLevelValue(0, 64);
    meter.SetLevelValue(1, 64);
    const QImage image = Grab(&meter);
    for (int x : {6, 42, 56, 92}) {
        EXPECT_EQ(image.pixelColor(x, 97), kGreen) << x;
    }
    for (int x : {5, 43, 55, 93}) {
        EXPECT_EQ(image.pixelColor(x, 97), kBlack) << x;
    }
}

TEST_F(LevelTest, LinesBelowTheLevelAreLitAndTheRestOff) {
    meter.SetLevelValue(0, 64); // 64 * 100 / 127 = 50 pixels: 25 lines
    const QImage image = Grab(&meter);
    EXPECT_EQ(image.pixelColor(20, 97), kGreen);
    EXPECT_EQ(image.pixelColor(20, 49), kGreen);
    EXPECT_EQ(image.pixelColor(20, 48), kBlack); // between lines
    EXPECT_EQ(image.pixelColor(20, 47), kOff);
    EXPECT_EQ(image.pixelColor(20, 1), kOff);
    EXPECT_EQ(meter.GetLevelValue(0), 63);
}

TEST_F(LevelTest, FullScaleLightsTheWholeBar) {
    meter.SetLevelValue(0, 64);
    meter.SetLevelValue(0, 127);
    const QImage image = Grab(&meter);
    EXPECT_EQ(image.pixelColor(20, 3), kGreen);
    EXPECT_EQ(image.pixelColor(20, 1), kOff);
    meter.SetLevelValue(1, 5000); // clamped to the maximum
    EXPECT_EQ(PixelAt(&meter, 70, 3), kGreen);
}

TEST_F(LevelTest, SwitchedOffChannelsShowTheMinimum) {
    meter.SetLevelValue(1, 100);
    meter.SetLevelOnOff(1, FALSE);
    EXPECT_EQ(meter.GetLevelOnOff(1), FALSE);
    EXPECT_EQ(PixelAt(&meter, 70, 97), kGreen); // no repaint until the next level
    meter.SetLevelValue(1, 100);
    EXPECT_EQ(PixelAt(&meter, 70, 97), kOff);
    EXPECT_EQ(meter.GetLevelValue(1), 0);
    meter.SetLevelValue(7, 100); // no such channel
    meter.SetLevelValue(-1, 100);
}

TEST_F(LevelTest, TheSameLevelTwiceDrawsOnce) {
    QWidget window;
    meter.setParent(&window);
    ShowAndSettle(&window);
    PaintCounter paints(&meter);
    meter.SetLevelValue(0, 64);
    QApplication::processEvents();
    meter.SetLevelValue(0, 64);
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 1);
    meter.setParent(nullptr);
}

TEST_F(LevelTest, EqualBoundsChangeNothing) {
    meter.SetLevelValue(0, 64);
    meter.InitLevelValue(5, 5, 1, 0x0000FF, 0);
    meter.SetLevelValue(0, 127);
    EXPECT_EQ(PixelAt(&meter, 20, 3), kGreen);
}

TEST(LevelSkinTest, BandsComeFromPerChannelThresholds) {
    CZelLevel meter;
    meter.resize(100, 101);
    meter.LoadResources(TestBundle(), 260); // 0..100, 2 channels, 3 bands; 261: "50/80"
    meter.SetLevelValue(0, 100);
    meter.SetLevelValue(1, 100);
    const QImage image = Grab(&meter);
    EXPECT_EQ(image.pixelColor(10, 97), kGreen);
    EXPECT_EQ(image.pixelColor(10, 49), kGreen);
    EXPECT_EQ(image.pixelColor(10, 47), kYellow);
    EXPECT_EQ(image.pixelColor(10, 19), kYellow);
    EXPECT_EQ(image.pixelColor(10, 17), kRed);
    EXPECT_EQ(image.pixelColor(10, 3), kRed);
    EXPECT_EQ(image.pixelColor(10, 1), QColor(20, 20, 20));
    EXPECT_EQ(image.pixelColor(70, 17), kGreen); // channel 1 has no thresholds of its own
}

TEST(LevelSkinTest, CountsAreCutToTheMetersTables) {
    CZelLevel meter;
    meter.resize(320, 101);
    meter.LoadResources(TestBundle(), 250); // asks for 40 channels and 9 bands
    meter.SetLevelValue(31, 100);           // 32 bars: slot 10, 7 wide, the last at 311
    meter.SetLevelValue(32, 100);
    const QImage image = Grab(&meter);
    EXPECT_EQ(image.pixelColor(311, 97), kGreen);
    EXPECT_EQ(image.pixelColor(317, 97), kGreen);
    EXPECT_EQ(image.pixelColor(318, 97), kBlack);
    EXPECT_EQ(image.pixelColor(1, 97), QColor(20, 20, 20));
}

} // namespace
