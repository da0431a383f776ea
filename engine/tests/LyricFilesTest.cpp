// Plain lyric texts: read into a lyric track (on the melody's notes when the song has one) and
// the display lines written back with the title. The song runs at timebase 120.

#include "ScratchFolder.h"
#include "SongFixture.h"
#include "TrackTestSupport.h"

#include <string>
#include <vector>

using namespace tracktest;

namespace {

// GoogleTest builds a new fixture object for each test, so files written to this folder are not
// seen by the next test.
class LyricFiles : public SongTest {
protected:
    ScratchFolder folder;
};

} // namespace

// A slash parts syllables, and each line end becomes a line break followed by a prepare line, so
// two lines of two syllables make eight events.
TEST_F(LyricFiles, TextFileBecomesTheLyricTrack) {
    const std::string path = folder.File("words.txt");
    ScratchFolder::WriteText(path, "Hel/lo\r\nworld/wide\r\n");
    CTrack& old = *AddTrack(5);
    // This note would show up among the types below if the import added to the track instead of
    // emptying it.
    ASSERT_TRUE(Insert(old, Note(0, 10)));
    song->SetDataChange(0);
    EXPECT_EQ(song->ImportLyricTextFile(path.c_str(), 5), 1);
    CTrack& t = *song->GetTrack(short(5));
    EXPECT_EQ(song->GetLyricTrack(), 5);
    EXPECT_TRUE(t.IsMajorLyric());
    EXPECT_EQ(Syllables(t), (std::vector<std::string>{"Hel", "lo", "world", "wide"}));
    EXPECT_EQ(Types(t), (std::vector<BYTE>{EVT_LYRIC, EVT_LYRIC, EVT_LINE_BREAK, EVT_PREPARE_LINE,
                                           EVT_LYRIC, EVT_LYRIC, EVT_LINE_BREAK, EVT_PREPARE_LINE}))
        << "the track is emptied first";
    EXPECT_TRUE(song->IsDataChange());

    // Track numbers outside -1 to 255 take the first free track.
    EXPECT_EQ(song->ImportLyricTextFile(path.c_str(), 300), 1);
    // Only track 5 exists, so the first free number is 0. Once track 1 is added, 0, 1 and 5 are
    // taken and the next call picks 2.
    EXPECT_EQ(song->GetLyricTrack(), 0);
    ASSERT_TRUE(AddTrack(1));
    EXPECT_EQ(song->ImportLyricTextFile(path.c_str(), -5), 1);
    EXPECT_EQ(song->GetLyricTrack(), 2);
    EXPECT_EQ(song->ImportLyricTextFile(path.c_str(), -1), 1) << "-1 is track 255";
    EXPECT_EQ(song->GetLyricTrack(), 255);

    EXPECT_EQ(song->ImportLyricTextFile(folder.File("missing.txt").c_str(), 5), -1);
    EXPECT_EQ(song->GetLyricTrack(), 255);
}

TEST_F(LyricFiles, SyllablesTakeTheMelodyNotes) {
    CTrack& melody = *AddTrack(0);
    ASSERT_TRUE(Insert(melody, Note(100, 50)));
    ASSERT_TRUE(Insert(melody, Note(200, 40)));
    ASSERT_TRUE(song->SetMelodyTrack(0));
    // The length 14 counts 8 bytes of "la/li/lu", the zero byte and 5 bytes of "/lost". Without it
    // the string would end at the zero and the test would prove nothing.
    const std::string path = folder.File("words.txt");
    // Only the text up to a zero byte is read.
    ScratchFolder::WriteText(path, std::string("la/li/lu\0/lost", 14));
    EXPECT_EQ(song->ImportLyricTextFile(path.c_str(), 3), 1);
    CTrack& t = *song->GetTrack(short(3));
    EXPECT_EQ(Syllables(t), (std::vector<std::string>{"la", "li", "lu"}));
    // Two notes serve three syllables. The third lands 60 ticks after the start of the last note,
    // at 200 + 60 = 260, not at that note's end at 240.
    EXPECT_EQ(Ticks(t), (std::vector<std::int32_t>{100, 200, 260}));
    EXPECT_EQ(song->GetTotalTS(), 260);
}

TEST_F(LyricFiles, LongTextIsReadUpToItsLimit) {
    const std::string path = folder.File("long.txt");
    std::string text;
    while (text.size() < 65535)
        text += "abcdefghi\n";
    // Ten-byte lines overshoot to 65540, and the trim to 65535 leaves 6553 whole lines and 5
    // letters. If the reader went past the limit, the last syllable would be "end".
    text.resize(65535);
    ScratchFolder::WriteText(path, text + "/tail/end\n");
    EXPECT_EQ(song->ImportLyricTextFile(path.c_str(), 0), 1);
    std::vector<std::string> syllables = Syllables(*song->GetTrack(short(0)));
    ASSERT_FALSE(syllables.empty());
    EXPECT_EQ(syllables.back(), "abcde") << "the cut falls inside the last line";
}

TEST_F(LyricFiles, LinesAreWrittenWithTheTitle) {
    const std::string path = folder.File("out.txt");
    EXPECT_EQ(song->ExportLyricTrackAsText(path.c_str()), 0) << "no lyric track";
    CTrack& t = *AddTrack(1);
    ASSERT_TRUE(song->SetLyricTrack(1));
    EXPECT_EQ(song->ExportLyricTrackAsText(path.c_str()), 0) << "a lyric track without text";
    EXPECT_FALSE(std::filesystem::exists(path));

    std::string text = "Hel/lo /world\nsec/ond\n";
    ASSERT_TRUE(t.ConvertTextToEvent(0, -1, text.data()));
    ASSERT_TRUE(song->SetText(0, "Title"));
    EXPECT_EQ(song->ExportLyricTrackAsText(path.c_str()), 1);
    EXPECT_EQ(ScratchFolder::ReadText(path), "Title\r\nHello world\r\nsecond\r\n");

    // A last line without a line end has no prepare line, yet it is written.
    CTrack& open = *AddTrack(2);
    std::string unended = "one\ntwo/three";
    ASSERT_TRUE(open.ConvertTextToEvent(0, -1, unended.data()));
    ASSERT_TRUE(song->SetLyricTrack(2));
    EXPECT_EQ(song->ExportLyricTrackAsText(path.c_str()), 1);
    EXPECT_EQ(ScratchFolder::ReadText(path), "Title\r\none\r\ntwothree\r\n");
    ASSERT_TRUE(song->SetLyricTrack(1));

    // A line that reaches past the lyric writes nothing.
    ScratchFolder::WriteText(path, "kept");
    // The high word is the line's length and the low word its start. The lyric "Hello world" plus
    // "second" has 17 characters, so 3 + 200 points far beyond it. The export has to find this
    // before it touches the file.
    ASSERT_TRUE(t.SetChangeLine(1, long(200) << 16 | 3));
    EXPECT_EQ(song->ExportLyricTrackAsText(path.c_str()), 0);
    EXPECT_EQ(ScratchFolder::ReadText(path), "kept");
}
