// The info pane: the lyric page built from the song's lyrics, pages shown and closed, its place
// between the title and the words, and a clip played in it.

#include "DisplayFixture.h"

#include "VideoClip.h"
#include "rTuno32Ids.h"

#include "frame/FrameCommands.h"
#include "panes/CTuno32Info.h"
#include "panes/LyricPage.h"
#include "video/VideoPicture.h"

#include "platform/testing/EventLoop.h"

#include <QPointer>
#include <QTest>

TEST(LyricPage, LinesJoinIntoParagraphs) {
    const std::string lyric = "one\r\ntwo\r\nthree\r\nfour\r\n";
    struct Case {
        std::string lyric;
        int lineNum;
        std::string page;
    };
    const Case cases[] = {
        {lyric, 2, "T:one / two<P>three / four<P>"},
        {lyric, 3, "T:one / two / three<P>four / "},
        {lyric, 1, "T:one / two<P>three / four<P>"}, // fewer than 2 counts as 2
        {lyric, 0, "T:one / two<P>three / four<P>"},
        {"a\r\nbb\r\n", 2, "T:a / bb<P>"},
        // Up to two line breaks at the start are skipped, a third one counts.
        {"\r\n\r\none\r\n", 2, "T:one / "},
        {"\n\rone\r\n", 2, "T:one / "},
        // A blank line writes nothing unless it ends a paragraph.
        {"one\r\n\r\ntwo\r\n\r\nthree\r\n", 2, "T:one / <P>two / <P>three / "},
        {"one\r\ntwo\r\n\r\nthree\r\n", 2, "T:one / two<P>three / "},
        {"one\r\ntwo\r\n\r\nthree\r\n", 3, "T:one / two / <P>three / "},
        // Leading spaces of a line are dropped; inner ones stay.
        {"  one two\r\n   three\r\n", 2, "T:one two / three<P>"},
        {"", 2, "T:"},
        {"no end", 2, "T:no end"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildLyricPage("T:", c.lyric, c.lineNum), c.page) << c.lyric << c.lineNum;
}

namespace {

class InfoPaneTest : public DisplayFixture {
protected:
    CTuno32Info& Info() { return frame->Info(); }
};

} // namespace

TEST_F(InfoPaneTest, TheLyricPageShowsBetweenTitleAndWords) {
    ScratchFolder::WriteText((scratch.Path() / "Lyric.htm").string(),
                             "<BODY><FONT SIZE=6 COLOR=#FFFF00>");
    MakeFrame();
    EXPECT_FALSE(Info().isVisible());
    Send(LCD_LYRIC_PAGE, std::string("Twinkle twinkle\r\nlittle star\r\n\0", 31));
    EXPECT_EQ(Info().Mode(), CTuno32Info::kLyricPage);
    ASSERT_TRUE(Info().isVisible());
    const QRect place = Info().geometry();
    EXPECT_EQ(place.left(), 0);
    EXPECT_EQ(place.width(), frame->width());
    EXPECT_EQ(place.top(), frame->Title().geometry().bottom() + 1 + 2);
    EXPECT_LT(place.bottom(), Word().y());
    // The page is painted: some yellow text on the pane.
    const QImage picture = Info().grab().toImage();
    bool yellow = false;
    for (int y = 0; y < picture.height() && !yellow; ++y)
        for (int x = 0; x < picture.width() && !yellow; ++x)
            yellow = qRed(picture.pixel(x, y)) > 200 && qGreen(picture.pixel(x, y)) > 200 &&
                     qBlue(picture.pixel(x, y)) < 80;
    EXPECT_TRUE(yellow);

    // The menu's lyric-page item closes a page that shows.
    platform::SendMessage(frame->Handle(), WM_COMMAND, cmd::LyricPage, 0);
    EXPECT_EQ(Info().Mode(), 0);
    EXPECT_FALSE(Info().isVisible());
    EXPECT_TRUE(engine.requests.empty());
}

TEST_F(InfoPaneTest, MarkupPagesOpenAndResetCloses) {
    MakeFrame();
    Send(LCD_HTML, std::string("<BODY>Hello\0", 12));
    EXPECT_EQ(Info().Mode(), CTuno32Info::kLyricPage);
    EXPECT_TRUE(Info().isVisible());
    Send(LCD_HTML, std::string("@RESET\0", 7));
    EXPECT_EQ(Info().Mode(), 0);
    EXPECT_FALSE(Info().isVisible());
    // A missing template leaves the page as it was.
    Send(LCD_LYRIC_PAGE, std::string("one\r\n\0", 6));
    EXPECT_EQ(Info().Mode(), CTuno32Info::kLyricPage);
}

TEST_F(InfoPaneTest, ADoubleClickMaximisesAndRestores) {
    MakeFrame();
    Send(LCD_HTML, std::string("<BODY>Hello\0", 12));
    QTest::mouseDClick(&Info(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(frame->isMaximized());
    QTest::mouseDClick(&Info(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(frame->isMaximized());
}

TEST_F(InfoPaneTest, AClipPlayedOnceAsksForTheNextAtItsEnd) {
    const std::string clip = scratch.File("Clip.avi");
    ASSERT_TRUE(MakeVideoClip(clip));
    MakeFrame();
    frame->SetBackgroundKind(CTuno32Frame::BG_AVI);
    Info().Avi().RequestedPath() = clip;
    platform::SendMessage(frame->Handle(), WM_COMMAND, cmd::PlayAvi, 1);
    EXPECT_EQ(Info().Mode(), CTuno32Info::kVideo);
    EXPECT_TRUE(Info().Avi().IsPlaying());
    QPointer<VideoPicture> picture = Info().findChild<VideoPicture*>();
    ASSERT_NE(picture, nullptr);
    // At its end the pane asks the frame for the next clip (45000), which opens the pending one.
    frame->SetPendingVideo(clip);
    ASSERT_TRUE(ProcessEventsUntil([&] { return picture->FramesShown() >= 10; }, 20000));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return !picture && Info().findChild<VideoPicture*>() != nullptr; }, 20000));
    EXPECT_TRUE(Info().Avi().IsOpen());

    platform::SendMessage(frame->Handle(), WM_COMMAND, cmd::StopAvi, 0);
    EXPECT_FALSE(Info().Avi().IsOpen());
    EXPECT_EQ(Info().Mode(), 0);
}
