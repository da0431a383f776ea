// Selection of events and tracks, copies between tracks and the lyric rebuild.

#include "TrackTestSupport.h"

#include <cstring>

using namespace tracktest;

namespace {

// Three notes at ticks 0, 10 and 20 form indexes 0 to 2, so 3 and -1 in the tests are the nearest
// indexes outside the track.
class Selection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(track.Create(nullptr, 0));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(Insert(track, Note(i * 10, 5)));
    }
    CIndependentTrack track;
};

TEST_F(Selection, TheAllBitFollowsTheLastSelectedEvent) {
    ASSERT_TRUE(track.Select(0));
    ASSERT_TRUE(track.Select(1));
    EXPECT_FALSE(track.IsAllSelected());
    ASSERT_TRUE(track.Select(2));
    EXPECT_TRUE(track.IsAllSelected());
    EXPECT_TRUE(track.IsEventSelected());
    EXPECT_TRUE(track.IsSelected());
    // The track keeps a count of selected events, and the all bit depends on it reaching the
    // number of events. Counting an event twice would set the bit too early in other sequences.
    ASSERT_TRUE(track.Select(2)) << "selecting twice counts once";
    EXPECT_EQ(track.GetNumSelectEvents(), 3);
    ASSERT_TRUE(track.Deselect(1));
    EXPECT_FALSE(track.IsAllSelected());
    ASSERT_TRUE(track.Deselect(0));
    EXPECT_TRUE(track.IsSelected());
    ASSERT_TRUE(track.Deselect(2));
    EXPECT_FALSE(track.IsSelected()) << "the last deselect clears the track bit too";
    EXPECT_FALSE(track.IsEventSelected());
    EXPECT_FALSE(track.Select(3));
    EXPECT_FALSE(track.Deselect(-1));
    ExpectConsistent(track);
}

TEST_F(Selection, WholeTrackOperations) {
    ASSERT_TRUE(track.Select(1));
    // Only event 1 was selected, so the reversal selects 0 and 2 and clears 1.
    ASSERT_TRUE(track.ReverseAll());
    EXPECT_EQ(track.GetNumSelectEvents(), 2);
    EXPECT_FALSE(track.IsSelected(1));
    EXPECT_TRUE(track.IsSelected(0));
    ASSERT_TRUE(track.SelectAll());
    EXPECT_TRUE(track.IsAllSelected());
    ASSERT_TRUE(track.DeselectAll());
    EXPECT_EQ(track.GetNumSelectEvents(), 0);
    EXPECT_FALSE(track.IsSelected());
    // Without an index the call toggles the bit of the track itself and leaves the events alone,
    // so IsSelected and IsEventSelected can disagree.
    ASSERT_TRUE(track.Reverse());
    EXPECT_TRUE(track.IsSelected()) << "the track itself can be selected";
    EXPECT_FALSE(track.IsEventSelected());

    CIndependentTrack empty;
    ASSERT_TRUE(empty.Create(nullptr, 0));
    // With no events the selection count stays 0, so the all bit has to come from SelectAll itself
    // and not from a comparison of counts.
    ASSERT_TRUE(empty.SelectAll());
    EXPECT_TRUE(empty.IsAllSelected());
    EXPECT_TRUE(empty.IsEventSelected());
    EXPECT_TRUE(empty.IsSelected());
    EXPECT_EQ(empty.GetNumSelectEvents(), 0);
}

TEST_F(Selection, ReadingADisplayCommandLeavesIt) {
    // A display event keeps its command in flags, where the selected bit also lives. Command 2
    // lacks that bit and must survive being asked about its selection; command 3 contains it and
    // so counts as selected.
    ASSERT_TRUE(Insert(track, Event(50, EVT_DISPLAY, 0, 0, 2)));
    EXPECT_EQ(track.IsSelected(3), 0);
    EXPECT_EQ(track.GetEvent(3, 1)->flags, 2);
    ASSERT_TRUE(Insert(track, Event(60, EVT_DISPLAY, 0, 0, 3)));
    EXPECT_EQ(track.GetNumSelectEvents(), 1) << "command 3 arrives selected";
}

class Copies : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(src.Create(nullptr, 1));
        ASSERT_TRUE(dst.Create(nullptr, 2));
    }
    CIndependentTrack src;
    CIndependentTrack dst;
};

TEST_F(Copies, CopiedEventsOwnTheirTextsAndData) {
    const long text = src.AddTextBuffer("cue", 5);
    const long data = src.AddUnknowData("\xF0\x01", 2, 9);
    // Both events with attached data are selected and the note is not. The 1 passed to CopyEvents
    // below limits the copy to selected events, so two of the three arrive.
    ASSERT_TRUE(Insert(src, Event(0, EVT_SMF_TEXT, DWORD(text), 0, EVENT_SELECTED)));
    ASSERT_TRUE(Insert(src, Event(10, EVT_UNKNOWN_DATA, DWORD(data), 0, EVENT_SELECTED)));
    ASSERT_TRUE(Insert(src, Note(20, 5)));
    // Takes slot 0 of the target, the same number the source uses for "cue". If the copy kept the
    // source's slot number, it would read "taken".
    ASSERT_TRUE(dst.AddTextBuffer("taken", 0) == 0);
    DWORD start = 0xFFFFFFFF;
    DWORD end = 0;
    ASSERT_TRUE(dst.CopyEvents(&src, 100, 1, &start, &end));
    // For a copy of the selection the range comes back in source ticks, 0 to 10, although the
    // first copy lands at tick 100.
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 10u);
    ASSERT_EQ(dst.GetNumEvents(), 2);
    const tagEVENT copiedText = *dst.GetEvent(0, 1);
    EXPECT_EQ(copiedText.tick, 100);
    EXPECT_EQ(copiedText.msg, 1u) << "a new slot of the target, not the source's number";
    char out[16];
    dst.GetTextBuffer(copiedText.msg, out);
    EXPECT_STREQ(out, "cue");
    EXPECT_EQ(dst.GetTextBuffer(copiedText.msg, nullptr)->kind, 5);
    // Deleting the source's event frees only the source's slot.
    ASSERT_TRUE(src.DeleteEvent(0, 0));
    dst.GetTextBuffer(copiedText.msg, out);
    EXPECT_STREQ(out, "cue");
    const tagUNKNOWDATA* bytes = dst.GetUnknowData(dst.GetEvent(1, 1));
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(bytes->size, 2u);
    EXPECT_EQ(std::memcmp(bytes->data, "\xF0\x01", 2), 0);
    EXPECT_EQ(bytes->kind, 9);
    EXPECT_EQ(src.GetEvent(0, 1)->tick, 10) << "the source's ticks are not moved";
    ExpectConsistent(dst);
}

TEST_F(Copies, CopyAllEventsLeavesTheSourceWhereItWas) {
    ASSERT_TRUE(Insert(src, Note(10, 5)));
    ASSERT_TRUE(Insert(src, Note(30, 5)));
    DWORD start = 0;
    DWORD end = 0;
    ASSERT_TRUE(dst.CopyEvents(&src, 40, 0, &start, &end));
    EXPECT_EQ(Ticks(src), (std::vector<std::int32_t>{10, 30}));
    EXPECT_EQ(Ticks(dst), (std::vector<std::int32_t>{50, 70}));
    // For a copy of all events the range is in target ticks: 10 + 40 = 50 up to 30 + 40 + 5 = 75,
    // the end of the last note with its duration. The start is overwritten, as the 0 passed in
    // would otherwise win as the smaller value.
    EXPECT_EQ(start, 50u);
    EXPECT_EQ(end, 75u);
    EXPECT_FALSE(dst.CopyEvents(nullptr, 0, 0, nullptr, nullptr));
}

TEST_F(Copies, SyllablesBringTheirTextIntoTheTargetsLyric) {
    char a[] = "la";
    char b[] = "lu";
    // The target already has text at offset 0, where the source's syllable points too. Copying msg
    // unchanged would therefore give "lu".
    ASSERT_TRUE(dst.AddLyricText(b) == 0);
    const long offset = src.AddLyricText(a);
    ASSERT_TRUE(Insert(src, Event(0, EVT_LYRIC, DWORD(2) << 16 | DWORD(offset), 30)));
    ASSERT_TRUE(dst.CopyEvents(&src, 0, 0, nullptr, nullptr));
    char out[8];
    EXPECT_EQ(dst.GetLyric(DWORD(0), out), 2);
    EXPECT_STREQ(out, "la");
    // A syllable with no text cannot be copied.
    ASSERT_TRUE(Insert(src, Event(40, EVT_LYRIC, 0, 30)));
    // Length 0 in the upper half of msg means there is no text to bring over, so the copy is
    // refused instead of adding an empty syllable.
    tagEVENT empty = *src.GetEvent(1, 1);
    EXPECT_FALSE(dst.CopyEvent(0, &src, &empty));
}

TEST_F(Copies, FullCopyReproducesLyricLinesAndSlots) {
    src.SetName("Vocals");
    src.SetCategory(CATEGORY_LYRIC);
    char syllable[] = "do";
    const long offset = src.AddLyricText(syllable);
    ASSERT_TRUE(Insert(src, Event(0, EVT_LYRIC, DWORD(2) << 16 | DWORD(offset), 30)));
    ASSERT_TRUE(Insert(src, Event(40, EVT_LINE_BREAK)));
    ASSERT_TRUE(Insert(src, Event(40, EVT_PREPARE_LINE)));
    // Selected on purpose of the count below: the selection state and its count must arrive with
    // the events. At tick 60 it is event 3, after the syllable, the break and the prepare line.
    ASSERT_TRUE(
        Insert(src, Event(60, EVT_MCI, DWORD(src.AddTextBuffer("mci", 2)), 0, EVENT_SELECTED)));
    ASSERT_TRUE(dst.Copy(&src));
    char name[260];
    EXPECT_STREQ(dst.GetName(name), "Vocals");
    ASSERT_EQ(dst.GetNumChangeLines(), src.GetNumChangeLines());
    for (DWORD i = 0; i < src.GetNumChangeLines(); ++i)
        EXPECT_EQ(dst.GetChangeLine(i), src.GetChangeLine(i)) << i;
    EXPECT_EQ(dst.GetLyricSize(), 2u);
    EXPECT_EQ(dst.GetNumSelectEvents(), 1);
    char out[8];
    dst.GetTextBuffer(dst.GetEvent(3, 1), out);
    EXPECT_STREQ(out, "mci");
    // The texts are equal but the pointers must differ; each track owns its buffers, and a shared
    // one would be affected by changes on either side.
    EXPECT_NE(dst.GetTextBuffer(DWORD(0), nullptr)->text,
              src.GetTextBuffer(DWORD(0), nullptr)->text);
    EXPECT_EQ(dst.GetCategory(), 0u) << "category is not part of the set-up that is copied";
    ExpectConsistent(dst);
}

TEST(LyricRebuild, LinesFollowTheEvents) {
    CIndependentTrack t;
    ASSERT_TRUE(t.Create(nullptr, 0));
    // Each syllable's text is added just before its event, as lyric input does: a rebuild
    // drops text that no syllable points at.
    char a[] = "A";
    char b[] = "B";
    ASSERT_TRUE(Insert(t, Event(0, EVT_LYRIC, 1u << 16 | DWORD(t.AddLyricText(a)))));
    ASSERT_TRUE(Insert(t, Event(10, EVT_LINE_BREAK)));
    ASSERT_TRUE(Insert(t, Event(10, EVT_PREPARE_LINE)));
    ASSERT_TRUE(Insert(t, Event(20, EVT_LYRIC, 1u << 16 | DWORD(t.AddLyricText(b)))));
    ASSERT_TRUE(Insert(t, Event(30, EVT_LINE_BREAK)));
    ASSERT_TRUE(Insert(t, Event(30, EVT_PREPARE_LINE)));
    ASSERT_EQ(t.GetNumChangeLines(), 2u);
    EXPECT_EQ(t.GetChangeLine(0), 1 << 16 | 0);
    EXPECT_EQ(t.GetChangeLine(1), 1 << 16 | 1);
    EXPECT_EQ(t.GetChangeLines()[2], 0 << 16 | 2);
    // Copied by value, since the deletion further down moves the events behind it.
    const tagEVENT firstBreak = *t.GetEvent(1, 1);
    EXPECT_EQ(firstBreak.msg0, 1);
    EXPECT_EQ(firstBreak.msg, DWORD(1 << 16 | 1));
    EXPECT_EQ(t.GetEvent(5, 1)->msg, 2u) << "the last prepare line points at the text's end";
    EXPECT_EQ(t.GetEvent(3, 1)->msg0, 1) << "the second syllable is on line 1";
    // Deleting the first line break merges the lines again.
    ASSERT_TRUE(t.DeleteEvent(1, 0));
    EXPECT_EQ(t.GetChangeLine(0), 2 << 16 | 0);
    char text[8];
    t.GetLyric(t.GetEvent(2, 1), text);
    EXPECT_STREQ(text, "B");
}

TEST(LyricText, AddingCutsAndReplacesLineEnds) {
    CIndependentTrack t;
    ASSERT_TRUE(t.Create(nullptr, 0));
    char text[] = "a\rb\nc";
    EXPECT_EQ(t.AddLyricText(text), 0);
    EXPECT_STREQ(text, "a b c");
    std::string longText(300, 'x');
    // The second text starts at 5, right behind the five bytes of "a b c", with no terminating
    // zero counted between them. Its 300 bytes are cut to 255, which gives a size of 260.
    EXPECT_EQ(t.AddLyricText(longText.data()), 5);
    EXPECT_EQ(t.GetLyricSize(), 5u + 255u);
    EXPECT_EQ(t.AddLyricText(nullptr), -1);
}

} // namespace
