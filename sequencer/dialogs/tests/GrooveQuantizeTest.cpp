// Groove quantize of single events and of a song's selection, with the grid fallback.
#include "SongEditFixture.h"

#include "edits/GrooveQuantize.h"

#include "seqcore/CMusicBackupData.h"

namespace {

// A groove of one measure at timebase 120 with onsets on beats 1 and 3 (offset 10 late).
Groove TwoOnsets() {
    Groove groove;
    groove.length = 480;
    groove.entries = {{0, 100, 100}, {250, 60, 40}};
    return groove;
}

tagEVENT Note(long tick, long duration, int velocity) {
    tagEVENT e{};
    e.tick = std::int32_t(tick);
    e.duration = std::int32_t(duration);
    e.type = EVT_CHANNEL;
    e.flags = EVENT_SELECTED;
    e.msg = 0x90u | 60u << 8 | DWORD(velocity) << 16;
    return e;
}

int Velocity(const tagEVENT& e) {
    return int((e.msg >> 16) & 0xFF);
}

} // namespace

TEST(GrooveQuantizeEventTest, MovesTowardTheNearestOnsetByStrength) {
    const Groove groove = TwoOnsets();
    GrooveSettings settings;
    settings.adjustLength = true;
    settings.grid = 30; // window 15 ticks
    const struct {
        const char* what;
        int strength;
        GrooveSettings::Outside outside;
        long tick;
        long newTick, newDuration;
        int newVelocity;
    } cases[] = {
        {"full strength", 100, GrooveSettings::LEAVE, 480 + 245, 480 + 250, 60, 40},
        {"half strength, truncated", 50, GrooveSettings::LEAVE, 245, 247, 40, 70},
        {"late note moves earlier", 100, GrooveSettings::LEAVE, 5, 0, 100, 100},
        {"outside the window stays", 100, GrooveSettings::LEAVE, 100, 100, 20, 100},
        {"no window follows", 100, GrooveSettings::NO_WINDOW, 100, 0, 100, 100},
        {"grid fallback", 100, GrooveSettings::GRID, 100, 90, 30, 100},
    };
    for (const auto& c : cases) {
        settings.positionStrength = settings.lengthStrength = settings.velocityStrength =
            c.strength;
        settings.outside = c.outside;
        tagEVENT e = Note(c.tick, 20, 100);
        GrooveQuantizeEvent(e, groove, GrooveRun(settings, 0));
        EXPECT_EQ(e.tick, c.newTick) << c.what;
        EXPECT_EQ(e.duration, c.newDuration) << c.what;
        EXPECT_EQ(Velocity(e), c.newVelocity) << c.what;
    }
}

TEST(GrooveQuantizeEventTest, GridQuantize) {
    GrooveSettings settings;
    settings.adjustLength = true;
    settings.grid = 120;  // window 60: every note is near a line
    settings.window = 50; // window 30
    const struct {
        long tick, duration, origin;
        long newTick, newDuration;
    } cases[] = {
        {125, 50, 0, 120, 120},  // near a line, short: the end moves to the next line
        {110, 230, 0, 120, 240}, // long: the end moves to the nearest line
        {60, 50, 0, 60, 60},     // far from a line: stays, its end goes to the next line
        {50, 10, 20, 20, 120},   // measured from the origin
    };
    for (const auto& c : cases) {
        tagEVENT e = Note(c.tick, c.duration, 100);
        GridQuantizeEvent(e, GrooveRun(settings, c.origin));
        EXPECT_EQ(e.tick, c.newTick) << c.tick;
        EXPECT_EQ(e.duration, c.newDuration) << c.tick;
    }
}

TEST(GrooveQuantizeEventTest, OnlySelectedNotesAndSyllablesTakePart) {
    tagEVENT note = Note(0, 0, 0);
    tagEVENT syllable = note;
    syllable.type = EVT_LYRIC;
    tagEVENT controller = note;
    controller.msg = 0xB0;
    tagEVENT unselected = note;
    unselected.flags = 0;
    EXPECT_TRUE(TakesPartInGroove(note));
    EXPECT_TRUE(TakesPartInGroove(syllable));
    EXPECT_FALSE(TakesPartInGroove(controller));
    EXPECT_FALSE(TakesPartInGroove(unselected));
}

class GrooveQuantizeTest : public SongEditFixture {};

TEST_F(GrooveQuantizeTest, QuantizesTheSelectionAsOneUndoStep) {
    // A groove shorter than a measure repeats within it, from tick 0 of the song.
    Groove half;
    half.length = 240;
    half.entries = {{0, 100, 100}};
    Add(1, 245, 0x90, 60, 100, 30);
    Add(1, 250, 0x90, 62, 100, 30, false);
    Add(2, 5, 0x90, 64, 100, 30);
    SelectTrack(1, true);
    SelectTrack(2, false);
    GrooveSettings settings;
    settings.outside = GrooveSettings::NO_WINDOW;
    CMusicBackupData* chain = nullptr;
    ExpectOneUndoStep([&] {
        chain = ApplyGrooveQuantize(song, half, settings);
        ASSERT_NE(chain, nullptr);
        song->Backup(chain);
    });
    ASSERT_TRUE(PushUndoStep(song, ApplyGrooveQuantize(song, half, settings)));
    const tagEVENT* moved = Find(1, 240, 0x90);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->msec, song->TickToMSec(240));
    EXPECT_NE(Find(1, 250, 0x90), nullptr); // not selected
    EXPECT_NE(Find(2, 5, 0x90), nullptr);   // track not selected

    // Taking a preview back with UndoAction restores the song too.
    const auto before = songdigest::OfSong(*song);
    CMusicBackupData* preview = ApplyGrooveQuantize(song, TwoOnsets(), settings);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(song->UndoAction(preview, nullptr, nullptr));
    delete preview;
    EXPECT_EQ(songdigest::OfSong(*song), before);
}

TEST_F(GrooveQuantizeTest, GrooveFromTheClipboardSong) {
    Add(1, 500, 0x90, 60, 90, 40);
    Add(1, 490, 0x90, 60, 80, 20);
    Add(2, 700, 0x91, 60, 70, 10);
    Add(2, 600, 0xB0, 7, 100);
    ASSERT_TRUE(song->SetFromThru(480, 959, 0));
    const Groove groove = GrooveFromSong(song);
    EXPECT_EQ(groove.length, 480);
    ASSERT_EQ(groove.entries.size(), 3u);
    EXPECT_EQ(groove.entries[0].offset, 10);
    EXPECT_EQ(groove.entries[0].length, 20);
    EXPECT_EQ(groove.entries[0].velocity, 80);
    EXPECT_EQ(groove.entries[2].offset, 220);
}
