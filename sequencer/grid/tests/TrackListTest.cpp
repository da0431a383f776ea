// The track list: what typed and chosen values commit, value steps, the mark columns, adding
// and deleting tracks with undo, and selection through the row header.
#include "TrackWindowFixture.h"

#include "rOstraIds.h"

#include "platform/testing/ScriptedServices.h"
#include "seqcore/GeneralMidiNames.h"

namespace {

// Drives the track list as a user would, by focusing a cell and then committing, stepping, marking
// or clicking, and reads the result back from the song's track. Each test starts from the song
// SetUp leaves, where row 1 has notes in measures 0 to 3, and Focus puts the cell focus on that
// row so that the list's commit and step calls act on it. The set-up and delete tests compare Dump
// before and after, so a difference in any track's fields or events shows, not only one in the
// edited value.
class TrackListTest : public TrackWindowFixture {
protected:
    void SetUp() override {
        TrackWindowFixture::SetUp();
        // The base SetUp has to run first, because it creates the list and the undo levels that
        // these tests rely on.
        NotesByMeasure(1, 0, 3);
        Refresh();
        list->setFocus();
    }
    // Looks the track up on every call instead of keeping a pointer, so a test reads whatever
    // track row 1 holds at that moment.
    CTrack* Track() { return song->GetTrack(1); }
    // Focus on row 1 in column.
    void Focus(int column) { list->SetFocusCell(1, column); }
};

TEST_F(TrackListTest, TypedValuesCommitClampedOrAsNotSet) {
    struct Case {
        int column;
        const char* text;
        int expected;
    };
    // Channels are typed from 1 and stored from 0: "5" stores 4, and "20" is held to 16 and stores
    // 15. For channel, volume, pan and program 255 means not set, which is what unreadable text
    // gives, while the key has no such state and falls to 0. The port rows depend on their order:
    // "2" stores index 1, and "9" and "0" must both still read 1 afterwards.
    const Case cases[] = {
        {CTrackView::COL_CHANNEL, "0", 255},  {CTrackView::COL_CHANNEL, "...", 255},
        {CTrackView::COL_CHANNEL, "20", 15},  {CTrackView::COL_CHANNEL, "5", 4},
        {CTrackView::COL_VOLUME, "200", 127}, {CTrackView::COL_VOLUME, "-3", 255},
        {CTrackView::COL_VOLUME, "64", 64},   {CTrackView::COL_PAN, "...", 255},
        {CTrackView::COL_PROGRAM, "0", 0},    {CTrackView::COL_PROGRAM, "x", 255},
        {CTrackView::COL_KEY, "abc", 0},      {CTrackView::COL_KEY, "-200", -127},
        {CTrackView::COL_VELOCITY, "12", 12}, {CTrackView::COL_PORT, "2", 1},
        {CTrackView::COL_PORT, "9", 1},       {CTrackView::COL_PORT, "0", 1},
    };
    // Has to come before the loop, since the port cases expect a second output, index 1, to be
    // accepted.
    UseBothOutputs();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " '" << c.text << "'");
        Focus(c.column);
        // The result is 1 for every case, also for text like "x" and for values that are clamped,
        // so it does not tell whether the typed value was taken as it stands.
        EXPECT_EQ(list->CommitText(QString::fromLatin1(c.text)), 1);
        int value = 0;
        switch (c.column) {
        case CTrackView::COL_CHANNEL:
            value = Track()->GetChannel();
            break;
        case CTrackView::COL_VOLUME:
            value = Track()->GetVolume();
            break;
        case CTrackView::COL_PAN:
            value = Track()->GetPan();
            break;
        case CTrackView::COL_PROGRAM:
            value = Track()->GetInstrument();
            break;
        case CTrackView::COL_KEY:
            value = Track()->GetKey();
            break;
        case CTrackView::COL_VELOCITY:
            value = Track()->GetVelocity();
            break;
        // Only the port cases end here. A column added to the table without its own case would be
        // compared with the port.
        default:
            value = Track()->GetPort();
            break;
        }
        EXPECT_EQ(value, c.expected);
    }
}

TEST_F(TrackListTest, ChoicesAndShownTexts) {
    Focus(CTrackView::COL_PROGRAM);
    // Choice 0 of the program list is the "..." entry, so choice n stores program n - 1 and choice
    // 1 gives program 0.
    list->CommitChoice(0);
    EXPECT_EQ(Track()->GetInstrument(), 255);
    EXPECT_EQ(list->CellText(1, CTrackView::COL_PROGRAM), QStringLiteral("..."));
    list->CommitChoice(1);
    EXPECT_EQ(Track()->GetInstrument(), 0);
    EXPECT_EQ(list->CellText(1, CTrackView::COL_PROGRAM),
              QString::fromLatin1(seqcore::GeneralMidiProgramName(0)));
    Focus(CTrackView::COL_KEY);
    // The key choices run from the highest down, as 127 minus the index: 0 gives 127 and 254 gives
    // -127.
    list->CommitChoice(0);
    EXPECT_EQ(Track()->GetKey(), 127);
    list->CommitChoice(254);
    EXPECT_EQ(Track()->GetKey(), -127);
    Focus(CTrackView::COL_CHANNEL);
    list->CommitChoice(16);
    EXPECT_EQ(list->CellText(1, CTrackView::COL_CHANNEL), QStringLiteral("16"));
}

// The default widths would cut the titles and cells ("Trac", "1: MI"): each column is widened
// to its title and to the widest text its cells show, and never narrowed.
TEST_F(TrackListTest, TitlesAndCellsFitTheirColumnsAtTheDefaultWidths) {
    // Row 1 already has its track, so this only adds a second note in measure 0; the test needs
    // the track pointer it returns.
    CTrack* track = NotesByMeasure(1, 0, 0);
    track->SetInstrument(33);
    track->SetKey(-127);
    // Renders the list once, so that painting has run with the new program and key before the font
    // and the widths are read.
    list->grab();
    const QFontMetrics metrics(list->GridFont());
    // Asks for 4 pixels beyond the text's own advance: a text 30 pixels wide needs a column of at
    // least 34.
    auto fits = [&](int width, const QString& text) {
        EXPECT_GE(width, metrics.horizontalAdvance(text) + 4) << text.toStdString();
    };
    fits(list->m_rowHeaderWidth, document->Strings().LoadString(str::TrackTitle));
    fits(list->m_rowHeaderWidth, QStringLiteral("256"));
    const struct {
        int column;
        UINT title;
        const char* widest;
    } cases[] = {
        {CTrackView::COL_METER, 11930, ""},        {CTrackView::COL_NAME, 11929, ""},
        {CTrackView::COL_PORT, 11933, nullptr},    {CTrackView::COL_CHANNEL, 11934, "16"},
        {CTrackView::COL_PROGRAM, 11948, nullptr}, {CTrackView::COL_KEY, 11947, "-127"},
        {CTrackView::COL_VELOCITY, 11946, "-127"}, {CTrackView::COL_VOLUME, 11935, "127"},
        {CTrackView::COL_PAN, 11945, "..."},       {CTrackView::COL_MELODY, 11932, "M"},
        {CTrackView::COL_LYRIC, 11931, "L+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const int width = list->GetColumnWidth(c.column);
        fits(width, document->Strings().LoadString(c.title));
        // Where no fixed text is given the cell of the track is the widest.
        fits(width,
             c.widest != nullptr ? QString::fromLatin1(c.widest) : list->CellText(1, c.column));
    }
    EXPECT_GE(list->GetColumnWidth(CTrackView::COL_NAME), 100); // wide enough already: kept
}

TEST_F(TrackListTest, StepsWalkThroughNotSet) {
    Focus(CTrackView::COL_VOLUME);
    Track()->SetVolume(255);
    // The first argument is the direction, 1 up and 0 down, and the second the size of the step.
    // Not set (255) lies just below 0, so one step up from 255 gives 0 and one down from 0 gives
    // 255, while 120 plus 10 stops at 127.
    list->StepValue(1, 1);
    EXPECT_EQ(Track()->GetVolume(), 0);
    list->StepValue(0, 1);
    EXPECT_EQ(Track()->GetVolume(), 255);
    Track()->SetVolume(120);
    list->StepValue(1, 10);
    EXPECT_EQ(Track()->GetVolume(), 127);

    // Four ports have the indexes 0 to 3, so a step of 10 from 0 overshoots. The volume would stop
    // at its limit, but the port keeps its old value.
    ASSERT_TRUE(song->SetNumOutPorts(4));
    Focus(CTrackView::COL_PORT);
    Track()->SetPort(0);
    list->StepValue(1, 10);
    EXPECT_EQ(Track()->GetPort(), 0) << "a step past the last port is refused";

    Focus(CTrackView::COL_CHANNEL);
    Track()->SetChannel(0);
    list->StepValue(0, 1);
    EXPECT_EQ(Track()->GetChannel(), 255);
    list->StepValue(1, 1);
    EXPECT_EQ(Track()->GetChannel(), 0);
}

TEST_F(TrackListTest, SetUpEditsAreUndoSteps) {
    const std::string before = Dump();
    Focus(CTrackView::COL_VOLUME);
    list->CommitText(QStringLiteral("77"));
    Focus(CTrackView::COL_NAME);
    list->CommitText(QStringLiteral("Bass"));
    // Each commit is an undo step of its own, so two calls must bring back exactly the song dumped
    // at the start.
    ASSERT_GE(song->Undo(nullptr), 0);
    ASSERT_GE(song->Undo(nullptr), 0);
    EXPECT_EQ(Dump(), before);
}

TEST_F(TrackListTest, LongNamesAreCutWithoutSplittingACharacter) {
    Focus(CTrackView::COL_NAME);
    // The 200 characters take two bytes each, 400 in all, against a limit of 255. Because 255 is
    // odd, a cut exactly there would leave half a character.
    list->CommitText(QString(200, QChar(0x00E9)));
    char name[300] = {};
    Track()->GetName(name);
    const std::string stored(name);
    EXPECT_LE(stored.size(), 255u);
    EXPECT_EQ(stored.size() % 2, 0u) << "two bytes per character, none split";
}

TEST_F(TrackListTest, TypingOnAnEmptyRowCreatesTheTrackWithUndo) {
    list->SetFocusCell(6, CTrackView::COL_NAME);
    QTest::keyClick(list, Qt::Key_A);
    ASSERT_NE(song->GetTrack(6), nullptr);
    ASSERT_NE(list->EditBox(), nullptr);
    EXPECT_EQ(list->EditBox()->text(), QStringLiteral("A"));
    // A single Undo after the editor is closed must remove the whole track, not just the typed
    // letter.
    list->CloseEditors();
    ASSERT_GE(song->Undo(nullptr), 0);
    EXPECT_EQ(song->GetTrack(6), nullptr);
}

TEST_F(TrackListTest, DeleteAsksAndCancelKeepsTheTrack) {
    platform::testing::ScriptedMessageBoxes boxes;
    boxes.Answer(IDCANCEL);
    const std::string before = Dump();
    // DeleteTrack returns 1 after a cancel as well as after a deletion, so only the dump tells the
    // two apart.
    EXPECT_EQ(list->DeleteTrack(1), 1);
    EXPECT_EQ(Dump(), before);
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].textId, 20u);
    boxes.Answer(IDOK);
    EXPECT_EQ(list->DeleteTrack(1), 1);
    EXPECT_EQ(song->GetTrack(1), nullptr);
    ASSERT_GE(song->Undo(nullptr), 0);
    EXPECT_EQ(Dump(), before);
}

TEST_F(TrackListTest, MarkColumnsMoveAndClearTheMarks) {
    NotesByMeasure(2, 0, 1);
    list->ToggleMark(1, CTrackView::COL_MELODY);
    EXPECT_EQ(song->GetMelodyTrack(), 1);
    // The song keeps one melody track number, so marking row 2 takes the mark away from row 1,
    // whose cell goes back to blanks.
    list->ToggleMark(2, CTrackView::COL_MELODY);
    EXPECT_EQ(song->GetMelodyTrack(), 2);
    EXPECT_EQ(list->CellText(1, CTrackView::COL_MELODY), QStringLiteral("   "));
    // Toggling the row that holds the mark clears it, and the song then reports -2 instead of a
    // row.
    list->ToggleMark(2, CTrackView::COL_MELODY);
    EXPECT_EQ(song->GetMelodyTrack(), -2);
    list->ToggleMark(1, CTrackView::COL_METER);
    EXPECT_TRUE(Track()->IsMute());
}

TEST_F(TrackListTest, RowHeaderClickSelectsTheWholeTrackAndSetsTheRange) {
    // Only the top 10 pixels of row 1 are taken, so the click lands 4 pixels below its upper edge,
    // in the header strip to the left of the columns.
    const QRect header(0, list->CellRect(1, 0).top(), list->m_rowHeaderWidth, 10);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, header.center());
    EXPECT_TRUE(Track()->IsSelected());
    EXPECT_EQ(Measures(1), "0* 1* 2* 3* ");
    EXPECT_EQ(song->GetFrom(), 0);
    EXPECT_EQ(song->GetThru(), song->GetTotalTS());
    // The measure grid's row header shows it as selected too.
    EXPECT_EQ(grid->m_rowStateProc(1), GS_SELECTED);
}

} // namespace
