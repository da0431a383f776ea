// The interchange text: the song texts and the lyric track written as CR LF lines of fixed
// widths, read back into a track in ticks or milliseconds, and what the reader passes over or
// refuses. The song runs at timebase 120 and 120 BPM (500 ms a quarter note).

#include "ScratchFolder.h"
#include "SongFixture.h"
#include "TrackTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace tracktest;

namespace {

// What an import keeps of an event: tick, duration, type, and its text or number.
struct Kept {
    std::int32_t tick;
    std::int32_t duration;
    BYTE type;
    // The syllable, the display text or the singer's number in decimal, and empty for other types.
    // Comparing the text itself lets two tracks match even if they store it at different offsets
    // or slots.
    std::string text;
    bool operator==(const Kept&) const = default;
};

// GoogleTest prints failed comparisons through this operator. The type is cast to int because a
// BYTE would come out as a character.
std::ostream& operator<<(std::ostream& out, const Kept& k) {
    return out << "{" << k.tick << ", " << k.duration << ", " << int(k.type) << ", " << k.text
               << "}";
}

std::vector<Kept> KeptEvents(CTrack& t) {
    std::vector<Kept> kept;
    for (long i = 0; i < t.GetNumEvents(); ++i) {
        const tagEVENT& e = *t.GetEvent(DWORD(i), 1);
        std::string text;
        if (e.type == EVT_LYRIC) {
            char out[256];
            t.GetLyric(&e, out);
            text = out;
        } else if (e.type == EVT_DISPLAY) {
            const tagTEXTBUFFER* slot = t.GetTextBuffer(&e, nullptr);
            // "(none)" keeps a display event without a text apart from one whose text is empty,
            // which the reader is expected to accept.
            text = slot && slot->text ? slot->text : "(none)";
        } else if (e.type == EVT_SINGER) {
            text = std::to_string(e.msg);
        }
        kept.push_back({e.tick, e.duration, e.type, text});
    }
    return kept;
}

class Interchange : public SongTest {
protected:
    // The base class goes first, as `song` is used right after it. At this tempo a quarter note of
    // 120 ticks lasts 500 ms, so 60 ticks are 250 ms, the step that the millisecond tests count
    // on.
    void SetUp() override {
        SongTest::SetUp();
        ASSERT_TRUE(song->SetTempo(0, 120.0f));
        ASSERT_TRUE(song->UpdateTempoMSec(0));
    }

    // Track 1 as the lyric track: a singer, one line of the syllables of two words, and a
    // display command with its text.
    CTrack& MakeLyricTrack() {
        // The text gives three syllables at ticks 0, 60 and 120, then a line break and a prepare
        // line at 180. With the singer and the display command that makes seven events.
        CTrack& t = *AddTrack(1);
        std::string text = "Hel/lo /world\n";
        EXPECT_TRUE(t.ConvertTextToEvent(0, -1, text.data()));
        EXPECT_TRUE(Insert(t, Event(0, EVT_SINGER, 2)));
        // A display event carries only the slot number in its message; the text itself stays in
        // the track's text buffers. The slot therefore has to exist before the event that names
        // it.
        const long slot = t.AddTextBuffer("clear", 1);
        EXPECT_TRUE(Insert(t, Event(240, EVT_DISPLAY, DWORD(slot), 0, 0, 5)));
        EXPECT_TRUE(song->SetLyricTrack(1));
        return t;
    }

    ScratchFolder folder;
};

// The columns are the tick in eight digits, the duration in six and the type in three. Types 016
// to 020 are lyric, line break, prepare line, display and singer. Song texts that are empty still
// get their key, and the blank after "lo" belongs to the syllable: without it the words would run
// together when read back.
const char kGolden[] = "/Sonaverde_Interchange_Format\r\n"
                       "\r\n"
                       ";Song Informations\r\n"
                       "/Title       :Good Day\r\n"
                       "/Lyric       :Words by: Someone\r\n"
                       "/Composer    :\r\n"
                       "/Singer      :\r\n"
                       "/Midi        :\r\n"
                       "/LyricSync   :\r\n"
                       "/Description :A short one\r\n"
                       "/Keyword     :\r\n"
                       "\r\n"
                       "/LyricTrack\r\n"
                       "00000000   000060   016  :Hel\r\n"
                       "00000000   000000   020   2\r\n"
                       "00000060   000060   016  :lo \r\n"
                       "00000120   000060   016  :world\r\n"
                       "00000180   000000   017 ; -- Line Break\r\n"
                       "00000180   000000   018 ; -- Prepare Line\r\n"
                       "00000240   000000   019  :clear\r\n"
                       "/End\r\n";

} // namespace

TEST_F(Interchange, LyricTrackIsWrittenInFixedWidthsAndReadBackToTheSameEvents) {
    CTrack& source = MakeLyricTrack();
    ASSERT_TRUE(song->SetText(0, "Good Day"));
    ASSERT_TRUE(song->SetText(1, "Words by: Someone"));
    ASSERT_TRUE(song->SetText(6, "A short one"));
    const std::string path = folder.File("words.zi3");
    // The result counts the events written, not the lines of the file, and -1 stands for failure.
    EXPECT_EQ(song->ExportLyricTrackAsIChg(path.c_str(), 0), 7);
    EXPECT_EQ(ScratchFolder::ReadText(path), kGolden);

    // Into an empty track of a new song: the same events, texts and song texts.
    CMusic* other = GetEngine()->CreateMusic(-1);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->InsertTrack(BYTE(4), 0, 0));
    // Cleared so that the check further down sees the change made by the import and not the one
    // made by adding the track.
    other->SetDataChange(0);
    // Success is 0 here, unlike ImportLyricFromFile, which returns 1.
    EXPECT_EQ(other->ImportLyricTrackFromIChg(path.c_str(), 4), 0);
    CTrack& copy = *other->GetTrack(short(4));
    EXPECT_EQ(KeptEvents(copy), KeptEvents(source));
    char lines[256] = {};
    // The display text depends on the line data and not just on the syllables, so this shows that
    // the import rebuilt the lines as well.
    ASSERT_TRUE(copy.GenerateLyricText(lines, sizeof lines));
    EXPECT_STREQ(lines, "Hello world\r\n");
    EXPECT_STREQ(other->GetText(0, nullptr), "Good Day");
    EXPECT_STREQ(other->GetText(1, nullptr), "Words by: Someone")
        << "the value runs from the first colon";
    EXPECT_STREQ(other->GetText(2, nullptr), "");
    EXPECT_STREQ(other->GetText(6, nullptr), "A short one");
    EXPECT_TRUE(other->IsDataChange());
    ExpectConsistent(copy);
    GetEngine()->DeleteMusic(other->GetNumber());
}

TEST_F(Interchange, MillisecondColumnsOnBothSides) {
    CTrack& t = *AddTrack(1);
    std::string text = "la/li";
    ASSERT_TRUE(t.ConvertTextToEvent(0, -1, text.data()));
    ASSERT_TRUE(song->SetLyricTrack(1));
    const std::string path = folder.File("ms.zi3");
    // The last argument 1 writes times in milliseconds. The section then opens with /use_msec,
    // which tells a reader how to take the columns. "li" at tick 60 is written as 250.
    EXPECT_EQ(song->ExportLyricTrackAsIChg(path.c_str(), 1), 2);
    const std::string written = ScratchFolder::ReadText(path);
    EXPECT_NE(written.find("/LyricTrack\r\n/use_msec\r\n"
                           "00000000   000250   016  :la\r\n"
                           "00000250   000250   016  :li\r\n/End\r\n"),
              std::string::npos)
        << written;

    // 500 ms at 120 BPM and timebase 120 is tick 120; 250 ms more is 60 ticks.
    ScratchFolder::WriteText(path, "; words by hand\n"
                                   "/SONAVERDE_INTERCHANGE_FORMAT\n"
                                   "/lyrictrack\n"
                                   "/USE_MSEC\n"
                                   "00000500   000250   016  :la\n"
                                   "00001000   000000   017 ; -- Line Break\n"
                                   "/end\n");
    CTrack& target = *AddTrack(2);
    EXPECT_EQ(song->ImportLyricTrackFromIChg(path.c_str(), 2), 0);
    // Case does not matter in the header or the key words, a comment may stand before the header,
    // and plain LF line ends are accepted. The line break at 1000 ms lands on tick 240.
    EXPECT_EQ(KeptEvents(target),
              (std::vector<Kept>{{120, 60, EVT_LYRIC, "la"}, {240, 0, EVT_LINE_BREAK, ""}}));
    EXPECT_EQ(V(target.GetEvent(0, 1)->msec), 500);
}

TEST_F(Interchange, ReaderPassesOverWhatDoesNotFit) {
    const std::string path = folder.File("odd.zi3");
    ScratchFolder::WriteText(path,
                             "\n"
                             "   /Sonaverde_Interchange_Format   \r\n"
                             "/Title:no blank before the colon\n"
                             "/Composer\n"
                             "/Unknown     :ignored\n"
                             "/Keyword     :fast, loud\n"
                             "/Track 7\n"
                             "; a comment inside the section\n"
                             "\n"
                             "00000000   000120   000  :C5\n" // a note: not taken, not counted
                             "00000010   000030   016  :one: two\n" // the text runs to the line end
                             "00000020   000030   016\n"            // no colon
                             "0000002x   000030   016  :bad tick\n"
                             "-0000001   000030   016  :negative\n"
                             "00000030   000030\n"       // too few words
                             "00000040   000000   020\n" // a singer without its number
                             "00000050   000000   020   3\n"
                             "00000060   000000   019  :\n" // an empty display text
                             "/End\n"
                             "00000070   000030   016  :outside any section\n"
                             "/Track 9\n"
                             "00000005   000010   016  :first"); // the last line has no line end
    // The file names tracks 7 and 9, yet both sections go into track 2: the number passed to the
    // import decides the target, not the one in the section line.
    CTrack& t = *AddTrack(2);
    EXPECT_EQ(song->ImportLyricTrackFromIChg(path.c_str(), 2), 0);
    // Events are kept in tick order and not in file order, so "first" at tick 5, read last, comes
    // out ahead of the syllable at 10. Lines with a bad tick, too few words or no value are
    // dropped one by one without ending the import.
    EXPECT_EQ(KeptEvents(t), (std::vector<Kept>{{5, 10, EVT_LYRIC, "first"},
                                                {10, 30, EVT_LYRIC, "one: two"},
                                                {50, 0, EVT_SINGER, "3"},
                                                {60, 0, EVT_DISPLAY, ""}}));
    // A key runs up to the first blank, so the blank before the colon is part of the format.
    EXPECT_STREQ(song->GetText(0, nullptr), "") << "the key word is \"/Title:no\"";
    EXPECT_STREQ(song->GetText(2, nullptr), "") << "a key without a colon changes nothing";
    EXPECT_STREQ(song->GetKeyWords(nullptr), "fast, loud");
    ExpectConsistent(t);

    // A section read alone returns the events it added.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("00000000   000000   000  :C5\n00000000   000010   016  :x\n"
               "00000000   000000   018 ; -- Prepare Line\n/End\nmore\n",
               file);
    // C requires a repositioning call between writing to a stream and reading from it, and the
    // reader starts at the current position.
    std::rewind(file);
    // The refusal for a missing track reads nothing: the next call, on the same stream and without
    // another rewind, still finds both events.
    EXPECT_EQ(song->ImportTrackFromIChg(file, 3), -1) << "no track 3";
    // The lyric and the prepare line count; the note line is passed over. Reading ends at /End.
    EXPECT_EQ(song->ImportTrackFromIChg(file, 2), 2);
    std::fclose(file);
}

TEST_F(Interchange, FileWithoutTheHeaderChangesNothing) {
    CTrack& t = MakeLyricTrack();
    const std::vector<Kept> before = KeptEvents(t);
    ASSERT_TRUE(song->SetText(0, "Old"));
    const std::string path = folder.File("plain.txt");
    struct Case {
        const char* name;
        const char* text;
    };
    // The header must be the first word of the first line that is neither blank nor a comment. The
    // third case has a complete section after a late header, and the fourth has the header as its
    // second word.
    const Case cases[] = {
        {"empty", ""},
        {"comments only", "; nothing\n;\n"},
        {"other first line", "/Title :New\n/Sonaverde_Interchange_Format\n/LyricTrack\n"
                             "00000000   000010   016  :x\n/End\n"},
        {"header as a value", "Sonaverde /Sonaverde_Interchange_Format\n"},
    };
    for (const Case& c : cases) {
        ScratchFolder::WriteText(path, c.text);
        EXPECT_EQ(song->ImportLyricTrackFromIChg(path.c_str(), 1), -1) << c.name;
        EXPECT_EQ(KeptEvents(t), before) << c.name;
        EXPECT_STREQ(song->GetText(0, nullptr), "Old") << c.name;
    }
    EXPECT_EQ(song->ImportLyricTrackFromIChg(folder.File("missing").c_str(), 1), -1);
    EXPECT_EQ(song->ImportLyricTrackFromIChg(path.c_str(), 9), -1) << "no track 9";
}

TEST_F(Interchange, AnyTrackAsASectionOfItsOwn) {
    CTrack& t = *AddTrack(3);
    // Note number 60 is written as C5, which makes the octave 60 / 12 = 5.
    ASSERT_TRUE(Insert(t, Note(0, 120, 60)));
    ASSERT_TRUE(Insert(t, Controller(120, 7, 100)));
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(song->ExportTrackAsIChg(file, 3, 0), 2);
    // A missing track gives -1 and adds nothing to the stream, as the comparison below shows.
    EXPECT_EQ(song->ExportTrackAsIChg(file, 4, 0), -1);
    // The stream began empty and was only written to, so its position is the byte count. A tmpfile
    // is opened in binary mode, which keeps each CR LF as two bytes.
    const long size = std::ftell(file);
    std::rewind(file);
    std::string written(std::size_t(size), '\0');
    ASSERT_EQ(std::fread(written.data(), 1, written.size(), file), written.size());
    std::fclose(file);
    // A section exported alone has no format header. The note and the controller share type 000,
    // and the controller line holds its number 7 but not its value 100.
    EXPECT_EQ(written, "/Track 3\r\n"
                       "00000000   000120   000  :C5\r\n"
                       "00000120   000000   000  :7\r\n"
                       "/End\r\n");
}

TEST_F(Interchange, ExportNeedsALyricTrackAndAWritableFile) {
    const std::string path = folder.File("words.zi3");
    EXPECT_EQ(song->ExportLyricTrackAsIChg(path.c_str(), 0), -1) << "no lyric track";
    EXPECT_FALSE(std::filesystem::exists(path));
    // With a lyric track in place, the failures below can only come from the paths: one lies in a
    // folder that does not exist, the other is itself a folder.
    MakeLyricTrack();
    ScratchFolder::WriteText(path, "old contents");
    EXPECT_EQ(song->ExportLyricTrackAsIChg(folder.File("no/such/folder.zi3").c_str(), 0), -1);
    EXPECT_EQ(song->ExportLyricTrackAsIChg(folder.Path().c_str(), 0), -1) << "a folder";
    EXPECT_EQ(ScratchFolder::ReadText(path), "old contents");
}
