// The track window's context menus (from the program's menu resources) and the commands both
// grids carry: opening the song window's other windows, help, and the refused printing.
#include "TrackWindowFixture.h"

#include "rOstraIds.h"

#include "ShellTestSupport.h"
#include "platform/CommandRouter.h"

#include <QMainWindow>
#include <QMenu>
#include <QTimer>

#include <map>

namespace {

// A song window that records the commands it is given.
class RecordingSongWindow : public QMainWindow, public platform::CommandTarget {
public:
    bool OnCmdMsg(UINT id, platform::CommandUI* ui) override {
        // A null ui means that the command is to be carried out; otherwise only its state is asked
        // for. Recording just the first kind keeps state queries out of the list, and both kinds
        // are reported as handled.
        if (ui == nullptr)
            given.push_back(id);
        return true;
    }
    std::vector<UINT> given;
};

// In the braced tables enabled comes first and checked second, so {true, false} is a usable item
// without a tick. The defaulted comparison lets EXPECT_EQ check both at once.
struct ItemState {
    bool enabled;
    bool checked;
    bool operator==(const ItemState&) const = default;
};

// Puts tracks on rows 1 and 3 and none on rows 5 and 7, so that menus can be built both over a
// track and over an empty row.
class TrackWindowMenusTest : public TrackWindowFixture {
protected:
    void SetUp() override {
        TrackWindowFixture::SetUp();
        NotesByMeasure(1, 0, 1);
        NotesByMeasure(3, 0, 1);
        Refresh();
    }
    // The states of a menu's commands by number, separators left out.
    static std::map<UINT, ItemState> States(QMenu& menu) {
        std::map<UINT, ItemState> states;
        for (QAction* action : menu.actions()) {
            // A separator has no command number and would otherwise enter the map as command 0.
            if (!action->isSeparator())
                states[action->data().toUInt()] = {action->isEnabled(), action->isChecked()};
        }
        return states;
    }
    // Gives the first item with this number, or null when the menu lacks it, which the tests use
    // to prove a command absent. The action belongs to the menu and must not be used once the menu
    // is gone.
    static QAction* Action(QMenu& menu, UINT id) {
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator() && action->data().toUInt() == id)
                return action;
        }
        return nullptr;
    }
};

TEST_F(TrackWindowMenusTest, TrackCommandsFollowTheFocusRow) {
    // This mute serves two cases: row 3 shows its Mute item ticked, and Unmute All is enabled even
    // with the focus on row 1, because that command looks at the whole song.
    song->GetTrack(3)->SetMute(1);
    const struct {
        int row;
        std::map<UINT, ItemState> expected;
    } cases[] = {
        {1,
         {{cmd::TrackAdd, {false, false}},
          {cmd::TrackDelete, {true, false}},
          {cmd::TrackMute, {true, false}},
          {cmd::TrackSolo, {true, false}},
          {cmd::TrackUnmuteAll, {true, false}}}},
        {3, {{cmd::TrackMute, {true, true}}}},
        {7,
         {{cmd::TrackAdd, {true, false}},
          {cmd::TrackDelete, {false, false}},
          {cmd::TrackMute, {false, false}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        for (TrackWindowPane* pane :
             {static_cast<TrackWindowPane*>(list), static_cast<TrackWindowPane*>(grid)}) {
            // Both panes get the same focus row before either menu is built, so the expected
            // states hold whichever pane is asked. Menu 319 belongs to the list and 320 to the
            // grid.
            list->SetFocusCell(c.row, 1);
            grid->SetFocusCell(c.row, 0);
            const auto menu = pane->BuildContextMenu(pane == list ? 319 : 320);
            ASSERT_NE(menu, nullptr);
            const auto states = States(*menu);
            // Only the commands named in the case are compared. One that the menu lacks makes at()
            // throw, which fails the test.
            for (const auto& [id, state] : c.expected)
                EXPECT_EQ(states.at(id), state) << id;
        }
    }
    song->GetTrack(3)->SetMute(0);
    // Item states are settled when a menu is built, so a new one is needed to see the effect of
    // unmuting row 3.
    const auto menu = list->BuildContextMenu(319);
    EXPECT_FALSE(States(*menu).at(cmd::TrackUnmuteAll).enabled) << "no track is muted";
}

TEST_F(TrackWindowMenusTest, EachMenuCarriesItsCommands) {
    std::vector<UINT> common{cmd::TrackAdd,
                             cmd::TrackDelete,
                             cmd::TrackMute,
                             cmd::TrackSolo,
                             cmd::TrackUnmuteAll,
                             cmd::TrackOpenEdit,
                             cmd::TrackOpenEventList,
                             cmd::TrackOpenPianoRoll,
                             cmd::TrackOpenStaff,
                             cmd::TrackOpenController,
                             cmd::Help};
    const auto listMenu = list->BuildContextMenu(319);
    const auto gridMenu = grid->BuildContextMenu(320);
    for (UINT id : common) {
        EXPECT_NE(Action(*listMenu, id), nullptr) << id;
        EXPECT_NE(Action(*gridMenu, id), nullptr) << id;
    }
    EXPECT_EQ(Action(*listMenu, cmd::MeasureIconStyle), nullptr);
    EXPECT_EQ(States(*gridMenu).at(cmd::MeasureGraphStyle), (ItemState{true, true}));
    EXPECT_EQ(States(*gridMenu).at(cmd::MeasureIconStyle), (ItemState{true, false}));
    // Triggering the item changes the grid's mode at once, but the tick is checked on a freshly
    // built menu.
    Action(*gridMenu, cmd::MeasureIconStyle)->trigger();
    EXPECT_EQ(grid->GetViewMode(), CMeasureView::ICON_STYLE);
    const auto again = grid->BuildContextMenu(320);
    EXPECT_TRUE(States(*again).at(cmd::MeasureIconStyle).checked);
    EXPECT_EQ(list->BuildContextMenu(4321), nullptr) << "no such menu";
}

TEST_F(TrackWindowMenusTest, RightClickMovesTheFocusAndRunsTheChosenCommand) {
    const QPoint at = CellCentre(5, 1);
    bool shown = false;
    // Queued before the event is sent, because the popup runs its own event loop inside sendEvent
    // and this code has to act while it is open. A failed ASSERT leaves only the lambda, so shown
    // stays false and the check after sendEvent fails as well.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        shown = true;
        // The focus and the active track have already moved when the menu appears, which is why
        // Add Track then works on the clicked row 5.
        EXPECT_EQ(grid->GetFocusRow(), 5);
        EXPECT_EQ(song->GetActiveTrack(), 5);
        Action(*popup, cmd::TrackAdd)->trigger();
        // Triggering an action from code does not close the popup. Without this call its loop
        // would go on and sendEvent would not return.
        popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    EXPECT_TRUE(shown);
    EXPECT_NE(song->GetTrack(5), nullptr) << "the menu's Add Track on the clicked row";
}

TEST_F(TrackWindowMenusTest, SharedCommandsOpenWindowsShowHelpAndRefusePrinting) {
    RecordingSongWindow songWindow;
    document->SetMusicFrame(&songWindow);
    // Each pair holds the command a pane receives and the one it must pass on to the song window.
    const std::pair<UINT, UINT> opens[] = {
        {cmd::TrackOpenEdit, cmd::OpenEditWindow},
        {cmd::TrackOpenEventList, cmd::OpenEventList},
        {cmd::TrackOpenPianoRoll, cmd::OpenPianoRoll},
        {cmd::TrackOpenStaff, cmd::OpenScore},
        {cmd::TrackOpenController, cmd::OpenController},
    };
    for (const auto& [paneId, windowId] : opens) {
        // Emptied for every pair, so that exactly two entries are expected, one from the grid and
        // one from the list.
        songWindow.given.clear();
        EXPECT_TRUE(grid->OnCmdMsg(paneId, nullptr));
        EXPECT_TRUE(list->OnCmdMsg(paneId, nullptr));
        EXPECT_EQ(songWindow.given, (std::vector<UINT>{windowId, windowId}));
    }
    // Takes the local window out of the document before it goes out of scope, and sets up the case
    // without a song window. The command is then still answered with true, but its item is
    // disabled.
    document->SetMusicFrame(nullptr);
    platform::CommandUI ui;
    EXPECT_TRUE(list->OnCmdMsg(cmd::TrackOpenEdit, &ui));
    EXPECT_FALSE(ui.enabled) << "no song window to open it in";

    EXPECT_TRUE(list->OnCmdMsg(cmd::Help, nullptr));
    EXPECT_TRUE(grid->OnCmdMsg(cmd::Help, nullptr));
    ASSERT_EQ(help.Asked().size(), 2u);
    // The answers stand in the order of the calls: context 3001 for the list, then 3002 for the
    // grid.
    EXPECT_EQ(help.Asked()[0].context, 3001u);
    EXPECT_EQ(help.Asked()[1].context, 3002u);
    for (const auto& asked : help.Asked())
        EXPECT_EQ(shelltest::OpenedPage(asked), shelltest::ManualPage(asked.context));

    // Two commands sent to two panes give the four refusals expected below. Each call still
    // returns true, since refusing counts as handling the command.
    for (UINT id : {57607u, 57609u}) {
        EXPECT_TRUE(list->OnCmdMsg(id, nullptr));
        EXPECT_TRUE(grid->OnCmdMsg(id, nullptr));
    }
    EXPECT_EQ(Shown(), (std::vector<UINT>{61342, 61342, 61342, 61342}));
    for (const auto& request : boxes.Asked()) {
        EXPECT_EQ(request.style & MB_ICONERROR, UINT(MB_ICONERROR));
        EXPECT_EQ(request.text, QStringLiteral("The track window cannot be printed."))
            << "the refusal names the window it comes from";
    }
}

} // namespace
