// The two lines and the line state over sequences of lyric records: line breaks move the state
// between the lines, prepared lines fill the other line in advance, a syllable of a line that
// has not come asks the engine for it, repeated records are dropped.

#include "DisplayFixture.h"

#include "link/CLyricController.h"

namespace {

// "Hello world" at 0, "Good night" at 12, "Sweet dreams" at 23.
const std::string kLyric = "Hello world\nGood night\nSweet dreams";

std::string Break(int line) {
    const int offsets[] = {0, 12, 23}, lengths[] = {11, 10, 12};
    return DisplayFixture::Event(17, line, offsets[line], lengths[line]);
}
std::string Prepare(int line) {
    const int offsets[] = {0, 12, 23}, lengths[] = {11, 10, 12};
    return DisplayFixture::Event(18, line, offsets[line], lengths[line]);
}
std::string Syllable(int line, int offset, int length) {
    return DisplayFixture::Event(16, line, offset, length, 300);
}

struct LinesCase {
    const char* name;
    std::vector<std::string> records;
    int k;
    std::string line1, line2;
    int expectedLine;
    std::vector<WPARAM> requests; // codes posted to the engine
};

class LineStateTest : public DisplayFixture {};

TEST_F(LineStateTest, RecordSequences) {
    const LinesCase cases[] = {
        {"first line break", {Break(0)}, LINES_LINE1_SUNG, "Hello world", "  ", 0, {}},
        {"prepared next line",
         {Break(0), Prepare(1)},
         LINES_LINE1_SUNG,
         "Hello world",
         "Good night",
         0,
         {}},
        {"second break sings line 2",
         {Break(0), Break(1)},
         LINES_LINE2_SUNG,
         "Hello world",
         "Good night",
         1,
         {}},
        {"third break back to line 1",
         {Break(0), Break(1), Break(2)},
         LINES_LINE1_SUNG,
         "Sweet dreams",
         "Good night",
         2,
         {}},
        {"prepare before any break", {Prepare(0)}, LINES_LINE1_SUNG, "Hello world", "  ", 0, {}},
        {"syllable of a line not come",
         {Syllable(1, 12, 4), Syllable(1, 17, 5)},
         LINES_NONE,
         "  ",
         "  ",
         0,
         {RCMD_NEXT_LINE}},
        {"the asked line arrives",
         {Syllable(1, 12, 4), Break(1)},
         LINES_LINE1_SUNG,
         "Good night",
         "  ",
         1,
         {RCMD_NEXT_LINE}},
        {"same break offset twice",
         {Break(0), Break(1), Break(1)},
         LINES_LINE2_SUNG,
         "Hello world",
         "Good night",
         1,
         {}},
        {"break at offset 0 is never a repeat",
         {Break(0), Break(0)},
         LINES_LINE2_SUNG,
         "Hello world",
         "Hello world",
         0,
         {}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFrame();
        StartSong("Song", kLyric);
        for (const std::string& record : c.records)
            Send(LCD_EVENT, record);
        EXPECT_EQ(K(), c.k);
        EXPECT_EQ(Word().Line(1).text, c.line1);
        EXPECT_EQ(Word().Line(2).text, c.line2);
        EXPECT_EQ(frame->Controller().ExpectedLine(), c.expectedLine);
        QCoreApplication::processEvents(); // the requests were posted
        std::vector<WPARAM> codes;
        for (const auto& request : engine.requests)
            codes.push_back(request.code);
        EXPECT_EQ(codes, c.requests);
        frame.reset();
    }
}

TEST_F(LineStateTest, NextLineRequestNamesTheLineAndIsSentOnce) {
    MakeFrame();
    StartSong("Song", kLyric);
    Send(LCD_EVENT, Syllable(2, 23, 5));
    Send(LCD_EVENT, Syllable(2, 29, 6));
    QCoreApplication::processEvents();
    ASSERT_EQ(engine.requests.size(), 1u);
    EXPECT_EQ(engine.requests[0], (EngineStandIn::Request{RCMD_NEXT_LINE, 2}));
    EXPECT_TRUE(frame->Controller().WaitingForLine());
    // The line arrives; its syllables are wiped again.
    Send(LCD_EVENT, Break(2));
    Send(LCD_EVENT, Syllable(2, 23, 5));
    EXPECT_FALSE(frame->Controller().WaitingForLine());
    EXPECT_EQ(Word().WipeState().duration, 300u);
}

TEST_F(LineStateTest, SingersFollowTheLineBeingSung) {
    MakeFrame();
    StartSong("Song", kLyric);
    Send(LCD_EVENT, Event(20, 0, 2, 0));
    EXPECT_EQ(frame->State().singers, (std::array<int, 2>{2, 2})) << "no line yet: both";
    Send(LCD_EVENT, Break(0));
    Send(LCD_EVENT, Event(20, 0, 1, 0));
    EXPECT_EQ(frame->State().singers, (std::array<int, 2>{1, 2})) << "line 1 is sung";
    // A prepared line takes the singer of the line being sung.
    Send(LCD_EVENT, Prepare(1));
    EXPECT_EQ(frame->State().singers, (std::array<int, 2>{2, 2}));
}

TEST_F(LineStateTest, StopAndClearBlankBothLines) {
    MakeFrame();
    StartSong("Song", kLyric);
    Send(LCD_EVENT, Break(0));
    Send(LCD_EVENT, Prepare(1));
    Notice(LCMD_CLEAR_LINES);
    EXPECT_EQ(Word().Line(1).text, "  ");
    EXPECT_EQ(Word().Line(2).lineNumber, -1);
    EXPECT_TRUE(frame->Controller().WipeRunning()) << "clearing leaves the timer";

    Send(LCD_EVENT, Break(1));
    Notice(LCMD_STOPPED);
    EXPECT_EQ(K(), LINES_NONE);
    EXPECT_EQ(Word().Line(2).text, "  ");
    EXPECT_FALSE(frame->Controller().WipeRunning());
    EXPECT_TRUE(frame->Title().TitleBytes().empty());
    // After a stop the same line break is taken again.
    Notice(LCMD_PLAY_STARTED);
    Send(LCD_EVENT, Break(1));
    EXPECT_EQ(Word().Line(1).text, "Good night");
}

// Played again after a stop (the engine sends only the stop), the first line is asked for anew:
// the stop blanked both lines, so its syllables would otherwise wipe a blank line until the next
// line break.
TEST_F(LineStateTest, PlayingAgainAsksForTheFirstLineAgain) {
    MakeFrame();
    StartSong("Song", kLyric);
    Send(LCD_EVENT, Syllable(0, 0, 5));
    Send(LCD_EVENT, Break(0));
    Send(LCD_EVENT, Syllable(0, 0, 5));
    ASSERT_EQ(Word().Line(1).text, "Hello world");
    Notice(LCMD_STOPPED);
    QCoreApplication::processEvents();
    engine.requests.clear();

    Send(LCD_EVENT, Syllable(0, 0, 5));
    QCoreApplication::processEvents();
    ASSERT_EQ(engine.requests.size(), 1u);
    EXPECT_EQ(engine.requests[0], (EngineStandIn::Request{RCMD_NEXT_LINE, 0}));
    Send(LCD_EVENT, Break(0));
    EXPECT_EQ(Word().Line(1).text, "Hello world");
}

} // namespace
