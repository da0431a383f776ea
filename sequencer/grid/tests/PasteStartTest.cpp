// What the song window's Paste proposes: the focus measure of an active measure grid, the focus
// event of an active event list, and nothing for the other panes.
#include "SongWindowFixture.h"

#include "grid/CEListView.h"
#include "grid/CMeasureView.h"
#include "grid/CTrackView.h"

#include "document/EditingDialogs.h"
#include "editwindow/CChildFrame.h"

#include "dialogs/EditingDialogsService.h"

#include "platform/DialogItems.h"
#include "platform/testing/ScriptedDialogs.h"

#include "seqcore/CTrack.h"

#include <QLineEdit>

#include <array>
#include <functional>

namespace {

// Editing dialogs that keep the proposed paste position and cancel.
class ProposalRecorder : public EditingDialogs {
public:
    // Installing returns the dialogs in force until now, which are kept for the destructor. The
    // list of proposals is declared before m_before and so already exists when this object is
    // installed.
    ProposalRecorder() : m_before(InstallEditingDialogs(this)) {}
    // This puts back what was there at construction, so dialogs installed later must be removed
    // before this object goes.
    ~ProposalRecorder() override { InstallEditingDialogs(m_before); }
    std::optional<RangeChoices> CutRange(QWidget*, CMusic*, int) override { return {}; }
    std::optional<RangeChoices> CopyRange(QWidget*, CMusic*) override { return {}; }
    // The empty result stands for Cancel, so a test can ask for a proposal without pasting.
    std::optional<PasteChoices> Paste(QWidget*, CMusic*, const PasteProposal& start) override {
        proposed.push_back(start);
        return {};
    }
    bool SelectEvents(QWidget*, CMusic*) override { return false; }
    bool SelectBeats(QWidget*, CMusic*) override { return false; }
    bool FromThru(QWidget*, CMusic*) override { return false; }
    std::optional<RecordRegionChoices> RecordRegion(QWidget*, CMusic*,
                                                    const RecordRegionChoices&) override {
        return {};
    }

    std::vector<PasteProposal> proposed;

private:
    EditingDialogs* m_before;
};

class PasteStartTest : public SongWindowFixture {
protected:
    // The makers must be in place before Start, which builds the window from them. Braced
    // initialisers run from left to right, so makers[0], [1] and [2] hold the former makers of the
    // track list, measure grid and event list, the order TearDown relies on.
    void SetUp() override {
        SongWindowFixture::SetUp();
        // The program's panes, as its start installs them.
        makers = {
            InstallPaneMaker(PaneKind::TRACK_LIST,
                             [](QWidget* parent) -> SongPane* { return new CTrackView(parent); }),
            InstallPaneMaker(PaneKind::MEASURE_GRID,
                             [](QWidget* parent) -> SongPane* { return new CMeasureView(parent); }),
            InstallPaneMaker(PaneKind::EVENT_LIST,
                             [](QWidget* parent) -> SongPane* { return new CEListView(parent); }),
        };
        Start();
        shelltest::FillSong(song);
        song->SetDataChange(0);
    }
    void TearDown() override {
        SongWindowFixture::TearDown();
        InstallPaneMaker(PaneKind::TRACK_LIST, makers[0]);
        InstallPaneMaker(PaneKind::MEASURE_GRID, makers[1]);
        InstallPaneMaker(PaneKind::EVENT_LIST, makers[2]);
    }
    // Clearing first keeps an earlier proposal from passing as this one. Tick -2 means that the
    // dialog was not asked at all, as distinct from -1, which a pane without a place proposes.
    PasteProposal Proposed() {
        dialogs.proposed.clear();
        window->GetDocument()->OnEditPaste(0);
        return dialogs.proposed.empty() ? PasteProposal{-2, false} : dialogs.proposed.back();
    }
    // The event list of a new event-list window, showing track number with focus on row.
    CEListView* EventList(int number, long row) {
        CChildFrame* edit = window->OpenChildWindow(ChildTemplate::EVENT_LIST_WINDOW);
        EXPECT_NE(edit, nullptr);
        auto* list = dynamic_cast<CEListView*>(edit->GetEditPanes().eventList);
        EXPECT_NE(list, nullptr);
        // Paste takes its proposal from the active pane, so the new list has to be made active.
        edit->SetActivePane(list);
        list->m_currentTrack = number;
        list->ResetRows(number, 0);
        // The focus is set last, once the rows belong to the wanted track.
        list->SetFocusCell(row, 0);
        return list;
    }

    // As a member it is installed before SetUp runs and removed only after TearDown.
    ProposalRecorder dialogs;
    std::array<PaneMaker, 3> makers;
};

TEST_F(PasteStartTest, TheActivePaneProposesItsPlace) {
    CChildFrame* tracks = window->TrackWindow();
    ASSERT_NE(tracks, nullptr);
    auto* grid = dynamic_cast<CMeasureView*>(tracks->Pane(PaneKind::MEASURE_GRID));
    ASSERT_NE(grid, nullptr);
    tracks->SetActivePane(tracks->Pane(PaneKind::TRACK_LIST));
    EXPECT_EQ(Proposed().tick, -1) << "the track list proposes nothing";
    // Only the column counts for the proposal: measure 2, whatever the row.
    grid->SetFocusCell(1, 2);
    tracks->SetActivePane(grid);
    EXPECT_EQ(Proposed().tick, song->MeasureToTick(2));
    EXPECT_TRUE(Proposed().snap);

    CEListView* list = EventList(2, 3);
    ASSERT_NE(list, nullptr);
    // The focus row is the index into the track's events, so row 3 proposes the tick of event 3.
    EXPECT_EQ(Proposed().tick, song->GetTrack(short(2))->GetEvents(1)[3].tick);
    EXPECT_FALSE(Proposed().snap) << "an event's own tick";
    list->SetFocusCell(100, 0);
    EXPECT_EQ(Proposed().tick, -1) << "a row past the events";
}

// The real paste dialog shows each pane's proposal and the paste lands there: the event list's
// event at its exact tick, the measure grid's measure at its start.
TEST_F(PasteStartTest, ThePasteLandsAtTheTickTheDialogShows) {
    // The service is a local object installed over the fixture's recorder. It has to be taken out
    // again before the test returns, or the installed pointer would outlive it.
    CEditingDialogsService service(*app->Resources());
    EditingDialogs* installed = InstallEditingDialogs(&service);
    platform::testing::ScriptedDialogs runner;
    // Track 2 holds an event between measure starts; the clipboard holds track 1's first note.
    CTrack* target = song->GetTrack(short(1));
    // Measures are 480 ticks long here, so 530 is 50 ticks into measure 1. The event becomes row 2
    // of track 2, the row the event list case focuses.
    ASSERT_TRUE(song->GetTrack(short(2))->InsertEvent(530, 60, 0, 0x644690, 0, 0, nullptr, 0));
    ASSERT_TRUE(target->Select());
    // Selecting just event 0 puts one note on the clipboard, so each paste adds exactly one event.
    ASSERT_TRUE(target->Select(0));
    ASSERT_TRUE(song->Copy(CMusic::CLIP_EVENTS));
    song->DeselectAll(0);

    CChildFrame* tracks = window->TrackWindow();
    auto* grid = dynamic_cast<CMeasureView*>(tracks->Pane(PaneKind::MEASURE_GRID));
    ASSERT_NE(grid, nullptr);
    // The dialog counts measures and beats from 1: tick 960 = 2 * 480 reads 3:1:0, and 530 = 480 +
    // 50 reads 2:1:50.
    const struct {
        const char* pane;
        std::function<void()> activate;
        long tick;
        const char* shown;
    } cases[] = {
        {"measure grid",
         [&] {
             grid->SetFocusCell(1, 2);
             tracks->SetActivePane(grid);
         },
         960, "3:1:0"},
        {"event list", [&] { EventList(2, 2); }, 530, "2:1:50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pane);
        c.activate();
        QString shown;
        // The script is queued before the paste, because OnEditPaste returns only after the dialog
        // has closed. The text is copied out while the dialog still exists.
        runner.Then(platform::testing::ScriptedDialogs::Accept([&](QDialog& dialog) {
            shown = platform::GetDlgItemAs<QLineEdit>(&dialog, 1005)->text();
        }));
        // The count is taken anew for each case since the earlier paste stays in the song. The
        // note goes to track 1, where it was copied from, even when the event list shows track 2.
        const long count = target->GetNumEvents();
        window->GetDocument()->OnEditPaste(0);
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        ASSERT_EQ(target->GetNumEvents(), count + 1);
        // The second message byte is the key, so the mask 0xFF00 compares it with 0x3D = 61, the
        // copied note. The loop looks through the whole track, as the new event's index is not
        // known.
        bool landed = false;
        for (long i = 0; i < target->GetNumEvents(); ++i)
            landed |= target->GetEvents(1)[i].tick == c.tick &&
                      (target->GetEvents(1)[i].msg & 0xFF00) == 0x3D00;
        EXPECT_TRUE(landed) << "no pasted note at tick " << c.tick;
    }
    InstallEditingDialogs(installed);
}

} // namespace
