// The range ruler: range arithmetic, inversion, labels, and the mouse and keys that edit it.
#include "ControlTestSupport.h"

#include "Controls/CZelRegion.h"

#include "platform/DialogItems.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>

using namespace controls::testing;

namespace {

using Ranges = std::vector<std::pair<int, int>>;

// Reads slots from 0 until GetRegion refuses the index. The result is in slot order, not sorted by
// value, so tests that do not care about the slots sort it first.
Ranges RangesOf(const CZelRegion& ruler) {
    Ranges ranges;
    int lower = 0;
    int upper = 0;
    for (int n = 0; ruler.GetRegion(n, lower, upper); ++n) {
        ranges.emplace_back(lower, upper);
    }
    return ranges;
}

// A ruler 80 x 153 on 0..127: the scale runs from row 7 to row 134 with one row a value, so
// value v lies on row 134 - v; the bar is the column 5..10, labels start right of it.
class RegionTest : public ::testing::Test {
protected:
    RegionTest() { ruler.resize(80, 153); }
    // Gives a point inside the bar at the row of a value: Bar(40) is (7, 94). The rows hold only
    // for the size set above and the range 0..127.
    static QPoint Bar(int value) { return {7, 134 - value}; }
    CZelRegion ruler;
};

TEST_F(RegionTest, OverlappingOrSharedEndsMergeNeighboursDoNot) {
    ruler.AddRegion(10, 20, FALSE);
    // Both ends belong to a range, so 20 is shared here and the two merge; 20 and 21 below share
    // no value and stay apart.
    ruler.AddRegion(20, 30, FALSE);
    EXPECT_EQ(RangesOf(ruler), (Ranges{{10, 30}}));
    ruler.ClearAll(FALSE);
    ruler.AddRegion(10, 20, FALSE);
    ruler.AddRegion(21, 30, FALSE);
    EXPECT_EQ(RangesOf(ruler), (Ranges{{10, 20}, {21, 30}}));
}

TEST_F(RegionTest, RangesAreOrderedAndClampedIntoTheScale) {
    // Ends given the wrong way round are swapped, so this is held as 10..30. The next call is cut
    // from -5..200 to 0..127 and swallows it.
    ruler.AddRegion(30, 10, FALSE);
    ruler.AddRegion(-5, 200, FALSE);
    EXPECT_EQ(RangesOf(ruler), (Ranges{{0, 127}}));
    EXPECT_TRUE(ruler.CheckIfInRegion(127));
    EXPECT_FALSE(ruler.CheckIfInRegion(128));
    EXPECT_FALSE(ruler.CheckIfInRegion(-1));
}

TEST_F(RegionTest, MergingFreesSlotsThatLaterRangesTake) {
    ruler.AddRegion(10, 20, FALSE);
    ruler.AddRegion(30, 40, FALSE);
    ruler.AddRegion(15, 35, FALSE); // joins both into the first slot
    ruler.AddRegion(100, 110, FALSE);
    ruler.AddRegion(60, 70, FALSE);
    // The merge leaves slot 1 free and 100..110 takes it, so 60..70 lands in slot 2, behind a
    // range with higher values.
    EXPECT_EQ(RangesOf(ruler), (Ranges{{10, 40}, {100, 110}, {60, 70}}));
    int lowers[CZelRegion::kMaxRegions];
    int uppers[CZelRegion::kMaxRegions];
    EXPECT_EQ(ruler.GetRegions(lowers, uppers), 3);
    EXPECT_EQ(lowers[2], 60);
    EXPECT_EQ(uppers[2], 70);
    int upperRow = 0;
    int lowerRow = 0;
    EXPECT_TRUE(ruler.GetRegionInPixel(0, upperRow, lowerRow));
    // Values grow upwards while rows grow downwards, so the upper end 40 has the smaller row, 134
    // - 40 = 94, and the lower end 10 has row 124.
    EXPECT_EQ(upperRow, 94);
    EXPECT_EQ(lowerRow, 124);
    EXPECT_FALSE(ruler.GetRegionInPixel(3, upperRow, lowerRow));
}

TEST_F(RegionTest, HoldsFiftyRangesAndOneInSingleMode) {
    for (int i = 0; i < 50; ++i) {
        // Even values only, 0 to 98: the odd value between two ranges keeps them from merging, so
        // each takes a slot of its own.
        ruler.AddRegion(2 * i, 2 * i, FALSE);
    }
    // With all fifty slots taken, this range is dropped without disturbing the others.
    ruler.AddRegion(120, 120, FALSE);
    int capacity = 0;
    EXPECT_EQ(ruler.GetNumbOfRegions(&capacity), 50);
    EXPECT_EQ(capacity, 50);
    EXPECT_FALSE(ruler.CheckIfInRegion(120));

    ruler.ClearAll(FALSE);
    ruler.SetSingleRegion(TRUE);
    ruler.AddRegion(1, 2, FALSE);
    // In single mode the range already held stays and the new one is refused; it does not replace
    // the first.
    ruler.AddRegion(5, 6, FALSE);
    EXPECT_EQ(RangesOf(ruler), (Ranges{{1, 2}}));
}

TEST_F(RegionTest, InversionMarksTheGaps) {
    struct Case {
        Ranges before;
        Ranges after;
    };
    // Since ends are inclusive, a gap starts one above a range and stops one below the next: 0..5
    // and 10..20 leave 6..9. Neighbours such as 0..5 and 6..10 leave no gap, nor does a range that
    // touches an end of the scale.
    const Case cases[] = {
        {{{0, 5}, {10, 20}, {100, 127}}, {{6, 9}, {21, 99}}},
        {{{0, 5}, {6, 10}}, {{11, 127}}},
        {{}, {{0, 127}}},
        {{{50, 50}}, {{0, 49}, {51, 127}}},
    };
    for (const Case& c : cases) {
        ruler.ClearAll(FALSE);
        for (auto [lower, upper] : c.before) {
            ruler.AddRegion(lower, upper, FALSE);
        }
        ruler.InvertRegions();
        Ranges after = RangesOf(ruler);
        // The slots that inversion fills are not under test, so the order is evened out before
        // comparing.
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.after);
    }
    // The ruler still holds 0..49 and 51..127 from the last case; in single mode inversion is
    // expected to leave no range at all.
    ruler.SetSingleRegion(TRUE);
    ruler.InvertRegions();
    EXPECT_TRUE(RangesOf(ruler).empty());
}

TEST_F(RegionTest, LabelsParseAsDigitsOrTableEntries) {
    // One entry of 5 bytes for each value, entry v starting at v * 5. The longest, N127, fills its
    // entry exactly with the closing zero.
    std::vector<char> table(128 * 5, '\0');
    for (int v = 0; v < 128; ++v) {
        std::snprintf(&table[size_t(v) * 5], 5, "N%d", v);
    }
    int value = -1;
    EXPECT_TRUE(ruler.ParseLabel(QStringLiteral("042"), value));
    EXPECT_EQ(value, 42);
    // Without a table only plain digits parse: empty text, a sign, a letter and an inner blank are
    // each refused.
    for (const char* bad : {"", "-5", "n7", "4 2"}) {
        EXPECT_FALSE(ruler.ParseLabel(QString::fromLatin1(bad), value)) << bad;
    }
    ruler.SetLabelTable(table.data(), 5, 0);
    // Table entries are matched without regard to case, so n7 finds N7.
    EXPECT_TRUE(ruler.ParseLabel(QStringLiteral("n7"), value));
    EXPECT_EQ(value, 7);
    // The new range still spans 128 values, as many as the table has entries; entry 7 now stands
    // for 10 + 7 = 17.
    ruler.SetRange(10, 137, FALSE); // labels count from the minimum
    EXPECT_TRUE(ruler.ParseLabel(QStringLiteral("N7"), value));
    EXPECT_EQ(value, 17);
    EXPECT_FALSE(ruler.ParseLabel(QString(), value));
}

TEST_F(RegionTest, DraggingOnTheEmptyScaleCreatesARange) {
    Press(&ruler, Bar(20));
    // The press fixes one end at 20 and the other follows the mouse; the stop at 30 leaves no
    // trace in the result.
    Move(&ruler, Bar(30));
    Move(&ruler, Bar(40));
    Release(&ruler, Bar(40));
    EXPECT_EQ(RangesOf(ruler), (Ranges{{20, 40}}));

    Click(&ruler, Bar(100)); // a click marks one value
    EXPECT_EQ(RangesOf(ruler), (Ranges{{20, 40}, {100, 100}}));

    // Switching to single mode keeps the two ranges already there.
    ruler.SetSingleRegion(TRUE); // a second range is refused
    Press(&ruler, Bar(60));
    Release(&ruler, Bar(70));
    EXPECT_EQ(RangesOf(ruler).size(), 2u);
}

TEST_F(RegionTest, DraggingMovesARangeOrOneOfItsEnds) {
    ruler.AddRegion(30, 50, FALSE);
    Press(&ruler, Bar(40)); // the body
    Move(&ruler, Bar(45));
    // The release goes further than the last move, so its own position counts: from 40 to 50
    // shifts 30..50 by 10 and keeps its width.
    Release(&ruler, Bar(50));
    EXPECT_EQ(RangesOf(ruler), (Ranges{{40, 60}}));

    Press(&ruler, Bar(60)); // the upper end
    Release(&ruler, Bar(70));
    EXPECT_EQ(RangesOf(ruler), (Ranges{{40, 70}}));

    Press(&ruler, Bar(40)); // the lower end
    Release(&ruler, Bar(35));
    EXPECT_EQ(RangesOf(ruler), (Ranges{{35, 70}}));

    Press(&ruler, Bar(70)); // past the other end: the ends swap
    // The lower end 35 stays where it is and becomes the upper end of 10..35.
    Release(&ruler, Bar(10));
    EXPECT_EQ(RangesOf(ruler), (Ranges{{10, 35}}));

    ruler.AddRegion(60, 80, FALSE); // a drag onto another range merges with it
    Press(&ruler, Bar(35));
    // The upper end moves from 35 to 65, which lies inside 60..80, so 10..65 and 60..80 become
    // 10..80.
    Release(&ruler, Bar(65));
    EXPECT_EQ(RangesOf(ruler), (Ranges{{10, 80}}));
}

TEST_F(RegionTest, DeleteRemovesTheHeldRangeOnly) {
    ruler.AddRegion(30, 50, FALSE);
    ruler.AddRegion(80, 90, FALSE);
    // The click marks 60..60 as a third range, and its release lets go of it before Delete is
    // pressed.
    Click(&ruler, Bar(60));
    QTest::keyClick(&ruler, Qt::Key_Delete); // nothing is held
    EXPECT_EQ(RangesOf(ruler).size(), 3u);

    Press(&ruler, Bar(40));
    QTest::keyClick(&ruler, Qt::Key_Delete);
    // The button comes up after its range was deleted; this must neither bring the range back nor
    // mark 40 anew.
    Release(&ruler, Bar(40));
    EXPECT_EQ(RangesOf(ruler), (Ranges{{80, 90}, {60, 60}})); // slot order
}

TEST_F(RegionTest, TheRightButtonCancelsACreation) {
    Press(&ruler, Bar(20));
    Move(&ruler, Bar(40));
    Press(&ruler, Bar(40), Qt::RightButton);
    Release(&ruler, Bar(40), Qt::RightButton);
    // The left button was down throughout, so its late release must not complete the cancelled
    // range 20..40.
    Release(&ruler, Bar(40));
    EXPECT_TRUE(RangesOf(ruler).empty());
}

TEST_F(RegionTest, DoubleClickOnTheEmptyScaleInvertsWhatWasMarkedBefore) {
    // A mark left at 50 by the clicks themselves would split the result into 0..49 and 51..127;
    // the full scale shows that it does not count.
    DoubleClick(&ruler, Bar(50));
    EXPECT_EQ(RangesOf(ruler), (Ranges{{0, 127}}));

    ruler.ClearAll(FALSE);
    ruler.AddRegion(10, 20, FALSE);
    DoubleClick(&ruler, Bar(50));
    Ranges after = RangesOf(ruler);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (Ranges{{0, 9}, {21, 127}}));
}

class RegionDialogTest : public RegionTest {
protected:
    // Clicks a range, types the two ends into the label dialog and ends it with the button.
    void Edit(QPoint at, const QString& lower, const QString& upper, int button) {
        Click(&ruler, at);
        // The dialog is looked up as the ruler's child right after the click, so the click has to
        // return while the dialog is still open.
        auto* dialog = ruler.findChild<QDialog*>();
        // A failed ASSERT leaves only this helper; the calling test runs on with the old value of
        // shown.
        ASSERT_NE(dialog, nullptr);
        auto* lowerEdit = platform::GetDlgItemAs<QLineEdit>(dialog, 1000);
        auto* upperEdit = platform::GetDlgItemAs<QLineEdit>(dialog, 1001);
        // Taken before the new texts go in, so a test can check what the dialog opened with.
        shown = {lowerEdit->text(), upperEdit->text()};
        EXPECT_FALSE(platform::GetDlgItemAs<QAbstractButton>(dialog, 1)->icon().isNull());
        lowerEdit->setText(lower);
        upperEdit->setText(upper);
        QTest::mouseClick(platform::GetDlgItemAs<QAbstractButton>(dialog, button), Qt::LeftButton);
        // An object given to deleteLater stays a child until its DeferredDelete event is
        // delivered. Delivering it here lets the next check, and the next Edit, find no old
        // dialog.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ruler.findChild<QDialog*>(), nullptr);
    }
    std::pair<QString, QString> shown;
};

TEST_F(RegionDialogTest, AClickOnARangeEditsItsEnds) {
    ruler.AddRegion(30, 50, FALSE);
    // The ends are typed in reverse, 45 then 35, and are stored in order.
    Edit(Bar(40), QStringLiteral("45"), QStringLiteral("35"), 1);
    EXPECT_EQ(shown, (std::pair{QStringLiteral("30"), QStringLiteral("50")}));
    EXPECT_EQ(RangesOf(ruler), (Ranges{{35, 45}}));

    Edit(Bar(40), QStringLiteral("1"), QStringLiteral("2"), 2); // Cancel
    // One bad end is enough to keep the whole range as it was, although the other end parses.
    Edit(Bar(40), QStringLiteral("1"), QStringLiteral("x"), 1); // does not parse
    EXPECT_EQ(RangesOf(ruler), (Ranges{{35, 45}}));
}

TEST_F(RegionDialogTest, TheDialogSpeaksInLabels) {
    std::vector<char> table(128 * 5, '\0');
    for (int v = 0; v < 128; ++v) {
        std::snprintf(&table[size_t(v) * 5], 5, "N%d", v);
    }
    ruler.SetLabelTable(table.data(), 5, 1);
    ruler.AddRegion(30, 50, FALSE);
    // One end is a table entry in the other case, the other plain digits: both forms are taken
    // while a table is set.
    Edit(Bar(40), QStringLiteral("n20"), QStringLiteral("60"), 1);
    EXPECT_EQ(shown, (std::pair{QStringLiteral("N30"), QStringLiteral("N50")}));
    EXPECT_EQ(RangesOf(ruler), (Ranges{{20, 60}}));
}

TEST_F(RegionTest, TheCursorTellsWhatAPressWouldTake) {
    ruler.AddRegion(30, 50, FALSE);
    struct Case {
        QPoint at;
        Qt::CursorShape shape;
        QPoint hotSpot;
    };
    const Case cases[] = {
        {Bar(50), Qt::SizeVerCursor, {}},
        {Bar(30), Qt::SizeVerCursor, {}},
        {Bar(40), Qt::BitmapCursor, {7, 7}},        // the range
        {{20, 134 - 50}, Qt::BitmapCursor, {7, 7}}, // its upper label
        {Bar(80), Qt::BitmapCursor, {6, 0}},        // the empty scale: the hand
        {{60, 2}, Qt::ArrowCursor, {}},
    };
    for (const Case& c : cases) {
        Move(&ruler, c.at, Qt::NoButton);
        EXPECT_EQ(ruler.cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
        // The bitmap cursors share one shape, so the hot spot is what tells the range's cursor
        // from the hand.
        if (c.shape == Qt::BitmapCursor) {
            EXPECT_EQ(ruler.cursor().hotSpot(), c.hotSpot);
        }
    }
}

TEST_F(RegionTest, PaintsRangesInTheBarWithTheEnabledOrDisabledColours) {
    ruler.AddRegion(30, 50, FALSE);
    QImage image = Grab(&ruler);
    EXPECT_EQ(image.pixelColor(7, 134 - 40), Sys(QPalette::Button));
    EXPECT_EQ(image.pixelColor(7, 134 - 50), Sys(QPalette::Dark)); // the end tick
    // Value 70 lies outside 30..50, so the bar shows its plain background at row 64; column 5 of
    // the same row is the bar's edge.
    EXPECT_EQ(image.pixelColor(7, 134 - 70), Sys(QPalette::Base));
    EXPECT_EQ(image.pixelColor(5, 134 - 70), Sys(QPalette::Dark)); // the scale

    ruler.setEnabled(false);
    image = Grab(&ruler);
    EXPECT_EQ(image.pixelColor(7, 134 - 40), Sys(QPalette::Dark));
    EXPECT_EQ(image.pixelColor(30, 40), Sys(QPalette::Button));
}

TEST_F(RegionTest, AnEmptyRangeMapsEverythingToItsMinimum) {
    // With equal ends the scale spans no values, so turning a row into a value must not divide by
    // the span; the click at any row gives 5.
    ruler.SetRange(5, 5, TRUE);
    Click(&ruler, Bar(40));
    EXPECT_EQ(RangesOf(ruler), (Ranges{{5, 5}}));
    ruler.resize(80, 10); // no room for a scale
    Click(&ruler, QPoint(7, 5));
    // Nothing is compared here: the click and the paint only have to get through on a ruler too
    // low for its scale.
    Grab(&ruler);
}

} // namespace
