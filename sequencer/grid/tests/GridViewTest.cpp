// The grid base: what each press and release reports, the Shift range, border drags, the keys'
// scrolling, the focus frame in the backing image, and the in-place editors' commits.
#include "grid/CGridEditors.h"
#include "grid/CGridView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Both values are widened to long long so that any LPARAM fits. For the range codes a is an
// address, so tests compare only the code and look at the copied range.
struct Report {
    int code;
    long long a;
    long long b;
    bool operator==(const Report& o) const { return code == o.code && a == o.a && b == o.b; }
};

// Lets a failed comparison print the reports as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Report& r) {
    return out << "{" << r.code << ", " << r.a << ", " << r.b << "}";
}

// A grid that records its reports and answers row and column states from maps.
class RecordingGrid : public CGridView {
public:
    RecordingGrid() {
        // The count test comes first because the map's index operator would add an entry for each
        // row asked about. Rows and columns not listed have state 0.
        m_rowStateProc = [this](int row) { return rowStates.count(row) ? rowStates[row] : 0; };
        m_columnStateProc = [this](int c) { return columnStates.count(c) ? columnStates[c] : 0; };
        m_notifyProc = [this](int code, LPARAM a, LPARAM b) {
            if (code == GN_RANGE || code == GN_RANGEADD) {
                // The four numbers are copied during the call, in the order start column, start
                // row, end column, end row, so the tests need not rely on the grid's array
                // afterwards.
                const int* r = reinterpret_cast<const int*>(a);
                range.assign(r, r + 4);
            }
            // Band drawing is left out, so the lists hold only what a press, drag or key finally
            // reports.
            if (code != GN_DRAWBAND)
                reports.push_back({code, (long long)a, (long long)b});
            return 0;
        };
    }
    // Records the text before answering, so refused commits are counted too. A zero answer means
    // refused.
    int CommitText(const QString& text) override {
        texts.push_back(text);
        return accept;
    }
    int CommitChoice(int index) override {
        choices.push_back(index);
        return accept;
    }

    std::map<int, int> rowStates;
    std::map<int, int> columnStates;
    std::vector<Report> reports;
    std::vector<int> range;
    std::vector<QString> texts;
    std::vector<int> choices;
    int accept = 1;
};

class GridViewTest : public ::testing::Test {
protected:
    // The grid's shape is set before it is shown, then pending events are handled and the image
    // drawn, so that mouse positions and visible rows are valid at once.
    void Show(bool uniform = false) {
        grid.m_uniform = uniform;
        grid.m_rowCount = 50;
        grid.resize(400, 300);
        grid.show();
        grid.setFocus();
        QApplication::processEvents();
        grid.RedrawNow();
    }
    QWidget* Port() { return grid.viewport(); }
    // The middle of a header at the default sizes: a column header 25 high, rows 20 high and a row
    // header 30 wide. Row 4 gives y = 25 + 80 + 10 = 115. It holds only while the grid is not
    // scrolled.
    static QPoint RowHeader(int row) { return {15, 25 + 20 * row + 10}; }
    static QPoint ColumnHeader(int column) { return {30 + 20 * column + 10, 12}; }
    void Click(QPoint at, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(Port(), Qt::LeftButton, mods, at);
        QTest::mouseRelease(Port(), Qt::LeftButton, mods, at);
    }
    // One key event as it is, without the modifier presses QTest adds around it.
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers mods = {}) {
        QKeyEvent event(type, key, mods);
        QApplication::sendEvent(&grid, &event);
    }
    // A move is sent between press and release, since the drag is followed through the move.
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(Port(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Port(), to);
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, to);
    }

    RecordingGrid grid;
};

TEST_F(GridViewTest, ClickOnAHeaderReportsByStateCtrlAndInvert) {
    struct Case {
        bool rows;
        bool invert;
        bool ctrl;
        int state;
        Report expected;
    };
    // A plain click on an unselected header selects it alone, and on a selected one clears all;
    // Ctrl adds or removes just that one. Inverting swaps the two behaviours. State 2 marks a
    // selected header.
    const Case cases[] = {
        {true, false, false, 0, {GN_SELECTROWS, 4, 4}},
        {true, false, true, 0, {GN_ADDROWS, 4, 4}},
        {true, false, false, 2, {GN_CLEARROWS, 0, 0}},
        {true, false, true, 2, {GN_DESELECTROW, 4, 4}},
        {true, true, false, 0, {GN_ADDROWS, 4, 4}},
        {true, true, true, 0, {GN_SELECTROWS, 4, 4}},
        {true, true, false, 2, {GN_DESELECTROW, 4, 4}},
        {true, true, true, 2, {GN_CLEARROWS, 0, 0}},
        {false, false, false, 0, {GN_SELECTCOLUMNS, 4, 4}},
        {false, false, true, 0, {GN_ADDCOLUMNS, 4, 4}},
        {false, false, false, 2, {GN_CLEARCOLUMNS, 0, 0}},
        {false, false, true, 2, {GN_DESELECTCOLUMN, 4, 4}},
        {false, true, false, 0, {GN_ADDCOLUMNS, 4, 4}},
        {false, true, true, 0, {GN_SELECTCOLUMNS, 4, 4}},
        {false, true, false, 2, {GN_DESELECTCOLUMN, 4, 4}},
        {false, true, true, 2, {GN_CLEARCOLUMNS, 0, 0}},
    };
    // Uniform, because otherwise the column half of the table would report nothing.
    Show(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rows " << c.rows << " invert " << c.invert << " ctrl "
                                        << c.ctrl << " state " << c.state);
        grid.reports.clear();
        // Only the axis under test is inverted or given a state, so a handler that looked at the
        // wrong axis would report something else.
        grid.m_invertRows = c.rows && c.invert;
        grid.m_invertColumns = !c.rows && c.invert;
        grid.rowStates = {{4, c.rows ? c.state : 0}};
        grid.columnStates = {{4, c.rows ? 0 : c.state}};
        Click(c.rows ? RowHeader(4) : ColumnHeader(4),
              c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
        // Comparing the whole list also proves that press and release together make just one
        // report.
        EXPECT_EQ(grid.reports, std::vector<Report>{c.expected});
    }
}

TEST_F(GridViewTest, DragsReportOrderedRangesAndShiftClickExtendsFromTheAnchor) {
    Show(true);
    Drag(RowHeader(7), RowHeader(3));
    Click(RowHeader(10));
    Click(RowHeader(5), Qt::ShiftModifier);
    Drag(ColumnHeader(6), ColumnHeader(2));
    // The smaller number comes first whichever way the drag went: 7 to 3 reports 3, 7. The Shift
    // click at 5 pairs with the anchor set by the click on 10.
    const std::vector<Report> expected{{GN_SELECTROWS, 3, 7},
                                       {GN_SELECTROWS, 10, 10},
                                       {GN_SELECTROWS, 5, 10},
                                       {GN_SELECTCOLUMNS, 2, 6}};
    EXPECT_EQ(grid.reports, expected);
    // The Shift+click reported at the press and left the anchor at row 10.
    grid.reports.clear();
    Click(RowHeader(12), Qt::ShiftModifier);
    EXPECT_EQ(grid.reports, (std::vector<Report>{{GN_SELECTROWS, 10, 12}}));
}

TEST_F(GridViewTest, NonUniformColumnsCannotBeSelected) {
    grid.SetColumn(0, 50, "A", 0);
    grid.SetColumn(1, 50, "B", 0);
    Show(false);
    Click(ColumnHeader(1));
    EXPECT_TRUE(grid.reports.empty());
}

TEST_F(GridViewTest, ShiftRangeReportsStartAndEndOnRelease) {
    Show(true);
    // Takes row then column, while the reported range has the column first: from row 2, column 3,
    // three Downs give {3, 2, 3, 5}.
    grid.SetFocusCell(2, 3);
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    Key(QEvent::KeyRelease, Qt::Key_Shift);
    EXPECT_TRUE(grid.reports.empty()) << "a one-cell range reports nothing";

    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    for (int i = 0; i < 3; ++i)
        Key(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    Key(QEvent::KeyRelease, Qt::Key_Shift);
    ASSERT_EQ(grid.reports.size(), 1u);
    EXPECT_EQ(grid.reports[0].code, GN_RANGE);
    EXPECT_EQ(grid.range, (std::vector<int>{3, 2, 3, 5}));

    grid.reports.clear();
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // The focus stayed at row 5, column 3, where the first range ended, so this range starts
    // there.
    Key(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    // Ctrl is read when Shift is released: held at that moment, it turns the range into an added
    // one.
    Key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
    ASSERT_EQ(grid.reports.size(), 1u);
    EXPECT_EQ(grid.reports[0].code, GN_RANGEADD);
    EXPECT_EQ(grid.range, (std::vector<int>{3, 5, 4, 5}));
}

TEST_F(GridViewTest, BorderDragsKeepTheirMinimumsAndReport) {
    grid.SetColumn(0, 60, "A", 0);
    grid.SetColumn(1, 60, "B", 0);
    Show(false);
    // The header's lower edge dragged nearly to the top.
    Drag({10, 25}, {10, 4});
    EXPECT_EQ(grid.m_headerHeight, 10);
    // Column 0's right edge dragged left of its own left edge.
    Drag({90, 5}, {20, 5});
    EXPECT_EQ(grid.GetColumnWidth(0), 4);
    EXPECT_EQ(grid.reports, (std::vector<Report>{{GN_ROWSIZED, 0, 0}, {GN_COLUMNSIZED, 0, 0}}));
}

TEST_F(GridViewTest, RightStopsAtTheLastColumnAndAtAColumnWiderThanTheView) {
    grid.SetColumn(0, 50, "A", 0);
    // Wider than the whole 400 pixel view, so it can never be shown in full. Scrolling must stop
    // once it is the first column instead of going on in search of a fit.
    grid.SetColumn(1, 900, "Wide", 0);
    grid.SetColumn(2, 50, "C", 0);
    Show(false);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.GetFocusColumn(), 1);
    EXPECT_EQ(grid.GetFirstVisibleColumn(), 1);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.GetFocusColumn(), 2);
    EXPECT_EQ(grid.GetFirstVisibleColumn(), 2);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.GetFocusColumn(), 2);
}

TEST_F(GridViewTest, UniformRightAndDownScrollAtTheEdges) {
    Show(true);
    // About 18 columns of 20 fit beside the row header, so 30 steps must scroll. The two bounds
    // say that it did, but not past the focused column.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.GetFocusColumn(), 30);
    EXPECT_GT(grid.GetFirstVisibleColumn(), 0);
    EXPECT_LE(grid.GetFirstVisibleColumn(), 30);
    for (int i = 0; i < 60; ++i)
        QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.GetFocusRow(), 49) << "Down stops at the last row";
}

TEST_F(GridViewTest, FocusFrameIsInvertedInTheBackingImageWhileFocused) {
    Show(true);
    // The frame is drawn only while the grid has the focus, which needs an active window.
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    grid.RedrawNow();
    const QRect cell = grid.CellRect(0, 0);
    // The middle of the cell's top edge, a pixel that the frame covers.
    const QPoint edge = cell.topLeft() + QPoint(cell.width() / 2, 0);
    const QRgb focused = grid.BackingImage().pixel(edge);
    // No redraw is asked for after this: moving the focus has to update the image by itself,
    // removing one frame and drawing the other.
    grid.SetFocusCell(1, 1);
    const QRgb moved = grid.BackingImage().pixel(edge);
    EXPECT_NE(focused, moved) << "moving the focus removes the old frame";
    const QRect next = grid.CellRect(1, 1);
    EXPECT_EQ(grid.BackingImage().pixel(next.topLeft() + QPoint(next.width() / 2, 0)), focused);
}

class GridEditorTest : public GridViewTest {};

TEST_F(GridEditorTest, EditBoxCommitsOnEnterOnlyWhenAcceptedAndOnFocusLossOnce) {
    Show(false);
    const QString longText(600, QLatin1Char('x'));
    grid.ShowEditBox(0, 0, longText, 1, 0);
    ASSERT_NE(grid.EditBox(), nullptr);
    grid.accept = 0;
    QTest::keyClick(grid.EditBox(), Qt::Key_Return);
    EXPECT_TRUE(grid.IsEditorOpen()) << "a refused value keeps the editor";
    grid.accept = 0;
    // Moving the focus to the grid makes the box commit a second time, again refused, but now
    // there is no box to go back to, so it closes.
    grid.setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(grid.IsEditorOpen()) << "focus loss closes whatever the reply";
    // One text from Enter and one from the focus loss; closing the box must not send a third.
    ASSERT_EQ(grid.texts.size(), 2u);
    EXPECT_EQ(grid.texts[1], longText) << "long texts arrive whole";

    grid.texts.clear();
    grid.ShowEditBox(0, 0, QStringLiteral("a"), 0, 0);
    QTest::keyClick(grid.EditBox(), Qt::Key_Escape);
    // The focus change after Escape must not commit what Escape threw away.
    grid.setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(grid.texts.empty()) << "Escape sends nothing";
}

TEST_F(GridEditorTest, ComboPopupIsNoFocusLoss) {
    Show(false);
    grid.ShowComboBox(0, 0, 1, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 0,
                      80, 200);
    CGridComboBox* box = grid.ComboBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentIndex(), 1);
    // The open list takes the focus from the box, which must not count as leaving the editor: it
    // would commit before anything was chosen.
    box->showPopup();
    QApplication::processEvents();
    EXPECT_TRUE(grid.choices.empty());
    EXPECT_TRUE(grid.IsEditorOpen());
    box->hidePopup();
    // Changing the index sends nothing by itself. The choice goes out once, on Enter, so the list
    // holds a single 2.
    box->setCurrentIndex(2);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(grid.choices, std::vector<int>{2});
    EXPECT_FALSE(grid.IsEditorOpen());
}

} // namespace
