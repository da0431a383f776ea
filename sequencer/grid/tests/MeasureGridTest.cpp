// The measure grid: per-measure summaries, selection through the headers and the bar band, the
// keys that change the song, and drawing that never divides by zero.
#include "TrackWindowFixture.h"

namespace {

// Drives the measure grid over a small song built in SetUp: track 1 holds notes in measures 0 to 5
// and track 2 in measures 2 and 3. Tests change the song directly and call Refresh so the grid
// follows, or act through the grid's callbacks, mouse handler and keys. Results are read back as
// summaries, as pixels, or as the text of Measures, where a star marks a selected measure.
class MeasureGridTest : public TrackWindowFixture {
protected:
    void SetUp() override {
        TrackWindowFixture::SetUp();
        NotesByMeasure(1, 0, 5);
        NotesByMeasure(2, 2, 3);
        Refresh();
        grid->setFocus();
    }
    // The event goes 5 ticks past the start of the measure, so it lies inside it and not on the
    // bar line. The helper returns void because ASSERT_TRUE needs that; a failure leaves only the
    // helper, not the test.
    void Add(int row, int measure, DWORD msg, BYTE type = EVT_CHANNEL) {
        ASSERT_TRUE(song->GetTrack(row)->InsertEvent(song->MeasureToTick(DWORD(measure)) + 5, 0, 0,
                                                     msg, type, 0, nullptr, 0));
    }
};

TEST_F(MeasureGridTest, SummariesCountKindsAndCarryTheProgram) {
    // Messages are packed with the status in the low byte: 0x0019C0 is status 0xC0 with data byte
    // 0x19, which is 25.
    Add(1, 1, 0x0019C0); // program 25 from measure 1 on
    Add(1, 2, 0x4020A0); // polyphonic pressure: counted, never drawn
    Add(1, 3, 0x0040B0);
    Refresh();
    const std::vector<MeasureSummary>& s = grid->Summary(1);
    ASSERT_EQ(int(s.size()), grid->GetMeasureCount());
    EXPECT_EQ(grid->GetMeasureCount(), 6);
    EXPECT_EQ(s[0].iconCode, 0);
    EXPECT_EQ(s[1].programChanges, 1);
    EXPECT_EQ(s[1].iconCode, 25);
    EXPECT_EQ(s[4].iconCode, 25) << "the program carries over";
    EXPECT_EQ(s[2].polyPressure, 1);
    EXPECT_EQ(s[3].controlChanges, 1);
    EXPECT_EQ(s[3].notes, 1);
    EXPECT_EQ(s[0].state, 1);
    EXPECT_TRUE(grid->Summary(3).empty()) << "no track, no summary";

    // Channels count from 0, so 9 is MIDI channel 10, the General MIDI drum channel. Icon code 128
    // is the first one after the programs 0 to 127.
    song->GetTrack(2)->SetChannel(9);
    // Only measure 3 is selected, so the two measures of track 2 tell the states apart: 1 for
    // measure 2, which has unselected events, and 2 for measure 3.
    SelectMeasures(2, 3, 3);
    Refresh();
    EXPECT_EQ(grid->Summary(2)[2].iconCode, 128) << "a drum track shows the drums";
    EXPECT_EQ(grid->Summary(2)[2].state, 1);
    EXPECT_EQ(grid->Summary(2)[3].state, 2);
}

TEST_F(MeasureGridTest, ColumnHeaderSelectsMeasuresOfTheSelectedTracksOnly) {
    // Track 2 also has events in measures 2 and 3 but is left unselected, so a column selection
    // that ignored the track selection would star them.
    song->GetTrack(1)->Select();
    grid->m_notifyProc(GN_SELECTCOLUMNS, 2, 3);
    EXPECT_EQ(Measures(1), "0 1 2* 3* 4 5 ");
    EXPECT_EQ(Measures(2), "2 3 ");
    EXPECT_TRUE(grid->IsMarked(2));
    EXPECT_FALSE(grid->IsMarked(4));
    EXPECT_EQ(grid->m_columnStateProc(3), GS_SELECTED);
    grid->m_notifyProc(GN_DESELECTCOLUMN, 3, 3);
    EXPECT_EQ(Measures(1), "0 1 2* 3 4 5 ");
    grid->m_notifyProc(GN_CLEARCOLUMNS, 0, 0);
    EXPECT_EQ(Measures(1), "0 1 2 3 4 5 ");
    EXPECT_FALSE(grid->IsMarked(2));
}

TEST_F(MeasureGridTest, BandDoubleClickSelectsTheWholeSongThenClearsIt) {
    song->GetTrack(1)->Select();
    song->GetTrack(2)->Select();
    // The x of column 4 with a y near the top edge hits the band, not a cell. The column does not
    // limit the result: measures 0 to 5 become selected.
    const QPoint band(grid->CellRect(0, 4).center().x(), 3);
    grid->OnLButtonDblClk(band, {});
    EXPECT_EQ(Measures(1), "0* 1* 2* 3* 4* 5* ");
    EXPECT_EQ(song->GetFrom(), 0);
    EXPECT_EQ(song->GetThru(), song->GetTotalTS());
    grid->OnLButtonDblClk(band, {});
    EXPECT_EQ(Measures(1), "0 1 2 3 4 5 ");
    EXPECT_FALSE(grid->IsMarked(4));
}

TEST_F(MeasureGridTest, InsertKeyAddsATrackAsAnUndoStepAndDeleteRemovesSelectedEvents) {
    const std::string before = Dump();
    grid->SetFocusCell(7, 1);
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(Measures(7), "");
    // A result of 0 or more shows there was a step to undo; comparing the dumps then shows that
    // nothing of the insertion is left.
    ASSERT_GE(song->Undo(nullptr), 0);
    EXPECT_EQ(Dump(), before);

    SelectMeasures(1, 0, 1);
    Refresh();
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(Measures(1), "2 3 4 5 ");
    ASSERT_GE(song->Undo(nullptr), 0);
    // The stars show that undo brings back the selection along with the deleted events.
    EXPECT_EQ(Measures(1), "0* 1* 2 3 4 5 ");
}

TEST_F(MeasureGridTest, SoloAndUnmuteKeys) {
    // The row of the focus cell names the track to solo, so track 1 is muted and track 2 is not.
    grid->SetFocusCell(2, 0);
    QTest::keyClick(grid, Qt::Key_Slash);
    EXPECT_TRUE(song->GetTrack(1)->IsMute());
    EXPECT_FALSE(song->GetTrack(2)->IsMute());
    QTest::keyClick(grid, Qt::Key_Backslash);
    EXPECT_FALSE(song->GetTrack(1)->IsMute());
}

TEST_F(MeasureGridTest, NarrowColumnsAndEveryMarkKindPaint) {
    Add(1, 0, 0x0040B0);
    Add(1, 0, 0x0019C0);
    Add(1, 0, 0x0030D0);
    Add(1, 0, 0x4000E0);
    Add(1, 1, 0, EVT_MARKER);
    Refresh();
    // Width 25 must come last: the pixel check below reads the backing image of the last redraw
    // and needs a column wide enough to hold a line.
    for (short width : {short(4), short(1), short(25)}) {
        grid->m_uniformWidth = width;
        grid->RedrawNow();
    }
    // The note of row 1 (41) is a black line at its pitch's height.
    const QRect cell = grid->CellRect(1, 0);
    const QImage& image = grid->BackingImage();
    bool dark = false;
    // The scan leaves out the cell's left and right edge pixels, whose darkness would prove
    // nothing. Pitch 127 maps to the top: for a cell 20 pixels high, pitch 41 lies 86 * 20 / 127 =
    // 13 pixels down.
    for (int x = cell.left() + 1; x < cell.right(); ++x)
        dark |= qGray(image.pixel(x, cell.top() + (127 - 41) * cell.height() / 127)) < 40;
    EXPECT_TRUE(dark);
}

} // namespace
