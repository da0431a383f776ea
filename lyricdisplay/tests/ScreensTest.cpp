// The display as a user sees it, written as pictures beside the build ("display-idle",
// "display-mid-wipe") and checked where it matters: the title shows, both lines show, and the
// first line is sung up to the middle of its last syllable.

#include "DisplayFixture.h"
#include "rTuno32Ids.h"

#include "link/CLyricController.h"

#include <Controls/ControlTypes.h>

#include <QImage>

namespace {

class ScreensTest : public DisplayFixture {
protected:
    static QString Output(const char* name) {
        return QStringLiteral(TUNO32_OUTPUT_DIR "/%1.png").arg(name);
    }
    // Pixels of a colour inside a rectangle of the frame's picture.
    static int Count(const QImage& image, const QRect& rect, COLORREF color) {
        const QRgb wanted = controls::ToQColor(color).rgb();
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                count += image.pixel(x, y) == wanted;
        return count;
    }
};

TEST_F(ScreensTest, IdleAndMidWipe) {
    MakeFrame(QSize(800, 450));
    const QImage idle = frame->grab().toImage();
    ASSERT_TRUE(idle.save(Output("display-idle")));
    // An idle display without "bkimage.bmp" shows the bundle's tile only, beside its menu
    // button: tiles start at the window's corner.
    const QImage tile = bundle->LoadBitmap(bitmap::StandIn).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(tile.isNull());
    int other = 0;
    for (int y = 24; y < 450 - 10; ++y)
        for (int x = 24; x < 800 - 10; ++x)
            other += idle.pixel(x, y) != tile.pixel(x % tile.width(), y % tile.height());
    EXPECT_EQ(other, 0);

    const std::string lyric = "Twinkle twinkle little star\nHow I wonder what you are";
    StartSong("Twinkle Twinkle", lyric);
    Send(LCD_EVENT, Event(17, 0, 0, 27));
    Send(LCD_EVENT, Event(18, 1, 28, 25));
    Send(LCD_EVENT, Event(16, 0, 0, 8, 400));
    clock.Advance(400);
    frame->Controller().OnWipeTimer();
    Send(LCD_EVENT, Event(16, 0, 8, 8, 400));
    clock.Advance(200);
    frame->Controller().OnWipeTimer();
    const QImage mid = frame->grab().toImage();
    ASSERT_TRUE(mid.save(Output("display-mid-wipe")));

    const CTextStyle& styles = frame->Styles();
    EXPECT_GT(Count(mid, frame->Title().geometry(), styles.Color(TEXT_TITLE, 0)), 100)
        << "the title";
    const QRect words = Word().geometry();
    const LyricLine& line1 = Word().Line(1);
    const LyricLine& line2 = Word().Line(2);
    const int edge = words.left() + line1.x + Word().WipeState().painted;
    const QRect sung(words.left(), words.top() + line1.y, edge - words.left(), line1.textHeight);
    const QRect unsung(edge, words.top() + line1.y, words.right() - edge, line1.textHeight);
    const QRect second(words.left(), words.top() + line2.y, words.width(), line2.textHeight);
    EXPECT_GT(Count(mid, sung, styles.GetColor3(0)), 200) << "line 1 sung so far";
    EXPECT_EQ(Count(mid, sung, styles.GetColor1(0)), 0);
    EXPECT_GT(Count(mid, unsung, styles.GetColor1(0)), 200) << "the rest of line 1";
    EXPECT_GT(Count(mid, second, styles.GetColor1(0)), 200) << "line 2 waits";
    EXPECT_EQ(Count(mid, second, styles.GetColor3(0)), 0);
}

} // namespace
