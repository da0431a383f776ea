// The lyric text of a track: syllable texts, the change-line list, rebuilding both from the
// events, the display lines as text, and lyric data damaged in a file.

#include "TrackTestSupport.h"

#include "seqcore/CMusic.h"

#include <cstring>
#include <string>
#include <vector>

using namespace tracktest;

namespace {

// One lyric event of a fixture: a syllable with its text, or another type at a tick.
struct Item {
    std::int32_t tick;
    BYTE type;
    // Fill reads this only for EVT_LYRIC items, and a std::string cannot be built from null, so
    // each syllable in a fixture needs a text while the other types can leave it out.
    const char* text = nullptr;
};

constexpr BYTE S = EVT_LYRIC;
constexpr BYTE LB = EVT_LINE_BREAK;
constexpr BYTE PL = EVT_PREPARE_LINE;

// The test framework builds a new fixture object for each test, so each one starts on an empty
// track with no lyric text. Tests build events with Fill, then compare the whole text through
// Lyric, one syllable through Syllable, and the display lines through Generated.
class LyricTrack : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(track.Create(nullptr, 0)); }

    void Fill(std::initializer_list<Item> items) {
        for (const Item& item : items) {
            if (item.type == EVT_LYRIC) {
                // The text goes in through a writable copy, since the call takes a plain char
                // pointer and adding lyric text can change the caller's bytes in place.
                std::string text = item.text;
                ASSERT_TRUE(track.InsertLyric(item.tick, 10, text.data(), nullptr, 0));
            } else {
                ASSERT_TRUE(Insert(track, Event(item.tick, item.type)));
            }
        }
    }

    std::string Syllable(DWORD index) {
        // Room for the longest syllable, 255 bytes, and its terminating zero. The returned length
        // must match the terminated string, so a missing or early zero shows up here.
        char out[256];
        const long length = track.GetLyric(index, out);
        EXPECT_EQ(long(std::strlen(out)), length);
        return out;
    }

    // Built from pointer and size, not up to the first zero, so a stray zero byte inside the text
    // would make a comparison fail.
    std::string Lyric() { return std::string(track.GetLyric(), track.GetLyricSize()); }

    std::string Generated(int size) {
        // The 16 extra bytes and the '#' filling act as a guard: the byte at index size lies just
        // behind what the generator was told it may use and must still be '#' afterwards. The
        // result is read as a terminated string, so even a size too small for one line must leave
        // a zero at the start.
        std::vector<char> buffer(std::size_t(size) + 16, '#');
        EXPECT_TRUE(track.GenerateLyricText(buffer.data(), size));
        EXPECT_EQ(buffer[std::size_t(size)], '#') << "written past the given size";
        return buffer.data();
    }

    CIndependentTrack track;
};

TEST_F(LyricTrack, RebuildGivesLinesEntriesAndLineEvents) {
    Fill({{0, S, "A"}, {10, LB}, {10, PL}, {20, S, "B"}, {30, LB}, {30, PL}});
    ASSERT_EQ(track.GetNumChangeLines(), 2u);
    const std::int32_t* lines = track.GetChangeLines();
    // An entry packs the length of a line's text into the upper 16 bits and its offset into the
    // lower 16. A is one byte at offset 0, B one byte at offset 1.
    EXPECT_EQ(lines[0], 1 << 16 | 0);
    EXPECT_EQ(lines[1], 1 << 16 | 1);
    // This index is one past the count of 2. The list ends with a closing entry of length 0 whose
    // offset, 2, is the end of "AB". It is read through the pointer because GetChangeLine gives 0
    // for an index that is not below the count.
    EXPECT_EQ(lines[2], 0 << 16 | 2);

    const std::vector<tagEVENT> e = Events(track);
    ASSERT_EQ(Types(track), (std::vector<BYTE>{S, LB, PL, S, LB, PL}));
    EXPECT_EQ(e[0].msg0, 0);
    EXPECT_EQ(e[1].msg0, 1);
    EXPECT_EQ(e[1].msg, DWORD(1 << 16 | 1));
    EXPECT_EQ(e[2].msg0, 1);
    EXPECT_EQ(e[2].msg, DWORD(0 << 16 | 2)) << "prepare line: the entry of the line after";
    EXPECT_EQ(e[3].msg0, 1);
    EXPECT_EQ(e[4].msg0, 2);
    EXPECT_EQ(e[5].msg0, 2);
    EXPECT_EQ(e[5].msg, 2u) << "no line after within the count: the lyric size";
    EXPECT_EQ(Lyric(), "AB");
}

TEST_F(LyricTrack, RebuildDropsUnusedTextAndGivesSharedTextItsOwnCopy) {
    Fill({{0, S, "la"}, {10, S, "unused"}, {20, S, "lu"}});
    // Deleting the middle syllable triggers a rebuild, which gathers the text again from the
    // remaining syllables; the six bytes of "unused" go, and "lu" moves from offset 8 to offset 2.
    ASSERT_TRUE(track.DeleteEvent(1, 0));
    EXPECT_EQ(Lyric(), "lalu");

    // A third syllable that points at the first one's text.
    tagEVENT shared = Events(track)[0];
    ASSERT_TRUE(track.InsertEvent(30, 10, 0, shared.msg, EVT_LYRIC, 0, nullptr, 0));
    EXPECT_EQ(Lyric(), "lalula");
    EXPECT_EQ(Syllable(2), "la");
    // The rebuild lays texts out in event order: "la" at 0, "lu" at 2, and the new syllable's own
    // "la" at 4, though it was inserted with offset 0.
    EXPECT_EQ(Events(track)[2].msg, DWORD(2 << 16 | 4));
}

TEST_F(LyricTrack, AddedTextLosesLineEndsAndIsCutWhole) {
    char crlf[] = "a\rb\nc";
    const long offset = track.AddLyricText(crlf);
    EXPECT_EQ(offset, 0);
    EXPECT_STREQ(crlf, "a b c") << "the caller's text is changed in place";
    EXPECT_EQ(Lyric(), "a b c");

    struct Case {
        std::string text;
        std::size_t kept;
    };
    const std::string euro = "\xE2\x82\xAC"; // three bytes in UTF-8
    // The limit is 255 bytes, so the last byte kept has index 254. After 254 x, a two-byte
    // sequence fills 254 and 255; a cut at 255 would keep half of it, so the cut moves back to
    // 254. After 252 x, the three-byte sequence fills 252 to 254 and stays whole. A lead byte
    // followed by 'y', or continuation bytes with no lead, form no sequence to protect, so all 255
    // bytes stay.
    const Case cases[] = {
        {std::string(300, 'x'), 255},
        {std::string(254, 'x') + "\xC3\xA9" + "yz", 254}, // the cut would split a sequence
        {std::string(253, 'x') + euro + "yz", 253},
        {std::string(252, 'x') + euro + "yz", 255},   // the sequence ends at the cut
        {std::string(254, 'x') + "\xC3" + "yz", 255}, // not UTF-8: cut where the limit says
        {std::string(254, 'x') + "\x82\xA0" + "yz", 255},
    };
    for (const Case& c : cases) {
        // A new track for each case makes the text start at offset 0, so the lyric size equals the
        // bytes kept.
        CIndependentTrack t;
        ASSERT_TRUE(t.Create(nullptr, 0));
        std::string text = c.text;
        ASSERT_EQ(t.AddLyricText(text.data()), 0);
        EXPECT_EQ(t.GetLyricSize(), c.kept) << c.text.size();
        EXPECT_EQ(std::strlen(text.c_str()), c.kept);
        EXPECT_EQ(t.GetLyric()[c.kept], '\0') << "a zero byte stays after the text";
    }
}

TEST_F(LyricTrack, SyllableCannotStartPastTheSixteenBitOffset) {
    // 0xFFFF is the largest offset the lower half of msg can hold. Only the start of a text is
    // bound by it: "end" starts at 65535 and runs to 65538, after which the next text would start
    // too far and gets -1.
    ASSERT_TRUE(track.SetLyricSize(0xFFFF));
    char last[] = "end";
    EXPECT_EQ(track.AddLyricText(last), 0xFFFF);
    char beyond[] = "x";
    EXPECT_EQ(track.AddLyricText(beyond), -1);
    EXPECT_EQ(track.GetLyricSize(), 0xFFFFu + 3);
}

TEST_F(LyricTrack, RebuildRefusesTextWhoseOffsetsWouldWrap) {
    // Syllables that share one 255-byte text get a copy each at every rebuild; once the copies
    // would need offsets beyond 16 bits the rebuild fails and leaves every offset as it was.
    std::string text(255, 'q');
    ASSERT_TRUE(track.InsertLyric(0, 10, text.data(), nullptr, 0));
    // Length 255 in the upper half, offset 0 in the lower. The first syllable stays first in tick
    // order, so each rebuild puts its text back at offset 0 and this value, read once, keeps
    // pointing at it.
    const DWORD shared = Events(track)[0].msg;
    int refused = 0;
    for (int i = 1; i < 300; ++i)
        refused += Insert(track, Event(i * 10, EVT_LYRIC, shared)) ? 0 : 1;
    // 257 copies take 257 * 255 = 65535 bytes; one more would bring the text to 65790. The loop
    // makes 299 attempts after the first syllable, 256 of them succeed and 43 are refused.
    EXPECT_EQ(refused, 300 - 257) << "257 copies fit, the last starting at 256 * 255";
    const std::vector<tagEVENT> before = Events(track);
    const DWORD size = track.GetLyricSize();
    EXPECT_EQ(track.ReconstructLyric(1), 0);
    EXPECT_EQ(track.GetLyricSize(), size);
    const std::vector<tagEVENT> after = Events(track);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].msg, before[i].msg) << i;
        EXPECT_LE((after[i].msg & 0xFFFF) + (after[i].msg >> 16), size) << i;
    }
}

TEST_F(LyricTrack, ChangingTheTextOfASyllableRebuildsAndRefusesOtherEvents) {
    Fill({{0, S, "one"}, {10, LB}, {10, PL}, {20, S, "two"}});
    // At tick 25 the controller sorts behind "two" and becomes event 4 of five, so index 3 is
    // still the syllable, and index 5, used below, is past the end.
    ASSERT_TRUE(Insert(track, Controller(25, 7, 100)));
    char three[] = "three";
    ASSERT_TRUE(track.ChangeEventLyricText(3, three));
    EXPECT_EQ(Syllable(3), "three");
    EXPECT_EQ(Lyric(), "onethree");
    EXPECT_EQ(Events(track)[3].msg0, 1) << "the rebuild gave the syllable its line again";

    const tagEVENT controller = Events(track)[4];
    char text[] = "x";
    EXPECT_FALSE(track.ChangeEventLyricText(4, text)) << "a controller has no lyric text";
    EXPECT_EQ(Events(track)[4].msg, controller.msg);
    EXPECT_FALSE(track.ChangeEventLyricText(5, text));
    EXPECT_EQ(Lyric(), "onethree");
}

TEST_F(LyricTrack, ExtractLyricEventClassifiesTheNextItem) {
    struct Case {
        const char* text;
        BYTE type;
        long length;
    };
    // The type comes back through the first argument and the return value is the item's length in
    // bytes. A syllable ends before '/', '\\n', '\\r' or the closing zero, and that ending byte is
    // not counted, which is why "/x" gives a syllable of length 0.
    const Case cases[] = {
        {"\rabc", 255, 1},        {"\nabc", EVT_LINE_BREAK, 1}, {"abc/def", EVT_LYRIC, 3},
        {"ab\ncd", EVT_LYRIC, 2}, {"ab\rcd", EVT_LYRIC, 2},     {"abc", EVT_LYRIC, 3},
        {"/x", EVT_LYRIC, 0},     {"", EVT_LYRIC, 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        BYTE type = 0;
        EXPECT_EQ(track.ExtractLyricEvent(type, text.data()), c.length) << c.text;
        EXPECT_EQ(type, c.type) << c.text;
    }
}

TEST_F(LyricTrack, GeneratedTextHasOneLinePerEntryAndStopsAtTheBufferSize) {
    Fill({{0, S, "A"}, {1, S, "B"}, {10, LB}, {10, PL}, {20, S, "C"}, {30, LB}, {30, PL}});
    EXPECT_EQ(Generated(64), "AB\r\nC\r\n");
    // A line is written while the position stays below size - its length - 3.
    EXPECT_EQ(Generated(5), "");
    // "AB" has length 2, so at size 6 the test is 0 < 6 - 2 - 3 and passes, while at size 5 it is
    // 0 < 0. With its line end it moves the position to 4; "C" then needs 4 < size - 1 - 3, which
    // is false at 8 and true at 9.
    EXPECT_EQ(Generated(6), "AB\r\n");
    EXPECT_EQ(Generated(8), "AB\r\n");
    EXPECT_EQ(Generated(9), "AB\r\nC\r\n");

    CIndependentTrack empty;
    ASSERT_TRUE(empty.Create(nullptr, 0));
    char buffer[8] = "xyz";
    EXPECT_FALSE(empty.GenerateLyricText(buffer, 8)) << "no lyric text";
}

TEST_F(LyricTrack, GeneratedTextLeavesOutAnEmptyFirstLineAndKeepsAnUnannouncedLastOne) {
    Fill({{0, LB}, {0, PL}, {10, S, "A"}, {20, LB}, {20, PL}, {30, S, "B"}});
    ASSERT_EQ(track.GetChangeLine(0), 0);
    ASSERT_EQ(track.GetNumChangeLines(), 2u) << "no prepare line announces B's line";
    EXPECT_EQ(Generated(64), "A\r\nB\r\n");
    // "A" and its line end move the position to 3. "B" needs 3 < size - 1 - 3, so 7 is one byte
    // too small and 8 is enough.
    EXPECT_EQ(Generated(7), "A\r\n") << "the last line too is written only while it fits";
    EXPECT_EQ(Generated(8), "A\r\nB\r\n");
}

TEST_F(LyricTrack, ExportingTheTextLeavesTheSongUnmodified) {
    Fill({{0, S, "A"}, {10, LB}, {10, PL}});
    CMusic song;
    // The song is attached only after Fill, so the edits that build the fixture do not mark it as
    // changed.
    track.SetMusic(&song);
    ASSERT_FALSE(song.IsDataChange());
    char buffer[32];
    ASSERT_TRUE(track.GenerateLyricText(buffer, sizeof buffer));
    EXPECT_FALSE(song.IsDataChange());
    ASSERT_TRUE(track.SetChangeLine(0, 1 << 16));
    EXPECT_TRUE(song.IsDataChange()) << "changes do mark the song";
    // The song is local to the test body and is destroyed before the fixture's track, so the track
    // must let go of it first.
    track.SetMusic(nullptr);
}

TEST_F(LyricTrack, EndOfLineIsTheBreakBeforeTheNextSyllable) {
    Fill({{0, S, "a"}, {5, PL}, {10, S, "b"}, {20, LB}, {20, PL}, {30, S, "c"}});
    ASSERT_TRUE(Insert(track, Controller(15, 7, 1)));
    // 0 a, 1 PL, 2 b, 3 ctl, 4 LB, 5 PL, 6 c
    struct Case {
        long index;
        long expected;
    };
    // After a the search meets b before any break, since a prepare line alone does not end a line:
    // -1. After b it passes the controller and finds the break at 4. After c nothing follows.
    // Events that are not syllables and indexes outside the track give -1 too.
    const Case cases[] = {{0, -1}, {2, 4}, {6, -1}, {1, -1}, {3, -1}, {7, -1}, {-1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(track.CheckEndOfLine(c.index), c.expected) << c.index;
}

TEST_F(LyricTrack, ChangeLinesInsertDeleteAndStartZeroed) {
    ASSERT_TRUE(track.SetNumChangeLines(3));
    for (DWORD i = 0; i < 3; ++i)
        ASSERT_TRUE(track.SetChangeLine(i, long(i + 1) * 100));
    // 100, 200, 300 becomes 100, 7, 200, 300. With four entries, inserting at index 5 would leave
    // a gap and is refused. Deleting entry 0 leaves 7, 200, 300, so index 3 is then out of range.
    ASSERT_TRUE(track.InsertChangeLine(1, 7, 1));
    EXPECT_EQ(track.GetChangeLine(1), 7);
    EXPECT_EQ(track.GetChangeLine(3), 300);
    EXPECT_FALSE(track.InsertChangeLine(5, 1, 1));
    ASSERT_TRUE(track.DeleteChangeLine(0, 1));
    EXPECT_EQ(track.GetChangeLine(0), 7);
    EXPECT_FALSE(track.DeleteChangeLine(3, 1));
    EXPECT_FALSE(track.SetChangeLine(3, 1));
    EXPECT_EQ(track.GetChangeLine(3), 0) << "not below the count";

    // Shrinking and growing again within the capacity shows no old entries.
    ASSERT_TRUE(track.SetNumChangeLines(1));
    ASSERT_TRUE(track.AddNumChangeLines(2));
    EXPECT_EQ(track.GetChangeLine(1), 0);
    EXPECT_EQ(track.GetChangeLine(2), 0);
}

TEST_F(LyricTrack, DeletingAllImageChangesNeedsALyricTrack) {
    Fill({{10, S, "a"}, {20, S, "b"}});
    for (BYTE command : {2, 0}) {
        const long slot = track.AddTextBuffer(nullptr, 1);
        ASSERT_TRUE(track.InsertEvent(0, 0, 0, 0, DWORD(slot), EVT_DISPLAY, command, 0));
    }
    ASSERT_EQ(Types(track), (std::vector<BYTE>{EVT_DISPLAY, EVT_DISPLAY, S, S}));
    EXPECT_EQ(track.DeleteAllImageChanges(), -1) << "not marked as a lyric track";

    ASSERT_TRUE(track.SetMajorLyric(1));
    // The return value is the number of events removed, which keeps it apart from the -1 of a
    // refusal.
    EXPECT_EQ(track.DeleteAllImageChanges(), 2);
    EXPECT_EQ(Types(track), (std::vector<BYTE>{S, S}));
    EXPECT_EQ(track.GetTextBufferLength(0), 0);
    EXPECT_EQ(track.GetTextBuffer(DWORD(0), nullptr)->used, 0) << "their slots are free again";
    EXPECT_EQ(Lyric(), "ab");
}

// Lyric data as a damaged file can leave it: syllables pointing past the text, lengths past
// a syllable's 255 bytes, prepare lines without line breaks, entries past the text. Nothing
// may read outside the text (the sanitizers watch) and what stays readable stays correct.
TEST_F(LyricTrack, DamagedLyricDataNeverReadsOutsideTheText) {
    // The text is 2 + 4 + 1 + 1 + 250 = 258 bytes. Being longer than 255, it tells a length cut at
    // the syllable limit from one cut at the end of the text.
    const std::string z(250, 'z');
    Fill({{0, S, "ok"},
          {10, S, "fine"},
          {15, S, "x"},
          {18, S, "y"},
          {19, S, z.c_str()},
          {20, PL},
          {30, PL},
          {40, PL}});
    const std::string before = Lyric();
    ASSERT_EQ(before, "okfinexy" + z);
    // Writing through this pointer changes the events without a rebuild, so the bad values stay in
    // place until ReconstructLyric is called below.
    tagEVENT* events = track.GetEvents(1);
    events[1].msg = 200u << 16 | 1u;         // reaches into the next syllables
    events[2].msg = 0x0FFFu << 16 | 0x7000u; // offset past the text
    events[3].msg = 0xFFFFu << 16 | 0u;      // longer than any syllable and than `out`

    char out[256];
    EXPECT_EQ(Syllable(1), before.substr(1, 200));
    EXPECT_EQ(track.GetLyric(DWORD(2), out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(Syllable(3), before.substr(0, 255));

    ASSERT_TRUE(track.ReconstructLyric(1));
    // Each syllable gets a copy of what could be read for it: 2, 200, 0, 255 and 250 bytes, 707 in
    // all. The one with its offset past the text adds nothing.
    EXPECT_EQ(Lyric(), "ok" + before.substr(1, 200) + before.substr(0, 255) + z);
    EXPECT_EQ(track.GetNumChangeLines(), 3u) << "one entry per prepare line";
    for (DWORD i = 0; i < track.GetNumChangeLines(); ++i) {
        const DWORD entry = DWORD(track.GetChangeLine(i));
        EXPECT_LE((entry & 0xFFFF) + (entry >> 16), track.GetLyricSize()) << i;
    }
    for (const tagEVENT& e : Events(track)) {
        if (e.type == EVT_LYRIC) {
            EXPECT_LE((e.msg & 0xFFFF) + (e.msg >> 16), track.GetLyricSize());
        }
    }

    // Entries written directly, as a reader stores them, may point anywhere.
    ASSERT_TRUE(track.SetChangeLine(1, long(0x7FFF0000u | 0xFFF0u)));
    ASSERT_TRUE(track.SetChangeLine(2, long(0x00400000u | 3u)));
    const std::string lyric = Lyric();
    EXPECT_EQ(Generated(4096), lyric + "\r\n" + "\r\n" + lyric.substr(3, 0x40) + "\r\n");
}

} // namespace
