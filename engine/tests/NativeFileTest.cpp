// The native song format: a song with everything round-trips with exactly the losses the format
// has; the magic, versions, missing chunks and extension areas; keys, set-ups and texts at their
// limits; the lyric import; saves that fail keep the old file.

#include "formats/CZe4Reader.h"
#include "formats/CZe4Writer.h"

#include "NativeTestSupport.h"

#include <filesystem>

using namespace nativetest;
using smftest::Song;

namespace {

// What the native format does not keep: unknown data events, channel events without a status
// the format carries, the kind of MCI, display and text slots (kind 1) and display commands.
void ApplyNativeLosses(CMusic& song) {
    // Changes the source song itself, so it must run after that song has been saved; run earlier,
    // the file would be written from a song that had already lost these things.
    for (int n = 0; n < 256; ++n) {
        CTrack* t = song.GetTrack(n);
        if (t == nullptr)
            continue;
        std::vector<tagEVENT> kept;
        // Each event is a copy, so clearing the flags below reaches the track only when the kept
        // list is written back.
        for (tagEVENT e : smftest::Events(t)) {
            // Dropped events skip the slot changes below too, so a text slot is changed only for
            // an event that is kept.
            if (e.type == EVT_UNKNOWN_DATA || !CZe3Writer::IsStoredEvent(e))
                continue;
            // For these types the message holds the number of a text slot, and the kind belongs to
            // the slot, not to the event.
            if (e.type == EVT_MCI || e.type == EVT_DISPLAY || e.type == EVT_SMF_TEXT)
                t->SetTextBufferType(e.msg, 1);
            // These types get their slot's kind from the event type, so it is set to that type and
            // not to 1.
            if (e.type >= 66 && e.type <= 71)
                t->SetTextBufferType(e.msg, e.type);
            if (e.type == EVT_DISPLAY)
                e.flags = 0;
            kept.push_back(e);
        }
        // Replaces all the track's events at once; the order stays, as the loop only leaves some
        // out.
        smftest::SetTrackEvents(t, kept);
    }
}

class NativeFileTest : public ::testing::Test {
protected:
    // Uses EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
    // A failed save is reported, and the test goes on with the path.
    std::string Save(CMusic& song, const char* name = "song.ze4") {
        const std::string path = folder.File(name);
        EXPECT_EQ(song.Save(path.c_str(), MFT_NATIVE, -1), 1);
        return path;
    }
    ChunkedFile Chunks(const std::string& path) {
        // The chunks start after a head of 19 bytes: 18 characters of magic and version and a
        // closing zero.
        return ChunkedFile::Parse(ScratchFolder::ReadBytes(path), 19);
    }
    // Goes to the reader directly and not through the song's Load, so the tests see the reader's
    // own result codes.
    long LoadBytes(CMusic& song, const Bytes& bytes) {
        const std::string path = folder.File("edited.ze4");
        ScratchFolder::WriteBytes(path, bytes);
        CZe4Reader reader;
        return reader.Load(&song, path.c_str(), nullptr, nullptr);
    }
    ScratchFolder folder;
};

} // namespace

TEST_F(NativeFileTest, RichSongRoundTripsWithTheFormatsLossesOnly) {
    Song song;
    FillRichSong(*song, folder.Path().string());
    const std::string path = Save(*song);
    EXPECT_EQ(Chunks(path).Names(), (std::vector<std::string>{"HEADER", "CEVENT", "SYSEXC",
                                                              "LYRICS", "ZEWAVE", "SFBANK"}));
    // Saving also sets the file type of the song that was saved.
    EXPECT_EQ(V(song->GetFileType()), MFT_NATIVE);

    Song loaded;
    ASSERT_EQ(loaded->Load(path.c_str()), 1);
    // Applied after the save, so the file comes from the full song and the comparison allows just
    // these losses.
    ApplyNativeLosses(*song);
    ExpectSameSong(Describe(*loaded), Describe(*song));
    EXPECT_EQ(loaded->GetFileVersion(), 100);

    // The linked bank keeps its link and file through a second save and load.
    EXPECT_EQ(std::filesystem::path(loaded->GetSoundFontFileName(4, nullptr)).filename(),
              "linked.sf2");
    const std::string again = folder.File("again.ze4");
    ASSERT_EQ(loaded->Save(again.c_str(), MFT_NATIVE, -1), 1);
    Song third;
    ASSERT_EQ(third->Load(again.c_str()), 1);
    // The source already has its losses applied, so a match here shows that a second save loses
    // nothing more.
    ExpectSameSong(Describe(*third), Describe(*song));
    EXPECT_TRUE(third->IsSoundFontFileLink(4));
    EXPECT_EQ(std::filesystem::path(third->GetSoundFontFileName(4, nullptr)).filename(),
              "linked.sf2");
}

TEST_F(NativeFileTest, HeldBankBytesAreCopiedIntoTheFile) {
    Song song;
    FillRichSong(*song, folder.Path().string());
    ChunkedFile file = Chunks(Save(*song));
    // Points into file, which therefore has to stay alive while the bytes are compared.
    const Bytes* banks = file.Find("SFBANK");
    ASSERT_NE(banks, nullptr);
    // Mode 2, then bank 1 held (9 bytes) and bank 4 linked by its name.
    EXPECT_EQ(smftest::Hex(*banks),
              "00 02 02 00 00 00 00 09 00 00 00 00 00 00 00 00 01 52 49 46 46 "
              "01 02 03 04 05 0A 00 00 00 01 00 00 00 00 04 6C 69 6E 6B 65 "
              "64 2E 73 66 32");
    // The save changes the song in memory as well, not only the file.
    EXPECT_FALSE(song->IsSoundFontSBKFile(1)); // now held in the song file
}

TEST_F(NativeFileTest, MagicAndVersionDecideTheResult) {
    const struct {
        const char* head;
        long result;
    } cases[] = {
        {"VELOTTA DATA V2.00", 2},  {"VELOTTA DATA V1.50", -1},   {"VELOTTA DATA V0.99", -1},
        {"VELOTTA DATA Vx.yz", -1}, {"ZENT DATA V3.50\0\0\0", 0}, {"VELOTTA", 0},
    };
    for (const auto& c : cases) {
        Song song;
        song->SetText(0, "Kept");
        // The short literal has only 7 characters, and copying 18 would read past its end. The
        // ZENT literal is filled up with zeros to 18 for the same reason.
        const std::size_t length = std::string(c.head).size() == 7 ? 7 : 18;
        Bytes bytes(c.head, c.head + length);
        // Completes the 19-byte head for the long cases, so a file with a good version would be
        // whole although it has no chunks.
        bytes.push_back(0);
        EXPECT_EQ(LoadBytes(*song, bytes), c.result) << c.head;
        // Result 0 means the file is not in this format, and the song must keep its old content so
        // that another reader can try.
        if (c.result == 0) {
            EXPECT_STREQ(song->GetText(0, nullptr), "Kept");
        }
    }
    CZe4Reader reader;
    EXPECT_EQ(reader.Load(nullptr, folder.File("x").c_str(), nullptr, nullptr), 0);
}

TEST_F(NativeFileTest, MissingChunksLoadWithDefaults) {
    Song song;
    FillRichSong(*song, folder.Path().string());
    ChunkedFile file = Chunks(Save(*song));
    // Everything but CEVENT is taken out. Tracks and events still load, while texts, sysex, waves,
    // banks and lyrics come back empty.
    file.Remove("HEADER");
    file.Remove("SYSEXC");
    file.Remove("ZEWAVE");
    file.Remove("SFBANK");
    file.Remove("LYRICS");
    Song loaded;
    ASSERT_EQ(LoadBytes(*loaded, file.Join()), 1);
    EXPECT_STREQ(loaded->GetText(0, nullptr), "");
    EXPECT_EQ(loaded->GetNumSysExs(), 0);
    EXPECT_EQ(loaded->GetNumWaves(), 0);
    EXPECT_EQ(loaded->GetNumSoundFonts(), 0);
    EXPECT_FALSE(loaded->GetTrack(7)->HasLyric());
    EXPECT_EQ(smftest::Events(loaded->GetTrack(0)).size(), 14u);
}

TEST_F(NativeFileTest, ExtensionAreasArePassedOver) {
    Song song;
    FillRichSong(*song, folder.Path().string());
    ChunkedFile file = Chunks(Save(*song));
    const std::vector<std::string> expected = Describe(*song);

    // Extra bytes after the count-in, a CEVENT extension, a LYRICS extension.
    Bytes* header = file.Find("HEADER");
    header->insert(header->end(), {1, 2, 3});
    Bytes* cevent = file.Find("CEVENT");
    // The events are packed inside the chunk, so they are unpacked, edited as plain bytes and
    // packed again once all block edits are done.
    Bytes data = Unpacked(*cevent);
    // The extension length sits at offset 22 and its bytes follow at 24, which moves the two size
    // fields from 24 and 28 to 26 and 30.
    PutLE(*cevent, 22, 2, 2);
    cevent->insert(cevent->begin() + 24, {9, 9});
    // A song block extension of 2 bytes and a set-up area of 3 bytes in the first track block.
    const std::uint32_t songLength = GetLE(data, 0, 4);
    // The block length has to grow with the inserted bytes, or the next block would be looked for
    // 2 bytes too early.
    PutLE(data, 0, songLength + 2, 4);
    // After the length (4), the kind (1) and the event count (4) comes the extension size at
    // offset 9, with its bytes from 11.
    PutLE(data, 9, 2, 2);
    data.insert(data.begin() + 11, {7, 7});
    // The first track block follows the song block: 4 bytes of length, the old content and the 2
    // bytes just inserted.
    const std::size_t track = 4 + songLength + 2;
    const std::size_t nameLength = data[track + 7];
    // Skips the 8 bytes up to the name, the name itself and 30 bytes of fixed fields. A
    // five-letter name puts the set-up area at track + 43.
    const std::size_t setup = track + 8 + nameLength + 4 + 2 + 2 + 1 + 4 + 1 + 1 + 1 + 2 + 4 + 8;
    // Guards the offset above. If the layout changes, the test stops here instead of writing into
    // some other field.
    ASSERT_EQ(GetLE(data, setup, 2), 1u);
    PutLE(data, setup, 3, 2);
    // Goes behind the 2 size bytes and the one byte already there, so the known byte stays first
    // and the new ones follow it.
    data.insert(data.begin() + long(setup) + 3, {5, 5});
    PutLE(data, track, GetLE(data, track, 4) + 2, 4);
    Repack(*cevent, data);
    Bytes* lyrics = file.Find("LYRICS");
    PutLE(*lyrics, 8, 4, 4);
    lyrics->insert(lyrics->begin() + 12, {1, 2, 3, 4});

    Song loaded;
    ASSERT_EQ(LoadBytes(*loaded, file.Join()), 1);
    ApplyNativeLosses(*song);
    ExpectSameSong(Describe(*loaded), Describe(*song));
}

TEST_F(NativeFileTest, KeysKeepTheirModeWhateverTheirSign) {
    Song song;
    // A negative count comes once with major and once with minor, so a loader that took the mode
    // from the sign would fail.
    ASSERT_TRUE(song->InsertKey(0L, -4, 0, 0));
    ASSERT_TRUE(song->InsertKey(480L, 3, 1, 0));
    ASSERT_TRUE(song->InsertKey(960L, -2, 1, 0));
    Song loaded;
    ASSERT_EQ(loaded->Load(Save(*song).c_str()), 1);
    ASSERT_EQ(loaded->GetNumKeys(), 3u);
    const int expected[3][2] = {{-4, 0}, {3, 1}, {-2, 1}};
    for (DWORD i = 0; i < 3; ++i) {
        EXPECT_EQ(int(V(loaded->GetKey(i)->sharpsFlats)), expected[i][0]) << i;
        EXPECT_EQ(V(loaded->GetKey(i)->minor) != 0, expected[i][1] != 0) << i;
    }
}

TEST_F(NativeFileTest, TextsAtTheirLimitsAreCutNotEmptied) {
    Song song;
    const std::string title(256, 'T');
    // The name's length is stored in one byte. Unlimited, 259 would wrap to 3 and a length of 256
    // to 0, so the text is cut to 255 before it is written.
    const std::string name(259, 'N');
    ASSERT_TRUE(song->SetText(0, title.c_str()));
    ASSERT_TRUE(song->InsertTrack(0, 0, 0));
    ASSERT_TRUE(song->GetTrack(0)->SetName(name.c_str()));
    Song loaded;
    ASSERT_EQ(loaded->Load(Save(*song).c_str()), 1);
    EXPECT_EQ(std::string(loaded->GetText(0, nullptr)), title.substr(0, 255));
    EXPECT_EQ(std::string(loaded->GetTrack(0)->GetName(nullptr)), name.substr(0, 255));
}

TEST_F(NativeFileTest, SongWithoutBankDataWritesNoSuchChunks) {
    Song song;
    ASSERT_TRUE(song->InsertTrack(0, 0, 0));
    // LYRICS is written even for a song without lyrics; SYSEXC, ZEWAVE and SFBANK are left out
    // when there is nothing to store.
    EXPECT_EQ(Chunks(Save(*song)).Names(),
              (std::vector<std::string>{"HEADER", "CEVENT", "LYRICS"}));
}

TEST_F(NativeFileTest, MapEventsInATrackGoToTheSongsMaps) {
    Song song;
    ASSERT_TRUE(song->InsertTrack(0, 0, 0));
    smftest::SetTrackEvents(
        song->GetTrack(0),
        {Ev(0, EVT_CHANNEL, 0x90 | 60 << 8 | 100 << 16, 10), Ev(960, EVT_TEMPO, 1000000),
         Ev(960, EVT_METER, 3 | 2 << 8 | 24 << 16 | 8 << 24), Ev(960, EVT_KEY, 0 | 5 << 8),
         Ev(960, EVT_MARKER, 0), Ev(970, EVT_CHANNEL, 0x90 | 62 << 8 | 100 << 16, 10)});
    Song loaded;
    ASSERT_EQ(loaded->Load(Save(*song).c_str()), 1);
    const std::vector<tagEVENT> events = smftest::Events(loaded->GetTrack(0));
    // Six events went in. The two notes stay, and the four at tick 960 move to the tempo, meter,
    // key and marker maps of the song.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(V(events[1].tick), 970);
    EXPECT_EQ(smftest::Tempos(*loaded).back(), (std::pair<long, DWORD>{960, 1000000}));
    // The event stores the denominator as a power of two: 2 stands for 4.
    EXPECT_EQ(std::get<2>(smftest::Meters(*loaded).back()), 4);
    EXPECT_EQ(int(V(loaded->GetKey(loaded->GetNumKeys() - 1)->sharpsFlats)), 5);
    EXPECT_EQ(loaded->GetNumMarkers(), 1u);
}

TEST_F(NativeFileTest, LyricTrackImportsIntoAnotherTimebase) {
    Song song;
    FillRichSong(*song, folder.Path().string());
    const std::string path = Save(*song);

    Song other;
    ASSERT_TRUE(other->InsertTrack(3, 0, 0));
    CTrack* target = other->GetTrack(3);
    CZe4Reader reader;
    ASSERT_EQ(reader.LoadTrack(target, path.c_str(), 240, nullptr, nullptr), 1);
    const std::vector<tagEVENT> source = smftest::Events(song->GetTrack(7));
    const std::vector<tagEVENT> events = smftest::Events(target);
    ASSERT_EQ(events.size(), source.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Going from timebase 480 to 240 halves each tick, and a half is rounded up: tick 5
        // becomes 3.
        EXPECT_EQ(V(events[i].tick), (source[i].tick + 1) / 2) << i;
        EXPECT_EQ(V(events[i].type), V(source[i].type)) << i;
    }
    EXPECT_STREQ(target->GetLyric(), song->GetTrack(7)->GetLyric());
    EXPECT_STREQ(target->GetName(nullptr), "Words");

    // Without a lyric track: -4; not a native file: 0.
    ASSERT_TRUE(song->SetLyricTrack(-2));
    const std::string none = Save(*song, "none.ze4");
    CZe4Reader noLyric;
    EXPECT_EQ(noLyric.LoadTrack(target, none.c_str(), 240, nullptr, nullptr), -4);
    ScratchFolder::WriteBytes(folder.File("x.mid"), smftest::Smf(1, 96, {}));
    CZe4Reader notNative;
    EXPECT_EQ(notNative.LoadTrack(target, folder.File("x.mid").c_str(), 240, nullptr, nullptr), 0);
}

TEST_F(NativeFileTest, FailedSavesKeepTheOldFile) {
    Song good;
    FillRichSong(*good, folder.Path().string());
    const std::string path = Save(*good);
    const Bytes before = ScratchFolder::ReadBytes(path);

    const struct {
        const char* what;
        // A plain function pointer, so the lambdas must not capture; the song and the folder come
        // in as arguments. Null marks the case that spoils nothing and asks for a version instead.
        void (*spoil)(CMusic&, const std::string&);
    } cases[] = {
        {"a text event without its slot",
         [](CMusic& s, const std::string&) {
             smftest::SetTrackEvents(s.GetTrack(0), {Ev(0, EVT_SMF_TEXT, 99)});
         }},
        {"an event type the format has no payload for",
         [](CMusic& s, const std::string&) {
             smftest::SetTrackEvents(s.GetTrack(0), {Ev(0, 7, 0)});
         }},
        {"events out of tick order",
         [](CMusic& s, const std::string&) {
             // Tick 10 before tick 5: the writer refuses such a track and does not sort it.
             smftest::SetTrackEvents(s.GetTrack(0), {Ev(10, EVT_SINGER, 1), Ev(5, EVT_SINGER, 2)});
         }},
        {"a held bank whose file is gone",
         [](CMusic&, const std::string& folder) { std::filesystem::remove(folder + "/held.sf2"); }},
        {"another version", nullptr},
    };
    for (const auto& c : cases) {
        Song song;
        FillRichSong(*song, folder.Path().string());
        if (c.spoil)
            c.spoil(*song, folder.Path().string());
        // -1 lets the format choose its version. Version 350 belongs to the old native format, so
        // asking for it with MFT_NATIVE must fail.
        EXPECT_EQ(song->Save(path.c_str(), MFT_NATIVE, c.spoil ? -1 : 350), 0) << c.what;
        EXPECT_EQ(ScratchFolder::ReadBytes(path), before) << c.what;
        // A failed save must not leave its temporary file in the folder; the check knows one by
        // the leading dot.
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            EXPECT_NE(entry.path().filename().string()[0], '.') << c.what << ": temporary file";
    }
}

TEST_F(NativeFileTest, AllTracksASongCanHoldComeBack) {
    // 255 tracks and the song block make 256 blocks: the count takes 16 bits in both formats.
    Song song;
    // Fills tracks 1 to 255. With the song block that makes 256 blocks, which a one-byte count
    // would store as 0.
    for (int n = 0; n < 255; ++n) {
        ASSERT_TRUE(song->InsertTrack(n + 1, 0, 0));
        // One note in each track, its key kept within 0 to 127 by the remainder: n = 130 gives key
        // 2.
        smftest::SetTrackEvents(song->GetTrack(n + 1),
                                {Ev(n, EVT_CHANNEL, 0x90 | DWORD(n % 128) << 8 | 64 << 16, 1)});
    }
    // Both rounds use the same path, so the second save replaces the file of the first, and Load
    // has to tell the format from the content.
    for (short version : {100, 350}) {
        const std::string path = folder.File("full");
        ASSERT_EQ(song->Save(path.c_str(), version == 100 ? MFT_NATIVE : MFT_OLD_NATIVE, version),
                  1);
        Song loaded;
        ASSERT_EQ(loaded->Load(path.c_str()), 1) << version;
        EXPECT_EQ(loaded->GetNumTracks(), 255) << version;
        EXPECT_EQ(loaded->GetTotalNumEvents(), 255) << version;
    }
}
