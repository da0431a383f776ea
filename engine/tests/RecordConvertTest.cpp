// Turning a take into events: note pairing, the punch range, system exclusive into the bank,
// and more held notes than the pending table follows.

#include "SongFixture.h"

#include "song/RecordConverter.h"

#include <cstring>
#include <string>

namespace {

// One short message of a take: its arrival time and its bytes packed with the status lowest, so
// 0x643C90 is a note-on on channel 0 for key 60 with velocity 100.
struct Arrival {
    long ms;
    DWORD message;
};

// The parts of a converted event that the table compares. The defaulted equality lets whole
// vectors be compared at once, order included.
struct Expected {
    long tick;
    long duration;
    DWORD message;
    bool operator==(const Expected&) const = default;
};

// GoogleTest uses this to print a mismatch. Hex is sticky on a stream, so it is set back to
// decimal, or the tick of the next element would print in hex.
std::ostream& operator<<(std::ostream& out, const Expected& e) {
    return out << "{" << e.tick << ", " << e.duration << ", 0x" << std::hex << e.message << std::dec
               << "}";
}

// The kind is left at its default, which the converter has to treat as a short message.
RecordedMessage Short(long ms, DWORD message) {
    RecordedMessage m;
    m.message = message;
    m.msec = ms;
    return m;
}

// The bytes are copied into a buffer that the message owns, so the vector passed in may end with
// the call.
RecordedMessage Long(long ms, std::vector<BYTE> bytes) {
    RecordedMessage m;
    m.kind = RecordedMessage::LONG;
    m.length = DWORD(bytes.size());
    m.data = std::make_unique<BYTE[]>(bytes.size());
    std::memcpy(m.data.get(), bytes.data(), bytes.size());
    m.msec = ms;
    return m;
}

class RecordConvert : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        // One tick per millisecond.
        ASSERT_TRUE(song->SetTimebase(1000, 1));
        // At 60 BPM a beat lasts one second and holds 1000 ticks, so the tables can use the same
        // numbers for milliseconds and ticks.
        ASSERT_TRUE(song->SetTempo(0, 60.0f));
        ASSERT_TRUE(song->UpdateTempoMSec(0));
    }

    // Each call makes a new converter, so held notes do not carry over from one take to the next.
    // Bank entries do, because they are stored in the song.
    std::vector<tagEVENT> Convert(const RecordedMessages& take, bool punch = false, long in = 0,
                                  long out = 0) {
        RecordConverter converter(*song, punch, in, out);
        return converter.Convert(take);
    }
};

struct ConvertCase {
    const char* name;
    bool punch;
    long in;
    long out;
    std::vector<Arrival> take;
    std::vector<Expected> events;
};

} // namespace

// A note-off, or a note-on of velocity 0, ends the open notes with its key and channel, and the
// duration is its arrival minus their start. Two note-ons at 0 and 50 with one note-off at 100
// thus get 100 and 50.
TEST_F(RecordConvert, NotesPairAndOtherMessagesPassAsTheyCame) {
    // In the punch row the note at 50 starts too early and is dropped, along with its note-off at
    // 150. The note at 120 is kept and gets its full 130 although its end at 250 lies past
    // punch-out. The controller at 200 shows that punch-out itself is still inside; the one at 300
    // is not.
    const std::vector<ConvertCase> cases = {
        {"a note-off ends its note",
         false,
         0,
         0,
         {{0, 0x643C90}, {100, 0x403C80}},
         {{0, 100, 0x643C90}}},
        {"two note-ons of one key end at one note-off",
         false,
         0,
         0,
         {{0, 0x643C90}, {50, 0x503C90}, {100, 0x003C80}},
         {{0, 100, 0x643C90}, {50, 50, 0x503C90}}},
        {"a note-on of velocity 0 ends the note",
         false,
         0,
         0,
         {{10, 0x643C91}, {90, 0x003C91}},
         {{10, 80, 0x643C91}}},
        {"a note held at the stop keeps duration 0; a stray note-off adds nothing",
         false,
         0,
         0,
         {{5, 0x003E80}, {20, 0x643C90}},
         {{20, 0, 0x643C90}}},
        {"the same key on another channel is another note",
         false,
         0,
         0,
         {{0, 0x643C90}, {10, 0x643C91}, {30, 0x003C81}, {70, 0x003C80}},
         {{0, 70, 0x643C90}, {10, 20, 0x643C91}}},
        {"controllers, programs and bends come as they are",
         false,
         0,
         0,
         {{0, 0x4007B0}, {10, 0x0005C0}, {20, 0x2000E0}, {30, 0x3040A0}},
         {{0, 0, 0x4007B0}, {10, 0, 0x0005C0}, {20, 0, 0x2000E0}, {30, 0, 0x3040A0}}},
        {"punch keeps what starts from punch-in to punch-out",
         true,
         100,
         200,
         {{50, 0x643C90},
          {120, 0x643E90},
          {150, 0x003C80},
          {200, 0x0107B0},
          {250, 0x003E80},
          {300, 0x0207B0}},
         {{120, 130, 0x643E90}, {200, 0, 0x0107B0}}},
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedMessages take;
        for (const Arrival& a : c.take) {
            take.push_back(Short(a.ms, a.message));
        }
        std::vector<Expected> got;
        for (const tagEVENT& e : Convert(take, c.punch, c.in, c.out)) {
            EXPECT_EQ(V(e.type), EVT_CHANNEL);
            EXPECT_EQ(V(e.flags), EVENT_SELECTED) << "recorded events arrive selected";
            // This equality holds only because the fixture runs at one tick per millisecond.
            EXPECT_EQ(V(e.msec), e.tick) << "the arrival time";
            got.push_back({e.tick, e.duration, e.msg});
        }
        EXPECT_EQ(got, c.events);
    }
}

TEST_F(RecordConvert, TicksFollowTheTempoMapAtArrival) {
    ASSERT_TRUE(song->InsertTempo(1000L, 120.0f, 0)); // twice as fast from tick 1000
    // The conversion from time to ticks relies on the times stored in the tempo map, so they are
    // refreshed after the insert.
    ASSERT_TRUE(song->UpdateTempoMSec(0));
    RecordedMessages take;
    take.push_back(Short(1000, 0x643C90));
    // From 1000 ms on there are two ticks per millisecond, so the note-off at 1500 ms falls on
    // tick 2000.
    take.push_back(Short(1500, 0x003C80));
    const auto events = Convert(take);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(V(events[0].tick), 1000);
    EXPECT_EQ(V(events[0].duration), 1000) << "500 ms at 120 BPM";
}

TEST_F(RecordConvert, SystemExclusiveGoesIntoNewBankEntries) {
    RecordedMessages take;
    take.push_back(Long(10, {0xF0, 0x43, 0x10, 0xF7}));
    take.push_back(Short(20, 0x4007B0));
    const auto events = Convert(take);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(V(events[0].type), EVT_SYSEX);
    // For system exclusive, msg0 holds the number of the bank entry. It is read from the event, so
    // the test does not depend on which entry was free.
    const WORD entry = events[0].msg0;
    EXPECT_EQ(V(events[0].msg), 0u) << "split by channel counts it as channel 0";
    EXPECT_EQ(std::string(song->GetSysExName(entry, nullptr)),
              "Record Data " + std::to_string(entry));
    // The size is asserted first because the comparison below reads four bytes.
    ASSERT_EQ(song->GetSysExSize(entry), 4u);
    EXPECT_EQ(std::memcmp(song->GetSysExData(entry, 1), "\xF0\x43\x10\xF7", 4), 0);

    // A full bank leaves the message out and keeps the rest of the take.
    while (song->AddSysEx() >= 0) {
    }
    RecordedMessages more;
    more.push_back(Long(10, {0xF0, 0x7E, 0xF7}));
    more.push_back(Short(20, 0x643C90));
    const auto rest = Convert(more);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(V(rest[0].msg), 0x643C90u);
}

TEST_F(RecordConvert, SystemExclusiveOutsideThePunchRangeTakesNoEntry) {
    // Counting relative to this value keeps the test independent of entries the song may already
    // have.
    const WORD before = song->GetNumSysExs();
    RecordedMessages take;
    take.push_back(Long(50, {0xF0, 0x01, 0xF7}));
    take.push_back(Long(150, {0xF0, 0x02, 0xF7}));
    const auto events = Convert(take, true, 100, 200);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(V(events[0].tick), 150);
    // The punch range has to be checked before an entry is made, or the message at 50 would leave
    // an entry that no event uses.
    EXPECT_EQ(song->GetNumSysExs(), before + 1);
}

TEST_F(RecordConvert, MoreHeldNotesThanTheTableEndTheOldestInsteadOfFailing) {
    // Two notes more than the table can hold, so that exactly two have to be ended early.
    const long held = long(RecordConverter::PENDING_NOTES) + 2;
    RecordedMessages take;
    for (long i = 0; i < held; ++i) {
        // Channel and key together make each note unique: the channel is i modulo 16 and the key
        // is i divided by 16. The last one, 1025, is channel 1 and key 64, well within the 128
        // MIDI keys.
        take.push_back(Short(i, 0x640090 | DWORD(i % 16) | DWORD(i / 16) << 8));
    }
    for (long i = 0; i < held; ++i) {
        take.push_back(Short(5000 + i, 0x000080 | DWORD(i % 16) | DWORD(i / 16) << 8));
    }
    const auto events = Convert(take);
    ASSERT_EQ(events.size(), std::size_t(held)) << "the whole take is kept";
    // The two oldest notes end when the 1,025th and 1,026th open.
    EXPECT_EQ(V(events[0].duration), held - 2);
    EXPECT_EQ(V(events[1].duration), held - 2);
    // The others are still in the table when their note-offs come, each 5000 ms after its start.
    for (long i = 2; i < held; ++i) {
        ASSERT_EQ(V(events[i].duration), 5000) << i;
    }
}
