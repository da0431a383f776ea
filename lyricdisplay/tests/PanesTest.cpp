// The title and song-number panes: labels, the fitting text, a click that shows a queued
// entry's title for a second, and the score page filled from its template by places only.

#include "DisplayFixture.h"
#include "rTuno32Ids.h"

#include "panes/CTuno32Info.h"
#include "panes/CTuno32SysMenu.h"

#include "link/ScorePage.h"

#include "platform/Profile.h"

#include <Controls/ControlTypes.h>

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

namespace {

TEST(SongNumberLabels, ByValue) {
    // Numbers are left-aligned in four places, and 12345 runs over to five. -1 to -5 have a label
    // each; 0 and the unknown -6 give four blanks, so the width holds.
    const std::pair<std::int32_t, const char*> cases[] = {
        {12, "12  "}, {7, "7   "},  {12345, "12345"}, {-1, "ZE3 "}, {-2, "KV3 "},
        {-3, "MID "}, {-4, "KAR "}, {-5, "PX3 "},     {0, "    "},  {-6, "    "}};
    for (const auto& [number, label] : cases)
        EXPECT_EQ(CTuno32Num::FormatNumber(number).toStdString(), label) << number;
}

// Lays the entries out in slots of fixed size: the number's four bytes in the machine's own order,
// then the text, which must fit behind them. The buffer starts as zeros, so a shorter text ends at
// a zero and unused slots read as number 0.
std::string Queue(std::initializer_list<std::pair<std::int32_t, const char*>> entries) {
    std::string bytes(LYRIC_QUEUE_MAX_BYTES, '\0');
    std::size_t at = 0;
    for (const auto& [number, text] : entries) {
        std::memcpy(bytes.data() + at, &number, 4);
        std::memcpy(bytes.data() + at + 4, text, std::strlen(text));
        at += LYRIC_QUEUE_ENTRY_BYTES;
    }
    return bytes;
}

class PanesTest : public DisplayFixture {};

TEST_F(PanesTest, QueueShowsItsNumbersUpToTheFirstEmptyOne) {
    MakeFrame();
    Send(LCD_QUEUE, Queue({{12, "First"}, {-3, "Midi"}, {0, ""}, {7, "Seventh"}, {0, ""}}));
    // The row ends at the first number 0, so the 7 behind the gap does not show.
    EXPECT_EQ(frame->Num().FittingText().toStdString(), "12  MID ");
    frame->Num().grab(); // lays the cells out
    int x = 1;
    for (int cell = 0; cell < 5; ++cell) {
        EXPECT_EQ(frame->Num().Cell(cell).first, x) << cell;
        x += frame->Num().Cell(cell).second;
    }
    EXPECT_EQ(frame->Title().SongNumber(), 0);
    EXPECT_EQ(frame->Title().ShownText().toStdString(), "") << "no title yet";
}

TEST_F(PanesTest, ClickShowsTheEntryForASecond) {
    MakeFrame();
    StartSong("Now playing", "la");
    Send(LCD_QUEUE, Queue({{12, "First"}, {-3, "Midi"}, {0, ""}, {7, "Seventh"}}));
    CTuno32Num& num = frame->Num();
    num.grab();
    // Slot 2 has number 0. The click goes to the middle of its cell, whose place is known after
    // the grab above.
    const auto [x2, w2] = num.Cell(2);
    QTest::mouseClick(&num, Qt::LeftButton, {}, QPoint(x2 + w2 / 2, num.height() / 2));
    EXPECT_EQ(frame->Title().ShownText(), frame->String(str::EmptyEntry)) << "the empty cell";
    const auto [x0, w0] = num.Cell(0);
    // Were this click taken, the title would be "First"; it comes while the former one is still
    // showing.
    QTest::mouseClick(&num, Qt::LeftButton, {}, QPoint(x0 + w0 / 2, num.height() / 2));
    EXPECT_EQ(frame->Title().ShownText(), frame->String(str::EmptyEntry))
        << "a second click is ignored";
    // qWait runs the event loop, so the pane's timer can fire, with 200 ms of slack for a slow
    // machine. The same click works afterwards, which shows that it was ignored for its time and
    // not for its cell.
    QTest::qWait(CTuno32Num::kShowTitleMs + 200);
    EXPECT_EQ(frame->Title().ShownText().toStdString(), "Now playing");
    QTest::mouseClick(&num, Qt::LeftButton, {}, QPoint(x0 + w0 / 2, num.height() / 2));
    EXPECT_EQ(frame->Title().ShownText().toStdString(), "First");
}

TEST_F(PanesTest, TitleEndsWhereTheLinesEnd) {
    for (const int width : {640, 800}) {
        MakeFrame(QSize(width, 480));
        StartSong("A title long enough to fill its pane to the edge", "la");
        const QRect words = Word().geometry();
        // The first column right of the lines' text area. QRect::right() is the last column
        // inside, left + width - 1, hence the + 1 in the comparison.
        const int linesEnd = words.left() + words.width() - Word().Margin();
        EXPECT_EQ(frame->Title().geometry().right() + 1, linesEnd) << width;
        // No title pixel right of the lines' margin.
        const QImage shown = frame->grab().toImage();
        const QRgb titleColour = controls::ToQColor(frame->Styles().Color(TEXT_TITLE, 0)).rgb();
        const QRect title = frame->Title().geometry();
        int beyond = 0, inside = 0;
        // Scans past the title pane to the frame's right edge, so title text drawn outside the
        // pane is counted as well.
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = title.left(); x < width; ++x)
                (x < linesEnd ? inside : beyond) += shown.pixel(x, y) == titleColour;
        // Guards the next check, which would also hold if no title had been drawn at all.
        EXPECT_GT(inside, 100) << width;
        EXPECT_EQ(beyond, 0) << width;
        frame.reset();
    }
}

TEST_F(PanesTest, NextSongShowsNumberAndCaption) {
    MakeFrame();
    // Four bytes of number, low byte first, come before the caption: 42 0 0 0. In the title the
    // number is right-aligned to four places, unlike in the number cells.
    std::string next(4, '\0');
    next[0] = 42;
    Send(LCD_NEXT_SONG, next + "Coming up");
    EXPECT_EQ(frame->Title().ShownText().toStdString(), "  42 Coming up");
    // A stop with no queued numbers shows the plain caption instead.
    Notice(LCMD_STOPPED);
    EXPECT_EQ(frame->Title().SongNumber(), 0);
    EXPECT_EQ(QString::fromStdString(frame->Title().Caption()), frame->String(str::NoSong));
}

TEST_F(PanesTest, ScorePageTakesValuesOnlyAsText) {
    // Places are filled in order whatever their type letter: %ld and %5.2f take "95" and "x" as
    // they are, so width and precision do nothing, and %% gives one percent sign.
    EXPECT_EQ(FillTemplate("<h %d>%s:%ld %5.2f%%", {"10", "#ff0000", "95", "x"}),
              "<h 10>#ff0000:95 x%");
    // %n and %p are places too and come out empty like the second %s, which leaves the four
    // spaces; a % with no letter behind it stays.
    EXPECT_EQ(FillTemplate("%s %s %n %p end %", {"a"}), "a    end %") << "no values left: empty";
    // A value is not scanned again, so a comment with percent signs can't use up the values after
    // it.
    EXPECT_EQ(FillTemplate("%s", {"%d %s"}), "%d %s") << "values are not templates";
}

TEST_F(PanesTest, ScorePageFromTheTemplateAndTheComment) {
    {
        // The block closes the stream, so the template is on disk before the frame is made. Its
        // places take a size, two colours and the score, then a size, two colours and the comment.
        std::ofstream(scratch.Path() / "Score.htm")
            << "<p size=%d color=%s/%s>%s</p><p %d %s %s>%s</p>";
    }
    WriteConfig("[Score]\n95=Great\n");
    MakeFrame(QSize(640, 480));
    Notice(LCMD_SCORE_PAGE, 95);
    const std::string page = frame->MarkupText().toStdString();
    // Sizes from the info pane's height.
    const int h = frame->Info().height();
    // Rules out a pane so low that h / 24 would tell little; at 240 the sizes would be 40 and 10.
    ASSERT_GT(h, 100);
    EXPECT_EQ(page, "<p size=" + std::to_string(h / 6) + " color=#0000ff/#ff00ff>95</p><p " +
                        std::to_string(h / 24) + " #00ff00 #ff0000>Great</p>");
    EXPECT_EQ(frame->Info().Mode(), CTuno32Info::kScorePage);
    Notice(LCMD_SCORE_PAGE, 0);
    EXPECT_EQ(frame->MarkupText().toStdString(), page) << "score 0 does nothing";
}

TEST_F(PanesTest, TheProgramsScorePageTemplateShowsScoreAndComment) {
    // The template shipped beside the program, as the display reads it at run time.
    const std::filesystem::path program = VELOTTA_BIN_DIR;
    ASSERT_TRUE(std::filesystem::exists(program / "Score.htm"));
    WriteConfig("[Score]\n87=Well sung\n");
    MakeFrame();
    // Calls the maker directly with a height of 240, so the size looked for below is 240 / 6 = 40
    // whatever the frame's layout.
    const QByteArray page = MakeScorePage(program, ConfigPath(), frame->Styles(), 87, 240);
    EXPECT_TRUE(page.contains(">87<")) << page.toStdString();
    EXPECT_TRUE(page.contains("Well sung")) << page.toStdString();
    EXPECT_TRUE(page.contains("SIZE=40 COLOR=#0000ff")) << "H / 6 in the score's colour";
    EXPECT_FALSE(page.contains('%')) << "every place filled";
}

TEST_F(PanesTest, WindowsCarryTheBundlesIconsAndCursor) {
    MakeFrame();
    frame->ToggleDetachedPanes();
    for (QWidget* window :
         {static_cast<QWidget*>(frame.get()), static_cast<QWidget*>(&Word()),
          static_cast<QWidget*>(&frame->Title()), static_cast<QWidget*>(&frame->Num())})
        EXPECT_FALSE(window->windowIcon().isNull()) << window->metaObject()->className();
    // QIcon has no equality operator, so both icons are drawn at 32 pixels and the images
    // compared.
    EXPECT_EQ(frame->windowIcon().pixmap(32).toImage(),
              bundle->LoadIcon(icon::Frame).pixmap(32).toImage());
    EXPECT_EQ(Word().windowIcon().pixmap(32).toImage(),
              bundle->LoadIcon(icon::Words).pixmap(32).toImage());
    EXPECT_EQ(frame->SysMenu().cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(frame->SysMenu().cursor().hotSpot(), QPoint(7, 1));
}

// Hands the event straight to the widget and returns once it has been handled, without moving the
// real pointer. Control is held unless a caller says otherwise, which makes a drag move the whole
// group. A release reports no button down, since the button is up by then.
void SendMouse(QWidget* target, QEvent::Type type, QPoint global,
               Qt::KeyboardModifiers modifiers = Qt::ControlModifier,
               Qt::MouseButton button = Qt::LeftButton) {
    // The local point is worked out from where the widget is now, so it shifts once a drag has
    // moved the window, while the global point stays as given.
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, modifiers);
    QApplication::sendEvent(target, &event);
}

TEST_F(PanesTest, GroupDragMovesTheFrameAndItsDetachedPanes) {
    MakeFrame();
    frame->ToggleDetachedPanes();
    ASSERT_TRUE(frame->PanesDetached());
    QWidget* const windows[] = {&Word(), &frame->Title(), &frame->Num(), frame.get()};
    std::vector<QRect> before;
    for (QWidget* w : windows) {
        EXPECT_TRUE(w->isWindow());
        before.push_back(w->geometry());
    }
    // A press and release without a move moves nothing.
    SendMouse(&frame->Title(), QEvent::MouseButtonPress, QPoint(100, 100));
    SendMouse(&frame->Title(), QEvent::MouseButtonRelease, QPoint(100, 100));
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(windows[i]->geometry(), before[i]);
    // Dragged by 30 pixels to the right, by whichever pane.
    for (QWidget* grabbed :
         {static_cast<QWidget*>(&frame->Num()), static_cast<QWidget*>(&Word())}) {
        std::vector<QRect> start;
        for (QWidget* w : windows)
            start.push_back(w->geometry());
        SendMouse(grabbed, QEvent::MouseButtonPress, QPoint(100, 100));
        // The moves lie 10 and then 30 pixels from the press. Adding both distances to the
        // window's place would end at 40 instead of 30.
        SendMouse(grabbed, QEvent::MouseMove, QPoint(110, 100));
        SendMouse(grabbed, QEvent::MouseMove, QPoint(130, 100));
        SendMouse(grabbed, QEvent::MouseButtonRelease, QPoint(130, 100));
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(windows[i]->geometry(), start[i].translated(30, 0)) << i;
    }
}

TEST_F(PanesTest, DetachedPaneMovesAloneAndOpensTheMenu) {
    MakeFrame();
    frame->ToggleDetachedPanes();
    QWidget* const windows[] = {&Word(), &frame->Title(), &frame->Num(), frame.get()};
    for (std::size_t moved = 0; moved < 3; ++moved) {
        std::vector<QRect> before;
        for (QWidget* w : windows)
            before.push_back(w->geometry());
        const QPoint grab = windows[moved]->geometry().center();
        // Without Control just this pane may move, and its offset must come to (30, 12), not to
        // the sum of both moves, (40, 17).
        SendMouse(windows[moved], QEvent::MouseButtonPress, grab, Qt::NoModifier);
        SendMouse(windows[moved], QEvent::MouseMove, grab + QPoint(10, 5), Qt::NoModifier);
        SendMouse(windows[moved], QEvent::MouseMove, grab + QPoint(30, 12), Qt::NoModifier);
        SendMouse(windows[moved], QEvent::MouseButtonRelease, grab + QPoint(30, 12),
                  Qt::NoModifier);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(windows[i]->geometry(), i == moved ? before[i].translated(30, 12) : before[i])
                << "moved " << moved << ", window " << i;
        // Moving the mouse afterwards moves nothing.
        SendMouse(windows[moved], QEvent::MouseMove, grab + QPoint(80, 80), Qt::NoModifier);
        EXPECT_EQ(windows[moved]->geometry(), before[moved].translated(30, 12));
    }
    // Resizing the frame leaves the panes where they are.
    std::vector<QRect> placed;
    for (QWidget* w : windows)
        placed.push_back(w->geometry());
    frame->resize(700, 520);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(windows[i]->geometry(), placed[i]) << i;
    // A double click on a pane of its own neither maximises nor restores the frame.
    QTest::mouseDClick(&frame->Title(), Qt::LeftButton);
    EXPECT_FALSE(frame->isMaximized());
    // The right button opens the display's menu, also on a pane of its own.
    SendMouse(&Word(), QEvent::MouseButtonPress, Word().geometry().center(), Qt::NoModifier,
              Qt::RightButton);
    // SendMouse has returned by now, so the menu must open without waiting for a choice. It is
    // hidden afterwards so that no popup stays open.
    ASSERT_TRUE(frame->SysMenu().Menu()->isVisible());
    frame->SysMenu().Menu()->hide();
}

TEST_F(PanesTest, DetachedPanesHideWithTheMinimisedFrame) {
    MakeFrame();
    frame->ToggleDetachedPanes();
    QWidget* const panes[] = {&Word(), &frame->Title(), &frame->Num()};
    for (QWidget* pane : panes)
        ASSERT_TRUE(pane->isVisible());
    frame->showMinimized();
    for (QWidget* pane : panes)
        EXPECT_FALSE(pane->isVisible());
    frame->showNormal();
    for (QWidget* pane : panes)
        EXPECT_TRUE(pane->isVisible());
    // Goes from minimised to maximised without the normal state between, which has to bring the
    // panes back too.
    frame->showMinimized();
    frame->showMaximized();
    for (QWidget* pane : panes)
        EXPECT_TRUE(pane->isVisible());
    // Attached panes follow the frame as its children.
    frame->showNormal();
    frame->ToggleDetachedPanes();
    frame->showMinimized();
    frame->showNormal();
    for (QWidget* pane : panes)
        EXPECT_TRUE(pane->isVisible());
}

TEST_F(PanesTest, ReattachedPanesKeepTheirDetachedPlaces) {
    // The cx and cy keys hold the right and bottom edges, not sizes: 620 - 20 gives the width 600
    // and 500 - 300 the height 200.
    WriteConfig("[Words]\nLyric_x=20\nLyric_y=300\nLyric_cx=620\nLyric_cy=500\n");
    MakeFrame();
    frame->ToggleDetachedPanes();
    EXPECT_EQ(Word().geometry(), QRect(20, 300, 600, 200));
    Word().setGeometry(40, 310, 600, 200);
    frame->Title().setGeometry(500, 10, 200, 40);
    // Toggling back stores the places the panes had as windows; once they are children their
    // geometry counts from the frame and would no longer be a place on the screen.
    frame->ToggleDetachedPanes();
    EXPECT_FALSE(Word().isWindow());
    EXPECT_EQ(Word().parentWidget(), frame.get());
    const auto get = [&](const char* key) {
        // The default of -1 makes a missing key fail the comparisons below.
        return platform::GetPrivateProfileInt("Words", key, -1, ConfigPath());
    };
    EXPECT_EQ(get("Lyric_x"), 40);
    EXPECT_EQ(get("Lyric_y"), 310);
    // Stored as edges again: 40 + 600 = 640 here and 310 + 200 = 510 for the bottom.
    EXPECT_EQ(get("Lyric_cx"), 640);
    EXPECT_EQ(get("Lyric_cy"), 510);
    EXPECT_EQ(get("Title_x"), 500);
    EXPECT_EQ(get("Title_cx"), 700);
    EXPECT_EQ(get("Title_cy"), 50);
}

} // namespace
