// The event list pane: its rows, in-place edits through real keys, stepping, Insert, the
// grid's selection notices and the From/Thru commands.

#include "grid/CEListView.h"

#include "grid/CGridEditors.h"
#include "rOstraIds.h"

#include "DocumentFixture.h"

#include "common/ConfigSettings.h"

#include "seqcore/CTrack.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include <memory>

namespace {

using namespace event_list;

// Track 1 of a 480-tick song: notes every 240 ticks, eight of them; a controller and a long
// text after them.
class EventListViewTest : public DocumentFixture {
protected:
    // The song is filled and its track chosen before the view's first update. The view is then
    // shown, focused and drawn, so that key presses and row counts find a settled layout.
    void SetUp() override {
        DocumentFixture::SetUp();
        UseBothOutputs();
        ASSERT_TRUE(song->SetTimebase(480, 1));
        ASSERT_TRUE(song->SetUndoLevel(20));
        ASSERT_TRUE(song->InsertTrack(1, 0, 0));
        track = song->GetTrack(1);
        // Rows 0 to 7 at ticks 0 to 1680. Adding i << 8 raises the key in the second byte, so row
        // i plays key 60 + i with velocity 100.
        for (int i = 0; i < 8; ++i)
            Insert(240L * i, 200, 0x643C90u + (DWORD(i) << 8), EVT_CHANNEL);
        // Becomes row 8; the text after it is row 9. The tests below use these row numbers
        // directly.
        Insert(2000, 0, 0x4007B0, EVT_CHANNEL);
        longText.assign(600, 'w');
        Insert(2400, 0, DWORD(track->AddTextBuffer(longText.c_str(), EVT_SMF_TEXT)), EVT_SMF_TEXT);
        document->m_eventListTrack = 1;
        view = std::make_unique<CEListView>(nullptr);
        document->AddView(view.get());
        view->OnInitialUpdate();
        view->resize(700, 400);
        view->show();
        view->setFocus();
        QApplication::processEvents();
        view->RedrawNow();
    }
    // The view is registered with the document, so it goes before the base takes its own objects
    // down.
    void TearDown() override {
        view.reset();
        DocumentFixture::TearDown();
    }
    void Insert(long tick, long duration, DWORD msg, BYTE type) {
        ASSERT_TRUE(track->InsertEvent(tick, duration, 0, msg, type, 0, nullptr, 0));
    }
    // Sends the release as well as the press, since stepped values are committed on release. The
    // test for held keys therefore does not use this helper.
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyPress(view.get(), Qt::Key(key), modifiers);
        QTest::keyRelease(view.get(), Qt::Key(key), modifiers);
    }
    void Focus(int row, int column) {
        view->SetFocusCell(row, column);
        ASSERT_EQ(view->GetFocusRow(), row);
    }
    // Reads the track, not the view, so the checks see what was really committed.
    const tagEVENT& At(int row) const { return *track->GetEvent(DWORD(row), 1); }
    CGridEdit* EditBox() const { return view->EditBox(); }

    CTrack* track = nullptr;
    std::string longText;
    std::unique_ptr<CEListView> view;
};

TEST_F(EventListViewTest, TypingALetterOnANoteOpensTheEditorAndEnterCommits) {
    Focus(2, COL_VALUE1);
    // The key that opens the editor is also its first character and replaces the old text. With
    // the 4 typed next the box holds E4, which is 4 * 12 + 4 = 52.
    Key(Qt::Key_E);
    ASSERT_NE(EditBox(), nullptr);
    EXPECT_EQ(EditBox()->text(), "E");
    QTest::keyClicks(EditBox(), "4");
    QTest::keyClick(EditBox(), Qt::Key_Return);
    EXPECT_EQ((At(2).msg >> 8) & 0x7F, 52u);
    // An absolute count is enough here: filling the track in SetUp left the undo stack empty.
    EXPECT_EQ(song->GetUndoStackTop(), 1);
    EXPECT_FALSE(view->IsEditorOpen());
}

TEST_F(EventListViewTest, RefusedTextKeepsTheEditorOpen) {
    Focus(1, COL_POSITION);
    // The 0 opens the box, so only the rest of the position is typed into it.
    Key(Qt::Key_0);
    QTest::keyClicks(EditBox(), ":1:0");
    QTest::keyClick(EditBox(), Qt::Key_Return);
    ASSERT_TRUE(view->IsEditorOpen()) << "measure 0 is refused";
    EXPECT_EQ(EditBox()->text(), "0:1:0");
    // The refused editor is still the same one and can be corrected in place. Tick 1920 lies after
    // the last note at 1680 and before the controller at 2000, so the event moves from row 1 to
    // row 7.
    EditBox()->setText("2:1:0");
    QTest::keyClick(EditBox(), Qt::Key_Return);
    EXPECT_FALSE(view->IsEditorOpen());
    EXPECT_EQ(At(view->GetFocusRow()).tick, 1920) << "the focus follows the moved event";
}

TEST_F(EventListViewTest, LongTextSurvivesAnEdit) {
    const int row = 9;
    Focus(row, COL_VALUE1);
    // Enter opens the editor on the existing text, where a typed character would start a new one.
    Key(Qt::Key_Return);
    ASSERT_NE(EditBox(), nullptr);
    EXPECT_EQ(EditBox()->text().size(), 600) << "the whole text, not the cut row text";
    // End puts the cursor behind the text and drops any selection, so the next key appends instead
    // of replacing.
    QTest::keyClick(EditBox(), Qt::Key_End);
    QTest::keyClicks(EditBox(), "!");
    QTest::keyClick(EditBox(), Qt::Key_Return);
    EXPECT_EQ(std::string(track->GetTextBuffer(&At(row), nullptr)->text), longText + "!");
}

TEST_F(EventListViewTest, HeldKeypadStepsCommitOnceOnRelease) {
    Focus(0, COL_VALUE2);
    // Three presses without a release, as when a key is held. Each adds a Ctrl step of 10 to an
    // amount that waits in the view.
    for (int press = 0; press < 3; ++press)
        QTest::keyPress(view.get(), Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_EQ((At(0).msg >> 16) & 0x7F, 100u) << "nothing changes while the key is held";
    // The release commits the gathered 30 at once, which is why the undo stack below holds one
    // step and not three.
    QTest::keyRelease(view.get(), Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    EXPECT_EQ((At(0).msg >> 16) & 0x7F, 127u) << "100 + 30 stops at 127";
    EXPECT_EQ(song->GetUndoStackTop(), 1) << "one undo step";
}

TEST_F(EventListViewTest, InsertKeepsTheFocusOnTheSameEvent) {
    Focus(5, COL_KIND);
    const DWORD msg = At(5).msg;
    // The copy takes row 5 and pushes the focused event to row 6, so the focus has to move down
    // with it. Delete then removes row 6, which brings the count from 11 back to 10.
    Key(Qt::Key_Insert);
    EXPECT_EQ(view->GetFocusRow(), 6);
    EXPECT_EQ(At(6).msg, msg);
    EXPECT_EQ(At(5).msg, msg) << "an identical copy before it";
    Key(Qt::Key_Delete);
    EXPECT_EQ(track->GetNumEvents(), 10);
}

TEST_F(EventListViewTest, SelectionNoticesSelectTheTracksEvents) {
    // Each notice acts on the selection left by the one before, so the order matters. Selecting
    // replaces, adding keeps the rest, and the corner double click selects all rows or, when all
    // are selected already, none.
    const struct {
        int code;
        LPARAM a, b;
        std::vector<int> selected; // rows selected after the notice
    } cases[] = {
        {GN_SELECTROWS, 2, 4, {2, 3, 4}},  {GN_ADDROWS, 7, 7, {2, 3, 4, 7}},
        {GN_DESELECTROW, 3, 3, {2, 4, 7}}, {GN_SELECTROWS, 1, 1, {1}},
        {GN_CLEARROWS, 0, 0, {}},          {GN_CORNERDBLCLK, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {GN_CORNERDBLCLK, 0, 0, {}},
    };
    for (const auto& c : cases) {
        // Calls the procedure directly with the codes the grid would report, so no mouse positions
        // are involved.
        view->m_notifyProc(c.code, c.a, c.b);
        std::vector<int> selected;
        for (int row = 0; row < track->GetNumEvents(); ++row) {
            // The selection is kept in the events' own flags, so it is read from there.
            if (At(row).flags & EVENT_SELECTED)
                selected.push_back(row);
        }
        EXPECT_EQ(selected, c.selected) << c.code;
    }
    // The end row is above the start row, so the handler must put them in order. Columns 0 to 3
    // play no part: rows 4 to 6 are selected as whole events.
    int range[4] = {0, 6, 3, 4}; // start column, start row, end column, end row
    view->m_notifyProc(GN_RANGE, reinterpret_cast<LPARAM>(range), 0);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(bool(At(row).flags & EVENT_SELECTED), row >= 4 && row <= 6) << row;
}

TEST_F(EventListViewTest, FromHereSelectsTheEventsAtTheCurrentTick) {
    // From and Thru start at values other than 240, and in reverse order, so both have to be set
    // by the command for the checks to pass.
    ASSERT_TRUE(song->SetFrom(100, 0));
    ASSERT_TRUE(song->SetThru(50, 0));
    ASSERT_TRUE(song->SetPosition(240, 0, 0));
    EXPECT_TRUE(view->OnCmdMsg(cmd::FromToPosition, nullptr));
    EXPECT_EQ(song->GetFrom(), 240);
    EXPECT_EQ(song->GetThru(), 240);
    // From and Thru are the same tick, and the note standing on it, row 1, is still selected: the
    // end of the range is included.
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(bool(At(row).flags & EVENT_SELECTED), row == 1) << row;
}

TEST_F(EventListViewTest, RowsShowTheEventsTexts) {
    EventRow row;
    // Row 1 stands at tick 240, half a beat into measure 1, with key 61, one above C5, shown as
    // Db5.
    ASSERT_TRUE(MakeEventRow(*song, 1, 1, document->Settings(), row));
    EXPECT_EQ(row.texts[COL_POSITION], "1 : 1 : 240");
    EXPECT_EQ(row.texts[COL_CHANNEL], "1");
    EXPECT_EQ(row.texts[COL_KIND], "Note");
    EXPECT_EQ(row.texts[COL_VALUE1], "Db5");
    EXPECT_EQ(row.texts[COL_VALUE2], "100");
    EXPECT_EQ(row.color, 0x000000u);
    ASSERT_TRUE(MakeEventRow(*song, 1, 8, document->Settings(), row));
    // The event in row 8 is controller 7, and that number picks its colour from the settings.
    EXPECT_EQ(row.color, document->Settings().controlColors[7]);
    // Whole division drops a part row. The difference between the two rows is one less than the
    // number of rows they span.
    EXPECT_EQ(view->GetLastVisibleRow() - view->GetFirstVisibleRow(),
              (400 - view->m_headerHeight) / view->m_rowHeight);
}

// The settings' default widths (30 for the time) would cut the time and position texts.
TEST_F(EventListViewTest, TimeAndPositionTextsFitTheirColumnsAtTheDefaultWidths) {
    const QFontMetrics metrics = view->fontMetrics();
    for (int row = 1; row <= 8; ++row) {
        EventRow texts;
        ASSERT_TRUE(MakeEventRow(*song, 1, row, document->Settings(), texts));
        for (int column : {COL_TIME, COL_POSITION}) {
            SCOPED_TRACE(texts.texts[size_t(column)].toStdString());
            // The 4 is room beside the text, in pixels. A font wider than the set column must make
            // the column grow, not cut the text.
            EXPECT_LE(metrics.horizontalAdvance(texts.texts[size_t(column)]) + 4,
                      view->GetColumnWidth(column));
        }
    }
}

// The row header's title names the track ("Track:12"); the settings' default width cut it.
TEST_F(EventListViewTest, TheRowHeaderShowsItsWholeTrackTitle) {
    const QFontMetrics metrics(view->GridFont());
    // Column -1 is the row header. The title is measured in the grid's own font, with a
    // three-digit track number as a wide case.
    EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("Track:256")) + 4, view->GetColumnWidth(-1));
}

TEST_F(EventListViewTest, ZeroHeightsInTheSettingsFileStillDraw) {
    settings.eventListView[ConfigSettings::EV_HEIGHT] = 0;
    settings.eventListView[ConfigSettings::EV_NUMBER_HEIGHT] = -5;
    // The view from SetUp has already taken its sizes, so the values are written out first and a
    // second view is made to read them.
    settings.WriteEventListView();
    CEListView second(nullptr);
    document->AddView(&second);
    second.OnInitialUpdate();
    second.resize(300, 200);
    second.RedrawNow(); // would never end with rows of no height
    // Zero and negative heights are both raised to 10.
    EXPECT_EQ(second.m_rowHeight, 10);
    EXPECT_EQ(second.m_headerHeight, 10);
}

} // namespace
