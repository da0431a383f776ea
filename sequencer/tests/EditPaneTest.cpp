/*
 * Checks how panes are made for the edit window: MakePane turns a kind and a parent widget into a
 * pane, and InstallPaneMaker changes what it makes for one kind. The makers are shared by the
 * whole process, so a test that installs one has to put the former one back. The last test drives
 * an empty pane through its time-axis calls alone.
 */
#include "editwindow/EmptyPane.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each kind without an editor gets an empty view that answers its kind's interface.
TEST(EditPane, EveryKindMakesAnEmptyViewOfItsInterface) {
    QWidget parent;
    const struct {
        PaneKind kind;
        bool editPane;
    } cases[] = {
        {PaneKind::TRACK_LIST, false}, {PaneKind::MEASURE_GRID, false},
        {PaneKind::EVENT_LIST, true},  {PaneKind::STAFF, true},
        {PaneKind::PIANO_ROLL, true},  {PaneKind::CONTROLLER, true},
        {PaneKind::SYSEX, false},
    };
    for (const auto& c : cases) {
        SongPane* pane = MakePane(c.kind, &parent);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->Kind(), c.kind);
        ASSERT_NE(pane->Widget(), nullptr);
        EXPECT_EQ(pane->Widget()->parentWidget(), &parent);
        // Only the kinds with a time axis are edit panes; the track list, the measure grid and the
        // system-exclusive view must fail this cast.
        EXPECT_EQ(dynamic_cast<EditPane*>(pane) != nullptr, c.editPane);
    }
    EXPECT_NE(dynamic_cast<StaffPane*>(MakePane(PaneKind::STAFF, &parent)), nullptr);
    EXPECT_NE(dynamic_cast<PianoRollPane*>(MakePane(PaneKind::PIANO_ROLL, &parent)), nullptr);
    EXPECT_NE(dynamic_cast<ControllerPane*>(MakePane(PaneKind::CONTROLLER, &parent)), nullptr);
    EXPECT_NE(dynamic_cast<EventListPane*>(MakePane(PaneKind::EVENT_LIST, &parent)), nullptr);
}

TEST(EditPane, AnInstalledMakerReplacesTheEmptyViewUntilItIsWithdrawn) {
    QWidget parent;
    int made = 0;
    const PaneMaker before = InstallPaneMaker(PaneKind::PIANO_ROLL, [&](QWidget* p) -> SongPane* {
        ++made;
        // The first call makes a pane and the second refuses, which shows that a null from the
        // maker is passed on and not replaced by an empty view.
        return made == 1 ? new EmptyPane<PianoRollPane>(p) : nullptr;
    });
    EXPECT_NE(MakePane(PaneKind::PIANO_ROLL, &parent), nullptr);
    EXPECT_EQ(MakePane(PaneKind::PIANO_ROLL, &parent), nullptr); // the maker refused
    EXPECT_EQ(made, 2);
    InstallPaneMaker(PaneKind::PIANO_ROLL, {});
    EXPECT_NE(MakePane(PaneKind::PIANO_ROLL, &parent), nullptr);
    EXPECT_EQ(made, 2);
    InstallPaneMaker(PaneKind::PIANO_ROLL, before); // another test's editor may have been there
}

// The time-axis calls keep what they were given, so the shell can be driven without editors.
TEST(EditPane, TheTimeAxisCallsOfAnEmptyPaneKeepTheirValues) {
    QWidget parent;
    // Declared after the parent, so the pane goes first and the parent has no child left to
    // delete.
    std::unique_ptr<SongPane> pane(MakePane(PaneKind::CONTROLLER, &parent));
    auto* edit = dynamic_cast<EditPane*>(pane.get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetZoom(), 240);
    edit->SetStartTick(1920);
    edit->SetPlayCursor(2000);
    edit->SetZoom(280);
    EXPECT_EQ(edit->GetStartTick(), 1920);
    EXPECT_EQ(edit->GetPlayCursor(), 2000);
    EXPECT_EQ(edit->GetZoom(), 280);
}

} // namespace
