// Writing songs as Standard MIDI Files: the bytes of the header, the conductor track, running
// status and note-offs, format 0's merge, failures that keep the old file, and round trips
// through our own reader.

#include "formats/CSMFReader.h"
#include "formats/CSMFWriter.h"

#include "SmfTestSupport.h"

#include <cstring>
#include <map>
#include <random>

using namespace smftest;

namespace {

class SmfWriterTest : public ::testing::Test {
protected:
    // Saves the song in `format` and returns the file's bytes (empty when the save failed).
    Bytes Save(int format) {
        CSMFWriter writer;
        if (!writer.Save(song.get(), path.c_str(), short(format)))
            return {};
        return ScratchFolder::ReadBytes(path);
    }
    // The body of the n-th track chunk of a file.
    static Bytes TrackBody(const Bytes& file, int n) {
        std::size_t at = 14;
        for (;;) {
            if (at + 8 > file.size())
                return {};
            const std::size_t length = std::size_t(file[at + 4]) << 24 |
                                       std::size_t(file[at + 5]) << 16 |
                                       std::size_t(file[at + 6]) << 8 | file[at + 7];
            if (n-- == 0)
                return Bytes(file.begin() + long(at + 8), file.begin() + long(at + 8 + length));
            at += 8 + length;
        }
    }
    static Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

    ScratchFolder folder;
    std::string path = folder.File("out.mid");
    Song song;
};

} // namespace

TEST_F(SmfWriterTest, HeaderAndConductorTrackBytes) {
    ASSERT_TRUE(song->SetTimebase(480, 1));
    song->SetText(0, "Tune");
    song->SetText(7, "C");
    ASSERT_TRUE(song->InsertTempo(0L, 120.0f, 0));
    ASSERT_TRUE(song->InsertMeter(0L, 4, 3, 24, 8, 0));
    ASSERT_TRUE(song->InsertKey(0L, -3, 1, 0));
    ASSERT_TRUE(song->InsertMarker(960L, "A", 0));
    ASSERT_TRUE(song->InsertTempo(1920L, 60.0f, 0));
    const Bytes file = Save(1);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(Hex(Bytes(file.begin(), file.begin() + 14)),
              "4D 54 68 64 00 00 00 06 00 01 00 01 01 E0")
        << "format 1, the conductor track alone, division 480";
    const Bytes conductor = Bytes{0x00, 0xFF, 0x03, 0x04} + Text("Tune") +
                            Bytes{0x00, 0xFF, 0x02, 0x01} + Text("C") +
                            Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,       // 120 BPM
                                  0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, // 3/4
                                  0x00, 0xFF, 0x59, 0x02, 0xFD, 0x01,             // 3 flats, minor
                                  0x87, 0x40, 0xFF, 0x06, 0x01, 'A',              // marker at 960
                                  0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, // 60 BPM
                                  0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Hex(TrackBody(file, 0)), Hex(conductor));
    EXPECT_EQ(song->GetFileType(), MFT_SMF);
    EXPECT_EQ(song->GetFileVersion(), -1);
    EXPECT_STREQ(song->GetFilePath(nullptr), path.c_str());
}

TEST_F(SmfWriterTest, TrackBytesUseRunningStatusAndScheduledNoteOffs) {
    CTrack* track = song.Track(0);
    track->SetName("Bass");
    track->SetInstrument(33);
    track->SetVolume(100);
    // Two notes at 0, two controllers at 60 (the second without its status byte), a note at
    // 120; the note-offs due at a tick come before what starts there.
    SetTrackEvents(track,
                   {NoteEvent(0, 60, 0, 60, 100), NoteEvent(0, 120, 0, 64, 100),
                    ShortEvent(60, 0xB0 | 10 << 8 | 64 << 16),
                    ShortEvent(60, 0xB0 | 10 << 8 | 80 << 16), NoteEvent(120, 30, 0, 67, 100)});
    const Bytes file = Save(1);
    EXPECT_EQ(Hex(Bytes(file.begin() + 8, file.begin() + 12)), "00 01 00 02");
    const Bytes body = Bytes{0x00, 0xFF, 0x03, 0x04} + Text("Bass") +
                       Bytes{0x00, 0xFF, 0x21, 0x01, 0x00, // port
                             0x00, 0xC0, 0x21,             // set-up on channel 1
                             0x00, 0xB0, 0x07, 0x64,       // volume
                             0x00, 0x90, 0x3C, 0x64,       // note-ons at 0
                             0x00, 0x40, 0x64,             //
                             0x3C, 0x80, 0x3C, 0x00,       // at 60: note-off
                             0x00, 0xB0, 0x0A, 0x40,       // controllers
                             0x00, 0x0A, 0x50,             //
                             0x3C, 0x80, 0x40, 0x00,       // at 120: note-off, note-on
                             0x00, 0x90, 0x43, 0x64,       //
                             0x1E, 0x80, 0x43, 0x00,       // at 150
                             0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(Hex(TrackBody(file, 1)), Hex(body));
}

TEST_F(SmfWriterTest, NotesTakeTheTracksTranspositionVelocityOffsetAndChannel) {
    const struct {
        const char* what;
        int channel;
        int transpose;
        int velocityOffset;
        tagEVENT note;
        std::string expected; // the note-on and the note-off after the set-up
    } cases[] = {
        {"offsets", 255, 12, 40, NoteEvent(0, 10, 0, 60, 100), "00 90 48 7F 0A 80 48 00"},
        {"offset to 0 stays a note-on", 255, 0, -120, NoteEvent(0, 10, 3, 60, 100),
         "00 93 3C 01 0A 83 3C 00"},
        {"key clamped", 255, 20, 0, NoteEvent(0, 10, 0, 120, 5), "00 90 7F 05 0A 80 7F 00"},
        {"track channel", 2, -12, 0, NoteEvent(0, 10, 9, 60, 100), "00 92 30 64 0A 82 30 00"},
    };
    for (const auto& c : cases) {
        Song fresh;
        CTrack* track = fresh.Track(0);
        track->SetChannel(BYTE(c.channel));
        track->SetKey(char(c.transpose));
        track->SetVelocity(char(c.velocityOffset));
        SetTrackEvents(track, {c.note});
        CSMFWriter writer;
        ASSERT_TRUE(writer.Save(fresh.get(), path.c_str(), 1)) << c.what;
        const Bytes body = TrackBody(ScratchFolder::ReadBytes(path), 1);
        // Port, then the notes, then the end of track.
        ASSERT_EQ(body.size(), 5u + 8u + 4u) << c.what;
        EXPECT_EQ(Hex(Bytes(body.begin() + 5, body.begin() + 13)), c.expected) << c.what;
    }
}

TEST_F(SmfWriterTest, OverlappingNotesOfAKeyEndOldestFirst) {
    // A reader closes the oldest sounding note of a key first: each note's own end is written,
    // and a note that ends while an older one of its key still sounds ends that one too.
    const struct {
        const char* what;
        std::vector<tagEVENT> notes;
        const char* expected;
    } cases[] = {
        {"the later note ends later",
         {NoteEvent(0, 480, 0, 60, 100), NoteEvent(240, 480, 0, 60, 90)},
         "00 90 3C 64 81 70 3C 5A 81 70 80 3C 00 81 70 3C 00"},
        {"the later note ends first",
         {NoteEvent(0, 960, 0, 60, 100), NoteEvent(240, 240, 0, 60, 90)},
         "00 90 3C 64 81 70 3C 5A 81 70 80 3C 00 00 3C 00"},
        {"both end together",
         {NoteEvent(0, 480, 0, 60, 100), NoteEvent(240, 240, 0, 60, 90)},
         "00 90 3C 64 81 70 3C 5A 81 70 80 3C 00 00 3C 00"},
    };
    for (const auto& c : cases) {
        SetTrackEvents(song.Track(0), c.notes);
        const Bytes body = TrackBody(Save(1), 1);
        ASSERT_GE(body.size(), 9u) << c.what;
        // After the port prefix, before the end of track.
        EXPECT_EQ(Hex(Bytes(body.begin() + 5, body.end() - 4)), c.expected) << c.what;
    }
}

TEST_F(SmfWriterTest, OverlappingRepeatsComeBackWithTheirStartsAndNeverLonger) {
    // Runs of repeated keys that overlap in every way, on two channels of one track and on a
    // track of their own, through both formats and our reader.
    std::mt19937 random(18);
    auto below = [&random](int n) { return long(random() % unsigned(n)); };
    std::vector<tagEVENT> mixed;
    std::vector<tagEVENT> drums;
    for (long tick = 0; tick < 20000; tick += 1 + below(60)) {
        const long length = below(4) == 0 ? 2000 + below(3000) : below(300);
        mixed.push_back(NoteEvent(tick, length, int(below(2)), 60 + int(below(3)), 64));
        if (below(3) == 0)
            drums.push_back(NoteEvent(tick, below(500), 9, 38, 90));
    }
    SetTrackEvents(song.Track(0), mixed);
    SetTrackEvents(song.Track(1), drums);
    for (short format : {short(1), short(0)}) {
        ASSERT_FALSE(Save(format).empty()) << format;
        Song back;
        CSMFReader reader;
        ASSERT_EQ(reader.Load(back.get(), path.c_str(), nullptr, nullptr), 1) << format;
        // Each channel and key in the order of its starts, written and read.
        std::map<std::pair<int, int>, std::vector<std::pair<long, long>>> before, after;
        for (const auto& [channel, key, velocity, tick, length] : SongNotes(*song))
            before[{channel, key}].emplace_back(tick, length);
        for (const auto& [channel, key, velocity, tick, length] : SongNotes(*back))
            after[{channel, key}].emplace_back(tick, length);
        ASSERT_EQ(after.size(), before.size()) << format;
        std::size_t grown = 0, moved = 0, kept = 0, total = 0;
        for (const auto& [chain, notes] : before) {
            const auto& read = after[chain];
            ASSERT_EQ(read.size(), notes.size()) << format;
            for (std::size_t i = 0; i < notes.size(); ++i) {
                moved += read[i].first != notes[i].first;
                grown += read[i].second > notes[i].second;
                kept += read[i].second == notes[i].second;
            }
            total += notes.size();
        }
        EXPECT_EQ(moved, 0u) << format;
        EXPECT_EQ(grown, 0u) << format;
        // Only notes that a later repeat outlasts less long are cut.
        EXPECT_GT(kept, total / 2) << format;
    }
}

TEST_F(SmfWriterTest, SetUpMessagesGoOnTheTracksChannelOrChannelOne) {
    CTrack* any = song.Track(0);
    any->SetBank(WORD(1 << 8 | 2));
    any->SetInstrument(5);
    any->SetPan(64);
    any->SetReverb(40);
    any->SetChorus(0);
    SetTrackEvents(any, {ShortEvent(0, 0xC9 | 7 << 8)});
    CTrack* third = song.Track(1);
    third->SetChannel(2);
    third->SetVolume(90);
    const Bytes file = Save(1);
    EXPECT_EQ(Hex(TrackBody(file, 1)),
              "00 FF 21 01 00 00 B0 00 01 00 20 02 00 C0 05 00 B0 0A 40 00 5B 28 00 5D 00 "
              "00 C9 07 00 FF 2F 00");
    EXPECT_EQ(Hex(TrackBody(file, 2)), "00 FF 21 01 00 00 B2 07 5A 00 FF 2F 00");
}

TEST_F(SmfWriterTest, FormatZeroMergesTracksAndMapsByTick) {
    ASSERT_TRUE(song->InsertTempo(0L, 120.0f, 0));
    ASSERT_TRUE(song->InsertTempo(480L, 60.0f, 0));
    SetTrackEvents(song.Track(0), {NoteEvent(0, 120, 0, 60, 100)});
    SetTrackEvents(song.Track(1), {NoteEvent(60, 120, 1, 62, 100)});
    const Bytes file = Save(0);
    EXPECT_EQ(Hex(Bytes(file.begin() + 8, file.begin() + 14)), "00 00 00 01 00 78");
    // The tempo change after the last note is kept.
    EXPECT_EQ(Hex(TrackBody(file, 0)),
              "00 FF 03 00 "
              "00 FF 51 03 07 A1 20 00 FF 58 04 04 02 20 08 00 FF 59 02 00 00 "
              "00 90 3C 64 3C 91 3E 64 3C 80 3C 00 3C 81 3E 00 "
              "82 2C FF 51 03 0F 42 40 00 FF 2F 00");
    EXPECT_EQ(Hex(TrackBody(Save(1), 0)),
              "00 FF 51 03 07 A1 20 00 FF 58 04 04 02 20 08 00 FF 59 02 00 00 "
              "83 60 FF 51 03 0F 42 40 00 FF 2F 00");
}

TEST_F(SmfWriterTest, FailedSavesKeepTheOldFile) {
    const Bytes old = {'o', 'l', 'd'};
    std::vector<tagEVENT> chord;
    for (int i = 0; i < 1025; ++i)
        chord.push_back(NoteEvent(i / 128, 1000, i / 128 % 16, i % 128, 100));
    const struct {
        const char* what;
        std::vector<tagEVENT> events;
        short format;
    } cases[] = {
        {"1,025 notes sounding at once", chord, 1},
        {"a system-exclusive event without its entry", {SlotEvent(0, EVT_SYSEX, 0, 7)}, 1},
        {"format 2", {}, 2},
    };
    for (const auto& c : cases) {
        Song fresh;
        SetTrackEvents(fresh.Track(0), c.events);
        ScratchFolder::WriteBytes(path, old);
        CSMFWriter writer;
        EXPECT_FALSE(writer.Save(fresh.get(), path.c_str(), c.format)) << c.what;
        EXPECT_EQ(ScratchFolder::ReadBytes(path), old) << c.what;
    }
    // A song that was never given a path has nowhere to go.
    CSMFWriter writer;
    EXPECT_FALSE(writer.Save(song.get(), nullptr, 1));
}

TEST_F(SmfWriterTest, SongsComeBackThroughOurReader) {
    FillSampleSong(*song);
    for (short format : {short(1), short(0)}) {
        ASSERT_FALSE(Save(format).empty()) << format;
        Song back;
        CSMFReader reader;
        ASSERT_EQ(reader.Load(back.get(), path.c_str(), nullptr, nullptr), 1) << format;
        EXPECT_EQ(SongNotes(*back), SongNotes(*song)) << format;
        EXPECT_EQ(Tempos(*back), Tempos(*song)) << format;
        EXPECT_EQ(Meters(*back), Meters(*song)) << format;
        EXPECT_EQ(back->GetTimebase(), song->GetTimebase());
        EXPECT_STREQ(back->GetText(0, nullptr), song->GetText(0, nullptr));
        ASSERT_EQ(back->GetNumMarkers(), song->GetNumMarkers());
        if (format == 0)
            continue;
        EXPECT_STREQ(back->GetText(7, nullptr), song->GetText(7, nullptr));
        EXPECT_EQ(TrackTexts(*back), TrackTexts(*song));
        ASSERT_EQ(back->GetNumSysExs(), song->GetNumSysExs());
        for (WORD n = 0; n < song->GetNumSysExs(); ++n) {
            ASSERT_EQ(back->GetSysExSize(n), song->GetSysExSize(n));
            EXPECT_EQ(std::memcmp(back->GetSysExData(n, 1), song->GetSysExData(n, 1),
                                  song->GetSysExSize(n)),
                      0);
            EXPECT_EQ(back->IsSysExAuto(n), song->IsSysExAuto(n));
        }
        for (int n = 0; n < 3; ++n)
            EXPECT_STREQ(back->GetTrack(n)->GetName(nullptr), song->GetTrack(n)->GetName(nullptr));
    }
}

TEST_F(SmfWriterTest, AutomaticEntriesAnywhereInTheBankGoToTheConductorTrack) {
    // The only entry in use stands in slot 5; an empty automatic slot sends nothing.
    const BYTE data[] = {0xF0, 0x41, 0x10, 0xF7};
    ASSERT_TRUE(song->InsertSysEx(5, 0) && song->SetSysExData(5, data, sizeof data) &&
                song->SetSysExAuto(5, 1) && song->SetSysExPort(5, 3));
    ASSERT_TRUE(song->InsertSysEx(6, 0) && song->SetSysExAuto(6, 1));
    const Bytes body = TrackBody(Save(1), 0);
    EXPECT_EQ(Hex(Bytes(body.begin(), body.begin() + 12)), "00 FF 21 01 03 00 F0 03 41 10 F7 00");
}
