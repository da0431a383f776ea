// Lyrics in a song: text made into timed events and back into lines, syllables timed to a
// melody, line marks moved into pauses, and display commands placed at pauses. The song runs
// at timebase 120 and 100 BPM (5 ms a tick) in 4/4 (480 ticks a measure).

#include "SongFixture.h"
#include "TrackTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace tracktest;

namespace {

constexpr BYTE S = EVT_LYRIC;
constexpr BYTE LB = EVT_LINE_BREAK;
constexpr BYTE PL = EVT_PREPARE_LINE;

std::vector<std::int32_t> Durations(CTrack& t) {
    std::vector<std::int32_t> durations;
    for (const tagEVENT& e : Events(t))
        durations.push_back(e.duration);
    return durations;
}

std::vector<std::int32_t> MSecs(CTrack& t) {
    std::vector<std::int32_t> msecs;
    for (const tagEVENT& e : Events(t))
        msecs.push_back(e.msec);
    return msecs;
}

std::string Lines(CTrack& t) {
    std::vector<char> buffer(4096);
    if (!t.GenerateLyricText(buffer.data(), int(buffer.size())))
        return "(none)";
    return buffer.data();
}

int Convert(CTrack& t, long tick, long endTick, const char* text) {
    std::string copy = text;
    return t.ConvertTextToEvent(tick, endTick, copy.data());
}

void AddSyllable(CTrack& t, long tick, long duration, const char* text) {
    std::string copy = text;
    ASSERT_TRUE(t.InsertLyric(tick, duration, copy.data(), nullptr, 1));
}

void AddLineEnd(CTrack& t, long tick) {
    ASSERT_TRUE(Insert(t, Event(std::int32_t(tick), LB)));
    ASSERT_TRUE(Insert(t, Event(std::int32_t(tick), PL)));
}

void AddNote(CTrack& t, long tick, long duration) {
    ASSERT_TRUE(
        t.InsertEvent(tick, duration, 0, 0x90 | 60 << 8 | 100 << 16, EVT_CHANNEL, 0, nullptr, 1));
}

// The display commands of a track as (tick, command), in tick order and by command at a tick.
std::vector<std::pair<std::int32_t, int>> Commands(CTrack& t) {
    std::vector<std::pair<std::int32_t, int>> commands;
    for (const tagEVENT& e : Events(t)) {
        if (e.type == EVT_DISPLAY)
            commands.emplace_back(e.tick, e.flags);
    }
    std::sort(commands.begin(), commands.end());
    return commands;
}

} // namespace

using SongLyrics = SongTest;

TEST_F(SongLyrics, TextBecomesTimedEventsAndLinesAndBack) {
    CTrack& t = *AddTrack(0);
    ASSERT_EQ(Convert(t, 0, -1, "A/B\nC"), 1);
    EXPECT_EQ(Types(t), (std::vector<BYTE>{S, S, LB, PL, S}));
    EXPECT_EQ(Ticks(t), (std::vector<std::int32_t>{0, 60, 120, 120, 180}));
    EXPECT_EQ(Durations(t), (std::vector<std::int32_t>{60, 60, 0, 0, 60}));
    EXPECT_EQ(MSecs(t), (std::vector<std::int32_t>{0, 300, 600, 600, 900}));
    EXPECT_EQ(Syllables(t), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(t.GetChangeLine(0), 2 << 16 | 0);
    EXPECT_EQ(Events(t)[2].msg, DWORD(1 << 16 | 2));
    EXPECT_EQ(Lines(t), "AB\r\nC\r\n") << "a last line no prepare line announces is kept";
    EXPECT_EQ(song->GetTotalTS(), 180);
    EXPECT_TRUE(song->IsDataChange());

    CTrack& u = *AddTrack(1);
    ASSERT_EQ(Convert(u, 0, -1, "to/day\r\nand/to/mor/row\n"), 1);
    EXPECT_EQ(Lines(u), "today\r\nandtomorrow\r\n");
    // A CR takes a step but makes no event.
    EXPECT_EQ(Ticks(u), (std::vector<std::int32_t>{0, 60, 180, 180, 240, 300, 360, 420, 480, 480}));
}

TEST_F(SongLyrics, TextSpreadOverASpan) {
    struct Case {
        long tick;
        long endTick;
        const char* text;
        int result;
        std::vector<std::int32_t> ticks;
        std::vector<std::int32_t> durations;
    };
    const Case cases[] = {
        // 600 / 3 items is capped at one quarter note; a syllable lasts 5/6 of the step.
        {100, 700, "A/B/C", 1, {100, 220, 340}, {100, 100, 100}},
        {100, 190, "A/B/C", 1, {100, 130, 160}, {25, 25, 25}},
        // A span shorter than the items puts every syllable on one tick, in their order.
        {100, 100, "A/B/C", 1, {100, 100, 100}, {0, 0, 0}},
        {100, 50, "A/B", 0, {}, {}},
        {100, 200, "", 0, {}, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(song->InsertTrack(BYTE(2), 1, 0));
        CTrack& t = *song->GetTrack(short(2));
        EXPECT_EQ(Convert(t, c.tick, c.endTick, c.text), c.result) << c.text << " " << c.endTick;
        EXPECT_EQ(Ticks(t), c.ticks) << c.endTick;
        EXPECT_EQ(Durations(t), c.durations) << c.endTick;
        if (c.result) {
            EXPECT_EQ(Syllables(t), (std::vector<std::string>{"A", "B", "C"})) << c.endTick;
        }
    }
}

TEST_F(SongLyrics, SyllablesTakeTheMelodyNotesAndThenHalfQuarterSteps) {
    CTrack& melody = *AddTrack(1);
    AddNote(melody, 0, 60);
    ASSERT_TRUE(Insert(melody, Controller(100, 7, 90))); // not a note: skipped
    AddNote(melody, 120, 60);
    AddNote(melody, 240, 60);
    AddNote(melody, 360, 60);
    CTrack& lyric = *AddTrack(0);
    ASSERT_EQ(Convert(lyric, 0, -1, "la/la\nlu/lu/lo/lo\n"), 1);

    ASSERT_TRUE(lyric.AutoSyncLyric(BYTE(1), 0L, -1L));
    EXPECT_EQ(Types(lyric), (std::vector<BYTE>{S, S, LB, PL, S, S, S, S, LB, PL}));
    // Two notes per line, then the notes run out: 360 + 60, + 60 after the last note.
    EXPECT_EQ(Ticks(lyric),
              (std::vector<std::int32_t>{0, 120, 180, 180, 240, 360, 420, 480, 540, 540}));
    EXPECT_EQ(Durations(lyric), (std::vector<std::int32_t>{60, 60, 0, 0, 60, 60, 60, 60, 0, 0}));
    EXPECT_EQ(MSecs(lyric),
              (std::vector<std::int32_t>{0, 600, 900, 900, 1200, 1800, 2100, 2400, 2700, 2700}));
    EXPECT_EQ(Lines(lyric), "lala\r\nlululolo\r\n");
    ExpectConsistent(lyric);
    EXPECT_EQ(song->GetTotalTS(), 540);
}

TEST_F(SongLyrics, SyncedTrackStaysInTickOrderWhenNotesOverlap) {
    CTrack& melody = *AddTrack(1);
    AddNote(melody, 0, 400); // a long note that the next ones start inside
    AddNote(melody, 100, 50);
    AddNote(melody, 200, 50);
    CTrack& lyric = *AddTrack(0);
    ASSERT_EQ(Convert(lyric, 0, -1, "a\nb/c"), 1);

    ASSERT_TRUE(lyric.AutoSyncLyric(BYTE(1), 0L, 0L, -1L));
    // The line break goes to the end of "a" (400) but not past "b" (100).
    EXPECT_EQ(Types(lyric), (std::vector<BYTE>{S, LB, PL, S, S}));
    EXPECT_EQ(Ticks(lyric), (std::vector<std::int32_t>{0, 100, 100, 100, 200}));
    EXPECT_EQ(Lines(lyric), "a\r\nbc\r\n");
    EXPECT_EQ(Events(lyric)[3].msg0, 1) << "b stays on the second line";
    ExpectConsistent(lyric);
}

TEST_F(SongLyrics, SyncFromATickLeavesTheSyllablesBeforeIt) {
    CTrack& melody = *AddTrack(1);
    for (long tick : {0L, 240L, 480L, 720L})
        AddNote(melody, tick, 100);
    CTrack& lyric = *AddTrack(0);
    ASSERT_EQ(Convert(lyric, 0, -1, "a/b/c\nd/e"), 1);
    // a 0, b 60, c 120, LB PL 180, d 240, e 300: from tick 200 the range starts after c, and
    // the notes from the first one at or after 200.
    ASSERT_TRUE(lyric.AutoSyncLyric(BYTE(1), 200L, -1L));
    EXPECT_EQ(Ticks(lyric), (std::vector<std::int32_t>{0, 60, 120, 180, 180, 240, 480}));
    EXPECT_EQ(Durations(lyric), (std::vector<std::int32_t>{60, 60, 60, 0, 0, 100, 100}));

    EXPECT_FALSE(lyric.AutoSyncLyric(BYTE(9), 0L, -1L)) << "no such track";
    EXPECT_FALSE(lyric.AutoSyncLyric(BYTE(1), 7L, 0L, -1L)) << "first past the events";
    CTrack& empty = *AddTrack(2);
    EXPECT_TRUE(empty.AutoSyncLyric(BYTE(1), 0L, -1L));
}

TEST_F(SongLyrics, LineMarksMoveIntoThePauses) {
    CTrack& t = *AddTrack(0);
    AddSyllable(t, 0, 60, "a");
    AddLineEnd(t, 60); // pause to "b" shorter than a measure: stays at the smaller end
    AddSyllable(t, 100, 20, "b");
    AddLineEnd(t, 130); // long pause: one measure before "c"
    AddSyllable(t, 1000, 60, "c");
    AddSyllable(t, 1200, 60, "d");
    AddLineEnd(t, 1300); // no syllable after: to the end of "d"
    ASSERT_EQ(Lines(t), "a\r\nb\r\ncd\r\n");

    EXPECT_EQ(t.AutoArrangeCLPL(), 4);
    EXPECT_EQ(Types(t), (std::vector<BYTE>{S, LB, PL, S, LB, PL, S, S, LB, PL}));
    EXPECT_EQ(Ticks(t),
              (std::vector<std::int32_t>{0, 60, 60, 100, 520, 520, 1000, 1200, 1260, 1260}));
    EXPECT_EQ(Events(t)[4].msec, 2600) << "moved events get their time again";
    EXPECT_EQ(Lines(t), "a\r\nb\r\ncd\r\n") << "every syllable keeps its line";
    ExpectConsistent(t);

    CTrack& bare = *AddTrack(1);
    EXPECT_EQ(bare.AutoArrangeCLPL(), 0) << "no lyric text";
}

TEST_F(SongLyrics, ImageChangesAtPausesInMilliseconds) {
    auto build = [this](BYTE number) -> CTrack& {
        CTrack& t = *AddTrack(number);
        AddSyllable(t, 0, 60, "a");    // ends at 300 ms
        AddSyllable(t, 120, 60, "b");  // 600 ms, ends at 900
        AddSyllable(t, 600, 60, "c");  // 3000 ms, ends at 3300
        AddSyllable(t, 1200, 60, "d"); // 6000 ms
        return t;
    };
    // A gap of 2 s or more counts only after the first 2 s of the song.
    CTrack& one = build(0);
    EXPECT_EQ(one.AutoInsertImageChanges(2000L), 1);
    EXPECT_EQ(Commands(one), (std::vector<std::pair<std::int32_t, int>>{{660, 0}}));

    CTrack& two = build(1);
    EXPECT_EQ(two.AutoInsertImageChanges(500L, 2500L), 2);
    EXPECT_EQ(Commands(two), (std::vector<std::pair<std::int32_t, int>>{{180, 0}, {660, 1}}));
    ExpectConsistent(two);

    CTrack& none = *AddTrack(2);
    EXPECT_EQ(none.AutoInsertImageChanges(2000L), -1);
    EXPECT_EQ(none.AutoInsertImageChanges(500L, 2500L), 0);
}

TEST_F(SongLyrics, ImageChangesByLinesIntroAndInterlude) {
    CTrack& t = *AddTrack(0);
    // The first syllable stands at index 0, four measures in.
    AddSyllable(t, 1920, 60, "l0a");
    AddSyllable(t, 2040, 60, "l0b");
    AddLineEnd(t, 2100);
    AddSyllable(t, 2160, 60, "l1a");
    AddSyllable(t, 2280, 60, "l1b");
    AddLineEnd(t, 2340);
    AddSyllable(t, 2400, 60, "l2"); // a line after a short pause: a change once c = 1 line
    AddLineEnd(t, 2460);
    AddSyllable(t, 5000, 60, "l3"); // an interlude of more than three measures
    AddLineEnd(t, 5060);
    for (long tick : {5070L, 5100L, 5130L}) { // lines with almost no pause: every d = 3 lines
        AddSyllable(t, tick, 20, "x");
        AddLineEnd(t, tick + 20);
    }
    AddSyllable(t, 5160, 20, "y");

    EXPECT_EQ(t.AutoInsertImageChanges(100L, 10000L, 1L, 3L), 9);
    const std::vector<std::pair<std::int32_t, int>> expected = {
        {0, 3},    {960, 0},  {960, 2}, // title page, cleared two measures before the lyric
        {2340, 0},                      // a new image after two lines
        {2460, 1}, {2460, 4},           // the interlude page at the end of the line
        {4040, 0}, {4040, 2},           // cleared two measures before the lyric comes back
        {5120, 0},                      // after three quick lines
    };
    EXPECT_EQ(Commands(t), expected);
    ExpectConsistent(t);
}

TEST_F(SongLyrics, ImageChangesOwnTheirSlotsAndAreDeletedAlone) {
    CTrack& t = *AddTrack(0);
    const long mci = t.AddTextBuffer("play video", 0);
    ASSERT_EQ(mci, 0);
    ASSERT_TRUE(t.InsertEvent(10L, 0L, 0, DWORD(mci), EVT_MCI, 0, nullptr, 1));
    AddSyllable(t, 0, 120, "a");
    AddSyllable(t, 1200, 60, "b");
    AddSyllable(t, 2400, 60, "c");
    ASSERT_TRUE(song->SetLyricTrack(0));

    ASSERT_EQ(t.AutoInsertImageChanges(500L, 2500L), 2);
    for (const tagEVENT& e : Events(t)) {
        if (e.type == EVT_DISPLAY) {
            EXPECT_NE(e.msg, DWORD(mci)) << "a command has a slot of its own";
        }
    }
    EXPECT_EQ(t.DeleteAllImageChanges(), 2);
    EXPECT_EQ(Commands(t).size(), 0u);
    char text[64];
    ASSERT_NE(t.GetTextBuffer(DWORD(mci), text), nullptr);
    EXPECT_STREQ(text, "play video");
    EXPECT_EQ(Syllables(t), (std::vector<std::string>{"a", "b", "c"}));
}
