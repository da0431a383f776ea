/*
 * Checks CBalloonTip by drawing into plain QImages and comparing pixels, without a real window.
 * The tests create a balloon, show it by ShowInRect or ShowAt, and then read the image, LastRect
 * and LastCorner. The argument before the last picks the action: -1 shows, 0 moves a balloon
 * already shown, and 1 takes it away. A balloon keeps the background it covered, so all calls
 * between showing and hiding have to get the same image.
 */
#include "common/CBalloonTip.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// A window's content that no drawing could restore by chance: noise.
QImage Noise(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // The fixed seed gives the same noise on every run, so a failure can be repeated. The alpha
    // byte is kept at 0xFF, which makes any colour valid in the premultiplied format.
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xFF000000u | (random.generate() & 0xFFFFFF));
    return image;
}

// Walks the size of the first image, so the second must be at least as large. Each comparison adds
// 0 or 1.
int DifferingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

TEST(BalloonTip, HidingRestoresExactlyWhatLayUnderIt) {
    for (const BYTE mode : {BYTE(0), BYTE(1)}) {
        SCOPED_TRACE(int(mode));
        CBalloonTip tip;
        ASSERT_TRUE(tip.Create(120, 60, mode, 1, 0, 0, 0xC0FFFF));
        const QImage original = Noise(400, 300);
        QImage window = original;
        const QRect area(0, 0, 400, 300);
        ASSERT_TRUE(tip.ShowInRect(window, 200, 150, QStringLiteral("1:01:000"), area, -1, 0));
        // Makes sure a good part of the balloon was really drawn; otherwise the restoring checks
        // below would pass for a balloon that draws nothing.
        EXPECT_GT(DifferingPixels(window, original), 1000);
        // The balloon never reaches past its (W - 1) x (H - 1) area.
        const QRect drawn = tip.LastRect();
        int outside = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                outside += !drawn.contains(x, y) && window.pixel(x, y) != original.pixel(x, y);
        EXPECT_EQ(outside, 0);
        // Two moves leave no trace of the first places; hiding restores the window exactly.
        ASSERT_TRUE(tip.ShowInRect(window, 230, 170, QStringLiteral("2:01:000"), area, 0, 0));
        ASSERT_TRUE(tip.ShowInRect(window, 60, 40, QStringLiteral("3:01:000"), area, 0, 0));
        QImage expected = original;
        {
            // A second balloon shown only at the last place sets the standard: after two moves the
            // window must match it pixel for pixel.
            QImage other = original;
            CBalloonTip fresh;
            fresh.Create(120, 60, mode, 1, 0, 0, 0xC0FFFF);
            fresh.ShowInRect(other, 60, 40, QStringLiteral("3:01:000"), area, -1, 0);
            EXPECT_EQ(DifferingPixels(window, other), 0);
        }
        ASSERT_TRUE(tip.ShowInRect(window, 60, 40, QString(), area, 1, 0));
        EXPECT_EQ(DifferingPixels(window, expected), 0);
    }
}

TEST(BalloonTip, TheCornerKeepsTheBodyInsideTheArea) {
    CBalloonTip tip;
    ASSERT_TRUE(tip.Create(150, 100, 1, 1, 0, 0, 0xC0FFFF));
    QImage window(600, 400, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::white);
    const QRect area(0, 0, 600, 400);
    // One point near each corner of the area and one in the middle. At (590, 390) a body of 150 x
    // 100 fits only to the left and above, which is corner 3; the middle leaves room on all sides
    // and gives 3 as well.
    const struct {
        QPoint tip;
        BYTE corner;
    } cases[] = {{{590, 390}, 3}, {{10, 10}, 12}, {{590, 10}, 6}, {{10, 390}, 9}, {{300, 200}, 3}};
    for (const auto& c : cases) {
        ASSERT_TRUE(tip.ShowInRect(window, c.tip.x(), c.tip.y(), QString(), area, -1, 0));
        EXPECT_EQ(tip.LastCorner(), c.corner) << c.tip.x() << "," << c.tip.y();
        EXPECT_TRUE(area.contains(tip.LastRect())) << c.tip.x() << "," << c.tip.y();
        // Puts the white window back, so each case starts with no balloon showing.
        tip.Hide(window);
    }
    // In an area smaller than the balloon the corner leans toward the middle.
    const QRect small(0, 0, 100, 80);
    // The balloon is 150 x 100 and the area 100 x 80, so no corner can fit. Only the choice of
    // corner is checked, not the return value or the rectangle.
    tip.ShowInRect(window, 90, 70, QString(), small, -1, 0);
    EXPECT_EQ(tip.LastCorner(), 3);
    tip.Hide(window);
    tip.ShowInRect(window, 10, 10, QString(), small, -1, 0);
    EXPECT_EQ(tip.LastCorner(), 12);
    tip.Hide(window);
}

TEST(BalloonTip, TheTailTouchesThePointAndUnknownRequestsDrawNothing) {
    CBalloonTip tip;
    ASSERT_TRUE(tip.Create(130, 80, 1, 1, 0, 0, 0xC0FFFF));
    QImage window(300, 200, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::white);
    const QImage before = window;
    // Action 2 is none of the known ones: the call must report failure and leave the image
    // untouched.
    EXPECT_FALSE(tip.ShowAt(window, 150, 100, QStringLiteral("x"), 3, 2, 0));
    EXPECT_EQ(DifferingPixels(window, before), 0);
    ASSERT_TRUE(tip.ShowAt(window, 150, 100, QStringLiteral("x"), 3, -1, 0));
    // The tip lies one pixel inside the body's corner: ink right at the point's neighbour.
    bool ink = false;
    // Searches the 3 x 3 pixels from (148, 98) to (150, 100), the side of the point where the body
    // lies. One dark pixel is enough.
    for (int dy = -2; dy <= 0; ++dy)
        for (int dx = -2; dx <= 0; ++dx)
            ink = ink || qGray(window.pixel(150 + dx, 100 + dy)) < 128;
    EXPECT_TRUE(ink);
    // The body is white inside, the outline black.
    const QRect body = tip.LastRect();
    // Sampled a quarter of the width to the right of the centre, to keep clear of the short text.
    EXPECT_EQ(window.pixel(body.center() + QPoint(body.width() / 4, 0)), 0xFFFFFFFFu);
}

TEST(BalloonTip, TheOutlineOnlyBalloonShowsTheContentInside) {
    CBalloonTip tip;
    ASSERT_TRUE(tip.Create(120, 60, 0, 1, 1, 0, 0xC0FFFF));
    QImage window(300, 200, QImage::Format_ARGB32_Premultiplied);
    window.fill(QColor(0, 0, 255));
    ASSERT_TRUE(tip.ShowAt(window, 200, 150, QString(), 3, -1, 0));
    // The window's blue must still show at the centre, where a filled balloon would have covered
    // it.
    EXPECT_EQ(QColor(window.pixel(tip.LastRect().center())), QColor(0, 0, 255));
    EXPECT_TRUE(tip.ShowAt(window, 200, 150, QString(), 3, 0, 0));
}

TEST(BalloonTip, TheSavedBackgroundTakesDrawingThatHidingShows) {
    CBalloonTip tip;
    ASSERT_TRUE(tip.Create(120, 60, 1, 1, 0, 0, 0xC0FFFF));
    QImage window(300, 200, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::white);
    ASSERT_TRUE(tip.ShowAt(window, 150, 100, QString(), 3, -1, 0));
    // A stroke drawn into the saved background, at window coordinates less its origin.
    const QPoint origin = tip.BackgroundOrigin();
    {
        // The painter lives in its own block so that it has finished with the background before
        // Hide uses that image.
        QPainter painter(&tip.Background());
        painter.fillRect(QRect(QPoint(100, 60) - origin, QSize(4, 4)), Qt::red);
    }
    tip.Hide(window);
    // The stroke covers 100 to 103 across and 60 to 63 down, so (101, 61) lies inside it. White
    // here would mean that hiding had ignored the drawing.
    EXPECT_EQ(QColor(window.pixel(101, 61)), QColor(Qt::red));
}

} // namespace
