// Reading Standard MIDI Files into songs: tracks and channels, note pairing, meta events,
// system exclusive, results of bad headers, and the karaoke layout.

#include "formats/CSMFReader.h"

#include "SmfTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace smftest;

namespace {

// Each test gets a folder, a path and an empty song of its own. Tests that need a second load
// create another Song, so nothing from the first load can show up in the second.
class SmfReaderTest : public ::testing::Test {
protected:
    // Reads `file` into the fresh song with the reader itself.
    long Read(const Bytes& file) {
        // The file is written anew on each call, under the same path. The reader is called
        // directly and not through the song's own Load, whose handling of failures has a test of
        // its own.
        ScratchFolder::WriteBytes(path, file);
        CSMFReader reader;
        return reader.Load(song.get(), path.c_str(), nullptr, nullptr);
    }
    std::vector<tagEVENT> TrackEvents(int number) { return Events(song->GetTrack(number)); }
    std::string Name(int number) { return song->GetTrack(number)->GetName(nullptr); }

    ScratchFolder folder;
    // Initialised from the folder, which must therefore be declared before it.
    std::string path = folder.File("song.mid");
    Song song;
};

// A channel message as an event stores it: status in the lowest byte, then key, then velocity.
// NoteOn(0, 60, 100) is 0x643C90.
DWORD NoteOn(int channel, int key, int velocity) {
    return DWORD(0x90 | channel) | DWORD(key) << 8 | DWORD(velocity) << 16;
}

} // namespace

TEST_F(SmfReaderTest, FormatZeroSplitsByChannelAndKeepsSystemMessagesApart) {
    const Bytes events = Ev(0, {0x90, 60, 100}) + Ev(0, {0x99, 36, 90}) + Ev(96, {0x80, 60, 0}) +
                         Ev(0, {0x89, 36, 0}) + EndOfTrack();
    ASSERT_EQ(Read(Smf(0, 96, {events})), 1);
    // There is a track for each of the sixteen channels, even those without events. The
    // seventeenth, for system messages, exists only if the file has such messages, as the second
    // half of the test shows.
    EXPECT_EQ(song->GetNumTracks(), 16);
    EXPECT_EQ(Name(0), "Channel 1");
    EXPECT_EQ(Name(15), "Channel 16");
    EXPECT_EQ(song->GetTrack(16), nullptr);
    // The note-on and its note-off become one event, with the distance between them, 96 ticks, as
    // its duration.
    ASSERT_EQ(TrackEvents(0).size(), 1u);
    EXPECT_EQ(TrackEvents(0)[0].msg, NoteOn(0, 60, 100));
    EXPECT_EQ(TrackEvents(0)[0].duration, 96);
    ASSERT_EQ(TrackEvents(9).size(), 1u);
    EXPECT_EQ(TrackEvents(9)[0].duration, 96);
    for (int c : {1, 2, 8, 10, 15})
        EXPECT_TRUE(TrackEvents(c).empty()) << c;
    EXPECT_EQ(song->GetFileType(), MFT_SMF);
    EXPECT_EQ(song->GetFileVersion(), 0);
    EXPECT_EQ(song->GetTimebase(), 96);

    Song other;
    const Bytes withClock =
        Ev(0, {0x90, 60, 100}) + Ev(10, {0xF8}) + Ev(10, {0x80, 60, 0}) + EndOfTrack();
    ScratchFolder::WriteBytes(path, Smf(0, 96, {withClock}));
    CSMFReader reader;
    ASSERT_EQ(reader.Load(other.get(), path.c_str(), nullptr, nullptr), 1);
    ASSERT_NE(other->GetTrack(16), nullptr);
    EXPECT_STREQ(other->GetTrack(16)->GetName(nullptr), "System Messages");
    ASSERT_EQ(Events(other->GetTrack(16)).size(), 1u);
    EXPECT_EQ(Events(other->GetTrack(16))[0].msg, 0xF8u);
    EXPECT_EQ(Events(other->GetTrack(16))[0].tick, 10);
}

TEST_F(SmfReaderTest, PairsNotesOldestFirstWithRunningStatus) {
    // Running status carries 0x90 over a note-off (velocity 0) and the notes after it. Two
    // note-ons of key 64 with other notes pending between and after them: a note-off closes
    // the oldest open note of its key only.
    const Bytes music = Ev(0, {0x90, 60, 64}) + Ev(10, {60, 0}) + Ev(0, {64, 80}) +
                        Ev(5, {67, 81}) + Ev(5, {64, 82}) + Ev(2, {69, 83}) + Ev(8, {0x80, 64, 0}) +
                        Ev(10, {0x90, 64, 0}) + Ev(0, {0x80, 67, 0}) + Ev(0, {69, 0}) +
                        EndOfTrack(40);
    // The conductor holds nothing but its end, so it takes no song track and the music, file track
    // 1, becomes song track 0.
    ASSERT_EQ(Read(Smf(1, 120, {EndOfTrack(), music})), 1);
    const std::vector<tagEVENT> events = TrackEvents(0);
    ASSERT_EQ(events.size(), 5u);
    // Key 64 opens at ticks 10 and 20. The note-off at 30 closes the first and the velocity 0 at
    // 40 the second, so both last 20. Key 67 runs from 15 to 40 and key 69 from 22 to 40. The
    // events stay in the order of their starts.
    const std::pair<DWORD, int> expected[] = {{NoteOn(0, 60, 64), 10},
                                              {NoteOn(0, 64, 80), 20},
                                              {NoteOn(0, 67, 81), 25},
                                              {NoteOn(0, 64, 82), 20},
                                              {NoteOn(0, 69, 83), 18}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(events[i].msg, expected[i].first) << i;
        EXPECT_EQ(events[i].duration, expected[i].second) << i;
    }
}

TEST_F(SmfReaderTest, NotesLeftOpenEndWithTheirTrackAndAFullTableKeepsReading) {
    // 1,030 notes without note-offs: the pending table takes 1,024 of them; the rest stay
    // unpaired, and the controller after them is still read.
    Bytes music;
    // Channel and key together differ for all 1,030 notes, so none of them doubles another. Note i
    // starts at tick i.
    for (int i = 0; i < 1030; ++i)
        music = music + Ev(i == 0 ? 0 : 1, {BYTE(0x90 | (i / 128 % 16)), BYTE(i % 128), 100});
    music = music + Ev(10, {0xB0, 7, 90}) + EndOfTrack(50);
    const Bytes left = Ev(0, {0x90, 48, 100}) + EndOfTrack(200);
    ASSERT_EQ(Read(Smf(1, 120, {EndOfTrack(), music, left})), 1);
    const std::vector<tagEVENT> events = TrackEvents(0);
    ASSERT_EQ(events.size(), 1031u);
    // The last note starts at 1029, the controller follows 10 ticks later and the end of the track
    // 50 after that: 1089. Note 1023, the last one in the table, therefore lasts 66 ticks, while
    // note 1024 found no room and keeps the duration 0.
    const long end = 1029 + 10 + 50;
    EXPECT_EQ(events[0].duration, end);
    EXPECT_EQ(events[1023].duration, end - 1023);
    EXPECT_EQ(events[1024].duration, 0);
    EXPECT_EQ(events[1030].msg, 0xB0u | 7 << 8 | 90 << 16);
    // The next track starts with a free table: its open note is closed at the end of its own
    // track, at 200.
    ASSERT_EQ(TrackEvents(1).size(), 1u);
    EXPECT_EQ(TrackEvents(1)[0].duration, 200);
}

TEST_F(SmfReaderTest, MetaEventsFillTheMapsTextsAndSlots) {
    // The tempo bytes 07 A1 20 are 500000 microseconds a quarter, 120 beats per minute, and 0F 42
    // 40 are 1000000, or 60. The meter 06 03 means 6 over 2 to the power 3, so 6/8. In the key, FD
    // is -3 as a signed byte, three flats, and 01 stands for minor.
    const Bytes conductor = Meta(0, 0x03, "Title") + Meta(0, 0x02, "(c) Us") +
                            Meta(0, 0x01, "dropped here") +
                            Meta(0, 0x51, std::string("\x07\xA1\x20", 3)) +
                            Meta(0, 0x58, std::string("\x06\x03\x18\x08", 4)) +
                            Meta(0, 0x59, std::string("\xFD\x01", 2)) + Meta(480, 0x06, "Verse") +
                            Meta(0, 0x51, std::string("\x0F\x42\x40", 3)) + EndOfTrack();
    const Bytes music = Meta(0, 0x03, "Piano") + Meta(0, 0x21, std::string("\x02", 1)) +
                        Meta(0, 0x01, "hello") + Meta(10, 0x05, "la") + Meta(0, 0x07, "cue") +
                        Meta(0, 0x7F, std::string("\x00\x01\x02", 3)) +
                        Meta(0, 0x21, std::string("\x05", 1)) + EndOfTrack();
    ASSERT_EQ(Read(Smf(1, 480, {conductor, music})), 1);
    EXPECT_STREQ(song->GetText(0, nullptr), "Title");
    EXPECT_STREQ(song->GetText(7, nullptr), "(c) Us");
    ASSERT_EQ(song->GetNumTempos(), 2u);
    // The unary plus yields a temporary value, so the macro binds its reference to that and not to
    // the member of the struct.
    EXPECT_FLOAT_EQ(+song->GetTempo(0)->bpm, 120.0f);
    EXPECT_EQ(+song->GetTempo(1)->tick, 480);
    EXPECT_FLOAT_EQ(+song->GetTempo(1)->bpm, 60.0f);
    ASSERT_EQ(song->GetNumMeters(), 1u);
    EXPECT_EQ(+song->GetMeter(0)->numerator, 6);
    EXPECT_EQ(+song->GetMeter(0)->denominator, 8);
    ASSERT_EQ(song->GetNumKeys(), 1u);
    EXPECT_EQ(+song->GetKey(0)->sharpsFlats, -3);
    EXPECT_EQ(+song->GetKey(0)->minor, 1);
    ASSERT_EQ(song->GetNumMarkers(), 1u);
    EXPECT_STREQ(song->GetMarker(0)->text, "Verse");

    CTrack* track = song->GetTrack(0);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(Name(0), "Piano");
    EXPECT_EQ(track->GetPort(), 2) << "only the first port prefix sets the track's port";
    const std::vector<tagEVENT> events = TrackEvents(0);
    // The name and both port prefixes leave no events behind; only the three texts and the data
    // block do.
    ASSERT_EQ(events.size(), 4u);
    // Pairs of event type and meta type. A cue point, 7, shares the event type of plain text, 1,
    // and is told apart by the kind stored in its slot.
    const std::pair<BYTE, BYTE> expected[] = {
        {EVT_SMF_TEXT, 1}, {EVT_SMF_LYRIC, 5}, {EVT_SMF_TEXT, 7}, {EVT_UNKNOWN_DATA, 0x7F}};
    const char* texts[] = {"hello", "la", "cue"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].type, expected[i].first) << i;
        if (i < 3) {
            // For texts the event's msg is the number of a slot in the track, not a MIDI message.
            // The data block after them works the same way with slots of its own.
            const tagTEXTBUFFER* slot = track->GetTextBuffer(events[i].msg, nullptr);
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->kind, expected[i].second);
            EXPECT_STREQ(slot->text, texts[i]);
        }
    }
    const tagUNKNOWDATA* data = track->GetUnknowData(events[3].msg);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->kind, 0x7F);
    ASSERT_EQ(data->size, 3u);
    // The block starts with a zero byte, at which a string comparison would stop.
    EXPECT_EQ(std::memcmp(data->data, "\x00\x01\x02", 3), 0);
}

TEST_F(SmfReaderTest, FilesPlayAt120BeatsPerMinuteUntilTheirFirstTempo) {
    // One note of a quarter at 96 ticks a quarter, no tempo event: 34 bytes.
    const Bytes plain = Smf(0, 96, {Ev(0, {0x90, 60, 64}) + Ev(96, {0x80, 60, 0}) + EndOfTrack()});
    // 14 bytes of file header, 8 of track header and three events of 4 bytes each.
    ASSERT_EQ(plain.size(), 34u);
    ASSERT_EQ(Read(plain), 1);
    ASSERT_EQ(TrackEvents(0).size(), 1u);
    const tagEVENT note = TrackEvents(0)[0];
    // 96 ticks are one quarter here, and at 120 beats per minute a quarter lasts 500 ms.
    EXPECT_EQ(song->TickToMSec(note.tick + note.duration) - note.msec, 500);
    EXPECT_EQ(Tempos(*song), (std::vector<std::pair<long, DWORD>>{{0, 500000}}));

    // A first tempo later in the file: 120 until it, then its own.
    Song later;
    const Bytes conductor = Meta(192, 0x51, std::string("\x0F\x42\x40", 3)) + EndOfTrack();
    ScratchFolder::WriteBytes(path, Smf(1, 96, {conductor, Ev(0, {0xC0, 1}) + EndOfTrack()}));
    CSMFReader reader;
    ASSERT_EQ(reader.Load(later.get(), path.c_str(), nullptr, nullptr), 1);
    // Tick 192 is two quarters at 500 ms. The tempo set there is 1000 ms a quarter, so tick 288,
    // one quarter on, lies at 2000.
    EXPECT_EQ(later->TickToMSec(192), 1000);
    EXPECT_EQ(later->TickToMSec(288), 2000);

    // A song made new keeps its own default.
    Song fresh;
    // A new song starts at 100 beats per minute, so the 120 seen above comes from loading a file
    // and not from the song's own default.
    ASSERT_EQ(fresh->GetNumTempos(), 1u);
    EXPECT_FLOAT_EQ(+fresh->GetTempo(0)->bpm, 100.0f);
}

TEST_F(SmfReaderTest, ManyTempoChangesAcrossTracksAllReachTheMapInTickOrder) {
    // 300 tempos in the conductor track every 96 ticks, 200 more and 150 markers in a music
    // track between them: more than any map or the meta track holds before it grows.
    Bytes conductor;
    std::vector<std::pair<long, DWORD>> expected;
    // Each tempo goes into the file and into the expected list in the same step. The delta is 0
    // for the first and 96 from then on, which puts tempo i at tick i * 96.
    for (int i = 0; i < 300; ++i) {
        const DWORD mpqn = 400000 + DWORD(i) * 100;
        conductor = conductor +
                    Meta(i == 0 ? 0 : 96, 0x51,
                         std::string{char(mpqn >> 16), char(mpqn >> 8 & 0xFF), char(mpqn & 0xFF)});
        expected.emplace_back(i * 96L, mpqn);
    }
    Bytes music = Ev(0, {0xC0, 1});
    // The first delta of 48 shifts this series halfway between the ticks of the conductor's, so no
    // two tempos share a tick.
    for (int i = 0; i < 200; ++i) {
        const DWORD mpqn = 700000 + DWORD(i) * 100;
        music =
            music + Meta(i == 0 ? 48 : 96, 0x51,
                         std::string{char(mpqn >> 16), char(mpqn >> 8 & 0xFF), char(mpqn & 0xFF)});
        if (i < 150)
            music = music + Meta(0, 0x06, "mark " + std::to_string(i));
        expected.emplace_back(48 + i * 96L, mpqn);
    }
    // The pairs sort by tick first, which merges the two series into the order the map must have.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(Read(Smf(1, 96, {conductor + EndOfTrack(), music + EndOfTrack()})), 1);
    const std::vector<std::pair<long, DWORD>> tempos = Tempos(*song);
    ASSERT_EQ(tempos.size(), expected.size());
    for (std::size_t i = 0; i < tempos.size(); ++i) {
        EXPECT_EQ(tempos[i].first, expected[i].first) << i;
        // The map keeps the tempo in beats per minute: its microseconds may be one off.
        EXPECT_LE(std::labs(long(tempos[i].second) - long(expected[i].second)), 1) << i;
    }
    CTrack* meta = song->GetMetaTrack();
    long twins = 0;
    for (long i = 0; i < meta->GetNumEvents(); ++i) {
        const tagEVENT* e = meta->GetEvent(DWORD(i), 1);
        if (e->type == EVT_TEMPO) {
            // The meta track carries an event for each tempo, in the same order as the map.
            // Counting only the events of this type gives the index into the expected list.
            EXPECT_EQ(long(e->tick), expected[std::size_t(twins++)].first);
        }
    }
    EXPECT_EQ(twins, 500);
    ASSERT_EQ(song->GetNumMarkers(), 150u);
    // The 150th marker stands on the tick of the 150th tempo of the music track: 48 + 149 * 96 =
    // 14352.
    EXPECT_EQ(+song->GetMarker(149)->tick, 48 + 149 * 96);
}

TEST_F(SmfReaderTest, MetersTheSongRefusesArePassedOverAndTheTrackReadsOn) {
    // The second byte of a meter is a power of two: 8 would mean a denominator of 256 and 15 one
    // of 32768.
    const struct {
        const char* what;
        std::string meter;
    } cases[] = {
        {"numerator 0", std::string("\x00\x02\x18\x08", 4)},
        {"denominator power 8", std::string("\x04\x08\x18\x08", 4)},
        {"denominator power 15", std::string("\x03\x0F\x18\x08", 4)},
    };
    for (const auto& c : cases) {
        Song fresh;
        // The refused meter stands in the conductor track before a tempo and in a music track
        // before its notes.
        const Bytes conductor =
            Meta(0, 0x58, c.meter) + Meta(96, 0x51, std::string("\x0F\x42\x40", 3)) + EndOfTrack();
        const Bytes music = Meta(0, 0x58, c.meter) + Ev(0, {0x90, 60, 64}) + Ev(96, {0x80, 60, 0}) +
                            Ev(0, {0xC0, 5}) + EndOfTrack();
        ScratchFolder::WriteBytes(path, Smf(1, 96, {conductor, music}));
        CSMFReader reader;
        ASSERT_EQ(reader.Load(fresh.get(), path.c_str(), nullptr, nullptr), 1) << c.what;
        EXPECT_EQ(Meters(*fresh),
                  (std::vector<std::tuple<long, int, int, int, int>>{{0, 4, 4, 32, 8}}))
            << c.what << ": the song's own meter stays";
        // The tempo of 120 that a file starts with when it sets none at tick 0, and the one at
        // tick 96 behind the refused meter.
        EXPECT_EQ(Tempos(*fresh).size(), 2u) << c.what;
        const std::vector<tagEVENT> events = Events(fresh->GetTrack(0));
        // The note with its duration and the program change both come after the refused meter, so
        // the reader must have stepped over exactly the meter's bytes.
        ASSERT_EQ(events.size(), 2u) << c.what;
        EXPECT_EQ(events[0].duration, 96) << c.what;
        EXPECT_EQ(events[1].msg, 0xC0u | 5 << 8) << c.what;
    }
}

TEST_F(SmfReaderTest, SystemExclusiveBecomesBankEntries) {
    // The length byte 5 counts what follows it and not the F0 itself. The bank entry puts the F0
    // back in front, which makes 6 bytes.
    const Bytes conductor = Meta(0, 0x21, std::string("\x01", 1)) +
                            Ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}) + EndOfTrack();
    // An escape carries its bytes as they are, and the event after it is read normally.
    const Bytes music = Ev(10, {0xF0, 0x03, 0x43, 0x10, 0xF7}) + Ev(5, {0xF7, 0x02, 0xF8, 0xFA}) +
                        Ev(5, {0xB0, 7, 100}) + EndOfTrack();
    ASSERT_EQ(Read(Smf(1, 120, {conductor, music})), 1);
    ASSERT_EQ(song->GetNumSysExs(), 3);
    // System exclusive of the conductor is marked as automatic and gets the port of the prefix
    // before it. That of a music track is not marked and is sent by an event in the track instead.
    EXPECT_TRUE(song->IsSysExAuto(0));
    EXPECT_EQ(song->GetSysExPort(0), 1);
    ASSERT_EQ(song->GetSysExSize(0), 6u);
    EXPECT_EQ(std::memcmp(song->GetSysExData(0, 1), "\xF0\x7E\x7F\x09\x01\xF7", 6), 0);
    EXPECT_FALSE(song->IsSysExAuto(1));
    ASSERT_EQ(song->GetSysExSize(1), 4u);
    EXPECT_EQ(std::memcmp(song->GetSysExData(1, 1), "\xF0\x43\x10\xF7", 4), 0);
    // For an escape no status byte is put in front, so the entry holds just its two bytes.
    ASSERT_EQ(song->GetSysExSize(2), 2u);
    EXPECT_EQ(std::memcmp(song->GetSysExData(2, 1), "\xF8\xFA", 2), 0);

    const std::vector<tagEVENT> events = TrackEvents(0);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, EVT_SYSEX);
    EXPECT_EQ(events[0].tick, 10);
    // msg0 is the number of the bank entry. It starts at 1 here because the conductor's message
    // took entry 0.
    EXPECT_EQ(events[0].msg0, 1);
    EXPECT_EQ(events[1].type, EVT_SYSEX);
    EXPECT_EQ(events[1].msg0, 2);
    EXPECT_EQ(events[2].tick, 20);
    EXPECT_EQ(events[2].msg, 0xB0u | 7 << 8 | 100 << 16);
}

TEST_F(SmfReaderTest, HeaderResults) {
    const Bytes track = Ev(0, {0x90, 60, 1}) + EndOfTrack(10);
    // Seven bytes of header data: format 1, one track, division 120 and one byte more than the six
    // a header has.
    Bytes longHeader = Chunk("MThd", {0, 1, 0, 1, 0, 120, 0}) + Track(track);
    // Unlike a refused meter, which is passed over, a tempo of 0 makes the whole load fail.
    Bytes tempoZero = Smf(1, 120, {Meta(0, 0x51, std::string("\0\0\0", 3)) + EndOfTrack(), track});
    const struct {
        const char* what;
        Bytes file;
        long result;
    } cases[] = {
        {"not a MIDI file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, 0},
        {"format 2", Smf(2, 120, {track}), 2},
        {"shorter than a tag", Bytes{'M', 'T'}, -1},
        {"header length 7", longHeader, -1},
        {"division 0", Smf(1, 0, {track}), -1},
        {"tempo 0", tempoZero, -1},
        {"fewer tracks than counted", Header(1, 3, 120) + Track(track), -1},
        {"track length past the end", Header(0, 1, 120) + Bytes{'M', 'T', 'r', 'k', 0, 0, 1, 0},
         -1},
    };
    // The results fall into three groups: 0 for a file without the MIDI tag, 2 for format 2 and -1
    // for damage. Callers can tell a foreign file from a broken one by them.
    for (const auto& c : cases) {
        Song fresh;
        ScratchFolder::WriteBytes(path, c.file);
        CSMFReader reader;
        EXPECT_EQ(reader.Load(fresh.get(), path.c_str(), nullptr, nullptr), c.result) << c.what;
    }
    CSMFReader reader;
    // A file that cannot be opened gives the same result as a damaged one.
    EXPECT_EQ(reader.Load(song.get(), folder.File("missing.mid").c_str(), nullptr, nullptr), -1);
}

TEST_F(SmfReaderTest, LoadingThroughTheSongEmptiesItOnFailure) {
    // Fills the song first, so that the failed load below has something to empty.
    ASSERT_EQ(Read(Smf(1, 120, {EndOfTrack(), Ev(0, {0x90, 60, 1}) + EndOfTrack(10)})), 1);
    ScratchFolder::WriteBytes(path, Smf(1, 0, {EndOfTrack()}));
    EXPECT_EQ(song->Load(path.c_str()), -1);
    EXPECT_EQ(song->GetNumTracks(), 0);
    EXPECT_STREQ(song->GetFileName(nullptr), "Untitled");

    ScratchFolder::WriteBytes(path, Smf(1, 240, {EndOfTrack(), Ev(0, {0xC0, 5}) + EndOfTrack()}));
    // The same song object loads again after the failure, and takes timebase, format and path from
    // the new file.
    ASSERT_EQ(song->Load(path.c_str()), 1);
    EXPECT_EQ(song->GetTimebase(), 240);
    EXPECT_EQ(song->GetFileType(), MFT_SMF);
    EXPECT_EQ(song->GetFileVersion(), 1);
    EXPECT_STREQ(song->GetFilePath(nullptr), path.c_str());
    // A song just loaded counts as unchanged.
    EXPECT_FALSE(song->IsDataChange());
}

TEST_F(SmfReaderTest, ConductorChannelEventsGoToTrackZeroAndTracksASongCannotHoldAreIgnored) {
    // The program change gives the conductor an event of its own, so it takes song track 0 and the
    // tracks after it keep their file numbers.
    std::vector<Bytes> tracks{Ev(0, {0xC0, 3}) + EndOfTrack()};
    // Each track carries its number in the two data bytes of a controller, 7 bits in each: track
    // 254 holds 1 and 126. The loop at the end reads it back to show that no track has moved.
    for (int i = 1; i < 300; ++i)
        tracks.push_back(Ev(0, {0xB0, BYTE(i / 128), BYTE(i % 128)}) + EndOfTrack());
    ASSERT_EQ(Read(Smf(1, 120, tracks)), 1);
    ASSERT_EQ(TrackEvents(0).size(), 1u);
    EXPECT_EQ(TrackEvents(0)[0].msg, 0xC0u | 3 << 8);
    // Song track n holds file track n, up to the 255 tracks a song holds.
    EXPECT_EQ(song->GetNumTracks(), 255);
    EXPECT_EQ(song->GetTrack(255), nullptr);
    // 254 is the last track that fits. The file's tracks 255 to 299 are left out without making
    // the load fail.
    for (int n : {1, 128, 254}) {
        ASSERT_EQ(TrackEvents(n).size(), 1u) << n;
        EXPECT_EQ(TrackEvents(n)[0].msg, 0xB0u | DWORD(n / 128) << 8 | DWORD(n % 128) << 16);
    }
}

// ---- Karaoke layout ----

namespace {

// The karaoke layout in four tracks: a conductor, a track with the name and the mark the reader
// looks for, the words and the music. Both strings are parameters so that tests can vary or break
// them.
Bytes KaraokeFile(const std::string& name, const std::string& mark, const Bytes& words,
                  const Bytes& music, int division = 120) {
    return Smf(1, division,
               {Meta(0, 0x03, "Song") + EndOfTrack(),
                Meta(0, 0x03, name) + Meta(0, 0x01, mark) + EndOfTrack(), words, music});
}

} // namespace

TEST_F(SmfReaderTest, KaraokeWordsBecomeTheLyricTrack) {
    // Texts that start with "@" are information and give no syllables, and only the first "@T"
    // becomes the title. The deltas put "Hel" at tick 10, "lo " at 20, the two bare marks at 40
    // and "/world" at 50.
    const Bytes words = Meta(0, 0x03, "Words") + Meta(0, 0x01, "@LENGL") +
                        Meta(0, 0x01, "@TMy Title") + Meta(0, 0x01, "@Tnot this") +
                        Meta(10, 0x01, "Hel") + Meta(10, 0x01, "lo ") + Meta(20, 0x01, "/") +
                        Meta(0, 0x01, "\\") + Meta(10, 0x01, "/world") + EndOfTrack();
    const Bytes music = Ev(0, {0x90, 60, 100}) + Ev(40, {0x80, 60, 0}) + EndOfTrack();
    // The marks are recognised in any case.
    ASSERT_EQ(Read(KaraokeFile("soft karaoke", "@kmidi karaoke file", words, music)), 1);
    EXPECT_EQ(song->GetFileType(), MFT_KARAOKE);
    EXPECT_STREQ(song->GetText(0, nullptr), "My Title");
    // The conductor and the track of marks take no song tracks: the music comes first and the
    // lyric track after it.
    EXPECT_EQ(song->GetNumTracks(), 2);
    ASSERT_EQ(TrackEvents(0).size(), 1u);
    ASSERT_EQ(song->GetLyricTrack(), 1);
    CTrack* lyric = song->GetTrack(1);
    EXPECT_EQ(Name(1), "Words");
    // "/" alone: a line break and a prepare line, no syllable; "\" alone: both and an empty
    // syllable; "/world": both and the syllable.
    std::vector<std::pair<int, BYTE>> seen;
    std::vector<std::string> syllables;
    for (const tagEVENT& e : Events(lyric)) {
        seen.emplace_back(e.tick, e.type);
        if (e.type == EVT_LYRIC) {
            char text[300];
            lyric->GetLyric(&e, text);
            syllables.push_back(text);
            // All syllables get the same length, 20 ticks at 120 ticks a quarter, however soon the
            // next one follows.
            EXPECT_EQ(e.duration, 20);
        }
    }
    // The unmarked first line opens at the start.
    const std::vector<std::pair<int, BYTE>> expected = {
        {0, EVT_LINE_BREAK},  {0, EVT_PREPARE_LINE}, {10, EVT_LYRIC},        {20, EVT_LYRIC},
        {40, EVT_LINE_BREAK}, {40, EVT_LINE_BREAK},  {40, EVT_PREPARE_LINE}, {40, EVT_PREPARE_LINE},
        {40, EVT_LYRIC},      {50, EVT_LINE_BREAK},  {50, EVT_PREPARE_LINE}, {50, EVT_LYRIC}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(syllables, (std::vector<std::string>{"Hel", "lo ", "", "world"}));
    // The breaks at 0 and 50 and the two at 40.
    EXPECT_EQ(lyric->GetNumChangeLines(), 4u);
}

TEST_F(SmfReaderTest, FilesWithoutBothMarksAreNotKaraoke) {
    const Bytes words = Meta(0, 0x01, "La") + EndOfTrack();
    const Bytes music = Ev(0, {0xC0, 1}) + EndOfTrack();
    // The mark lacks its last word, "FILE", and that is enough to make this an ordinary file. The
    // words then stay a plain track, the marks track is kept as well, and the song has three
    // tracks.
    ASSERT_EQ(Read(KaraokeFile("Soft Karaoke", "@KMIDI KARAOKE", words, music)), 1);
    EXPECT_EQ(song->GetFileType(), MFT_SMF);
    EXPECT_EQ(song->GetNumTracks(), 3);
    // -2 is the value for a song without a lyric track.
    EXPECT_EQ(song->GetLyricTrack(), -2);

    // A format-1 file of one track is read without the test.
    Song single;
    ScratchFolder::WriteBytes(path, Smf(1, 120, {Ev(0, {0xC0, 1}) + EndOfTrack()}));
    CSMFReader reader;
    ASSERT_EQ(reader.Load(single.get(), path.c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(single->GetNumTracks(), 1);
}

TEST_F(SmfReaderTest, AWordsTrackWithOtherEventsLoadsWithoutWords) {
    // One note among the words is enough for the track to be left out. The file still counts as
    // karaoke, and the music is the only track that remains.
    const Bytes words = Meta(0, 0x01, "La") + Ev(0, {0x90, 60, 100}) + EndOfTrack();
    const Bytes music = Ev(0, {0xC0, 1}) + EndOfTrack();
    ASSERT_EQ(Read(KaraokeFile("Soft Karaoke", "@KMIDI KARAOKE FILE", words, music)), 1);
    EXPECT_EQ(song->GetFileType(), MFT_KARAOKE);
    EXPECT_EQ(song->GetNumTracks(), 1);
    EXPECT_EQ(song->GetLyricTrack(), -2);
}

TEST_F(SmfReaderTest, LoadTrackImportsRescaledWords) {
    // In contrast to a full load, the controller at the end does not keep the words from being
    // imported, and the "@T" line does not set the song's title.
    const Bytes words = Meta(0, 0x01, "@TIgnored") + Meta(480, 0x01, "One") +
                        Meta(240, 0x01, "/Two") + Ev(0, {0xB0, 1, 2}) + EndOfTrack();
    // Division 480 into a song of timebase 120.
    ScratchFolder::WriteBytes(
        path, KaraokeFile("Soft Karaoke", "@KMIDI KARAOKE FILE", words, EndOfTrack(), 480));
    CTrack* track = song.Track(3);
    CSMFReader reader;
    ASSERT_EQ(reader.LoadTrack(track, path.c_str(), 120, nullptr, nullptr), 1);
    EXPECT_STREQ(song->GetText(0, nullptr), "");
    std::vector<std::pair<int, BYTE>> seen;
    for (const tagEVENT& e : Events(track))
        seen.emplace_back(e.tick, e.type);
    // Times are divided by 4, from 480 ticks a quarter to 120: "One" moves from 480 to 120 and
    // "/Two" from 720 to 180.
    const std::vector<std::pair<int, BYTE>> expected = {
        {0, EVT_LINE_BREAK},   {0, EVT_PREPARE_LINE},   {120, EVT_LYRIC},
        {180, EVT_LINE_BREAK}, {180, EVT_PREPARE_LINE}, {180, EVT_LYRIC}};
    EXPECT_EQ(seen, expected);
    // The length of 20 ticks is scaled along with the times, 20 * 120 / 480 = 5.
    EXPECT_EQ(Events(track)[2].duration, 5);

    // -4 tells a format 1 file without the karaoke marks from files that are not considered at
    // all, which give 0.
    const struct {
        const char* what;
        Bytes file;
        long result;
    } cases[] = {
        {"plain format 1", Smf(1, 120, {EndOfTrack(), EndOfTrack(), EndOfTrack()}), -4},
        {"format 0", Smf(0, 120, {EndOfTrack()}), 0},
        {"not MIDI", Bytes{'X', 'X', 'X', 'X'}, 0},
    };
    for (const auto& c : cases) {
        ScratchFolder::WriteBytes(path, c.file);
        CSMFReader other;
        EXPECT_EQ(other.LoadTrack(track, path.c_str(), 120, nullptr, nullptr), c.result) << c.what;
    }
    CSMFReader none;
    // Without a track to fill the result is 0.
    EXPECT_EQ(none.LoadTrack(nullptr, path.c_str(), 120, nullptr, nullptr), 0);
}

TEST_F(SmfReaderTest, DenseTracksOutgrowTheirFirstArrayAndKeepEveryEvent) {
    // Two-byte program changes under running status, one-byte clocks in the conductor: far
    // more events to a chunk byte than music usually holds, while a note stays open.
    constexpr int COUNT = 1000;
    // The note opens at tick 0 together with the first program change. Each later change takes two
    // bytes, a delta of 1 and the program number, so the last one stands at tick 999.
    Bytes programs = Ev(0, {0x91, 60, 100}) + Ev(0, {0xC1, 0});
    for (int i = 1; i < COUNT; ++i)
        programs = programs + Ev(1, {BYTE(i % 128)});
    const Bytes closed = programs + Ev(1, {0x81, 60, 0}) + EndOfTrack();
    // A note-on cut off by the chunk's end ends the walk: what came before stays.
    const Bytes cut = programs + Ev(1, {0x91, 61});
    // A clock has no data bytes, so under running status an event shrinks to its delta alone: one
    // byte in the chunk for each event.
    Bytes clocks = Ev(0, {0xF8});
    for (int i = 1; i < COUNT; ++i)
        clocks = clocks + Ev(1, {});
    clocks = clocks + EndOfTrack();

    struct Case {
        const char* what;
        Bytes conductor;
        Bytes music;
        // Clocks are events of the conductor, which then takes song track 0 and moves the music to
        // track 1.
        int musicTrack;
    } cases[] = {
        {"a music track", EndOfTrack(), closed, 0},
        {"a music track cut short", EndOfTrack(), cut, 0},
        {"clocks in the conductor beside a music track", clocks, closed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Song fresh;
        ScratchFolder::WriteBytes(path, Smf(1, 120, {c.conductor, c.music}));
        CSMFReader reader;
        ASSERT_EQ(reader.Load(fresh.get(), path.c_str(), nullptr, nullptr), 1);
        const std::vector<tagEVENT> music = Events(fresh->GetTrack(c.musicTrack));
        ASSERT_EQ(music.size(), std::size_t(COUNT + 1));
        EXPECT_EQ(music[0].msg, NoteOn(1, 60, 100));
        // The note closes after the programs, or with the end of the track that was cut.
        EXPECT_EQ(music[0].duration, COUNT);
        for (int i = 1; i <= COUNT; ++i) {
            // Index 0 is the note, so program change i stands one tick earlier than its index,
            // with the number that was written for that tick.
            ASSERT_EQ(music[i].tick, i - 1) << i;
            ASSERT_EQ(music[i].msg, 0xC1u | DWORD((i - 1) % 128) << 8) << i;
        }
        if (c.musicTrack == 0)
            continue;
        const std::vector<tagEVENT> conductor = Events(fresh->GetTrack(0));
        ASSERT_EQ(conductor.size(), std::size_t(COUNT));
        for (int i = 0; i < COUNT; ++i) {
            ASSERT_EQ(conductor[i].tick, i) << i;
            ASSERT_EQ(conductor[i].msg, 0xF8u) << i;
        }
    }
}

namespace {

// A file whose tracks lie behind many empty chunks of an unknown kind.
Bytes BehindEmptyChunks(int chunks) {
    // A tag and a length of 0, eight bytes in all, with no data after them.
    const Bytes unknown = {'X', 'F', 'I', 'L', 0, 0, 0, 0};
    // The header counts the two real tracks only; the unknown chunks are not part of that number.
    Bytes out = Header(1, 2, 96);
    // Appends in place. Joining with + as elsewhere would build a new array for each of the many
    // chunks.
    auto add = [&out](const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); };
    for (int i = 0; i < chunks; ++i)
        add(unknown);
    add(Track(Ev(0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20}) + EndOfTrack()));
    for (int i = 0; i < chunks; ++i)
        add(unknown);
    add(Track(Ev(0, {0x90, 60, 100}) + Ev(96, {0x80, 60, 0}) + EndOfTrack()));
    return out;
}

} // namespace

TEST_F(SmfReaderTest, TracksBehindEmptyUnknownChunksAreRead) {
    // 20,000 chunks before each of the two tracks, 40,000 in all. The next test runs this one
    // under a tracer and relies on its name and on this number.
    ASSERT_EQ(Read(BehindEmptyChunks(20000)), 1);
    // The conductor holds no events of a track, so the notes are track 0's.
    ASSERT_EQ(TrackEvents(0).size(), 1u);
    EXPECT_EQ(TrackEvents(0)[0].duration, 96);
}

// The walk over unknown chunks reads through the stream: the system is not asked for the file's
// size or to seek once per chunk (counted by strace on this very test program).
TEST_F(SmfReaderTest, UnknownChunksArePassedWithoutASystemCallEach) {
    // Where strace is not installed the test is skipped and not failed.
    if (std::system("strace -V > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no strace";
    const std::string log = folder.File("calls.txt");
    // Runs this same program again through /proc, limited to the one test. The sharding variables
    // are removed because the new process could otherwise leave that test to another shard and
    // trace nothing.
    const std::string command =
        // The leak checker does not work under a tracer.
        "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX ASAN_OPTIONS=detect_leaks=0 "
        "strace -f -qq -o " +
        log + " -e trace=lseek,fstat,newfstatat,statx /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=SmfReaderTest.TracksBehindEmptyUnknownChunksAreRead > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string calls = ScratchFolder::ReadText(log);
    // strace writes a line for each call, so the number of lines is the number of calls.
    const auto count = std::count(calls.begin(), calls.end(), '\n');
    // The limit leaves room for the calls a program makes when it starts and ends, yet lies far
    // below the 40,000 that one call for each chunk would need.
    EXPECT_LT(count, 5000) << "40,000 chunks";
}

TEST_F(SmfReaderTest, TheTracksOfALoadLieBackToBackInMemory) {
    // Mid-size tracks, each of its own chunk or all three channels in one.
    constexpr int NOTES = 6000;
    auto notes = [](int channel) {
        Bytes out;
        for (int i = 0; i < NOTES; ++i)
            out = out + Ev(0, {BYTE(0x90 | channel), BYTE(40 + i % 40), 100}) +
                  Ev(10, {BYTE(0x80 | channel), BYTE(40 + i % 40), 0});
        return out;
    };
    // All three channels take turns in a single chunk, so their events have to be sorted into
    // three tracks while the chunk is read.
    Bytes mixed;
    for (int i = 0; i < NOTES; ++i) {
        for (int c = 0; c < 3; ++c)
            mixed = mixed + Ev(0, {BYTE(0x90 | c), 60, 100}) + Ev(5, {BYTE(0x80 | c), 60, 0});
    }
    struct Case {
        const char* what;
        Bytes file;
        int duration;
    } cases[] = {
        {"a track to a chunk",
         Smf(1, 96,
             {EndOfTrack(), notes(0) + EndOfTrack(), notes(1) + EndOfTrack(),
              notes(2) + EndOfTrack()}),
         10},
        {"a channel to a track", Smf(0, 96, {mixed + EndOfTrack()}), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Song fresh;
        ScratchFolder::WriteBytes(path, c.file);
        CSMFReader reader;
        ASSERT_EQ(reader.Load(fresh.get(), path.c_str(), nullptr, nullptr), 1);
        for (int n = 0; n < 3; ++n) {
            CTrack* track = fresh->GetTrack(n);
            // Each pair of note-on and note-off has become one event.
            ASSERT_EQ(track->GetNumEvents(), NOTES) << n;
            EXPECT_EQ(Events(track).back().duration, c.duration) << n;
            if (n == 0)
                continue;
            // The next track's events start where this one's array ends, with no more than a
            // cache line between them.
            const auto* before =
                reinterpret_cast<const char*>(fresh->GetTrack(n - 1)->GetEvents(0));
            const auto* here = reinterpret_cast<const char*>(track->GetEvents(0));
            // The size in bytes of the array of the track before, counted by its capacity and not
            // by the events in use, at 24 bytes an event.
            const std::ptrdiff_t room = fresh->GetTrack(n - 1)->GetData()->capacity * 24;
            // The lower bound shows that the two arrays do not overlap, the upper one that no
            // other block of any size lies between them.
            EXPECT_GE(here - before, room) << n;
            EXPECT_LE(here - before, room + 64) << n;
        }
    }
}
