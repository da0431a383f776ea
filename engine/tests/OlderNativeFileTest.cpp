// The older native format, versions 3.50 and 3.00: what a round trip keeps and what it turns
// into something else (tracks by position, set-ups as events, a packed MIDI file), versions,
// the exchanged synth mode, lyric records and lyric import.

#include "formats/CBankExportReader.h"
#include "formats/CLzssCodec.h"
#include "formats/CZe3Reader.h"
#include "formats/CZe3Writer.h"

#include "NativeTestSupport.h"

#include <algorithm>

using namespace nativetest;
using smftest::Song;

namespace {

// The lines of a description that start with one of `prefixes`.
std::vector<std::string> Only(const std::vector<std::string>& lines,
                              std::initializer_list<const char*> prefixes) {
    // A line is copied once for each prefix it starts with, so prefixes that overlap would put it
    // in twice. The order of the input is kept, and lines that match nothing are dropped.
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        for (const char* prefix : prefixes) {
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        }
    }
    return out;
}

// The rich song without the MCI event, which the older format cannot store.
void FillOlderSong(CMusic& song, const std::string& folder) {
    // The MCI event is taken out of track 0 by reading the event list, filtering it and writing it
    // back. With the event left in, a save as MFT_OLD_NATIVE returns 0, as VersionsDecideTheResult
    // checks at its end.
    FillRichSong(song, folder);
    std::vector<tagEVENT> events = smftest::Events(song.GetTrack(0));
    std::erase_if(events, [](const tagEVENT& e) { return e.type == EVT_MCI; });
    smftest::SetTrackEvents(song.GetTrack(0), events);
}

// Gives DescribeEvent's line for each event of a listed type, in track order. Two tracks can so be
// compared on some types while the rest may differ, and an empty result means that the track holds
// none of them.
std::vector<std::string> TypesAndTicks(CTrack* track, std::initializer_list<int> types) {
    std::vector<std::string> out;
    for (const tagEVENT& e : smftest::Events(track)) {
        if (std::find(types.begin(), types.end(), e.type) != types.end())
            out.push_back(DescribeEvent(track, e));
    }
    return out;
}

// Each test gets its own ScratchFolder. Two saves under the same name in one test write to the
// same path, so tests that need both files pass a name of their own, such as "zero.ze3".
class OlderNativeFileTest : public ::testing::Test {
protected:
    std::string Save(CMusic& song, short version, const char* name = "song.ze3") {
        const std::string path = folder.File(name);
        // ASSERT_EQ can't be used in a function that returns a value. A failed save is therefore
        // recorded here and the path is returned all the same, so callers check the load that
        // follows.
        EXPECT_EQ(song.Save(path.c_str(), MFT_OLD_NATIVE, version), 1);
        return path;
    }
    ScratchFolder folder;
};

} // namespace

TEST_F(OlderNativeFileTest, Version350KeepsTheSongAndTurnsTrackSetupsIntoEvents) {
    Song song;
    FillOlderSong(*song, folder.Path().string());
    // Song type, rating and classification get values of their own here, so that the checks after
    // loading can't pass on whatever FillOlderSong left in them.
    song->SetSongType(3);
    song->SetScoreRating(77);
    song->SetClassification(5, 9);
    const std::string path = Save(*song, 350);
    const Bytes bytes = ScratchFolder::ReadBytes(path);
    // The file opens with 16 bytes: fifteen characters that include the version, then a zero.
    // VersionsDecideTheResult builds its headers to the same pattern.
    EXPECT_EQ(smftest::Hex(Bytes(bytes.begin(), bytes.begin() + 16)),
              smftest::Hex(Bytes(
                  {'Z', 'E', 'N', 'T', ' ', 'D', 'A', 'T', 'A', ' ', 'V', '3', '.', '5', '0', 0})));
    Song loaded;
    ASSERT_EQ(loaded->Load(path.c_str()), 1);
    EXPECT_EQ(V(loaded->GetFileType()), MFT_OLD_NATIVE);
    EXPECT_EQ(loaded->GetFileVersion(), 350);

    // Song-wide: maps, bank, waves, banks and texts 0 to 6 and keywords; not text 7.
    auto kept = [](const std::vector<std::string>& lines) {
        // The space in "key " matters: without it the prefix would also match the "keywords" line,
        // and Only would return that line twice.
        return Only(lines,
                    {"text0", "text1", "text2", "text3", "text4", "text5", "text6", "keywords",
                     "tempo", "meter", "key ", "marker", "sysex", "wave", "bank"});
    };
    ExpectSameSong(kept(Describe(*loaded)), kept(Describe(*song)));
    // Text 7 is left out of the comparison above because it isn't stored; it must come back empty.
    EXPECT_STREQ(loaded->GetText(7, nullptr), "");
    EXPECT_EQ(loaded->GetSongType(), 3);
    EXPECT_EQ(loaded->GetScoreRating(), 77);
    EXPECT_EQ(loaded->GetClassification(5), 9);

    // Tracks 0, 7 and 200 come back as 0, 1 and 2; the lyric and melody marks follow them.
    ASSERT_EQ(loaded->GetNumTracks(), 3);
    // Tracks are stored by position and not by number, so what was track 7 is read back through
    // GetTrack(1). The lyric mark has to be renumbered with it, or it would point past the three
    // tracks.
    EXPECT_STREQ(loaded->GetTrack(1)->GetName(nullptr), "Words");
    EXPECT_EQ(loaded->GetLyricTrack(), 1);
    EXPECT_EQ(loaded->GetMelodyTrack(), 0);
    // -2 is the value for no track, the same one the tests pass to SetMelodyTrack and
    // SetLyricTrack to clear a mark.
    EXPECT_EQ(loaded->GetMinorLyricTrack(), -2);
    EXPECT_EQ(TypesAndTicks(loaded->GetTrack(1), {16, 17, 18, 19, 20}),
              TypesAndTicks(song->GetTrack(7), {16, 17, 18, 19, 20}));
    EXPECT_STREQ(loaded->GetTrack(1)->GetLyric(), song->GetTrack(7)->GetLyric());

    // The piano's set-up became controller and program events at tick 0 on its channel 2, its
    // notes carry its transposition (-2) and velocity offset (+5), and its set-up is unset.
    CTrack* piano = loaded->GetTrack(0);
    EXPECT_STREQ(piano->GetName(nullptr), "Piano");
    std::vector<DWORD> front;
    for (const tagEVENT& e : smftest::Events(piano)) {
        if (e.tick == 0 && e.type == EVT_CHANNEL)
            front.push_back(e.msg);
    }
    // A message holds the status in its low byte, then the two data bytes: 0xB2 | 7 << 8 | 100 <<
    // 16 sets controller 7 to 100. The order is part of the check. Bank select (controllers 0 and
    // 32) has to precede the program change it applies to, and where a value comes twice, such as
    // controller 7 with 100 and then 99, the later message is the one that lasts.
    EXPECT_EQ(front,
              (std::vector<DWORD>{0xB2 | 0 << 8 | 1 << 16, 0xB2 | 32 << 8 | 2 << 16, 0xC2 | 1 << 8,
                                  0xB2 | 7 << 8 | 100 << 16, 0xB2 | 10 << 8 | 64 << 16,
                                  0xB2 | 91 << 8 | 40 << 16, 0xB2 | 93 << 8 | 10 << 16,
                                  0xB2 | 7 << 8 | 99 << 16, 0xC2 | 5 << 8}));
    EXPECT_EQ(smftest::SongNotes(*loaded), smftest::SongNotes(*song));
    // These are the unset values: 0xFFFF for the bank, 255 for instrument and channel, 0 for the
    // key. A transposition kept in the set-up as well as in the notes would shift them twice.
    EXPECT_EQ(piano->GetBank(), 0xFFFF);
    EXPECT_EQ(piano->GetInstrument(), 255);
    EXPECT_EQ(piano->GetChannel(), 255);
    EXPECT_EQ(piano->GetKey(), 0);
    EXPECT_FALSE(piano->IsMute());
}

TEST_F(OlderNativeFileTest, Version300KeepsTheLyricAndTheMusicOfItsMidiFile) {
    Song song;
    FillOlderSong(*song, folder.Path().string());
    // The melody mark is cleared before saving to show a loss: this version brings no melody track
    // back as track 0, while version 350 brings it back as -2 (see
    // Version350WithoutMelodyStoresNone).
    ASSERT_TRUE(song->SetMelodyTrack(-2));
    const std::string path = Save(*song, 300);
    Song loaded;
    ASSERT_EQ(loaded->Load(path.c_str()), 1);
    EXPECT_EQ(loaded->GetFileVersion(), 300);
    EXPECT_EQ(loaded->GetScoreRating(), 5000);
    EXPECT_STREQ(loaded->GetText(6, nullptr), "Album");
    EXPECT_EQ(smftest::SongNotes(*loaded), smftest::SongNotes(*song));
    EXPECT_EQ(smftest::Tempos(*loaded), smftest::Tempos(*song));
    // No melody track is stored as the first position.
    EXPECT_EQ(loaded->GetMelodyTrack(), 0);

    // The lyric track is a new track with the syllables, breaks and prepare lines.
    CTrack* lyric = loaded->GetTrack(loaded->GetLyricTrack());
    // The pointer is used directly below, so the test has to stop here if the load left no lyric
    // track.
    ASSERT_NE(lyric, nullptr);
    EXPECT_EQ(TypesAndTicks(lyric, {16, 17, 18}), TypesAndTicks(song->GetTrack(7), {16, 17, 18}));
    EXPECT_STREQ(lyric->GetLyric(), song->GetTrack(7)->GetLyric());
    // Type 20 is among the types compared for version 350; after a version 300 round trip the
    // lyric track must hold no such event.
    EXPECT_TRUE(TypesAndTicks(lyric, {20}).empty());

    // Banks: synth mode 0 is stored as 255 and comes back as 0.
    song->SetSynthMode(0);
    const std::string zero = Save(*song, 300, "zero.ze3");
    const Bytes file = ScratchFolder::ReadBytes(zero);
    const std::string tag = "SFBANK";
    // The search stops at the first "SFBANK" in the file, so this check needs a song whose own
    // texts don't contain that word. The tag is six characters long, which makes at[8] the third
    // byte after it.
    const auto at = std::search(file.begin(), file.end(), tag.begin(), tag.end());
    ASSERT_NE(at, file.end());
    EXPECT_EQ(at[8], 255);
    // A fresh song is loaded, so the 0 must come from the file's 255 being turned back and not
    // from the mode set on the saved song.
    Song again;
    ASSERT_EQ(again->Load(zero.c_str()), 1);
    EXPECT_EQ(again->GetSynthMode(), 0);
}

TEST_F(OlderNativeFileTest, Version350WithoutMelodyStoresNone) {
    Song song;
    // The track is given number 4 and no melody mark is set. After loading, the track is expected
    // at position 0 and the melody mark at -2.
    ASSERT_TRUE(song->InsertTrack(4, 0, 0));
    smftest::SetTrackEvents(song->GetTrack(4), {Ev(0, EVT_CHANNEL, 0x90 | 60 << 8 | 100 << 16, 5)});
    Song loaded;
    // Version -1 leaves the choice to the writer, which takes 350.
    ASSERT_EQ(loaded->Load(Save(*song, -1).c_str()), 1);
    EXPECT_EQ(loaded->GetFileVersion(), 350);
    EXPECT_EQ(loaded->GetMelodyTrack(), -2);
    EXPECT_NE(loaded->GetTrack(0), nullptr);
}

TEST_F(OlderNativeFileTest, VersionsDecideTheResult) {
    const struct {
        const char* magic;
        // None of these results is 1, the value of a good load: 3.20 gives -1, 4.00 gives 2, and a
        // tag that starts with ZENX gives 0.
        long result;
    } cases[] = {{"ZENT DATA V3.20", -1}, {"ZENT DATA V4.00", 2}, {"ZENX DATA V3.50", 0}};
    for (const auto& c : cases) {
        // Each tag is 15 characters long; the added zero completes the 16-byte header, and more
        // zeros fill the file to 64 bytes.
        Bytes bytes(c.magic, c.magic + 15);
        bytes.push_back(0);
        bytes.resize(64, 0);
        const std::string path = folder.File("v.ze3");
        ScratchFolder::WriteBytes(path, bytes);
        Song song;
        CZe3Reader reader;
        EXPECT_EQ(reader.Load(song.get(), path.c_str(), nullptr, nullptr), c.result) << c.magic;
    }
    Song song;
    FillOlderSong(*song, folder.Path().string());
    // A version number the writer doesn't know, here 100, makes the save return 0.
    EXPECT_EQ(song->Save(folder.File("x.ze3").c_str(), MFT_OLD_NATIVE, 100), 0);
    // An MCI event has no place in the older format: the save fails.
    Song mci;
    FillRichSong(*mci, folder.Path().string());
    EXPECT_EQ(mci->Save(folder.File("x.ze3").c_str(), MFT_OLD_NATIVE, 350), 0);
}

// Saves a short lyric, unpacks its record block, changes two ticks and packs the block again. The
// reader must then skip just the record that goes back in time and keep the others.
TEST_F(OlderNativeFileTest, LyricRecordsOutOfOrderArePassedOver) {
    Song song;
    ASSERT_TRUE(song->InsertTrack(0, 0, 0));
    CTrack* lyric = song->GetTrack(0);
    std::string words = "a/b/c\n";
    ASSERT_EQ(lyric->ConvertTextToEvent(0, -1, words.data()), 1);
    ASSERT_TRUE(song->SetLyricTrack(0));
    Bytes file = ScratchFolder::ReadBytes(Save(*song, 300));
    // The records follow the header (16 + 4 + 270) and the empty keyword block.
    const std::size_t block = 290 + 4;
    // The block starts with two little-endian 32-bit numbers, a length and the unpacked size. The
    // length counts the size field but not itself: with a length of 100, the packed bytes run from
    // block + 8 to block + 104, which is 96 bytes.
    const std::uint32_t length = GetLE(file, block, 4);
    const std::uint32_t unpacked = GetLE(file, block + 4, 4);
    Bytes packed(file.begin() + long(block) + 8, file.begin() + long(block + 4 + length));
    // The block was compressed first and scrambled afterwards, so the scrambling comes off before
    // decompression. Scramble undoes itself, which is why the same call is made again after
    // repacking.
    seqcore::Scramble(packed.data(), DWORD(packed.size()), seqcore::kOlderScramble,
                      seqcore::kOlderScrambleSize);
    Bytes records(unpacked);
    CLzssCodec codec;
    ASSERT_EQ(codec.Decompress(records.data(), packed.data(), DWORD(packed.size()), unpacked), 1);
    // A record takes 11 bytes and begins with its tick in four bytes. At least three are needed,
    // so that one follows the two that are changed.
    const std::size_t count = unpacked / 11;
    ASSERT_GE(count, 3u);
    // The second record goes back before the first.
    PutLE(records, 11, 0, 4);
    PutLE(records, 0, 50, 4);
    // The buffer is made for the largest possible result and then cut to the size the codec
    // reports. Without the cut, the unused tail would be scrambled and written into the file too.
    Bytes repacked(codec.GetMaxResultSize(unpacked));
    ASSERT_EQ(codec.Compress(repacked.data(), records.data(), unpacked, DWORD(repacked.size())), 1);
    repacked.resize(codec.GetResultSize());
    seqcore::Scramble(repacked.data(), DWORD(repacked.size()), seqcore::kOlderScramble,
                      seqcore::kOlderScrambleSize);
    // The file is put together again from the bytes before the block, a new length, the unchanged
    // unpacked size, the new packed data and the bytes that followed the old block. The length has
    // to be worked out again because the changed records may pack to another size.
    Bytes edited(file.begin(), file.begin() + long(block));
    const std::uint32_t newLength = std::uint32_t(repacked.size() + 4);
    for (int i = 0; i < 4; ++i)
        edited.push_back(BYTE(newLength >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        edited.push_back(BYTE(unpacked >> (8 * i)));
    edited.insert(edited.end(), repacked.begin(), repacked.end());
    edited.insert(edited.end(), file.begin() + long(block + 4 + length), file.end());
    const std::string path = folder.File("edited.ze3");
    ScratchFolder::WriteBytes(path, edited);
    Song loaded;
    ASSERT_EQ(loaded->Load(path.c_str()), 1);
    const std::vector<tagEVENT> events = smftest::Events(loaded->GetTrack(loaded->GetLyricTrack()));
    // One record is gone, and the first event keeps its changed tick of 50: it is the late-coming
    // record that is dropped, not the one before it.
    EXPECT_EQ(events.size(), count - 1);
    EXPECT_EQ(V(events[0].tick), 50);
}

TEST_F(OlderNativeFileTest, LyricTrackImportsFromBothVersions) {
    Song song;
    FillOlderSong(*song, folder.Path().string());
    for (short version : {300, 350}) {
        const std::string path = Save(*song, version);
        Song other;
        ASSERT_TRUE(other->InsertTrack(0, 0, 0));
        CTrack* target = other->GetTrack(0);
        CZe3Reader reader;
        ASSERT_EQ(reader.LoadTrack(target, path.c_str(), 960, nullptr, nullptr), 1) << version;
        std::vector<std::string> expected;
        for (tagEVENT e : smftest::Events(song->GetTrack(7))) {
            if (e.type < EVT_LYRIC || e.type > EVT_PREPARE_LINE)
                continue;
            // LoadTrack is asked for a timebase of 960, and ticks and durations are expected to
            // double: a syllable at tick 480 has to arrive at 960. The loop works on copies, so
            // the source song stays as it is for the next version.
            e.tick *= 2;
            e.duration *= 2;
            expected.push_back(DescribeEvent(song->GetTrack(7), e));
        }
        EXPECT_EQ(TypesAndTicks(target, {16, 17, 18}), expected) << version;
        EXPECT_STREQ(target->GetLyric(), song->GetTrack(7)->GetLyric()) << version;
    }
    // Only the mark is removed; track 7 still holds its words. The import goes by the mark, so
    // both versions return -4.
    ASSERT_TRUE(song->SetLyricTrack(-2));
    for (short version : {300, 350}) {
        const std::string path = Save(*song, version, "none.ze3");
        Song other;
        ASSERT_TRUE(other->InsertTrack(0, 0, 0));
        CZe3Reader reader;
        EXPECT_EQ(reader.LoadTrack(other->GetTrack(0), path.c_str(), 960, nullptr, nullptr), -4)
            << version;
    }
}

namespace {

// A small song whose title, keywords or lyric carries `token`.
void FillSongWithToken(CMusic& song, const std::string& folder, const std::string& where,
                       const std::string& token) {
    // The token is put in just one place, so a failing load points to that place. For the lyric,
    // track 5 is deleted and inserted again, which leaves the new words as its only content.
    FillSmallSong(song, folder);
    if (where == "title")
        ASSERT_TRUE(song.SetText(0, (token + " OF LOVE").c_str()));
    else if (where == "keywords")
        ASSERT_TRUE(song.SetKeyWords((token + " and more").c_str()));
    else {
        ASSERT_TRUE(song.DeleteTrack(5, 0) && song.InsertTrack(5, 0, 0));
        std::string words = token + "/la\nlu\n";
        ASSERT_TRUE(song.GetTrack(5)->ConvertTextToEvent(0, -1, words.data()));
        ASSERT_TRUE(song.SetLyricTrack(5));
    }
}

std::vector<std::string> Replaced(std::vector<std::string> lines, const std::string& from,
                                  const std::string& to) {
    // The search goes on from the place just replaced, so `to` must not contain `from`, or the
    // loop would find it again without end. The section names have no Q, so replacing "QQQQQQ"
    // ends.
    for (std::string& line : lines) {
        for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at))
            line.replace(at, from.size(), to);
    }
    return lines;
}

} // namespace

TEST_F(OlderNativeFileTest, TextsThatNameSectionsLoadBackWhole) {
    // The same song with a harmless token of the same length is the reference.
    const std::string harmless = "QQQQQQ";
    for (short version : {short(350), short(300)}) {
        for (const char* where : {"title", "keywords", "lyric"}) {
            Song reference;
            FillSongWithToken(*reference, folder.Path().string(), where, harmless);
            Song referenceBack;
            // What is compared is the reference after its own round trip, since the format changes
            // some things in any song. The only difference left should be the word itself, which
            // Replaced swaps in. In all, 2 versions, 3 places and 5 section names make 30 songs.
            ASSERT_EQ(referenceBack->Load(Save(*reference, version, "reference.ze3").c_str()), 1);
            const std::vector<std::string> expected = Describe(*referenceBack);
            for (const char* section : {"LYRICS", "CEVENT", "SYSEXC", "ZEWAVE", "SFBANK"}) {
                SCOPED_TRACE(::testing::Message() << version << " " << where << " " << section);
                Song song;
                FillSongWithToken(*song, folder.Path().string(), where, section);
                Song back;
                ASSERT_EQ(back->Load(Save(*song, version).c_str()), 1);
                ExpectSameSong(Describe(*back), Replaced(expected, harmless, section));
            }
        }
    }
}

TEST_F(OlderNativeFileTest, BanksAreFoundWhateverTheSongsTexts) {
    // The held bank is copied out of the file by the bank reader, which searches the same way.
    Song song;
    FillOlderSong(*song, folder.Path().string());
    // The tag of the bank section now stands in the title and twice in the keywords, so a reader
    // that settled for the first match could stop inside a text.
    ASSERT_TRUE(song->SetText(0, "SFBANK"));
    ASSERT_TRUE(song->SetKeyWords("SFBANK SFBANK"));
    const Bytes held = ScratchFolder::ReadBytes(folder.File("held.sf2"));
    for (short version : {short(350), short(300)}) {
        const std::string path = Save(*song, version);
        Song back;
        ASSERT_EQ(back->Load(path.c_str()), 1) << version;
        EXPECT_EQ(back->GetNumSoundFonts(), song->GetNumSoundFonts()) << version;
        CBankExportReader reader;
        const std::string out = folder.File("out.sf2");
        // Bank 1 is the held one. Its exported bytes must equal held.sf2, so both the start and
        // the length found in the song file have to be right.
        ASSERT_EQ(reader.ExportBank(path.c_str(), 1, out.c_str(), 0), 1) << version;
        EXPECT_EQ(ScratchFolder::ReadBytes(out), held) << version;
    }
}
