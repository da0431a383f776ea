// The tempo, meter and key lists' edits, and their OK and Cancel.

#include "dialogs/MapTables.h"
#include "dialogs/DialogConventions.h"
#include "dialogs/PasteLayout.h"
#include "dialogs/PositionText.h"

#include "EngineEditFixture.h"

namespace {

using MapTables = EngineEditFixture;

TEST_F(MapTables, CancelPutsEveryMapBackExactly) {
    ASSERT_TRUE(song->InsertTempo(960L, 90.0f, 1));
    ASSERT_TRUE(song->InsertMeter(1920L, 8, 6, 32, 8, 1));
    song->UpdateMeasure();
    ASSERT_TRUE(song->InsertKey(1920L, 2, 0, 1));
    Settle(song);
    const std::uint64_t before = Digest();
    const long metaEvents = song->GetMetaTrack()->GetNumEvents();
    {
        // The edits below go straight to the song, not through the session, so the session must
        // exist before the first of them to know what Cancel has to restore.
        MapListSession session(song,
                               MapListSession::TEMPO | MapListSession::METER | MapListSession::KEY,
                               dialogs::UNDO_TEMPO_LIST);
        TempoEntryChoices tempo;
        tempo.measure = 3;
        tempo.tempo = 150;
        EXPECT_GE(AddTempo(song, tempo), 0);
        EXPECT_GE(ChangeTempo(song, 1, tempo), 0);
        EXPECT_TRUE(song->DeleteTempo(1, 1));
        // The choices name measure 3, but the changed first entry still has to report index 0.
        EXPECT_EQ(ChangeTempo(song, 0, tempo), 0);
        MeterKeyChoices meter;
        meter.meterMeasure = 4;
        meter.numerator = 3;
        meter.keyMeasure = 5;
        meter.key = -3;
        EXPECT_GE(AddMeter(song, meter), 0);
        EXPECT_GE(ChangeMeter(song, 0, meter), 0);
        EXPECT_GE(AddKey(song, meter), 0);
        EXPECT_TRUE(song->DeleteKey(1, 1));
        // Without a real change the comparison after Cancel would prove nothing.
        EXPECT_TRUE(session.Changed(MapListSession::TEMPO));
        session.Cancel();
    }
    // Checked after the block, so that the session's destructor has run as well.
    EXPECT_EQ(Digest(), before);
    EXPECT_EQ(song->GetMetaTrack()->GetNumEvents(), metaEvents);
    EXPECT_EQ(song->GetUndoStackTop(), 0);
}

TEST_F(MapTables, OkWithoutChangeLeavesNoUndoStep) {
    {
        MapListSession session(song, MapListSession::METER | MapListSession::KEY,
                               dialogs::UNDO_METER_KEY_LIST);
        // A change and its reversal count as no change.
        MeterKeyChoices meter;
        meter.meterMeasure = 3;
        const long index = AddMeter(song, meter);
        // Index 0 is the meter the song begins with; an entry for measure 3 comes after it.
        ASSERT_GT(index, 0);
        ASSERT_TRUE(song->DeleteMeter(DWORD(index), 1));
        session.Commit();
    }
    EXPECT_EQ(song->GetUndoStackTop(), 0);
}

TEST_F(MapTables, OkMakesOneUndoStepOfTheChangedMaps) {
    ExpectOneUndoStep([&] {
        MapListSession session(song, MapListSession::METER | MapListSession::KEY,
                               dialogs::UNDO_METER_KEY_LIST);
        MeterKeyChoices entry;
        entry.meterMeasure = 2;
        entry.numerator = 3;
        // An index, not the denominator itself: 3 gives 8, as the expected 3/8 shows.
        entry.denominatorIndex = 3;
        entry.keyMeasure = 3;
        entry.key = 4;
        const long meter = AddMeter(song, entry);
        const long key = AddKey(song, entry);
        ASSERT_EQ(meter, 1);
        ASSERT_EQ(key, 1);
        EXPECT_EQ(MeterLine(*song->GetMeter(1)), "0002  -  3/8");
        EXPECT_EQ(KeyLine(*song->GetKey(1)), "0003  -  4 Sharps (E)");
        // One Commit covers both maps, so meter and key are undone together.
        session.Commit();
    });
    ExpectOneUndoStep([&] {
        MapListSession session(song, MapListSession::TEMPO, dialogs::UNDO_TEMPO_LIST);
        // The beat is not set below and comes from entry 0, giving the 01 in the expected line.
        TempoEntryChoices tempo = TempoEntryOf(*song, 0);
        tempo.measure = 2;
        tempo.tick = 1;
        tempo.tempo = 120.5f;
        const long index = AddTempo(song, tempo);
        ASSERT_EQ(index, 1);
        EXPECT_EQ(TempoLine(*song, *song->GetTempo(1)), "0002:01:001  -  120.50");
        session.Commit();
    });
}

TEST(KeyName, RunsFromSevenFlatsToSevenSharps) {
    // Negative counts are flats, positive ones sharps, 0 neither; a count of one takes the
    // singular.
    EXPECT_EQ(KeyName(-7), "7 Flats (C-Flat)");
    EXPECT_EQ(KeyName(-1), "1 Flat (F)");
    EXPECT_EQ(KeyName(0), "C");
    EXPECT_EQ(KeyName(7), "7 Sharps (C-Sharp)");
}

using PasteLayoutTest = EngineEditFixture;

TEST_F(PasteLayoutTest, StartIntervalAndRounding) {
    // 4/4 at the song's timebase.
    const long measure = song->TickPerMeasure(0);
    ASSERT_TRUE(song->SetFromThru(measure + 10, 2 * measure + 10, 0));
    // With -1 the paste starts at the thru position and rounds up: for a measure of 480 ticks, 970
    // becomes 1440. A given position rounds down instead, 485 to 480.
    EXPECT_EQ(PasteStart(*song, -1, true), 3 * measure);
    EXPECT_EQ(PasteStart(*song, -1, false), 2 * measure + 10);
    EXPECT_EQ(PasteStart(*song, measure + 5, true), measure);
    EXPECT_EQ(PasteStart(*song, measure + 5, false), measure + 5);

    CMusic* clipboard = GetEngine()->CreateMusic(-1);
    ASSERT_NE(clipboard, nullptr);
    ASSERT_TRUE(clipboard->SetFromThru(0, 0, 0));
    EXPECT_EQ(PasteInterval(*song, *clipboard), measure); // empty: one measure
    ASSERT_TRUE(clipboard->SetFromThru(0, measure, 0));
    // Thru is included, so this tick, the first of the second measure, already makes the interval
    // two measures.
    EXPECT_EQ(PasteInterval(*song, *clipboard), 2 * measure);

    // Measures and beats count from 1, so 2:3:0 is one and a half measures and rounds up to two,
    // while 2:1:0 is exactly one. A single tick over two measures makes 3:1:1 three, and
    // unreadable text falls back to one measure.
    EXPECT_EQ(RoundIntervalToMeasures(*song, "2:3:0"), 2 * measure);
    EXPECT_EQ(RoundIntervalToMeasures(*song, "2:1:0"), measure);
    EXPECT_EQ(RoundIntervalToMeasures(*song, "3:1:1"), 3 * measure);
    EXPECT_EQ(RoundIntervalToMeasures(*song, "garbage"), measure);
    EXPECT_EQ(FormatTick(*song, 2 * measure, PositionForm::COMPACT), "3:1:0");
}

} // namespace
