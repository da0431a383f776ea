// Karaoke MIDI files: the header, the mark track and the words track we write, refusals, and
// reading the layout back.

#include "formats/CKaraokeWriter.h"
#include "formats/CSMFReader.h"

#include "SmfTestSupport.h"

using namespace smftest;

namespace {

class KaraokeFileTest : public ::testing::Test {
protected:
    // A lyric track of syllables "A" and "B", a line break, syllable "C" and a line break
    // after the last syllable, as the lyric editors leave them.
    void MakeLyricTrack(int number) {
        CTrack* lyric = song.Track(number);
        lyric->SetName("Words");
        char a[] = "A", b[] = "B", c[] = "C";
        ASSERT_TRUE(lyric->InsertLyric(0, 60, a, nullptr, 0));
        ASSERT_TRUE(lyric->InsertLyric(120, 60, b, nullptr, 0));
        ASSERT_TRUE(lyric->InsertEvent(200, 0, 0, 0, EVT_LINE_BREAK, 0, nullptr, 0));
        ASSERT_TRUE(lyric->InsertEvent(201, 0, 0, 0, EVT_PREPARE_LINE, 0, nullptr, 0));
        ASSERT_TRUE(lyric->InsertLyric(240, 60, c, nullptr, 0));
        ASSERT_TRUE(lyric->InsertEvent(400, 0, 0, 0, EVT_LINE_BREAK, 0, nullptr, 0));
        ASSERT_TRUE(song->SetLyricTrack(short(number)));
    }
    int Save(short version = -1) {
        CKaraokeWriter writer;
        return writer.Save(song.get(), path.c_str(), version);
    }
    // The n-th chunk after the header, with its tag and length.
    static Bytes ChunkAt(const Bytes& file, int n) {
        std::size_t at = 14;
        while (at + 8 <= file.size()) {
            const std::size_t length = std::size_t(file[at + 4]) << 24 |
                                       std::size_t(file[at + 5]) << 16 |
                                       std::size_t(file[at + 6]) << 8 | file[at + 7];
            if (n-- == 0)
                return Bytes(file.begin() + long(at), file.begin() + long(at + 8 + length));
            at += 8 + length;
        }
        return {};
    }

    ScratchFolder folder;
    std::string path = folder.File("song.kar");
    Song song;
};

Bytes Text(unsigned char delta, const std::string& text) {
    return Meta(delta, 0x01, text);
}

} // namespace

TEST_F(KaraokeFileTest, WritesTheMarkAndWordsTracks) {
    song->SetText(0, "Hi");
    for (int n : {0, 1, 2, 4})
        song.Track(n);
    MakeLyricTrack(3);
    ASSERT_TRUE(Save());
    const Bytes file = ScratchFolder::ReadBytes(path);
    EXPECT_EQ(Hex(Bytes(file.begin(), file.begin() + 14)),
              "4D 54 68 64 00 00 00 06 00 01 00 08 00 78")
        << "five tracks and the three of the layout";
    EXPECT_EQ(Hex(ChunkAt(file, 1)),
              "4D 54 72 6B 00 00 00 2B 00 FF 03 0C 53 6F 66 74 20 4B 61 72 61 6F 6B 65 "
              "00 FF 01 13 40 4B 4D 49 44 49 20 4B 41 52 41 4F 4B 45 20 46 49 4C 45 "
              "00 FF 2F 00");
    // The syllable after a line break gets "/"; the break after the last one writes nothing.
    const Bytes words = Meta(0, 0x03, "Words") + Text(0, "@LENGL") + Text(0, "@THi") +
                        Text(0, "A") + Text(120, "B") + Text(120, "/C") + EndOfTrack();
    EXPECT_EQ(Hex(ChunkAt(file, 2)), Hex(Track(words)));
    EXPECT_EQ(song->GetFileType(), MFT_KARAOKE);
    EXPECT_EQ(song->GetFileVersion(), -1);
    EXPECT_STRNE(song->GetFilePath(nullptr), path.c_str()) << "the stored path stays";
}

TEST_F(KaraokeFileTest, AnEmptyTitleAndNameStillMakeTheWordsHeader) {
    char syllable[] = "La";
    CTrack* lyric = song.Track(0);
    ASSERT_TRUE(lyric->InsertLyric(30, 10, syllable, nullptr, 0));
    ASSERT_TRUE(song->SetLyricTrack(0));
    ASSERT_TRUE(Save());
    const Bytes words = Text(0, "@LENGL") + Text(0, "@T") + Text(30, "La") + EndOfTrack();
    EXPECT_EQ(Hex(ChunkAt(ScratchFolder::ReadBytes(path), 2)), Hex(Track(words)));
}

TEST_F(KaraokeFileTest, RefusesWhatItCannotWrite) {
    ScratchFolder::WriteBytes(path, {'o', 'l', 'd'});
    EXPECT_FALSE(Save()) << "no lyric track";
    MakeLyricTrack(0);
    EXPECT_FALSE(Save(0)) << "a karaoke file is always format 1";
    EXPECT_EQ(ScratchFolder::ReadBytes(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_TRUE(Save(1));
}

TEST_F(KaraokeFileTest, ComesBackWithItsWordsAsTheLastTrack) {
    song->SetText(0, "Round");
    SetTrackEvents(song.Track(0), {NoteEvent(0, 100, 0, 60, 90), NoteEvent(120, 100, 0, 62, 90)});
    MakeLyricTrack(1);
    ASSERT_TRUE(Save());
    Song back;
    ASSERT_EQ(back->Load(path.c_str()), 1);
    EXPECT_EQ(back->GetFileType(), MFT_KARAOKE);
    EXPECT_STREQ(back->GetText(0, nullptr), "Round");
    EXPECT_EQ(SongNotes(*back), SongNotes(*song));
    // The music tracks, the old lyric track among them without its syllables, then the words.
    ASSERT_EQ(back->GetLyricTrack(), 2);
    CTrack* words = back->GetTrack(2);
    EXPECT_STREQ(words->GetName(nullptr), "Words");
    std::vector<std::pair<int, BYTE>> seen;
    std::string text;
    for (const tagEVENT& e : Events(words)) {
        seen.emplace_back(e.tick, e.type);
        char syllable[300];
        if (words->GetLyric(&e, syllable) > 0)
            text += syllable;
    }
    // The first line opens at the start, as the display needs it to show that line.
    const std::vector<std::pair<int, BYTE>> expected = {
        {0, EVT_LINE_BREAK},   {0, EVT_PREPARE_LINE},   {0, EVT_LYRIC},  {120, EVT_LYRIC},
        {240, EVT_LINE_BREAK}, {240, EVT_PREPARE_LINE}, {240, EVT_LYRIC}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(text, "ABC");
    EXPECT_TRUE(Events(back->GetTrack(1)).empty());
}

namespace {

// What a lyric track shows: its syllables at their ticks and the ticks of its line breaks.
struct Words {
    std::vector<std::pair<long, std::string>> syllables;
    std::vector<long> breaks;
};

Words WordsOf(CTrack* track) {
    Words words;
    for (const tagEVENT& e : Events(track)) {
        if (e.type == EVT_LYRIC) {
            char text[300] = {};
            track->GetLyric(&e, text);
            words.syllables.emplace_back(e.tick, text);
        } else if (e.type == EVT_LINE_BREAK) {
            words.breaks.push_back(e.tick);
        }
    }
    return words;
}

// Karaoke files as other programs make them: python3-mido writes one song with the marks in
// the first track, with a track of marks of its own, and as a single track.
class KaraokeLayoutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        int status = 0;
        const std::string out = RunCommand(std::string("/usr/bin/python3 ") + VELOTTA_TEST_DATA +
                                               "/mido_karaoke.py '" + folder.File("") + "' 2>&1",
                                           &status);
        ASSERT_EQ(status, 0) << out;
    }

    ScratchFolder folder;
    const std::vector<std::string> layouts{"first.kar", "own.kar", "single.kar"};
    const std::vector<std::pair<long, std::string>> syllables{
        {96, "Hel"},  {144, "lo "},  {192, "world"}, {384, "Sec"},
        {432, "ond"}, {576, "line"}, {624, "three"}};
    // The first line's break opens it at the song's start; the file marks only the others.
    const std::vector<long> breaks{0, 384, 576};
};

} // namespace

TEST_F(KaraokeLayoutsTest, EveryLayoutLoadsWithItsWordsTitleAndMusic) {
    for (const std::string& name : layouts) {
        Song song;
        ASSERT_EQ(song->Load(folder.File(name).c_str()), 1) << name;
        EXPECT_EQ(song->GetFileType(), MFT_KARAOKE) << name;
        EXPECT_STREQ(song->GetText(0, nullptr), "Sample Song") << name;
        ASSERT_GE(song->GetLyricTrack(), 0) << name;
        CTrack* lyric = song->GetTrack(song->GetLyricTrack());
        const Words words = WordsOf(lyric);
        EXPECT_EQ(words.syllables, syllables) << name;
        EXPECT_EQ(words.breaks, breaks) << name;
        EXPECT_EQ(lyric->GetNumChangeLines(), 3u) << name;
        const std::vector<NoteRow> notes{
            {0, 60, 90, 96, 48}, {0, 62, 90, 192, 48}, {0, 64, 90, 384, 48}, {0, 65, 90, 576, 48}};
        EXPECT_EQ(SongNotes(*song), notes) << name;
        EXPECT_EQ(Tempos(*song), (std::vector<std::pair<long, DWORD>>{{0, 600000}})) << name;
        // The words are the last track; the marks and the words make no tracks of their own.
        EXPECT_EQ(song->GetLyricTrack(), name == "single.kar" ? 16 : 1) << name;
    }
}

TEST_F(KaraokeLayoutsTest, EveryLayoutGivesItsWordsToLyricImport) {
    for (const std::string& name : layouts) {
        Song song;
        ASSERT_TRUE(song->SetTimebase(192, 1));
        ASSERT_EQ(song->ImportLyricFromFile(folder.File(name).c_str(), 3, 0), 1) << name;
        EXPECT_STREQ(song->GetText(0, nullptr), "") << name << ": an import takes no title";
        const Words words = WordsOf(song->GetTrack(3));
        std::vector<std::pair<long, std::string>> doubled;
        for (const auto& [tick, text] : syllables)
            doubled.emplace_back(2 * tick, text);
        EXPECT_EQ(words.syllables, doubled) << name;
        EXPECT_EQ(words.breaks, (std::vector<long>{0, 2 * breaks[1], 2 * breaks[2]})) << name;
    }
}

// The display shows a line from its line break and the next one from the prepare-line after
// it: a first line that the file leaves unmarked is opened at the song's start, so both stand
// on the screen before the first syllable is sung.
TEST_F(KaraokeLayoutsTest, TheFirstLineAndTheNextStandBeforeTheFirstSyllable) {
    Song song;
    ASSERT_EQ(song->Load(folder.File("first.kar").c_str()), 1);
    CTrack* lyric = song->GetTrack(song->GetLyricTrack());
    const std::vector<tagEVENT> events = Events(lyric);
    ASSERT_GE(events.size(), 3u);
    const DWORD firstLine = 11u << 16 | 0;  // "Hello world"
    const DWORD secondLine = 6u << 16 | 11; // "Second"
    EXPECT_EQ(lyric->GetChangeLine(1), long(firstLine));
    EXPECT_EQ(lyric->GetChangeLine(2), long(secondLine));
    const tagEVENT lineBreak = events[0], prepare = events[1], syllable = events[2];
    EXPECT_EQ(+lineBreak.type, EVT_LINE_BREAK);
    EXPECT_EQ(+lineBreak.tick, 0);
    EXPECT_EQ(+lineBreak.msg0, 1);
    EXPECT_EQ(+lineBreak.msg, firstLine);
    EXPECT_EQ(+prepare.type, EVT_PREPARE_LINE);
    EXPECT_EQ(+prepare.tick, 0);
    EXPECT_EQ(+prepare.msg, secondLine);
    EXPECT_EQ(+syllable.type, EVT_LYRIC);
    EXPECT_EQ(+syllable.tick, 96);
    EXPECT_EQ(+syllable.msg0, 1) << "the first syllable sings the line its break showed";
}
