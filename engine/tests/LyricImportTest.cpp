// Words imported from other files into a lyric track: a karaoke file's words, an interchange
// text, refusals that put the target track back as it was, and the choice of the track.

#include "ScratchFolder.h"
#include "SongFixture.h"
#include "TrackTestSupport.h"

#include <string>
#include <vector>

using namespace tracktest;

namespace {

// The part of an event that must survive a refused import. For a lyric, `msg` packs the text
// length in the high word and its offset in the low word, so comparing it also notices syllable
// text that has moved.
struct ImportedEvent {
    std::int32_t tick;
    BYTE type;
    DWORD msg;
    bool operator==(const ImportedEvent&) const = default;
};

// Returns copies, so a list taken before an import stays valid for comparison whatever the import
// does to the track.
std::vector<ImportedEvent> ImportedEvents(CTrack& t) {
    std::vector<ImportedEvent> kept;
    for (const tagEVENT& e : Events(t))
        kept.push_back({e.tick, e.type, e.msg});
    return kept;
}

class LyricImport : public SongTest {
protected:
    // A song of one melody track and a lyric track written to `path` as a file of `kind`.
    void WriteSongFile(const std::string& path, BYTE kind, bool withLyric) {
        // The file comes from a second song in the same engine, so writing it leaves the tracks
        // and flags of `song` alone. That song is deleted by its number once it is saved.
        CMusic* other = GetEngine()->CreateMusic(-1);
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(other->InsertTrack(BYTE(0), 0, 0));
        ASSERT_TRUE(Insert(*other->GetTrack(short(0)), Note(0, 100)));
        if (withLyric) {
            ASSERT_TRUE(other->InsertTrack(BYTE(1), 0, 0));
            std::string text = "Sing/ing\nloud";
            ASSERT_TRUE(other->GetTrack(short(1))->ConvertTextToEvent(0, -1, text.data()));
            ASSERT_TRUE(other->SetLyricTrack(1));
        }
        EXPECT_TRUE(other->Save(path.c_str(), kind, -1));
        GetEngine()->DeleteMusic(other->GetNumber());
    }

    // Track 4 with a note and a controller, the lyric track being track 6.
    CTrack& OldTrack() {
        // The checks here are EXPECT, since a GoogleTest ASSERT returns without a value and cannot
        // stand in a function that returns a reference.
        CTrack& t = *AddTrack(4);
        EXPECT_TRUE(Insert(t, Note(10, 20)));
        EXPECT_TRUE(Insert(t, Controller(40, 7, 99)));
        AddTrack(6);
        // The lyric role starts on a track other than the import target, so a test can tell
        // whether it moved to 4 or stayed on 6.
        EXPECT_TRUE(song->SetLyricTrack(6));
        song->SetDataChange(0);
        return t;
    }

    ScratchFolder folder;
};

} // namespace

TEST_F(LyricImport, KaraokeWordsBecomeTheLyricTrack) {
    const std::string path = folder.File("song.kar");
    WriteSongFile(path, MFT_KARAOKE, true);
    OldTrack();
    EXPECT_EQ(song->ImportLyricFromFile(path.c_str(), 4, 0), 1);
    CTrack& t = *song->GetTrack(short(4));
    EXPECT_EQ(Syllables(t), (std::vector<std::string>{"Sing", "ing", "loud"}));
    EXPECT_EQ(song->GetLyricTrack(), 4);
    EXPECT_TRUE(t.IsMajorLyric());
    // The role moves as a whole: the former lyric track loses its mark when the target gains it.
    EXPECT_FALSE(song->GetTrack(short(6))->IsMajorLyric());
    EXPECT_TRUE(song->IsDataChange());
    EXPECT_EQ(song->GetTotalTS(), t.GetTotalTS());
    EXPECT_EQ(song->GetUndoStackTop(), -1) << "an import is no undo step";
}

TEST_F(LyricImport, InterchangeTextIsTheLastResort) {
    const std::string path = folder.File("words.zi3");
    ScratchFolder::WriteText(path, "/Sonaverde_Interchange_Format\r\n/Title :Imported\r\n"
                                   "/LyricTrack\r\n00000030   000010   016  :la\r\n/End\r\n");
    OldTrack();
    // Any number outside -1 to 255 takes the first free track.
    EXPECT_EQ(song->ImportLyricFromFile(path.c_str(), 1000, 0), 1);
    CTrack& t = *song->GetTrack(short(0));
    // 2 << 16 is a text of two characters, "la", at offset 0 of the track's lyric text.
    EXPECT_EQ(ImportedEvents(t), (std::vector<ImportedEvent>{{30, EVT_LYRIC, 2 << 16}}));
    EXPECT_EQ(song->GetLyricTrack(), 0);
    EXPECT_STREQ(song->GetText(0, nullptr), "Imported");
    // The file gives ticks only, so the import has to work out the event's millisecond time from
    // the song's tempo.
    EXPECT_EQ(V(t.GetEvent(0, 1)->msec), song->TickToMSec(30));
}

TEST_F(LyricImport, RefusedFilesLeaveTheTrackAsItWas) {
    const std::string midi = folder.File("plain.mid");
    WriteSongFile(midi, MFT_SMF, false);
    const std::string text = folder.File("notes.txt");
    // The header stands on the second line here, which is too late to count, so neither the title
    // nor the syllable may be taken.
    ScratchFolder::WriteText(text, "/Title :x\n/Sonaverde_Interchange_Format\n/LyricTrack\n"
                                   "00000000   000010   016  :lost\n/End\n");
    // More syllable text than a lyric can address (64 KiB), after a new title.
    const std::string big = folder.File("big.zi3");
    std::string lines = "/Sonaverde_Interchange_Format\n/Title :New\n/LyricTrack\n";
    // Starting at 10000000 keeps each tick eight digits wide, as the column is. 300 syllables of
    // 255 letters make 76500 bytes, more than the 65536 that a 16-bit offset reaches. The title is
    // read before the overflow, so the refusal has to put "Old" back.
    for (int i = 0; i < 300; ++i)
        lines += std::to_string(10000000 + i) + "   000010   016  :" + std::string(255, 'a') + "\n";
    ScratchFolder::WriteText(big, lines + "/End\n");
    CTrack& old = OldTrack();
    ASSERT_TRUE(song->SetText(0, "Old"));
    // Cleared again after setting the title, so that a raised flag below can only come from an
    // import.
    song->SetDataChange(0);
    const std::vector<ImportedEvent> before = ImportedEvents(old);
    struct Case {
        const char* name;
        std::string path;
        short track;
        long result;
    };
    // A MIDI file that loads but holds no words has a result of its own, -4. The other refusals
    // share -1.
    const Case cases[] = {
        {"a Standard MIDI File without words", midi, 4, -4},
        {"a text without the header", text, 4, -1},
        {"no such file", folder.File("missing"), 4, -1},
        {"a new track", text, 9, -1},
        {"a lyric too long for a track", big, 4, -1},
    };
    // The cases run one after another on the same song, so anything a refusal leaves behind also
    // fails the cases that follow it.
    for (const Case& c : cases) {
        EXPECT_EQ(song->ImportLyricFromFile(c.path.c_str(), c.track, 0), c.result) << c.name;
        EXPECT_EQ(ImportedEvents(*song->GetTrack(short(4))), before) << c.name;
        EXPECT_EQ(song->GetLyricTrack(), 6) << c.name;
        EXPECT_TRUE(song->GetTrack(short(6))->IsMajorLyric()) << c.name;
        EXPECT_FALSE(song->GetTrack(short(4))->IsMajorLyric()) << c.name;
        EXPECT_EQ(song->GetTrack(short(9)), nullptr) << c.name << ": a track made for it goes";
        EXPECT_FALSE(song->IsDataChange()) << c.name;
        EXPECT_STREQ(song->GetText(0, nullptr), "Old") << c.name;
        ExpectConsistent(*song->GetTrack(short(4)));
    }
}

TEST_F(LyricImport, PlainTextByItsFlag) {
    const std::string path = folder.File("words.txt");
    ScratchFolder::WriteText(path, "one/two\n");
    OldTrack();
    // The last argument picks the reader: 1 reads the file as plain text with slashes between
    // syllables, while the tests above pass 0 and let the import recognize the format.
    EXPECT_EQ(song->ImportLyricFromFile(path.c_str(), 4, 1), 1);
    EXPECT_EQ(Syllables(*song->GetTrack(short(4))), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(song->ImportLyricFromFile(folder.File("missing").c_str(), 4, 1), -1);
}
