// The wipe of each syllable: where it stands at given times of the clock, how a new syllable, a
// line break, a duration of 0 and ByChar move it, and what the pane shows: the sung part of a
// line in the sung colours, the rest in the unsung ones.

#include "DisplayFixture.h"

#include "link/CLyricController.h"

#include <Controls/ControlTypes.h>

#include <QImage>

namespace {

const std::string kLyric = "Hello world\nGood night";

class WipeTest : public DisplayFixture {
protected:
    void StartLine() {
        MakeFrame(QSize(800, 600));
        StartSong("Song", kLyric);
        Send(LCD_EVENT, Event(17, 0, 0, 11));
    }
    // Moves the clock on and runs one tick of the wipe timer.
    int TickAt(std::int64_t ms) {
        clock.Advance(ms - (clock.NowMs() - start));
        frame->Controller().OnWipeTimer();
        return Word().WipeState().painted;
    }
    void Sing(int offset, int length, int durationMs) {
        start = clock.NowMs();
        Send(LCD_EVENT, Event(16, 0, offset, length, durationMs));
    }

    // Counts pixels of a colour in line n's band of the words pane, left or right of column x
    // (pane coordinates).
    int CountIn(const QImage& pane, int n, COLORREF color, bool left, int x) {
        const LyricLine& line = Word().Line(n);
        const QRgb wanted = controls::ToQColor(color).rgb();
        int count = 0;
        for (int y = line.y; y < line.y + line.textHeight && y < pane.height(); ++y)
            for (int px = left ? 0 : x; px < (left ? x : pane.width()); ++px)
                count += pane.pixel(px, y) == wanted;
        return count;
    }

    std::int64_t start = 0;
};

TEST_F(WipeTest, PositionsAtGivenTimes) {
    StartLine();
    Sing(0, 3, 300); // "Hel"
    const auto& state = frame->State();
    const int prefix = state.syllablePrefix, width = state.syllableWidth;
    ASSERT_GT(width, 10);
    EXPECT_EQ(Word().WipeState().end, prefix + width);
    struct At {
        std::int64_t ms;
        int painted;
    };
    const At times[] = {{0, prefix},
                        {1, prefix + width / 300},
                        {100, prefix + 100 * width / 300},
                        {150, prefix + width / 2},
                        {299, prefix + 299 * width / 300},
                        {300, prefix + width},
                        {450, prefix + width}};
    for (const At& at : times) {
        const int painted = TickAt(at.ms);
        EXPECT_EQ(painted, at.painted) << at.ms << " ms";
    }
    EXPECT_EQ(Word().WipeState().duration, 0u) << "the wipe stops at the syllable's end";
}

TEST_F(WipeTest, NewSyllableColoursTheRestOfTheLastAtOnce) {
    StartLine();
    Sing(0, 3, 300);
    TickAt(100);
    const int firstEnd = Word().WipeState().end;
    Sing(3, 3, 200); // "lo " without its space
    EXPECT_EQ(Word().Syllable(), "lo");
    EXPECT_GE(frame->State().syllablePrefix, firstEnd - 1);
    const int painted = TickAt(0);
    EXPECT_GE(painted, firstEnd - 1) << "the first tick paints the rest of the last syllable";
    EXPECT_EQ(TickAt(200), Word().WipeState().end);
}

TEST_F(WipeTest, ZeroDurationWaitsForTheNextSyllable) {
    StartLine();
    Sing(0, 3, 0);
    EXPECT_EQ(TickAt(50), 0) << "not wiped by itself";
    Sing(3, 3, 100);
    EXPECT_GT(TickAt(1), 0);
}

TEST_F(WipeTest, ByCharColoursEachSyllableAtTheFirstTick) {
    WriteConfig("[Words]\nByChar=1\n");
    StartLine();
    Sing(0, 3, 1000);
    EXPECT_EQ(TickAt(0), Word().WipeState().end);
}

TEST_F(WipeTest, SyllableZeroIsNeverColoured) {
    MakeFrame();
    StartSong("Song", "0 la");
    Send(LCD_EVENT, Event(17, 0, 0, 4));
    Sing(0, 1, 300);
    EXPECT_EQ(Word().WipeState().duration, 0u);
}

TEST_F(WipeTest, PaneShowsTheSungPartInTheSungColours) {
    StartLine();
    Sing(0, 11, 1000);
    TickAt(500);
    const int x = Word().Line(1).x + Word().WipeState().painted;
    const QImage pane = Word().grab().toImage();
    const CTextStyle& styles = frame->Styles();
    EXPECT_GT(CountIn(pane, 1, styles.GetColor3(0), true, x), 50) << "sung fill left";
    EXPECT_EQ(CountIn(pane, 1, styles.GetColor1(0), true, x), 0);
    EXPECT_GT(CountIn(pane, 1, styles.GetColor1(0), false, x), 50) << "unsung fill right";
    EXPECT_EQ(CountIn(pane, 1, styles.GetColor3(0), false, x), 0);
    EXPECT_EQ(CountIn(pane, 2, styles.GetColor3(0), false, 0), 0) << "line 2 is unsung";

    // A line break colours the rest of the line; the line before the current one shows sung.
    Send(LCD_EVENT, Event(18, 1, 12, 10));
    Send(LCD_EVENT, Event(17, 1, 12, 10));
    const QImage after = Word().grab().toImage();
    EXPECT_EQ(CountIn(after, 1, styles.GetColor1(0), false, 0), 0);
    EXPECT_GT(CountIn(after, 1, styles.GetColor3(0), false, 0), 100);
    EXPECT_GT(CountIn(after, 2, styles.GetColor1(0), false, 0), 50) << "line 2 waits unsung";
}

TEST_F(WipeTest, SingerBeyondTheKindsDrawsInTheFemaleColours) {
    MakeFrame(QSize(800, 600));
    StartSong("Song", kLyric);
    Send(LCD_EVENT, Event(20, 0, 7, 0));
    Send(LCD_EVENT, Event(17, 0, 0, 11));
    const QImage pane = Word().grab().toImage();
    EXPECT_GT(CountIn(pane, 1, frame->Styles().GetColor1(2), false, 0), 50);
    EXPECT_EQ(CountIn(pane, 1, frame->Styles().GetColor1(0), false, 0), 0);
}

TEST_F(WipeTest, LowPaneDrawsThinOutlines) {
    MakeFrame(QSize(800, 600));
    Word().resize(400, 140);
    EXPECT_EQ(Word().OutlineWidth(), 1);
    Word().resize(400, 150);
    EXPECT_EQ(Word().OutlineWidth(), 2);
}

TEST_F(WipeTest, LineTooWideIsNarrowedToFit) {
    MakeFrame(QSize(450, 600));
    StartSong("Song", std::string(100, 'W'));
    Send(LCD_EVENT, Event(17, 0, 0, 100));
    const LyricLine& line = Word().Line(1);
    const int margin = Word().width() / 40;
    const int available = Word().width() - 2 * margin;
    EXPECT_GT(line.fontWidth, 0) << "narrowed";
    EXPECT_LE(line.textWidth, available);
    EXPECT_EQ(line.x, line.centredX ? line.centredX : margin);
    // A short line keeps its natural font, centred.
    EXPECT_EQ(Word().Line(2).fontWidth, 0);
    EXPECT_GT(Word().Line(2).centredX, margin);
}

} // namespace
