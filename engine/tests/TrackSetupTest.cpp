// The track's set-up values, category word and playback positioning.

#include "TrackTestSupport.h"

using namespace tracktest;

namespace {

class Setup : public ::testing::Test {
protected:
    // The 4 given here is the number that ANewTrackHasNothingSet reads back through GetNumber.
    void SetUp() override { ASSERT_TRUE(track.Create(nullptr, 4)); }
    CIndependentTrack track;
};

TEST_F(Setup, ANewTrackHasNothingSet) {
    EXPECT_EQ(track.GetNumber(), 4);
    EXPECT_EQ(track.GetChannel(), 255);
    EXPECT_EQ(track.GetOutDevice(), -2);
    EXPECT_EQ(track.GetBank(), 0xFFFF);
    // 255 stands for "not set" in these byte values. 0 could not, because it is a value a setter
    // accepts and stores.
    for (BYTE value : {track.GetVolume(), track.GetPan(), track.GetReverb(), track.GetChorus(),
                       track.GetInstrument()})
        EXPECT_EQ(value, 255);
    EXPECT_EQ(track.GetData()->playerState, 8);
    EXPECT_TRUE(track.SendTrackSetMsg()) << "no channel override: nothing to send";
}

TEST_F(Setup, ControllerValuesAreClampedButNotSetStays) {
    struct Case {
        int (CTrack::*set)(BYTE);
        BYTE (CTrack::*get)();
    };
    // Member pointers let all five setter and getter pairs run through the same values, so a new
    // controller setter needs just one more row.
    const Case setters[] = {{&CTrack::SetVolume, &CTrack::GetVolume},
                            {&CTrack::SetPan, &CTrack::GetPan},
                            {&CTrack::SetReverb, &CTrack::GetReverb},
                            {&CTrack::SetChorus, &CTrack::GetChorus},
                            {&CTrack::SetInstrument, &CTrack::GetInstrument}};
    // The pairs sit at the edges: 127 is the highest value kept, 128 and 254 are the ends of the
    // clamped range, and 255 passes through as "not set".
    const std::pair<BYTE, BYTE> values[] = {{0, 0},     {127, 127}, {128, 127},
                                            {200, 127}, {254, 127}, {255, 255}};
    for (const Case& c : setters) {
        for (auto [given, stored] : values) {
            EXPECT_TRUE((track.*c.set)(given));
            EXPECT_EQ((track.*c.get)(), stored) << int(given);
        }
    }
}

TEST_F(Setup, BankHalvesAreClampedSeparately) {
    struct Case {
        WORD given;
        WORD stored;
    };
    // Each byte follows the controller rule by itself. 0x80FE becomes 0x7F7F because both halves
    // are too high, while 0xFF80 keeps its unset 0xFF and has just the 0x80 cut to 0x7F.
    const Case cases[] = {{0x0102, 0x0102}, {0xFF05, 0xFF05}, {0x80FE, 0x7F7F},
                          {0x05FF, 0x05FF}, {0xFFFF, 0xFFFF}, {0xFF80, 0xFF7F}};
    for (const Case& c : cases) {
        EXPECT_TRUE(track.SetBank(c.given));
        EXPECT_EQ(track.GetBank(), c.stored) << std::hex << c.given;
    }
    // The first argument comes back from GetBank(1), clamped from 200 to 127, and the second from
    // GetBank(0).
    EXPECT_TRUE(track.SetBank(BYTE(200), BYTE(3)));
    EXPECT_EQ(track.GetBank(1), 127);
    EXPECT_EQ(track.GetBank(0), 3);
}

TEST_F(Setup, ChannelOverrideKeepsNoOverrideValues) {
    // The upper limit here is 16, not 127: 17 and 254 both end as 16, while 255 again stays as it
    // is.
    const std::pair<BYTE, BYTE> cases[] = {{0, 0},   {15, 15},  {16, 16},
                                           {17, 16}, {254, 16}, {255, 255}};
    for (auto [given, stored] : cases) {
        track.SetChannel(given);
        EXPECT_EQ(track.GetChannel(), stored) << int(given);
    }
}

TEST_F(Setup, CategoryBits) {
    ASSERT_TRUE(track.SetCategory(1));
    ASSERT_TRUE(track.SetLanguageCode(2));
    // Category 1 and code 2 give 1 | 2 = 3, so setting another code adds bits without removing the
    // earlier ones.
    EXPECT_EQ(track.GetLanguageCode(), 3) << "the code is ORed in";
    ASSERT_TRUE(track.SetMinorLyric(1));
    EXPECT_TRUE(track.IsMinorLyric());
    EXPECT_FALSE(track.IsMajorLyric());
    // The two lyric flags exclude each other: setting major clears the minor flag set above.
    ASSERT_TRUE(track.SetMajorLyric(1));
    EXPECT_TRUE(track.IsMajorLyric());
    EXPECT_FALSE(track.IsMinorLyric());
    // Passing 0 to the minor setter also ends the major state set just before, yet leaves the
    // language bits alone.
    ASSERT_TRUE(track.SetMinorLyric(0));
    EXPECT_FALSE(track.IsLyric());
    EXPECT_EQ(track.GetLanguageCode(), 3);
}

TEST_F(Setup, NamesAreCutAt256Characters) {
    const std::string name(300, 'n');
    ASSERT_TRUE(track.SetName(name.c_str()));
    EXPECT_EQ(std::string(track.GetName(nullptr)), name.substr(0, 256));
    EXPECT_FALSE(track.SetName(nullptr));
}

TEST_F(Setup, PositioningMovesThePlayIndex) {
    for (std::int32_t tick : {0, 10, 20, 30})
        ASSERT_TRUE(Insert(track, Controller(tick, 7, 1)));
    // No event lies at 15, so the index goes to the first one after it, tick 20 at index 2.
    ASSERT_TRUE(track.SetPosition(15, 0));
    EXPECT_EQ(track.GetCurrentIndex(), 2);
    EXPECT_FALSE(track.IsEnd());
    // Moving past the end still succeeds. Since the index keeps its old value, only IsEnd tells
    // that nothing is left to play.
    ASSERT_TRUE(track.SetPosition(31, 0));
    EXPECT_TRUE(track.IsEnd()) << "past the last event the track has ended";
    EXPECT_EQ(track.GetCurrentIndex(), 2) << "and the index stays";
    // An event exactly at the position counts as still to be played, so tick 30 selects index 3.
    ASSERT_TRUE(track.SetPosition(30, 0));
    EXPECT_EQ(track.GetCurrentIndex(), 3);
    EXPECT_EQ(track.GetCurrentPlayEvent(1)->tick, 30);
}

} // namespace
