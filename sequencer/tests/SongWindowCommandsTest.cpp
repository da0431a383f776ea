#include "BarTestSupport.h"

#include "SongWindowFixture.h"
#include "rOstraIds.h"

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
    {101, "EEEEEEEEE"},            // close
    {cmd::PlayPause, ".EEE.EEEE"}, // play or pause: not recording unpaused, not empty
    {cmd::Stop, "..EEEE..."},      // stop: unless stopped at tick 0
    {cmd::Record, "EEEE.EEEE"},    // record: not recording unpaused
    {cmd::OpenEditWindow, "EEEEEEEEE"},
    {cmd::Panic, "EEEEEEEEE"},
    {cmd::LyricSync, ".......E."}, // lyric synchronisation: a lyric track, not playing
    {cmd::LyricDisplay, "EEEEEEEEE"},
    {cmd::OpenEventList, "EEEEEEEEE"},
    {cmd::OpenPianoRoll, "EEEEEEEEE"},
    {cmd::OpenScore, "EEEEEEEEE"},
    {cmd::OpenController, "EEEEEEEEE"},
    {cmd::OpenSysEx, "EEEEEEEEE"},
    {cmd::ToFrom, "EEEEEEEEE"},
    {cmd::ToThru, "EEEEEEEEE"},
    {cmd::NextMeasure, ".EEEEEEE."},     // next measure: before the end of a song that has one
    {cmd::PreviousMeasure, "..E......"}, // previous measure: after tick 0
    {cmd::RecordRegion, "EEE..EEEE"},    // record region: not playing
    {cmd::HelpContents, "EEEEEEEEE"},
    {cmd::Manual, "EEEEEEEEE"},
    {cmd::AllSongs, "EEEEEEEEE"},
    {cmd::FromToPosition, "EEEEEEEEE"},
    {cmd::FromToStart, "EEEEEEEEE"},
    {cmd::ThruToPosition, "EEEEEEEEE"},
    {cmd::ThruToEnd, "EEEEEEEEE"},
    {cmd::ToStart, "EEEEEEEEE"},
    {cmd::ToEnd, "EEEEEEEEE"},
    {cmd::ViewToolbar, "PPPPPPPPP"},   // tool bar shown
    {cmd::ViewStatusBar, "PPPPPPPPP"}, // status bar shown
    {cmd::PlayToolBar, "PPPPPPPPP"},   // play tool bar shown
    {cmd::FileSave, "EEE..EEEE"},
    {cmd::FileSaveAs, "EEE..EEEE"},
    {cmd::Undo, "........E"}, // undo
    {cmd::Redo, "........."}, // redo: no redo chain in any state
    {cmd::ClearUndo, "........E"},
    {cmd::EditPaste, "........."}, // paste: the clipboard holds nothing
    {cmd::EditClear, ".EE..EEEE"},
    {cmd::EditCopy, ".EE..EEEE"},
    {cmd::EditCut, ".EE..EEEE"},
    {cmd::FilePrint, ".EE..EEEE"},
    {cmd::FilePrintPreview, ".EE..EEEE"},
    {cmd::FromThru, ".EE..EEEE"},
    {cmd::SelectEvents, ".EE..EEEE"},
    {cmd::SelectAll, ".EE..EEEE"},
    {cmd::SelectBeats, ".EE..EEEE"},
    {cmd::ExportLyrics, ".......E."},
    {cmd::ImageChanges, ".......E."},
    {cmd::ArrangeLines, ".......E."},
    {cmd::LyricNotHandled, ".......E."},
    {cmd::ImportLyrics, "EEE..EEEE"},
    {cmd::DeselectAll, "......E.."}, // deselect all: an editable selection
    {cmd::ReverseSelection, "......E.."},
    {cmd::NeverEnabled1, "........."},
    {cmd::NeverEnabled2, "........."},
    {cmd::NeverEnabled3, "........."},
    // Settings: not while playing; the program's settings only wait for the play timer.
    {106, "EEE..EEEE"},
    {cmd::SoundFontBanks, "EEE..EEEE"},
    {cmd::Timebase, "EEE..EEEE"},
    {cmd::RecordSettings, "EEE..EEEE"},
    {cmd::Settings, "EEE..EEEE"},
    {cmd::ProgramSettings, "EEEEEEEEE"},
    {cmd::MidiEcho, "EEE..EEEE"},
    // The editing dialogs, each by its own rule.
    {cmd::About, "EEEEEEEEE"},           // about
    {cmd::SongInfo, "EEEEEEEEE"},        // song information
    {cmd::GotoPosition, "EEEEEEEEE"},    // go to a position
    {cmd::WaveSlots, "EEE..EEEE"},       // wave slots: not playing
    {cmd::Quantize, "......E.."},        // quantize: an editable selection
    {cmd::GrooveQuantize, "......E.."},  // groove quantize
    {cmd::Randomize, "......E.."},       // randomize
    {cmd::ShiftTime, "......E.."},       // shift time
    {cmd::ThinOut, "......E.."},         // thin out
    {cmd::Velocity, "......E.."},        // velocity: a track, not playing, selected events
    {cmd::ChangeChannel, "......E.."},   // change channel
    {cmd::RemapValues, ".EE..EEEE"},     // value remap: not empty, not playing
    {cmd::NrpnDefinitions, "EEE..EEEE"}, // NRPN definitions: not playing
    {cmd::InputFilter, "EEE..EEEE"},     // event filter
    {cmd::ControllerRamp, ".EE..EEEE"},  // controller ramp: a track, not playing
    {cmd::TempoRamp, ".EE..EEEE"},       // tempo ramp
    {cmd::MeterKeyList, "EEE..EEEE"},    // meter and key lists: not playing, not recording unpaused
    {cmd::TempoList, "EEE..EEEE"},       // tempo list
    // The document's and the program's commands without a rule of the song window.
    {cmd::FileNew, "EEEEEEEEE"},         // new
    {cmd::FileOpen, "EEEEEEEEE"},        // open
    {cmd::OpenInNewWindow, "EEEEEEEEE"}, // open in a new window
    {cmd::FileNewWindow, "EEEEEEEEE"},   // new song window
    {cmd::AppExit, "EEEEEEEEE"},         // exit
    // A plug-in id without a plug-in is handled and does nothing.
    {10001, "EEEEEEEEE"},
    {10020, "EEEEEEEEE"},
    {10021, "........."},
};

// The play tool bar's buttons, enabled by the router's pass over the states in order.
const Row kPlayBarRows[] = {
    {ctl::playBar::Play, ".EEE.EEEE"},       // as play or pause
    {ctl::playBar::Stop, "..EEEE..."},       // as stop
    {ctl::playBar::Rewind, "..E......"},     // as the previous measure
    {ctl::playBar::Forward, ".EEEEEEE."},    // as the next measure
    {ctl::playBar::All, "EEEEEEEEE"},        // as the all-songs mode
    {ctl::playBar::Record, "EEEE.EEEE"},     // as record
    {ctl::playBar::RecordMode, "EEE..EEEE"}, // as the record region
    {ctl::playBar::Panic, "EEEEEEEEE"},      // as panic
    {ctl::playBar::TempoUp, "EEEEEEEEE"},    // a tempo step is refused where it cannot be
    {ctl::playBar::TempoDown, "EEEEEEEEE"},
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
        const QString play = window->Router().Query(cmd::PlayPause).text;
        EXPECT_EQ(play, song->IsPlay() ? QStringLiteral("&Pause") : QStringLiteral("&Play"))
            << states[s].name;
        // Undo names the action of its step.
        const CMusicBackupData* top =
            song->GetUndoStackTop() > 0 ? song->GetUndoStack()->GetTopData() : nullptr;
        const QString undo = window->Router().Query(cmd::Undo).text;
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
    for (int id = ctl::playBar::Play; id <= ctl::playBar::TempoDown; ++id) {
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
    auto undoText = [this] { return window->Router().Query(cmd::Undo).text; };
    // A key change in the event list: a change of one event.
    event_list::EventListEditor editor(*song, 1);
    ASSERT_TRUE(editor.CommitText(0, event_list::COL_VALUE1, "E4"));
    EXPECT_EQ(undoText(), QStringLiteral("&Undo - Change event"));
    ASSERT_GE(song->Undo(nullptr), 0);
    EXPECT_EQ(window->Router().Query(cmd::Redo).text, QStringLiteral("&Redo - Change event"));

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
    EXPECT_FALSE(query(cmd::AllSongs).checked);
    window->Router().Execute(cmd::AllSongs);
    EXPECT_TRUE(query(cmd::AllSongs).checked);
    window->Router().Execute(cmd::ViewToolbar);
    EXPECT_FALSE(window->ToolBar()->isVisibleTo(window));
    EXPECT_FALSE(query(cmd::ViewToolbar).checked);
    window->Router().Execute(cmd::ViewStatusBar);
    EXPECT_FALSE(query(cmd::ViewStatusBar).checked);
    window->Router().Execute(cmd::ViewStatusBar);
    EXPECT_TRUE(window->statusBar()->isVisibleTo(window));
    EXPECT_TRUE(query(cmd::ViewStatusBar).checked);
    window->Router().Execute(cmd::PlayToolBar);
    EXPECT_FALSE(window->PlayToolBar()->isVisibleTo(window));
    EXPECT_FALSE(query(cmd::PlayToolBar).checked);
}

TEST_F(SongWindowCommands, TheMenuShowsTheRulesWhenItOpens) {
    QAction* save = window->Router().Action(cmd::FileSave);
    FillSong(song);
    song->SetStatus(MS_PLAY, 1, 0);
    for (QAction* popup : window->menuBar()->actions()) {
        if (popup->menu() != nullptr)
            QMetaObject::invokeMethod(popup->menu(), "aboutToShow");
    }
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(window->Router().Action(cmd::PlayPause)->text(), QStringLiteral("&Pause"));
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
        {0, 960, 1920, cmd::FromToPosition, 1920, 1920}, // from after thru moves both ends
        {0, 1920, 960, cmd::FromToPosition, 960, 1920},  // from to the position
        {960, 1920, 480, cmd::ThruToPosition, 480, 480}, // thru before from moves from too
        {480, 1920, 960, cmd::ThruToPosition, 480, 960}, // thru to the position
        {480, 960, 0, cmd::FromToStart, 0, 960},         // from to the start
        {end, end, 0, cmd::ThruToEnd, end, end},         // from at the end stays there
        {0, 480, 0, cmd::ThruToEnd, 0, end},             // thru to the end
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
    } cases[] = {{cmd::ToFrom, 480},
                 {cmd::ToThru, 1440},
                 {cmd::ToEnd, song->GetTotalTS()},
                 {cmd::ToStart, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(window->Router().Execute(c.id));
        EXPECT_EQ(song->GetPosition(), c.tick) << c.id;
    }
}

TEST_F(SongWindowCommands, TheLyricDisplayStartsItsProgram) {
    window->Router().Execute(cmd::LyricDisplay);
    ASSERT_EQ(launcher.Starts().size(), 1u);
    EXPECT_TRUE(launcher.Starts()[0].program.endsWith(QStringLiteral("Tuno32")));
}

// Help > Contents and Help > Manual both open the manual's contents page beside the program.
TEST_F(SongWindowCommands, ContentsAndManualOpenTheManualsContentsPage) {
    platform::testing::RecordingHelp help;
    window->Router().Execute(cmd::HelpContents);
    window->Router().Execute(cmd::Manual);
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
        ASSERT_TRUE(window->Router().Execute(cmd::OpenPianoRoll));
        EXPECT_EQ(song->GetNumTracks(), before + 1) << c.active;
        EXPECT_NE(song->GetTrack(short(c.inserted)), nullptr) << c.active;
        EXPECT_EQ(song->GetActiveTrack(), c.active);
    }
    // A song with a track of notes needs nothing new.
    ASSERT_TRUE(song->New());
    FillSong(song);
    ASSERT_TRUE(song->SetActiveTrack(BYTE(2), 0));
    const int before = song->GetNumTracks();
    ASSERT_TRUE(window->Router().Execute(cmd::OpenEditWindow));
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
        {106, &Is<CSelectMIDIDevicesSheet>}, {cmd::SoundFontBanks, &Is<CSoundFontBankDlg>},
        {cmd::Timebase, &Is<CTimebaseDlg>},  {cmd::RecordSettings, &Is<CRecordSettingSheet>},
        {cmd::Settings, &Is<CSettingSheet>}, {cmd::ProgramSettings, &Is<CProgramSettingSheet>},
        {cmd::MidiEcho, &Is<CEchoDlg>},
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
    EXPECT_FALSE(window->Router().Query(cmd::ProgramSettings).enabled);
    EXPECT_TRUE(window->Router().Query(cmd::Settings).enabled);
    block->timerId = 0;
    EXPECT_TRUE(window->Router().Query(cmd::ProgramSettings).enabled);
    block->timerId = before;
}

} // namespace
