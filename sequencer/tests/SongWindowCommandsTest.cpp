#include "BarTestSupport.h"
#include "SongWindowFixture.h"

#include "document/EditingDialogs.h"
#include "edits/EventListEdit.h"
#include "settings/EchoDlg.h"
#include "settings/MIDIDevicePages.h"
#include "settings/ProgramSettingSheet.h"
#include "settings/RecordSettingSheet.h"
#include "settings/SettingSheet.h"
#include "settings/SoundFontBankDlg.h"
#include "settings/TimebaseDlg.h"
#include "toolbars/CPlayToolBar.h"

#include "platform/testing/ScriptedDialogs.h"

#include "Controls/CZelBtn.h"

#include "records/EngineBlock.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMusicBackupData.h"
#include "seqcore/CTrack.h"
#include "seqcore/CUndoStack.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using shelltest::FillSong;

class SongWindowCommands : public SongWindowFixture {
protected:
    void SetUp() override {
        SongWindowFixture::SetUp();
        // Dialogs that are there but never run: the rules of the commands that need them show.
        dialogs = std::make_unique<shelltest::CancelledEditingDialogs>();
        Start();
    }
    void TearDown() override {
        SongWindowFixture::TearDown();
        dialogs.reset();
    }
    std::unique_ptr<shelltest::CancelledEditingDialogs> dialogs;
};

// The song states of the table, each made from a new song.
struct SongState {
    const char* name;
    std::function<void(CMusic*)> make;
};

void Filled(CMusic* song) {
    FillSong(song);
}

const std::vector<SongState>& States() {
    static const std::vector<SongState> states{
        {"empty", [](CMusic*) {}},
        {"stopped", Filled},
        {"stopped later",
         [](CMusic* s) {
             Filled(s);
             s->SetPosition(960, 0, 0);
         }},
        {"playing",
         [](CMusic* s) {
             Filled(s);
             s->SetStatus(MS_PLAY, 1, 0);
         }},
        {"recording",
         [](CMusic* s) {
             Filled(s);
             s->SetStatus(MS_PLAY, 1, 0);
             s->SetStatus(MS_RECORD, 1, 0);
         }},
        {"paused",
         [](CMusic* s) {
             Filled(s);
             s->SetStatus(MS_PLAY, 1, 0);
             s->SetStatus(MS_PAUSE, 1, 0);
         }},
        {"selection",
         [](CMusic* s) {
             Filled(s);
             s->SelectAll();
         }},
        {"lyric track",
         [](CMusic* s) {
             Filled(s);
             ASSERT_TRUE(s->InsertTrack(BYTE(3), 0, 0));
             ASSERT_TRUE(s->SetLyricTrack(3));
         }},
        {"undo",
         [](CMusic* s) {
             ASSERT_TRUE(s->SetUndoLevel(5));
             Filled(s);
             s->SelectAll();
             ASSERT_TRUE(s->DeleteSelectEvents(1, 1, 8));
         }},
    };
    return states;
}

// Per command, over the states in order: E enabled, . disabled, P enabled and checked.
struct Row {
    UINT id;
    const char* rule;
};

const Row kRows[] = {
    {101, "EEEEEEEEE"},   // close
    {32781, ".EEE.EEEE"}, // play or pause: not recording unpaused, not empty
    {32782, "..EEEE..."}, // stop: unless stopped at tick 0
    {32784, "EEEE.EEEE"}, // record: not recording unpaused
    {32785, "EEEEEEEEE"},
    {32787, "EEEEEEEEE"},
    {32788, ".......E."}, // lyric synchronisation: a lyric track, not playing
    {32794, "EEEEEEEEE"},
    {32825, "EEEEEEEEE"},
    {32826, "EEEEEEEEE"},
    {32827, "EEEEEEEEE"},
    {32828, "EEEEEEEEE"},
    {32832, "EEEEEEEEE"},
    {32848, "EEEEEEEEE"},
    {32849, "EEEEEEEEE"},
    {32850, ".EEEEEEE."}, // next measure: before the end of a song that has one
    {32851, "..E......"}, // previous measure: after tick 0
    {32854, "EEE..EEEE"}, // record region: not playing
    {32858, "EEEEEEEEE"},
    {32859, "EEEEEEEEE"},
    {32866, "EEEEEEEEE"},
    {32882, "EEEEEEEEE"},
    {32883, "EEEEEEEEE"},
    {32884, "EEEEEEEEE"},
    {32885, "EEEEEEEEE"},
    {32886, "EEEEEEEEE"},
    {32887, "EEEEEEEEE"},
    {59392, "PPPPPPPPP"}, // tool bar shown
    {59393, "PPPPPPPPP"}, // status bar shown
    {32888, "PPPPPPPPP"}, // play tool bar shown
    {57603, "EEE..EEEE"},
    {57604, "EEE..EEEE"},
    {57643, "........E"}, // undo
    {57644, "........."}, // redo: no redo chain in any state
    {32896, "........E"},
    {57637, "........."}, // paste: the clipboard holds nothing
    {57632, ".EE..EEEE"},
    {57634, ".EE..EEEE"},
    {57635, ".EE..EEEE"},
    {57607, ".EE..EEEE"},
    {57609, ".EE..EEEE"},
    {32805, ".EE..EEEE"},
    {32807, ".EE..EEEE"},
    {32863, ".EE..EEEE"},
    {32867, ".EE..EEEE"},
    {32820, ".......E."},
    {32822, ".......E."},
    {32823, ".......E."},
    {32864, ".......E."},
    {32821, "EEE..EEEE"},
    {32855, "......E.."}, // deselect all: an editable selection
    {32860, "......E.."},
    {32806, "........."},
    {32852, "........."},
    {32853, "........."},
    // Settings: not while playing; the program's settings only wait for the play timer.
    {106, "EEE..EEEE"},
    {32792, "EEE..EEEE"},
    {32834, "EEE..EEEE"},
    {32844, "EEE..EEEE"},
    {32868, "EEE..EEEE"},
    {32869, "EEEEEEEEE"},
    {32880, "EEE..EEEE"},
    // The editing dialogs, each by its own rule.
    {32775, "EEEEEEEEE"}, // about
    {32790, "EEEEEEEEE"}, // song information
    {32847, "EEEEEEEEE"}, // go to a position
    {32795, "EEE..EEEE"}, // wave slots: not playing
    {32812, "......E.."}, // quantize: an editable selection
    {32813, "......E.."}, // groove quantize
    {32815, "......E.."}, // randomize
    {32816, "......E.."}, // shift time
    {32878, "......E.."}, // thin out
    {32817, "......E.."}, // velocity: a track, not playing, selected events
    {32902, "......E.."}, // change channel
    {32818, ".EE..EEEE"}, // value remap: not empty, not playing
    {32819, "EEE..EEEE"}, // NRPN definitions: not playing
    {32879, "EEE..EEEE"}, // event filter
    {32876, ".EE..EEEE"}, // controller ramp: a track, not playing
    {32877, ".EE..EEEE"}, // tempo ramp
    {32831, "EEE..EEEE"}, // meter and key lists: not playing, not recording unpaused
    {32846, "EEE..EEEE"}, // tempo list
    // The document's and the program's commands without a rule of the song window.
    {57600, "EEEEEEEEE"}, // new
    {57601, "EEEEEEEEE"}, // open
    {32797, "EEEEEEEEE"}, // open in a new window
    {32796, "EEEEEEEEE"}, // new song window
    {57665, "EEEEEEEEE"}, // exit
    // A plug-in id without a plug-in is handled and does nothing.
    {10001, "EEEEEEEEE"},
    {10020, "EEEEEEEEE"},
    {10021, "........."},
};

// The play tool bar's buttons, enabled by the router's pass over the states in order.
const Row kPlayBarRows[] = {
    {CPlayToolBar::IDC_PLAY, ".EEE.EEEE"},        // as play or pause
    {CPlayToolBar::IDC_STOP, "..EEEE..."},        // as stop
    {CPlayToolBar::IDC_REWIND, "..E......"},      // as the previous measure
    {CPlayToolBar::IDC_FORWARD, ".EEEEEEE."},     // as the next measure
    {CPlayToolBar::IDC_ALL, "EEEEEEEEE"},         // as the all-songs mode
    {CPlayToolBar::IDC_RECORD, "EEEE.EEEE"},      // as record
    {CPlayToolBar::IDC_RECORD_MODE, "EEE..EEEE"}, // as the record region
    {CPlayToolBar::IDC_PANIC, "EEEEEEEEE"},       // as panic
    {CPlayToolBar::IDC_TEMPO_UP, "EEEEEEEEE"},    // a tempo step is refused where it cannot be
    {CPlayToolBar::IDC_TEMPO_DOWN, "EEEEEEEEE"},
};

TEST_F(SongWindowCommands, EachCommandIsEnabledCheckedAndNamedByTheSongsState) {
    const auto& states = States();
    for (std::size_t s = 0; s < states.size(); ++s) {
        ASSERT_TRUE(song->New());
        states[s].make(song);
        for (const Row& row : kRows) {
            const platform::CommandUI ui = window->Router().Query(row.id);
            const char want = row.rule[s];
            EXPECT_EQ(ui.enabled, want != '.')
                << "command " << row.id << " in state " << states[s].name;
            if (want == 'P') {
                EXPECT_TRUE(ui.checkable && ui.checked) << row.id << " " << states[s].name;
            }
        }
        window->Router().UpdateAll();
        for (const Row& row : kPlayBarRows) {
            const CZelBtn* button = window->PlayToolBar()->Button(int(row.id));
            ASSERT_NE(button, nullptr) << row.id;
            EXPECT_EQ(button->isEnabled(), row.rule[s] != '.')
                << "play bar button " << row.id << " in state " << states[s].name;
        }
        const QString play = window->Router().Query(32781).text;
        EXPECT_EQ(play, song->IsPlay() ? QStringLiteral("&Pause") : QStringLiteral("&Play"))
            << states[s].name;
        // Undo names the action of its step.
        const CMusicBackupData* top =
            song->GetUndoStackTop() > 0 ? song->GetUndoStack()->GetTopData() : nullptr;
        const QString undo = window->Router().Query(57643).text;
        if (top == nullptr) {
            EXPECT_EQ(undo, QStringLiteral("&Undo")) << states[s].name;
        } else {
            ASSERT_GT(top->GetNumber(), 0u);
            EXPECT_EQ(undo, QStringLiteral("&Undo - ") + app->UndoNames()[int(top->GetNumber())]);
        }
        song->SetStatus(MS_STOPPED, 1, 0);
    }
}

// The table above has a row for every command of the song window's menu and tool bar.
TEST_F(SongWindowCommands, TheTableCoversEveryCommandOfTheMenuAndTheToolBar) {
    QList<QAction*> actions = window->ToolBar()->actions();
    for (const QMenu* menu : window->menuBar()->findChildren<QMenu*>())
        actions += menu->actions();
    int commands = 0;
    for (const QAction* action : actions) {
        if (action->isSeparator() || action->menu() != nullptr)
            continue;
        const UINT id = action->data().toUInt();
        ++commands;
        EXPECT_NE(std::find_if(std::begin(kRows), std::end(kRows),
                               [id](const Row& row) { return row.id == id; }),
                  std::end(kRows))
            << "no rule for command " << id << " (" << action->text().toStdString() << ")";
    }
    EXPECT_GT(commands, 80) << "the menu and the tool bar were read";
    for (int id = CPlayToolBar::IDC_PLAY; id <= CPlayToolBar::IDC_TEMPO_DOWN; ++id) {
        if (window->PlayToolBar()->Button(id) == nullptr)
            continue;
        EXPECT_NE(std::find_if(std::begin(kPlayBarRows), std::end(kPlayBarRows),
                               [id](const Row& row) { return int(row.id) == id; }),
                  std::end(kPlayBarRows))
            << "no rule for play bar button " << id;
    }
}

// The undo and redo items name a step by its label number, whatever kind of change it packed;
// a plug-in's step by its own text; a number without a name shows none.
TEST_F(SongWindowCommands, UndoAndRedoNameTheStepByItsLabel) {
    FillSong(song);
    auto undoText = [this] { return window->Router().Query(57643).text; };
    // A key change in the event list: a change of one event.
    event_list::EventListEditor editor(*song, 1);
    ASSERT_TRUE(editor.CommitText(0, event_list::COL_VALUE1, "E4"));
    EXPECT_EQ(undoText(), QStringLiteral("&Undo - Change event"));
    ASSERT_GE(song->Undo(nullptr), 0);
    EXPECT_EQ(window->Router().Query(57644).text, QStringLiteral("&Redo - Change event"));

    const struct {
        DWORD label;
        const char* text;
        const char* shown;
    } cases[] = {
        {3, nullptr, "&Undo - Insert event"},
        {5, nullptr, "&Undo - Delete event"},
        {7, nullptr, "&Undo - Move events"},
        {42, nullptr, "&Undo - Cut"},
        {45, nullptr, "&Undo - Record"},
        {47, nullptr, "&Undo - Quantize"},
        {9, nullptr, "&Undo"},
        {0, "Sung notes", "&Undo - Sung notes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto* record = c.text != nullptr ? new CMusicBackupData(song, c.text)
                                         : new CMusicBackupData(song, c.label);
        ASSERT_TRUE(record->PackChangeEvent(song->GetTrack(1), 0));
        song->Backup(record);
        EXPECT_EQ(undoText(), QString::fromUtf8(c.shown));
    }
}

TEST_F(SongWindowCommands, ChecksFollowTheBarsAndTheAllSongsMode) {
    auto query = [this](UINT id) { return window->Router().Query(id); };
    EXPECT_FALSE(query(32866).checked);
    window->Router().Execute(32866);
    EXPECT_TRUE(query(32866).checked);
    window->Router().Execute(59392);
    EXPECT_FALSE(window->ToolBar()->isVisibleTo(window));
    EXPECT_FALSE(query(59392).checked);
    window->Router().Execute(59393);
    EXPECT_FALSE(query(59393).checked);
    window->Router().Execute(59393);
    EXPECT_TRUE(window->statusBar()->isVisibleTo(window));
    EXPECT_TRUE(query(59393).checked);
    window->Router().Execute(32888);
    EXPECT_FALSE(window->PlayToolBar()->isVisibleTo(window));
    EXPECT_FALSE(query(32888).checked);
}

TEST_F(SongWindowCommands, TheMenuShowsTheRulesWhenItOpens) {
    QAction* save = window->Router().Action(57603);
    FillSong(song);
    song->SetStatus(MS_PLAY, 1, 0);
    for (QAction* popup : window->menuBar()->actions()) {
        if (popup->menu() != nullptr)
            QMetaObject::invokeMethod(popup->menu(), "aboutToShow");
    }
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(window->Router().Action(32781)->text(), QStringLiteral("&Pause"));
    song->SetStatus(MS_STOPPED, 1, 0);
}

// The range commands and the selection that follows the range in selected tracks.
TEST_F(SongWindowCommands, FromAndThruFollowThePositionAndTheSelectionFollowsTheRange) {
    FillSong(song);
    CTrack* track = song->GetTrack(short(1));
    const long end = song->GetTotalTS();
    struct Case {
        long from, thru, position;
        UINT id;
        long wantFrom, wantThru;
    } cases[] = {
        {0, 960, 1920, 32882, 1920, 1920}, // from after thru moves both ends
        {0, 1920, 960, 32882, 960, 1920},  // from to the position
        {960, 1920, 480, 32884, 480, 480}, // thru before from moves from too
        {480, 1920, 960, 32884, 480, 960}, // thru to the position
        {480, 960, 0, 32883, 0, 960},      // from to the start
        {end, end, 0, 32885, end, end},    // from at the end stays there
        {0, 480, 0, 32885, 0, end},        // thru to the end
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(track->Select()); // a track whose marks all went is no longer selected
        ASSERT_TRUE(song->SetFromThru(c.from, c.thru, 0));
        ASSERT_TRUE(song->SetPosition(c.position, 0, 0));
        ASSERT_TRUE(window->Router().Execute(c.id));
        EXPECT_EQ(song->GetFrom(), c.wantFrom) << c.id << " at " << c.position;
        EXPECT_EQ(song->GetThru(), c.wantThru) << c.id << " at " << c.position;
        for (long i = 0; i < track->GetNumEvents(); ++i) {
            const long tick = track->GetEvent(DWORD(i), 0)->tick;
            EXPECT_EQ(track->IsSelected(i) != 0, tick >= c.wantFrom && tick <= c.wantThru)
                << "event at " << tick;
        }
    }
    // A track that is not selected keeps its events' marks.
    CTrack* other = song->GetTrack(short(2));
    EXPECT_EQ(other->IsSelected(0), 0);
}

TEST_F(SongWindowCommands, PositionCommandsGoToTheRangeAndTheEnds) {
    FillSong(song);
    ASSERT_TRUE(song->SetFromThru(480, 1440, 0));
    const struct {
        UINT id;
        long tick;
    } cases[] = {{32848, 480}, {32849, 1440}, {32887, song->GetTotalTS()}, {32886, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(window->Router().Execute(c.id));
        EXPECT_EQ(song->GetPosition(), c.tick) << c.id;
    }
}

TEST_F(SongWindowCommands, TheLyricDisplayStartsItsProgram) {
    window->Router().Execute(32794);
    ASSERT_EQ(launcher.Starts().size(), 1u);
    EXPECT_TRUE(launcher.Starts()[0].program.endsWith(QStringLiteral("Tuno32")));
}

// Help > Contents and Help > Manual both open the manual's contents page beside the program.
TEST_F(SongWindowCommands, ContentsAndManualOpenTheManualsContentsPage) {
    platform::testing::RecordingHelp help;
    window->Router().Execute(32858);
    window->Router().Execute(32859);
    ASSERT_EQ(help.Asked().size(), 2u);
    const QString contents = QDir(app->ProgramFolder()).filePath("Velotta.help/index.html");
    EXPECT_EQ(help.Asked()[0].command, UINT(HELP_FINDER));
    EXPECT_EQ(help.Asked()[0].helpFile, QDir(app->ProgramFolder()).filePath("Velotta.hlp"));
    for (const auto& asked : help.Asked()) {
        EXPECT_EQ(QFileInfo(asked.page).canonicalFilePath(),
                  QFileInfo(contents).canonicalFilePath());
        EXPECT_TRUE(QFileInfo(asked.page).isFile());
    }
    EXPECT_TRUE(launcher.Starts().empty()) << "no outside program";
}

// Opening an editing window makes sure there is a track to edit.
TEST_F(SongWindowCommands, AnEditWindowNeedsATrackThatIsNotOnlyLyrics) {
    struct Case {
        std::vector<int> lyricTracks;
        int active;
        int inserted; // -1: none
    } cases[] = {
        {{}, 5, 5},         // no track: the active one is made
        {{7}, 7, 8},        // the only track holds lyrics: one after it
        {{255}, 255, 254},  // or before it at the last number
        {{10, 11}, 10, 12}, // two lyric tracks: after the pair
        {{254, 255}, 255, 253},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(song->New());
        for (int number : c.lyricTracks) {
            ASSERT_TRUE(song->InsertTrack(BYTE(number), 0, 0));
            ASSERT_TRUE(song->GetTrack(short(number))->SetCategory(CATEGORY_LYRIC));
        }
        ASSERT_TRUE(song->SetActiveTrack(BYTE(c.active), 0));
        const int before = song->GetNumTracks();
        ASSERT_TRUE(window->Router().Execute(32826));
        EXPECT_EQ(song->GetNumTracks(), before + 1) << c.active;
        EXPECT_NE(song->GetTrack(short(c.inserted)), nullptr) << c.active;
        EXPECT_EQ(song->GetActiveTrack(), c.active);
    }
    // A song with a track of notes needs nothing new.
    ASSERT_TRUE(song->New());
    FillSong(song);
    ASSERT_TRUE(song->SetActiveTrack(BYTE(2), 0));
    const int before = song->GetNumTracks();
    ASSERT_TRUE(window->Router().Execute(32785));
    EXPECT_EQ(song->GetNumTracks(), before);
}

template <class Dialog>
bool Is(const QDialog& dialog) {
    return dynamic_cast<const Dialog*>(&dialog) != nullptr;
}

// Each settings command runs its own sheet or dialog over this window.
TEST_F(SongWindowCommands, SettingsCommandsOpenTheirSheets) {
    platform::testing::ScriptedDialogs runner;
    const struct {
        UINT id;
        bool (*is)(const QDialog&);
    } cases[] = {
        {106, &Is<CSelectMIDIDevicesSheet>},
        {32792, &Is<CSoundFontBankDlg>},
        {32834, &Is<CTimebaseDlg>},
        {32844, &Is<CRecordSettingSheet>},
        {32868, &Is<CSettingSheet>},
        {32869, &Is<CProgramSettingSheet>},
        {32880, &Is<CEchoDlg>},
    };
    for (const auto& c : cases) {
        bool opened = false;
        runner.Then([&](QDialog& d) {
            opened = c.is(d);
            EXPECT_EQ(d.parentWidget(), window) << c.id;
            d.reject();
            return IDCANCEL;
        });
        ASSERT_TRUE(window->Router().Execute(c.id)) << c.id;
        EXPECT_TRUE(opened) << c.id;
    }
    EXPECT_EQ(runner.Runs().size(), std::size(cases));
}

// The play timer serves every song: while it runs, the program's settings wait for it even
// when this song is stopped.
TEST_F(SongWindowCommands, ProgramSettingsWaitForThePlayTimer) {
    FillSong(song);
    EngineBlock* block = GetEngine()->GetEngineBlock();
    ASSERT_NE(block, nullptr);
    const std::uint32_t before = block->timerId;
    block->timerId = 7;
    EXPECT_FALSE(window->Router().Query(32869).enabled);
    EXPECT_TRUE(window->Router().Query(32868).enabled);
    block->timerId = 0;
    EXPECT_TRUE(window->Router().Query(32869).enabled);
    block->timerId = before;
}

} // namespace
