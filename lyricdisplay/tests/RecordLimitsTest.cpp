// Every record the display takes is checked against its size limits before a byte is read:
// at, below and above each limit; a record outside them is dropped and the display goes on.

#include "DisplayFixture.h"

#include "link/LyricRecords.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>

namespace {

struct LimitCase {
    std::uintptr_t code;
    DWORD bytes;
    bool accepted;
};

TEST(RecordLimits, EachRecordAtBelowAndAboveItsLimit) {
    const LimitCase cases[] = {
        {LCD_TITLE, 48, true},         {LCD_TITLE, 49, true},
        {LCD_TITLE, 50, false},        {LCD_EVENT, 23, false},
        {LCD_EVENT, 24, true},         {LCD_EVENT, 25, false},
        {LCD_VIDEO, 71, false},        {LCD_VIDEO, 72, true},
        {LCD_VIDEO, 73, false},        {LCD_QUEUE, 259, true},
        {LCD_QUEUE, 260, true},        {LCD_QUEUE, 261, false},
        {LCD_NEXT_SONG, 3, false},     {LCD_NEXT_SONG, 4, true},
        {LCD_NEXT_SONG, 125, true},    {LCD_NEXT_SONG, 126, false},
        {LCD_WINDOW_RECT, 15, false},  {LCD_WINDOW_RECT, 16, true},
        {LCD_WINDOW_RECT, 17, true},   {LCD_LYRIC_TEXT, 70000, true},
        {LCD_HTML, 1, true},           {LCD_PALETTE, 1024, true},
        {LCD_SPECIAL_IMAGE, 12, true}, {LCD_TEXT_EVENT, 32, true},
        {LCD_LYRIC_PAGE, 8, true},     {0x10700, 16, false},
        {LCD_OPEN_SONG, 10, false}, // the display sends it, never takes it
    };
    const std::string bytes(70000, 'x');
    for (const LimitCase& c : cases) {
        COPYDATASTRUCT record{c.code, c.bytes, const_cast<char*>(bytes.data())};
        EXPECT_EQ(AcceptedRecord(record).has_value(), c.accepted)
            << std::hex << c.code << std::dec << " of " << c.bytes << " bytes";
    }
    COPYDATASTRUCT missing{LCD_TITLE, 10, nullptr};
    EXPECT_FALSE(AcceptedRecord(missing)) << "bytes announced but not there";
}

class RecordEffectTest : public DisplayFixture {};

TEST_F(RecordEffectTest, OversizedRecordsChangeNothingAndTheDisplayGoesOn) {
    MakeFrame();
    // A title of 49 bytes without a NUL is cut to the pane's 48; one of 50 is dropped.
    Send(LCD_TITLE, std::string(49, 'T'));
    EXPECT_EQ(frame->Title().TitleBytes(), std::string(48, 'T'));
    Send(LCD_TITLE, std::string(50, 'U'));
    EXPECT_EQ(frame->Title().TitleBytes(), std::string(48, 'T'));

    // The engine's 48-byte record of a NUL-terminated title shows that title whole.
    std::string title(48, '\0');
    std::memcpy(title.data(), "Evening Song", 12);
    Send(LCD_TITLE, title);
    EXPECT_EQ(frame->Title().TitleBytes(), "Evening Song");

    // A queue of 261 bytes is dropped; of 52 bytes it sets the first number only.
    std::string queue(261, '\0');
    queue[0] = 9;
    Send(LCD_QUEUE, queue);
    EXPECT_TRUE(frame->Num().HasNoNumbers());
    Send(LCD_QUEUE, queue.substr(0, 52));
    EXPECT_EQ(frame->Num().Number(0), 9);

    // A next-song record of 126 bytes is dropped; its text is cut to the 99-byte caption.
    std::string next(126, 'n');
    next[0] = 42, next[1] = next[2] = next[3] = 0;
    Send(LCD_NEXT_SONG, next);
    EXPECT_EQ(frame->Title().SongNumber(), 0);
    Send(LCD_NEXT_SONG, next.substr(0, 125));
    EXPECT_EQ(frame->Title().SongNumber(), 42);
    EXPECT_EQ(frame->Title().Caption(), std::string(99, 'n'));

    // A window rectangle of 15 bytes is dropped; of 16 it moves the frame.
    std::string rect(16, '\0');
    const std::int32_t edges[4] = {10, 20, 510, 420};
    std::memcpy(rect.data(), edges, 16);
    Send(LCD_WINDOW_RECT, rect.substr(0, 15));
    EXPECT_NE(frame->geometry(), QRect(10, 20, 500, 400));
    Send(LCD_WINDOW_RECT, rect);
    EXPECT_EQ(frame->geometry(), QRect(10, 20, 500, 400));

    // A short lyric record reads nothing; the next whole one is taken.
    Send(LCD_LYRIC_TEXT, "Hello world");
    Send(LCD_EVENT, Event(17, 0, 0, 5).substr(0, 23));
    EXPECT_EQ(K(), LINES_NONE);
    Send(LCD_EVENT, Event(17, 0, 0, 5));
    EXPECT_EQ(Word().Line(1).text, "Hello");
}

TEST_F(RecordEffectTest, LyricRecordsBeyondTheTextAreDropped) {
    MakeFrame();
    StartSong("Song", "Hello world");
    Send(LCD_EVENT, Event(17, 0, 6, 6)); // one byte past the end
    EXPECT_EQ(K(), LINES_NONE);
    Send(LCD_EVENT, Event(17, 0, 65535, 65535));
    EXPECT_EQ(K(), LINES_NONE);
    Send(LCD_EVENT, Event(17, 0, 6, 5));
    EXPECT_EQ(Word().Line(1).text, "world");
    // A syllable past the end neither wipes nor breaks anything.
    Send(LCD_EVENT, Event(16, 0, 10, 4, 300));
    EXPECT_EQ(Word().WipeState().duration, 0u);
}

TEST_F(RecordEffectTest, SyllableBeforeAnyLyricsAsksForThemAndChangesNothing) {
    MakeFrame();
    Send(LCD_EVENT, Event(16, 0, 0, 3, 200));
    QCoreApplication::processEvents(); // the requests were posted
    const LPARAM self = LPARAM(frame->Handle());
    EXPECT_EQ(engine.requests,
              (std::vector<EngineStandIn::Request>{{RCMD_LYRIC, self}, {RCMD_TITLE, self}}));
    EXPECT_EQ(K(), LINES_NONE);
    EXPECT_EQ(Word().WipeState().duration, 0u);
}

TEST_F(RecordEffectTest, VideoRecordOfTheWrongSizeIsIgnored) {
    MakeFrame();
    std::string video(72, '\0');
    video[0] = 2;
    Send(LCD_VIDEO, video.substr(0, 71));
    EXPECT_FALSE(frame->IsEmbedded());
    Send(LCD_VIDEO, video);
    EXPECT_EQ(frame->VideoMode(), 2);
}

TEST_F(RecordEffectTest, PagesAndMediaRequestsAreKeptForTheInfoPane) {
    MakeFrame();
    Send(LCD_HTML, std::string("<p>Hello</p>\0", 13));
    EXPECT_EQ(frame->MarkupText(), "<p>Hello</p>");
    Send(LCD_HTML, std::string("@RESET\0", 7));
    EXPECT_TRUE(frame->MarkupText().isEmpty()) << "the page is closed";
    Send(LCD_LYRIC_PAGE, std::string("Hello\r\n\0", 8));
    EXPECT_EQ(frame->MarkupText(), "Hello\r\n");
    Send(LCD_SPECIAL_IMAGE, std::string("sky.bmp\0junk", 12));
    EXPECT_EQ(frame->SpecialImage(), "sky.bmp");

    // Embedded for video, a page from the engine is not shown; one from the display itself is.
    std::string video(72, '\0');
    video[0] = 2, video[4] = 9;
    Send(LCD_VIDEO, video);
    Send(LCD_HTML, std::string("<p>engine</p>", 13));
    EXPECT_EQ(frame->MarkupText(), "Hello\r\n");
    COPYDATASTRUCT own{LCD_HTML, 9, const_cast<char*>("<p>me</p>")};
    platform::SendMessage(frame->Handle(), WM_COPYDATA, reinterpret_cast<WPARAM>(frame->Handle()),
                          reinterpret_cast<LPARAM>(&own));
    EXPECT_EQ(frame->MarkupText(), "<p>me</p>");
}

// Rectangles from any program of the user: whatever their edges, the frame lands on the screens.
TEST_F(RecordEffectTest, WindowRectanglesAreCutToTheScreens) {
    MakeFrame();
    const QRect screens = QGuiApplication::primaryScreen()->virtualGeometry();
    const auto rect = [](std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom) {
        std::string bytes(16, '\0');
        const std::int32_t edges[4] = {left, top, right, bottom};
        std::memcpy(bytes.data(), edges, 16);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"huge", rect(0, 0, 100000, 100000)},
        {"whole range", rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX)},
        {"overflowing width", rect(-2, -2, INT_MAX, INT_MAX)},
        {"partly off", rect(-300, -300, 200, 150)},
    };
    for (const Case& c : cases) {
        Send(LCD_WINDOW_RECT, c.bytes);
        EXPECT_TRUE(screens.contains(frame->geometry())) << c.name;
    }
    // Nothing of it on the screens, or turned inside out: the frame stays.
    const QRect before = frame->geometry();
    Send(LCD_WINDOW_RECT, rect(INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10));
    Send(LCD_WINDOW_RECT, rect(INT_MAX, 0, INT_MIN, 100));
    EXPECT_EQ(frame->geometry(), before);
}

TEST_F(RecordEffectTest, AnEmptyQueueKeepsTheNumbersItHad) {
    MakeFrame();
    std::string queue(52, '\0');
    queue[0] = 7;
    Send(LCD_QUEUE, queue);
    COPYDATASTRUCT empty{LCD_QUEUE, 0, nullptr};
    platform::SendMessage(frame->Handle(), WM_COPYDATA,
                          reinterpret_cast<WPARAM>(engine.message.Handle()),
                          reinterpret_cast<LPARAM>(&empty));
    EXPECT_EQ(frame->Num().Number(0), 7);
}

} // namespace
