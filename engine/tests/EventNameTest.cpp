// Event-list rows of events: the five texts and the alignment value for every kind of event,
// texts taken from slots, the lyric, the markers, the waves and the bank, and a wave event's
// length taken from its wave. The song runs at timebase 120 in 4/4.

#include "SongFixture.h"
#include "TrackTestSupport.h"

#include "seqcore/GeneralMidiNames.h"

#include <string>
#include <vector>

using namespace tracktest;

namespace {

// One event-list row in a form that can be compared as a whole; the defaulted operator takes in
// all five texts and the value, so a difference in any of them fails the check.
struct Row {
    std::string channel, kind, data1, data2, length;
    long value = 0;
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this operator through the namespace of Row and prints both rows with it when a
// comparison fails. The bars make empty texts visible.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << "{" << r.channel << " | " << r.kind << " | " << r.data1 << " | " << r.data2
               << " | " << r.length << " | " << r.value << "}";
}

// Each test starts with a song that has an empty track 2; Name reads rows from it and NameOf puts
// a single event there first.
class EventNames : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        track = AddTrack(2);
    }

    // The row of the event at `index` of track 2.
    Row Name(DWORD index) {
        char texts[5][EVENT_NAME_TEXT];
        // The buffers start full of 'x' with no terminator, so a text that GetEventName leaves
        // unwritten cannot pass for an empty one. The -1 in the value does the same for rows that
        // expect 0.
        for (auto& text : texts)
            std::fill(std::begin(text), std::end(text), 'x');
        Row row;
        row.value = -1;
        // This has to be EXPECT rather than ASSERT, because ASSERT returns without a value and
        // Name must return a Row.
        EXPECT_EQ(song->GetEventName(2, index, row.value, texts[0], texts[1], texts[2], texts[3],
                                     texts[4]),
                  1);
        row.channel = texts[0];
        row.kind = texts[1];
        row.data1 = texts[2];
        row.data2 = texts[3];
        row.length = texts[4];
        return row;
    }

    // Creating the track again empties it, so the event inserted next is the one at index 0.
    // Without that step the table of cases below would pile up events at tick 0 and Name(0) could
    // read an earlier one.
    Row NameOf(const tagEVENT& e) {
        EXPECT_TRUE(track->Create(song, 2));
        EXPECT_TRUE(Insert(*track, e));
        return Name(0);
    }

    CTrack* track = nullptr;
};

// Packs the status into the lowest byte and the data bytes above it: Short(0x90, 60, 100) gives
// 0x00643C90. The top byte stays 0.
DWORD Short(BYTE status, BYTE data1, BYTE data2 = 0) {
    return DWORD(status) | DWORD(data1) << 8 | DWORD(data2) << 16;
}

} // namespace

// The channel shown is the low four bits of the status plus one, so 0x9F is channel 16. A key's
// octave is the key divided by 12: 60 gives C5, and 127 = 10 * 12 + 7 gives G10. The wheel joins
// two seven-bit halves, the second data byte being the upper one, and subtracts 8192: 127 * 128 +
// 127 - 8192 = 8191, while 0 and 64 give 0.
TEST_F(EventNames, MessagesAndSongEventsByTheirBytes) {
    struct Case {
        tagEVENT event;
        Row row;
    };
    // A meter has the lower figure in its lowest byte and the upper one in the next, hence 3/4. A
    // tempo is in microseconds per beat, 60,000,000 / 500,000 = 120, and a stored 0 shows as "0".
    // A key's lowest byte is a signed count, sharps above zero and flats below; the next byte is 0
    // for major and 1 for minor. A count of 9 or a mode of 2 shows "?" in its own column and
    // leaves the other column intact.
    const Case cases[] = {
        // A quarter and a half of a beat: 0 measures, 1 beat, 60 ticks.
        {Event(0, EVT_CHANNEL, Short(0x90, 60, 100), 180),
         {"1", "Note", "C5", "100", "0:1:060", 512}},
        {Event(0, EVT_CHANNEL, Short(0x9F, 0, 1), 960), {"16", "Note", "C0", "1", "2:0:000", 512}},
        {Event(0, EVT_CHANNEL, Short(0x93, 127, 64), 0),
         {"4", "Note", "G10", "64", "0:0:000", 512}},
        {Event(0, EVT_CHANNEL, Short(0xA1, 70, 33)), {"2", "KeyAft", "Bb5", "33", "", 0}},
        {Event(0, EVT_CHANNEL, Short(0xB2, 7, 90)), {"3", "Control", "7", "90", "", 0}},
        {Event(0, EVT_CHANNEL, Short(0xC0, 0)),
         {"1", "Inst.", "0. Acoustic Grand Piano", "", "", 3}},
        {Event(0, EVT_CHANNEL, Short(0xC9, 127)), {"10", "Inst.", "127. Gunshot", "", "", 3}},
        {Event(0, EVT_CHANNEL, Short(0xD0, 45)), {"1", "ChanAft", "45", "", "", 0}},
        {Event(0, EVT_CHANNEL, Short(0xE0, 0, 64)), {"1", "Wheel", "0", "", "", 0}},
        {Event(0, EVT_CHANNEL, Short(0xE0, 0, 0)), {"1", "Wheel", "-8192", "", "", 0}},
        {Event(0, EVT_CHANNEL, Short(0xE0, 127, 127)), {"1", "Wheel", "8191", "", "", 0}},
        // No stored event is a note-off or a system message: their kind shows nothing.
        {Event(0, EVT_CHANNEL, Short(0x80, 60, 0)), {"1", "", "", "", "", 0}},
        {Event(0, EVT_CHANNEL, Short(0xF0, 0)), {"1", "", "", "", "", 0}},
        {Event(0, EVT_METER, 4 | 3 << 8), {"...", "TimeSig", "3/4", "", "", 0}},
        {Event(0, EVT_TEMPO, 500000), {"...", "Tempo", "120", "", "", 0}},
        {Event(0, EVT_TEMPO, 0), {"...", "Tempo", "0", "", "", 0}},
        {Event(0, EVT_KEY, BYTE(-7)), {"...", "Major", "7 Flats (C-Flat)", "major", "", 3}},
        {Event(0, EVT_KEY, 0 | 1 << 8), {"...", "Major", "C", "minor", "", 3}},
        {Event(0, EVT_KEY, 1 | 1 << 8), {"...", "Major", "1 Sharp (G)", "minor", "", 3}},
        {Event(0, EVT_KEY, BYTE(-1)), {"...", "Major", "1 Flat (F)", "major", "", 3}},
        {Event(0, EVT_KEY, 7 | 2 << 8), {"...", "Major", "7 Sharps (C-Sharp)", "?", "", 3}},
        {Event(0, EVT_KEY, 9), {"...", "Major", "?", "major", "", 3}},
        {Event(0, EVT_SINGER, 0x0302), {"...", "Singer", "2", "", "", 3}},
        {Event(0, 7, 0), {"...", "Unknow", "0bytes", "", "", 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(c.event), c.row) << "type " << int(c.event.type) << " msg " << c.event.msg;
}

TEST_F(EventNames, TextsComeFromSlotsLyricMarkersAndUnknownData) {
    // Texts and data lie in slots of the track, and each call returns the slot's number. The event
    // carries that number in its message, so the slot has to be filled before the event can be
    // made.
    const long mci = track->AddTextBuffer("play video", 1);
    const long image = track->AddTextBuffer("page 2", 1);
    const long cue = track->AddTextBuffer("Verse", 71);
    const long data = track->AddUnknowData("\x01\x02\x03", 3, 0);
    ASSERT_TRUE(Insert(*track, Event(0, EVT_MCI, DWORD(mci))));
    ASSERT_TRUE(Insert(*track, Event(10, EVT_DISPLAY, DWORD(image))));
    ASSERT_TRUE(Insert(*track, Event(20, 71, DWORD(cue))));
    ASSERT_TRUE(Insert(*track, Event(30, EVT_UNKNOWN_DATA, DWORD(data))));
    // A marker event holds no text of its own; the name is looked up among the song's markers by
    // tick. The event at tick 40 finds "Chorus", the one at 50 finds nothing and shows an empty
    // text.
    ASSERT_TRUE(song->InsertMarker(40L, "Chorus", 0));
    ASSERT_TRUE(Insert(*track, Event(40, EVT_MARKER)));
    ASSERT_TRUE(Insert(*track, Event(50, EVT_MARKER)));
    EXPECT_EQ(Name(0), (Row{"...", "MCI Cmd", "play video", "", "", 3}));
    EXPECT_EQ(Name(1), (Row{"...", "Image", "page 2", "", "", 3}));
    EXPECT_EQ(Name(2), (Row{"...", "Text CuePoint", "Verse", "", "", 3}));
    EXPECT_EQ(Name(3), (Row{"...", "Unknow", "3bytes", "", "", 0}));
    EXPECT_EQ(Name(4), (Row{"...", "Marker", "Chorus", "", "", 3}));
    EXPECT_EQ(Name(5), (Row{"...", "Marker", "", "", "", 3})) << "no marker at its tick";

    CTrack& words = *AddTrack(3);
    // The conversion takes a pointer to writable characters, so the text is a local string and not
    // a literal. The slash parts two syllables and is not shown, and the newline becomes the Line
    // Break and Next Line rows ahead of "world".
    std::string text = "Hel/lo\nworld";
    ASSERT_TRUE(words.ConvertTextToEvent(0, -1, text.data()));
    std::vector<Row> rows;
    for (DWORD i = 0; i < DWORD(words.GetNumEvents()); ++i) {
        char texts[5][EVENT_NAME_TEXT];
        long value = 0;
        ASSERT_TRUE(
            song->GetEventName(3, i, value, texts[0], texts[1], texts[2], texts[3], texts[4]));
        rows.push_back({texts[0], texts[1], texts[2], texts[3], texts[4], value});
    }
    EXPECT_EQ(rows, (std::vector<Row>{{"...", "Lyric", "Hel", "", "0:0:060", 515},
                                      {"...", "Lyric", "lo", "", "0:0:060", 515},
                                      {"...", "Line Break", "world", "", "", 3},
                                      {"...", "Next Line", "", "", "", 3},
                                      {"...", "Lyric", "world", "", "0:0:060", 515}}));
}

TEST_F(EventNames, TextsAreCutToTheBuffers) {
    // The text must be longer than EVENT_NAME_TEXT - 1, or nothing would be cut. The last place in
    // the buffer is kept for the terminator.
    const std::string longText(400, 'a');
    const long slot = track->AddTextBuffer(longText.c_str(), 1);
    ASSERT_TRUE(Insert(*track, Event(0, EVT_MCI, DWORD(slot))));
    EXPECT_EQ(Name(0).data1, longText.substr(0, EVENT_NAME_TEXT - 1));
    // A syllable whose length reaches past the lyric shows only what is there.
    std::string text = "la";
    ASSERT_TRUE(track->InsertLyric(10, 10, text.data(), nullptr, 1));
    // The upper half of the message becomes 65,535 as the length and the lower half 0, while the
    // lyric holds two characters. The row must stop at the end of the lyric instead of reading on.
    track->GetEvent(1, 1)->msg = 0xFFFF0000;
    EXPECT_EQ(Name(1).data1, "la");
}

TEST_F(EventNames, WavesAndBankEntriesByNumberAndSize) {
    ASSERT_TRUE(song->InsertWave(4));
    // Two seconds of 16-bit stereo at 22,050 Hz.
    const std::vector<BYTE> samples(22050 * 2 * 2 * 2, 0);
    // The size is 22,050 * 2 * 2 * 2 = 176,400 bytes, which the row shows in whole units of 1,024
    // as "172 kb".
    ASSERT_TRUE(song->SetWaveData(4, samples.data(), DWORD(samples.size())));
    // The name is longer than the row has room for: after "4: " the first 26 of its characters are
    // shown.
    ASSERT_TRUE(song->SetWaveName(4, "a rather long wave name for the list"));
    tagWAVE* wave = song->GetWave(4);
    // SetWaveData receives bytes and a size but no format, so the format is set by hand here. The
    // length depends on it: 22,050 * 2 channels * 2 bytes is 88,200 bytes a second, and 176,400 /
    // 88,200 is 2 seconds.
    wave->channels = 2;
    wave->bitsPerSample = 16;
    wave->sampleRate = 22050;
    ASSERT_TRUE(song->SetTempo(0, 120.0f));
    ASSERT_TRUE(song->UpdateTempoMSec(0));
    ASSERT_TRUE(Insert(*track, Event(240, EVT_WAVE, 4)));
    ASSERT_TRUE(Insert(*track, Event(300, EVT_WAVE, 9)));
    // 2 s at 120 BPM and timebase 120 is 480 ticks: one 4/4 measure.
    EXPECT_EQ(Name(0),
              (Row{"...", "Wave", "4: a rather long wave name fo", "172 kb", "1:0:000", 512}));
    // The event was made without a length; both figures come from the wave, in milliseconds and in
    // ticks at the song's tempo.
    EXPECT_EQ(V(track->GetEvent(0, 1)->durationMsec), 2000);
    EXPECT_EQ(V(track->GetEvent(0, 1)->duration), 480);
    EXPECT_EQ(Name(1), (Row{"...", "Wave", "9", "0 byte", "0:0:000", 512})) << "an empty slot";

    // Creating the track again drops the wave events, so the two inserted next are at index 0 and
    // 1.
    ASSERT_TRUE(track->Create(song, 2));
    // The bank entry's number is the last argument here, not the message as for a wave event.
    // Entry 5 is never filled, so its row shows the bare number and "0 byte".
    ASSERT_TRUE(Insert(*track, Event(0, EVT_SYSEX, 0, 0, 0, 3)));
    ASSERT_TRUE(Insert(*track, Event(0, EVT_SYSEX, 0, 0, 0, 5)));
    const std::vector<BYTE> reset = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    ASSERT_TRUE(song->InsertSysEx(3, 0));
    ASSERT_TRUE(song->SetSysExData(3, reset.data(), DWORD(reset.size())));
    ASSERT_TRUE(song->SetSysExName(3, "GM Reset"));
    EXPECT_EQ(Name(0), (Row{"...", "SysEx", "3: GM Reset", "6 byte", "", 512}));
    EXPECT_EQ(Name(1), (Row{"...", "SysEx", "5", "0 byte", "", 512})) << "an unused entry";
}

TEST_F(EventNames, MissingTrackOrEventFillsNothing) {
    char texts[5][EVENT_NAME_TEXT] = {"keep", "keep", "keep", "keep", "keep"};
    long value = 7;
    // The literal is 0u because a plain 0 would convert equally well to an index and to a null
    // event pointer, leaving the overload ambiguous. Track 9 does not exist; in the next call
    // track 2 exists but has no events. Both calls must return 0 with the texts and the value left
    // alone.
    EXPECT_EQ(song->GetEventName(9, 0u, value, texts[0], texts[1], texts[2], texts[3], texts[4]),
              0);
    EXPECT_EQ(song->GetEventName(2, 0u, value, texts[0], texts[1], texts[2], texts[3], texts[4]),
              0);
    EXPECT_STREQ(texts[2], "keep");
    EXPECT_EQ(value, 7);
    // The pointer form names an event that is not in the track.
    tagEVENT e = Event(0, EVT_CHANNEL, Short(0x90, 69, 1), 120);
    // The event lies on the stack, so the row is built from its fields and the song, without a
    // position in the track. Key 69 = 5 * 12 + 9 gives A5.
    EXPECT_EQ(song->GetEventName(2, &e, value, texts[0], texts[1], texts[2], texts[3], texts[4]),
              1);
    EXPECT_STREQ(texts[2], "A5");
    // Programs run from 0 to 127; one past the end gives an empty text rather than null.
    EXPECT_STREQ(seqcore::GeneralMidiProgramName(128), "");
}
