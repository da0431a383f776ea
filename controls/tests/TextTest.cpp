// The text display and the scrolling banner.
#include "ControlTestSupport.h"

#include "Controls/CZelAdvertise.h"
#include "Controls/CZelText.h"
#include "Controls/testing/ManualTimers.h"

using namespace controls::testing;

namespace {

// The first column of image with a pixel other than the background; -1 when none.
int LeftmostColumn(const QImage& image, const QColor& background) {
    // Columns form the outer loop, so the first differing pixel found is in the leftmost column.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != background) {
                return x;
            }
        }
    }
    return -1;
}

const QColor kNavy(0, 0, 64);

class TextDisplayTest : public ::testing::Test {
protected:
    TextDisplayTest() {
        display.setProperty("ctrlId", 2034);
        display.resize(120, 20);
    }
    CZelText display;
    // Built from display, so it has to be declared after it; members are made in this order and
    // destroyed in reverse.
    Notices notices{display};
};

TEST_F(TextDisplayTest, HoldsAtMostFifteenCharacters) {
    EXPECT_EQ(display.GetText(), QStringLiteral("000:0:000"));
    display.DrawString(QStringLiteral("12345678901234567890"));
    EXPECT_EQ(display.GetText(), QStringLiteral("123456789012345"));
    // The last two units are the halves of one surrogate pair, in places 15 and 16. A cut after 15
    // would keep a lone half, so both go and 14 characters remain.
    display.SetText(QStringLiteral("12345678901234") + QChar(0xD83C) + QChar(0xDFB5));
    EXPECT_EQ(display.GetText(), QStringLiteral("12345678901234")); // no half a character
}

TEST_F(TextDisplayTest, AShorterTextIsRightAlignedOnACleanDisplay) {
    // The long text comes first, so that any of its glyphs left behind would show up left of
    // column 100.
    display.DrawString(QStringLiteral("00:00:00:000"));
    display.DrawString(QStringLiteral("5"));
    const QImage image = Grab(&display);
    EXPECT_GE(LeftmostColumn(image, kBlack), 100); // nothing left of the one glyph
}

TEST_F(TextDisplayTest, DrawStringShowsAtOnceAndSetTextWaits) {
    QWidget window;
    display.setParent(&window);
    ShowAndSettle(&window);
    // Attached only after the window has settled, so the paints caused by showing it are not
    // counted.
    PaintCounter paints(&display);
    display.SetText(QStringLiteral("1:01:000"));
    EXPECT_EQ(paints.count, 0);
    display.DrawString(QStringLiteral("2:01:000"));
    EXPECT_EQ(paints.count, 1); // drawn before returning, no event loop needed
    // The window would delete its child when it goes out of scope, but display belongs to the
    // fixture and must be taken out first.
    display.setParent(nullptr);
}

TEST_F(TextDisplayTest, ColoursApplyAtTheNextPaint) {
    // Red is the lowest byte of a COLORREF, so this is pure red, as the pixel below confirms.
    display.SetBkColor(0x0000FF);
    display.SetForeColor(0xFFFFFF);
    EXPECT_EQ(PixelAt(&display, 0, 0), QColor(255, 0, 0));
}

TEST_F(TextDisplayTest, DoubleClickReportsTheKeyFlags) {
    DoubleClick(&display, QPoint(10, 10));
    QTest::mouseDClick(&display, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    // There is one notice for each double click, so the presses and releases around them report
    // nothing of their own.
    EXPECT_EQ(notices.All(), (std::vector<Notice>{{2034, ZN_CHANGED, MK_LBUTTON},
                                                  {2034, ZN_CHANGED, MK_LBUTTON | MK_SHIFT}}));
}

class BannerTest : public ::testing::Test {
protected:
    BannerTest() {
        banner.resize(200, 30);
        banner.SetAdvertiseText(QStringLiteral("Hello"));
    }
    // Declared before the banner, so that this timer service is installed before the banner is
    // made and removed only after it is destroyed.
    ManualTimers timers;
    CZelAdvertise banner;
};

TEST_F(BannerTest, KeepsTheFirst10239Characters) {
    banner.SetAdvertiseText(QString(20000, u'x'));
    EXPECT_EQ(banner.GetAdvertiseText().size(), 10239);
    EXPECT_EQ(banner.GetAdvertiseText(), QString(10239, u'x'));
}

TEST_F(BannerTest, ScrollsOnePixelATickAndComesBackFromTheRight) {
    EXPECT_LT(LeftmostColumn(Grab(&banner), kBlack), 10); // before the skin: at x 0
    banner.LoadResources(TestBundle(), 270);              // navy, 12 points, every 50 ms
    EXPECT_EQ(PixelAt(&banner, 0, 0), kNavy);
    EXPECT_EQ(LeftmostColumn(Grab(&banner), kNavy), -1); // starts beyond the right edge

    std::vector<int> left;
    for (int tick = 0; tick < 500; ++tick) {
        // The step equals the banner's period, so each turn of the loop fires exactly one tick.
        timers.Advance(50);
        left.push_back(LeftmostColumn(Grab(&banner), kNavy));
    }
    bool restarted = false;
    int steps = 0;
    for (size_t i = 1; i < left.size(); ++i) {
        // Only steps with the text's left end in view are compared. Once it is cut off at column
        // 0, the leftmost pixel depends on the letter still showing and need not move by one.
        if (left[i - 1] > 0 && left[i] >= 0 && left[i] < left[i - 1]) {
            EXPECT_EQ(left[i], left[i - 1] - 1) << "tick " << i;
            ++steps;
        }
        // The first entry from the right also goes from -1 to a column; the bound on i keeps it
        // from passing as a restart.
        if (left[i - 1] == -1 && left[i] >= 0 && i > 200) {
            restarted = true;
            EXPECT_GE(left[i], 190) << "tick " << i; // back in from the right edge
        }
    }
    // Without these two checks the loop would also pass for a banner that never moved or never
    // came back.
    EXPECT_TRUE(restarted);
    EXPECT_GT(steps, 300); // two passes across most of the banner
}

TEST_F(BannerTest, ANonScrollingBannerRedrawsInPlaceEveryTick) {
    QWidget window;
    banner.setParent(&window);
    ShowAndSettle(&window);
    banner.LoadResources(TestBundle(), 271); // no-scroll, every 100 ms
    const int at = LeftmostColumn(Grab(&banner), kBlack);
    EXPECT_GT(at, 100); // the text ends at the right edge
    PaintCounter paints(&banner);
    timers.Advance(300);
    QApplication::processEvents();
    // Updates left to the event loop would be merged into one paint, so three paints for three
    // ticks of 100 ms mean that each tick draws by itself.
    EXPECT_EQ(paints.count, 3);
    // Grabbed only after the count is checked, since a grab paints the banner again.
    EXPECT_EQ(LeftmostColumn(Grab(&banner), kBlack), at);
    // Taken out of the local window, which would otherwise delete a member of the fixture.
    banner.setParent(nullptr);
}

TEST_F(BannerTest, TextFromTheOwnersStrings) {
    banner.SetAdvertiseString(TestBundle(), 290);
    EXPECT_EQ(banner.GetAdvertiseText(), QStringLiteral("Hello banner"));
}

} // namespace
