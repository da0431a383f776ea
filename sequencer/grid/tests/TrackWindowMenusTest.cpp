// The track window's context menus (from the program's menu resources) and the commands both
// grids carry: opening the song window's other windows, help, and the refused printing.
#include "TrackWindowFixture.h"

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
        if (ui == nullptr)
            given.push_back(id);
        return true;
    }
    std::vector<UINT> given;
};

struct ItemState {
    bool enabled;
    bool checked;
    bool operator==(const ItemState&) const = default;
};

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
            if (!action->isSeparator())
                states[action->data().toUInt()] = {action->isEnabled(), action->isChecked()};
        }
        return states;
    }
    static QAction* Action(QMenu& menu, UINT id) {
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator() && action->data().toUInt() == id)
                return action;
        }
        return nullptr;
    }
};

TEST_F(TrackWindowMenusTest, TrackCommandsFollowTheFocusRow) {
    song->GetTrack(3)->SetMute(1);
    const struct {
        int row;
        std::map<UINT, ItemState> expected;
    } cases[] = {
        {1,
         {{ID_TRACK_ADD, {false, false}},
          {ID_TRACK_DELETE, {true, false}},
          {ID_TRACK_MUTE, {true, false}},
          {ID_TRACK_SOLO, {true, false}},
          {ID_TRACK_UNMUTE_ALL, {true, false}}}},
        {3, {{ID_TRACK_MUTE, {true, true}}}},
        {7,
         {{ID_TRACK_ADD, {true, false}},
          {ID_TRACK_DELETE, {false, false}},
          {ID_TRACK_MUTE, {false, false}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        for (TrackWindowPane* pane :
             {static_cast<TrackWindowPane*>(list), static_cast<TrackWindowPane*>(grid)}) {
            list->SetFocusCell(c.row, 1);
            grid->SetFocusCell(c.row, 0);
            const auto menu = pane->BuildContextMenu(pane == list ? 319 : 320);
            ASSERT_NE(menu, nullptr);
            const auto states = States(*menu);
            for (const auto& [id, state] : c.expected)
                EXPECT_EQ(states.at(id), state) << id;
        }
    }
    song->GetTrack(3)->SetMute(0);
    const auto menu = list->BuildContextMenu(319);
    EXPECT_FALSE(States(*menu).at(ID_TRACK_UNMUTE_ALL).enabled) << "no track is muted";
}

TEST_F(TrackWindowMenusTest, EachMenuCarriesItsCommands) {
    std::vector<UINT> common{ID_TRACK_ADD,
                             ID_TRACK_DELETE,
                             ID_TRACK_MUTE,
                             ID_TRACK_SOLO,
                             ID_TRACK_UNMUTE_ALL,
                             ID_TRACK_OPEN_EDIT,
                             ID_TRACK_OPEN_EVENT_LIST,
                             ID_TRACK_OPEN_PIANO_ROLL,
                             ID_TRACK_OPEN_STAFF,
                             ID_TRACK_OPEN_CONTROLLER,
                             32903};
    const auto listMenu = list->BuildContextMenu(319);
    const auto gridMenu = grid->BuildContextMenu(320);
    for (UINT id : common) {
        EXPECT_NE(Action(*listMenu, id), nullptr) << id;
        EXPECT_NE(Action(*gridMenu, id), nullptr) << id;
    }
    EXPECT_EQ(Action(*listMenu, ID_MEASURE_ICON_STYLE), nullptr);
    EXPECT_EQ(States(*gridMenu).at(ID_MEASURE_GRAPH_STYLE), (ItemState{true, true}));
    EXPECT_EQ(States(*gridMenu).at(ID_MEASURE_ICON_STYLE), (ItemState{true, false}));
    Action(*gridMenu, ID_MEASURE_ICON_STYLE)->trigger();
    EXPECT_EQ(grid->GetViewMode(), CMeasureView::ICON_STYLE);
    const auto again = grid->BuildContextMenu(320);
    EXPECT_TRUE(States(*again).at(ID_MEASURE_ICON_STYLE).checked);
    EXPECT_EQ(list->BuildContextMenu(4321), nullptr) << "no such menu";
}

TEST_F(TrackWindowMenusTest, RightClickMovesTheFocusAndRunsTheChosenCommand) {
    const QPoint at = CellCentre(5, 1);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        shown = true;
        EXPECT_EQ(grid->GetFocusRow(), 5);
        EXPECT_EQ(song->GetActiveTrack(), 5);
        Action(*popup, ID_TRACK_ADD)->trigger();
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
    const std::pair<UINT, UINT> opens[] = {
        {ID_TRACK_OPEN_EDIT, 32785},       {ID_TRACK_OPEN_EVENT_LIST, 32825},
        {ID_TRACK_OPEN_PIANO_ROLL, 32826}, {ID_TRACK_OPEN_STAFF, 32827},
        {ID_TRACK_OPEN_CONTROLLER, 32828},
    };
    for (const auto& [paneId, windowId] : opens) {
        songWindow.given.clear();
        EXPECT_TRUE(grid->OnCmdMsg(paneId, nullptr));
        EXPECT_TRUE(list->OnCmdMsg(paneId, nullptr));
        EXPECT_EQ(songWindow.given, (std::vector<UINT>{windowId, windowId}));
    }
    document->SetMusicFrame(nullptr);
    platform::CommandUI ui;
    EXPECT_TRUE(list->OnCmdMsg(ID_TRACK_OPEN_EDIT, &ui));
    EXPECT_FALSE(ui.enabled) << "no song window to open it in";

    EXPECT_TRUE(list->OnCmdMsg(32903, nullptr));
    EXPECT_TRUE(grid->OnCmdMsg(32903, nullptr));
    ASSERT_EQ(help.Asked().size(), 2u);
    EXPECT_EQ(help.Asked()[0].context, 3001u);
    EXPECT_EQ(help.Asked()[1].context, 3002u);
    for (const auto& asked : help.Asked())
        EXPECT_EQ(shelltest::OpenedPage(asked), shelltest::ManualPage(asked.context));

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
