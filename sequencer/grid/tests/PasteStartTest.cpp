// What the song window's Paste proposes: the focus measure of an active measure grid, the focus
// event of an active event list, and nothing for the other panes.
#include "SongWindowFixture.h"

#include "grid/CEListView.h"
#include "grid/CMeasureView.h"
#include "grid/CTrackView.h"

#include "shell/CChildFrame.h"
#include "shell/EditingDialogs.h"

#include "seqcore/CTrack.h"

#include <array>

namespace {

// Editing dialogs that keep the proposed paste position and cancel.
class ProposalRecorder : public EditingDialogs {
public:
    ProposalRecorder() : m_before(InstallEditingDialogs(this)) {}
    ~ProposalRecorder() override { InstallEditingDialogs(m_before); }
    std::optional<RangeChoices> CutRange(QWidget*, CMusic*, int) override { return {}; }
    std::optional<RangeChoices> CopyRange(QWidget*, CMusic*) override { return {}; }
    std::optional<PasteChoices> Paste(QWidget*, CMusic*, long proposedStart) override {
        proposed.push_back(proposedStart);
        return {};
    }
    bool SelectEvents(QWidget*, CMusic*) override { return false; }
    bool SelectBeats(QWidget*, CMusic*) override { return false; }
    bool FromThru(QWidget*, CMusic*) override { return false; }
    std::optional<RecordRegionChoices> RecordRegion(QWidget*, CMusic*,
                                                    const RecordRegionChoices&) override {
        return {};
    }

    std::vector<long> proposed;

private:
    EditingDialogs* m_before;
};

class PasteStartTest : public SongWindowFixture {
protected:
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
    long Proposed() {
        dialogs.proposed.clear();
        window->GetDocument()->OnEditPaste(0);
        return dialogs.proposed.empty() ? -2 : dialogs.proposed.back();
    }

    ProposalRecorder dialogs;
    std::array<PaneMaker, 3> makers;
};

TEST_F(PasteStartTest, TheActivePaneProposesItsPlace) {
    CChildFrame* tracks = window->TrackWindow();
    ASSERT_NE(tracks, nullptr);
    auto* grid = dynamic_cast<CMeasureView*>(tracks->Pane(PaneKind::MEASURE_GRID));
    ASSERT_NE(grid, nullptr);
    tracks->SetActivePane(tracks->Pane(PaneKind::TRACK_LIST));
    EXPECT_EQ(Proposed(), -1) << "the track list proposes nothing";
    grid->SetFocusCell(1, 2);
    tracks->SetActivePane(grid);
    EXPECT_EQ(Proposed(), song->MeasureToTick(2));

    CChildFrame* edit = window->OpenChildWindow(ChildTemplate::EVENT_LIST_WINDOW);
    ASSERT_NE(edit, nullptr);
    auto* list = dynamic_cast<CEListView*>(edit->GetEditPanes().eventList);
    ASSERT_NE(list, nullptr);
    edit->SetActivePane(list);
    list->m_currentTrack = 2;
    list->ResetRows(2, 0);
    list->SetFocusCell(3, 0);
    EXPECT_EQ(Proposed(), song->GetTrack(short(2))->GetEvents(1)[3].tick);
    list->SetFocusCell(100, 0);
    EXPECT_EQ(Proposed(), -1) << "a row past the events";
}

} // namespace
