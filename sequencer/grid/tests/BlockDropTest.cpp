// Dragging a block of selected events in the measure grid and dropping it elsewhere: the three
// drop modes, copying, display commands left alone, and undo restoring the whole song.
#include "TrackWindowFixture.h"

#include "dialogs/DropModeDlg.h"

#include "platform/DialogItems.h"

#include <QAbstractButton>

namespace {

using platform::testing::ScriptedDialogs;

ScriptedDialogs::Handler ChooseMode(int mode) {
    return ScriptedDialogs::Accept([mode](QDialog& dialog) {
        auto* button = platform::GetDlgItemAs<QAbstractButton>(&dialog, 1207 + mode);
        ASSERT_NE(button, nullptr);
        button->setChecked(true);
    });
}

class BlockDropTest : public TrackWindowFixture {
protected:
    // Rows 1 and 2 hold the block (measures 4 and 5 selected); rows 4 and 5 are targets.
    void SetUp() override {
        TrackWindowFixture::SetUp();
        for (int row : {1, 2, 4, 5})
            NotesByMeasure(row, 0, 9);
        SelectMeasures(1, 4, 5);
        SelectMeasures(2, 4, 5);
        Refresh();
    }
};

TEST_F(BlockDropTest, EachModeTreatsTheTargetMeasuresAsChosen) {
    const struct {
        int mode;
        const char* target;
    } cases[] = {
        {CDropModeDlg::MIX, "0 1 2 3 4 5 6* 6 7* 7 8 9 "},
        {CDropModeDlg::REPLACE, "0 1 2 3 4 5 6* 7* 8 9 "},
        {CDropModeDlg::INSERT, "0 1 2 3 4 5 6* 7* 8 9 10 11 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string before = Dump();
        dialogs.Then(ChooseMode(c.mode));
        DragBlock(1, 4, 4, 6);
        ASSERT_FALSE(dialogs.Runs().empty());
        EXPECT_EQ(dialogs.Runs().back().title, QStringLiteral("Drop Block"));
        EXPECT_EQ(Measures(1), "0 1 2 3 6 7 8 9 ");
        EXPECT_EQ(Measures(4), c.target);
        EXPECT_EQ(Measures(5), c.target);
        ASSERT_GE(song->Undo(nullptr), 0);
        EXPECT_EQ(Dump(), before) << "one undo step restores all four tracks";
        Refresh();
    }
}

// A copy's undo step holds the targets only: the events come back, the sources' selection not.
TEST_F(BlockDropTest, TheDialogOpensOnMix) {
    dialogs.Then(ScriptedDialogs::Accept());
    DragBlock(1, 4, 4, 6);
    EXPECT_EQ(Measures(4), "0 1 2 3 4 5 6* 6 7* 7 8 9 ");
}

TEST_F(BlockDropTest, ShiftOrCtrlCopiesAndOnlyTheCopiesStaySelected) {
    for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier}) {
        SelectMeasures(1, 4, 5);
        SelectMeasures(2, 4, 5);
        Refresh();
        const std::string before = Dump(false);
        dialogs.Then(ChooseMode(CDropModeDlg::MIX));
        DragBlock(2, 5, 5, 7, held);
        EXPECT_EQ(Measures(1), "0 1 2 3 4 5 6 7 8 9 ");
        EXPECT_EQ(Measures(4), "0 1 2 3 4 5 6* 6 7* 7 8 9 ");
        ASSERT_GE(song->Undo(nullptr), 0);
        EXPECT_EQ(Dump(false), before);
        Refresh();
    }
}

TEST_F(BlockDropTest, DroppingOntoAnEmptyRowCreatesTheTrackAndUndoRemovesIt) {
    const std::string before = Dump();
    dialogs.Then(ChooseMode(CDropModeDlg::MIX));
    DragBlock(1, 4, 7, 4);
    EXPECT_EQ(Measures(7), "4* 5* ");
    EXPECT_EQ(Measures(8), "4* 5* ");
    ASSERT_GE(song->Undo(nullptr), 0);
    EXPECT_EQ(song->GetTrack(7), nullptr);
    EXPECT_EQ(Dump(), before);
}

TEST_F(BlockDropTest, DisplayCommandsNeverTravelNorVanish) {
    CTrack* source = song->GetTrack(1);
    const long slot = source->AddTextBuffer("page", 0);
    ASSERT_GE(slot, 0);
    // Command 3 in the flags byte looks selected and marked to anything that reads it as flags.
    ASSERT_TRUE(source->InsertEvent(song->MeasureToTick(4) + 10, 0, 4, DWORD(slot), EVT_DISPLAY, 3,
                                    nullptr, 0));
    Refresh();
    dialogs.Then(ChooseMode(CDropModeDlg::MIX));
    DragBlock(1, 4, 4, 6);
    long displays = 0;
    const tagEVENT* e = source->GetEvents(1);
    for (long i = 0; i < source->GetNumEvents(); ++i) {
        if (e[i].type == EVT_DISPLAY) {
            ++displays;
            EXPECT_EQ(e[i].flags, 3);
            EXPECT_EQ(e[i].tick, song->MeasureToTick(4) + 10);
        }
    }
    EXPECT_EQ(displays, 1);
    CTrack* target = song->GetTrack(4);
    for (long i = 0; i < target->GetNumEvents(); ++i)
        EXPECT_NE(target->GetEvents(1)[i].type, EVT_DISPLAY);
}

TEST_F(BlockDropTest, ClickOnSelectedCellDeselectsItAndCancelDropsNothing) {
    DragBlock(1, 4, 1, 4);
    EXPECT_TRUE(dialogs.Runs().empty());
    EXPECT_EQ(Measures(1), "0 1 2 3 4 5* 6 7 8 9 ");
    EXPECT_EQ(Measures(2), "0 1 2 3 4* 5* 6 7 8 9 ");

    const std::string before = Dump();
    dialogs.Then(ScriptedDialogs::Cancel());
    DragBlock(2, 4, 5, 6);
    EXPECT_EQ(dialogs.Runs().size(), 1u);
    EXPECT_EQ(Dump(), before);
}

TEST_F(BlockDropTest, BlockStaysInsideTheRowsAndAfterMeasureZero) {
    // Dragged far up and left: the block's first row and measure stop at 0 while its last row
    // and measure stay, so the block moves one row up and four measures back.
    dialogs.Then(ChooseMode(CDropModeDlg::MIX));
    QWidget* port = grid->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, CellCentre(2, 5));
    QTest::mouseMove(port, CellCentre(0, 0));
    QTest::mouseRelease(port, Qt::LeftButton, {}, CellCentre(0, 0));
    EXPECT_EQ(Measures(0), "0* 1* ");
    EXPECT_EQ(Measures(1), "0* 0 1* 1 2 3 6 7 8 9 ");
    EXPECT_EQ(Measures(2), "0 1 2 3 6 7 8 9 ");
}

TEST_F(BlockDropTest, RubberBandReplacesOrAddsToTheSelection) {
    QWidget* port = grid->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, CellCentre(4, 1));
    QTest::mouseMove(port, CellCentre(5, 2));
    QTest::mouseRelease(port, Qt::LeftButton, {}, CellCentre(5, 2));
    EXPECT_EQ(Measures(1), "0 1 2 3 4 5 6 7 8 9 ");
    EXPECT_EQ(Measures(4), "0 1* 2* 3 4 5 6 7 8 9 ");
    EXPECT_EQ(Measures(5), "0 1* 2* 3 4 5 6 7 8 9 ");

    QTest::mousePress(port, Qt::LeftButton, Qt::ControlModifier, CellCentre(1, 8));
    QTest::mouseRelease(port, Qt::LeftButton, Qt::ControlModifier, CellCentre(1, 8));
    EXPECT_EQ(Measures(1), "0 1 2 3 4 5 6 7 8* 9 ");
    EXPECT_EQ(Measures(4), "0 1* 2* 3 4 5 6 7 8 9 ");
}

// Neither a cancelled block drag nor a cancelled rubber band marks the song modified.
TEST_F(BlockDropTest, EscapeEndsADragWithoutDropping) {
    QWidget* port = grid->viewport();
    for (const QPoint from : {CellCentre(1, 4), CellCentre(4, 1)}) {
        const std::string before = Dump();
        song->SetDataChange(0);
        QTest::mousePress(port, Qt::LeftButton, {}, from);
        QTest::mouseMove(port, CellCentre(4, 6));
        QTest::keyClick(grid, Qt::Key_Escape);
        QTest::mouseRelease(port, Qt::LeftButton, {}, CellCentre(4, 6));
        EXPECT_TRUE(dialogs.Runs().empty());
        EXPECT_EQ(Dump(), before);
        EXPECT_FALSE(song->IsDataChange());
    }
}

} // namespace
