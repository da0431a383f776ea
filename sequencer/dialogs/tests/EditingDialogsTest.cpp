// The editing dialogs driven through their controls: what they hand back, what they refuse
// and what they change in the song.

#include "DialogFixture.h"

#include "rOstraIds.h"

#include "dialogs/DialogConventions.h"
#include "dialogs/HumanizeDialogs.h"
#include "dialogs/PositionText.h"
#include "dialogs/RampDialogs.h"
#include "dialogs/RangeDialogs.h"

#include "SongDigest.h"

#include "seqcore/CEngine.h"

#include "Controls/CControlBase.h"
#include "Controls/CZelRegion.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QSpinBox>

#include <functional>
#include <memory>

namespace {

using Dialogs = DialogFixture;
using platform::testing::ScriptedDialogs;

// Drives each dialog the way a user would and checks both sides of it: the choices handed back and
// the song behind it. A test usually queues a script with dialogs.Then and then calls the service,
// which runs the script while the dialog is open, so the queue must be filled before the call.
// Refusals are read afterwards from Shown(), the ids of the messages that came up. LoadRealSong
// gives a song of 480 ticks to the measure in its 4/4 part, and the expected positions and counts
// rest on that.
TEST_F(Dialogs, GotoPositionSpinsToTheFirstTickAfterTheSongStart) {
    LoadRealSong();
    // MeasBeatTickToTick counts from zero while the dialog's text counts from one, so measure 1,
    // beat 0 reads as 2:01:000.
    ASSERT_TRUE(song->SetPosition(song->MeasBeatTickToTick(1, 0, 0), 0, 0));
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_EQ(Edit(d, 1229)->text(), "2:01:000");
        // The spin's value is the song tick itself: tick 1 reads as 1:01:001, and the same 1 comes
        // back as the song's position.
        Item<QSpinBox>(d, 1231)->setValue(1);
        EXPECT_EQ(Edit(d, 1229)->text(), "1:01:001");
    }));
    EXPECT_TRUE(service->GotoPosition(nullptr, song));
    EXPECT_EQ(song->GetPosition(), 1);

    // A text that is no position is refused and the dialog stays open.
    dialogs.Then([&](QDialog& d) {
        Edit(d, 1229)->setText(":");
        d.accept();
        EXPECT_TRUE(d.isVisible());
        // The refused accept has left the dialog open, so the script must close it itself or the
        // service call would not return.
        d.reject();
        return IDCANCEL;
    });
    EXPECT_FALSE(service->GotoPosition(nullptr, song));
    EXPECT_EQ(Shown(), (std::vector<UINT>{str::BadPosition}));
    EXPECT_EQ(boxes.Asked().back().style & MB_ICONMASK, MB_ICONERROR);
}

// Thru is the first tick outside the range here. The range's Set button in the copy dialog counts
// Thru in, so the same two ticks can select a different number of events.
TEST_F(Dialogs, FromThruSetsTheRangeAndTheSelection) {
    LoadRealSong();
    CTrack* track = song->GetTrack(short(1));
    const QString third = FormatTick(*song, 960, PositionForm::COMPACT);
    // Thru before From is refused; From equal to Thru deselects every event.
    dialogs.Then([&](QDialog& d) {
        // The fixture set From to 480, the start of measure 2. The compact form pads beat and tick
        // with blanks, not zeros.
        EXPECT_EQ(Edit(d, 1131)->text(), "2: 1:  0");
        // From becomes 960 and Thru 480, which is refused. The second try has both at 960, which
        // this dialog takes as an empty range.
        Edit(d, 1131)->setText("3:1:0");
        Edit(d, 1258)->setText("2:1:0");
        d.accept();
        EXPECT_TRUE(d.isVisible());
        Edit(d, 1258)->setText("3:1:0");
        d.accept();
        // The script calls accept itself, twice, so it reports whatever result the dialog ended
        // with. A second refusal would show up as a false return from FromThru.
        return platform::DialogResultFromExec(d.result());
    });
    EXPECT_TRUE(service->FromThru(nullptr, song));
    EXPECT_EQ(Shown(), (std::vector<UINT>{str::EndBeforeStart}));
    EXPECT_EQ(song->GetFrom(), song->GetThru());
    EXPECT_EQ(track->GetNumSelectEvents(), 0);

    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        // From 0 to 960, the start of measure 3. The notes lie 480 ticks apart, so an included
        // Thru would give three events in place of two.
        Edit(d, 1131)->setText("1:1:0");
        Edit(d, 1258)->setText(third);
    }));
    EXPECT_TRUE(service->FromThru(nullptr, song));
    EXPECT_EQ(track->GetNumSelectEvents(), 2); // the notes at 0 and 480, not the one at 960
}

// The last argument of CutRange picks the variant: 0 cuts and 1 clears, with a caption of its own.
// Both hand back the same kind of choices.
TEST_F(Dialogs, CutStartsWithEventsAndWholeMeasures) {
    LoadRealSong();
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_FALSE(Item<QWidget>(d, 1012)->isEnabled());
        EXPECT_FALSE(Item<QWidget>(d, 1017)->isEnabled());
    }));
    const auto cut = service->CutRange(nullptr, song, 0);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->events);
    EXPECT_TRUE(cut->wholeMeasures);
    EXPECT_FALSE(cut->tempo || cut->meter || cut->key || cut->closeGap);

    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), strings->LoadString(str::ClearCaption));
        // The events check starts on, so one click turns it off, and the choices must say so.
        Click(d, 1008);
    }));
    const auto clear = service->CutRange(nullptr, song, 1);
    ASSERT_TRUE(clear);
    EXPECT_FALSE(clear->events);

    // The range's Set button selects From..Thru (Thru included) and keeps the dialog open.
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Click(d, 1024);
        // From and Thru are both 0 at the first Set, and equal ends are refused here, unlike in
        // the From/Thru dialog. The second Set has Thru at 480 and goes through, which is why just
        // one message is expected.
        Edit(d, 1017)->setText("1:1:0");
        Edit(d, 1018)->setText("1:1:0");
        Click(d, 1025);
        Edit(d, 1018)->setText(FormatTick(*song, 480, PositionForm::COMPACT));
        Click(d, 1025);
        EXPECT_TRUE(d.isVisible());
    }));
    EXPECT_TRUE(service->CopyRange(nullptr, song));
    EXPECT_EQ(Shown(), (std::vector<UINT>{str::EndBeforeStart}));
    EXPECT_EQ(song->GetFrom(), 0);
    EXPECT_EQ(song->GetThru(), 480);
    // Thru counts as part of the range, so the notes at 0 and at 480 are both selected.
    EXPECT_EQ(song->GetTrack(short(1))->GetNumSelectEvents(), 2);
}

// The interval is written like a position but means a length, so one measure reads as 2:1:0 and no
// length as 1:1:0.
TEST_F(Dialogs, PasteRoundsItsIntervalAndRefusesABadTrack) {
    LoadRealSong();
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Edit(d, 1006)->setText("3");
        EXPECT_TRUE(Item<QWidget>(d, 1017)->isEnabled());
        Click(d, 1017); // off: the interval is typed
        EXPECT_TRUE(Edit(d, 1015)->isEnabled());
        // 2:3:0 is one measure and two beats, 480 + 240 = 720 ticks. Switching whole measures back
        // on rounds that up to 960 ticks, two measures, which reads as 3:1:0.
        Edit(d, 1015)->setText("2:3:0");
        Click(d, 1017); // on: rounded up to two whole measures
        EXPECT_EQ(Edit(d, 1015)->text(), "3:1:0");
        Click(d, 1014);
    }));
    const auto paste = service->Paste(nullptr, song, PasteProposal{});
    ASSERT_TRUE(paste);
    EXPECT_TRUE(paste->valid);
    EXPECT_EQ(paste->repeat, 3);
    // The shift comes back in ticks, not in measures.
    EXPECT_EQ(paste->shift, 2 * song->TickPerMeasure(0));
    EXPECT_EQ(paste->mode, PasteChoices::INSERT);

    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Item<QWidget>(d, 1016)->setEnabled(true);
        Edit(d, 1016)->setText("257");
    }));
    const auto bad = service->Paste(nullptr, song, PasteProposal{});
    // A bad track number does not empty the result: the choices are still handed back, with valid
    // false. A caller has to test both.
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->valid);
}

// Text is entered with Type, not with setText alone, because Qt sends textEdited for a user's
// typing and not for a change made by code.
TEST_F(Dialogs, TempoEntryClampsAndRefuses) {
    TempoEntryChoices now;
    now.measure = 2;
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        // A text that is no number brings up the message, while 300 is brought down to 250 without
        // one. Shown() therefore holds one entry after both.
        Type(d, 1204, "12x");
        Type(d, 1204, "300");
    }));
    const auto entry = service->TempoEntry(nullptr, now);
    ASSERT_TRUE(entry);
    EXPECT_FLOAT_EQ(entry->tempo, 250.0f);
    EXPECT_EQ(Shown(), (std::vector<UINT>{str::BadTempo}));

    now.measure = 1;
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        // Measure 1 is where the first tempo stands, so its place is locked while its value can
        // still be changed.
        EXPECT_FALSE(Edit(d, 1208)->isEnabled()); // the song's first tempo stays put
        Type(d, 1204, "120.5");
    }));
    EXPECT_FLOAT_EQ(service->TempoEntry(nullptr, now)->tempo, 120.5f);
}

TEST_F(Dialogs, MeterEntryBoundsTheNumerator) {
    for (auto [typed, numerator] : {std::pair{"0", 1}, std::pair{"150", 99}, std::pair{"7", 7}}) {
        // The copy of typed is needed because C++17 does not let a lambda capture a structured
        // binding by name.
        dialogs.Then(ScriptedDialogs::Accept([&, typed = typed](QDialog& d) {
            Edit(d, 1216)->setText(typed);
            // Leaves the list without a choice. The result must still carry a usable index, and it
            // stays at 2.
            Item<QComboBox>(d, 1218)->setCurrentIndex(-1);
        }));
        const auto entry = service->MeterKeyEntry(nullptr, MeterKeyChoices{});
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->numerator, numerator);
        EXPECT_EQ(entry->denominatorIndex, 2);
    }
    // Without exclusive, the last kind that is on cannot be turned off.
    MeterKeyChoices both;
    both.exclusive = false;
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Click(d, 1331);
        EXPECT_TRUE(Item<QAbstractButton>(d, 1331)->isChecked());
    }));
    EXPECT_TRUE(service->MeterKeyEntry(nullptr, both)->meterOn);
}

// Works on the song while the dialog is open, so Cancel has to put the tempo map back and OK has
// to turn the changes into one undo step. The digest covers the whole song, so it would also catch
// a side effect outside the tempo map.
TEST_F(Dialogs, TempoListCancelRestoresTheMapsExactly) {
    LoadRealSong();
    const std::uint64_t before = songdigest::OfSong(*song);
    const auto list = [](QDialog& d) { return Item<QListWidget>(d, 1209); };
    dialogs.Then([&](QDialog& d) {
        // The fixture's tempos at ticks 0, 1920 and 2880, one row each. Row 1 is tick 1920, the
        // start of measure 5.
        EXPECT_EQ(list(d)->count(), 3);
        EXPECT_EQ(list(d)->item(1)->text(), "0005:01:000  -  120.00");
        list(d)->setCurrentRow(1);
        // Add proposes the entry's place one tick later.
        dialogs.Then(ScriptedDialogs::Accept([&](QDialog& entry) {
            EXPECT_EQ(Edit(entry, 1208)->text(), "5:01:001");
            Edit(entry, 1204)->setText("100");
        }));
        // The click opens the entry dialog from within the running script and returns when that
        // one closes. Its own script must therefore be queued just before the click.
        Click(d, 3);
        EXPECT_EQ(list(d)->count(), 4);
        dialogs.Then(
            ScriptedDialogs::Accept([&](QDialog& entry) { Edit(entry, 1204)->setText("80"); }));
        Click(d, 5);
        // Row 3 is there only because of the add: 3 entries + 1 = 4, and deleting it brings the
        // list back to 3. The count alone would look unchanged, so the digest after Cancel is what
        // proves the restore.
        list(d)->setCurrentRow(3);
        Click(d, 4);
        EXPECT_EQ(list(d)->count(), 3);
        d.reject();
        return IDCANCEL;
    });
    EXPECT_EQ(service->SongCommand(nullptr, song, cmd::TempoList), IDCANCEL);
    EXPECT_EQ(songdigest::OfSong(*song), before);
    EXPECT_EQ(song->GetUndoStackTop(), 0);

    // OK without a change leaves no undo step; OK after a change leaves one.
    dialogs.Then(ScriptedDialogs::Accept());
    EXPECT_EQ(service->SongCommand(nullptr, song, cmd::TempoList), IDOK);
    EXPECT_EQ(song->GetUndoStackTop(), 0);
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        // The list opens on its first row, and the delete button is off for that row.
        EXPECT_FALSE(Item<QWidget>(d, 4)->isEnabled()); // the first entry stays
        list(d)->setCurrentRow(2);
        Click(d, 4);
    }));
    EXPECT_EQ(service->SongCommand(nullptr, song, cmd::TempoList), IDOK);
    EXPECT_EQ(song->GetUndoStackTop(), 1);
    EXPECT_EQ(song->GetNumTempos(), 2u);
}

// Two lists share one set of buttons, so the list holding the current row decides what a button
// works on. Cancel must undo changes made through either of them.
TEST_F(Dialogs, MeterKeyListCancelRestoresBothMaps) {
    LoadRealSong();
    const std::uint64_t before = songdigest::OfSong(*song);
    dialogs.Then([&](QDialog& d) {
        auto* meters = Item<QListWidget>(d, 1213);
        auto* keys = Item<QListWidget>(d, 1214);
        EXPECT_EQ(meters->currentRow(), 0);
        EXPECT_EQ(keys->item(1)->text(), "0005  -  3 Flats (E-Flat)");
        dialogs.Then(ScriptedDialogs::Accept([&](QDialog& entry) {
            // The meter list stands on measure 1, so the new entry is proposed one measure later.
            // Ids belong to a dialog: 1214 is an edit in the entry and the key list in the dialog
            // behind it.
            EXPECT_EQ(Edit(entry, 1214)->text(), "2");
            Edit(entry, 1216)->setText("5");
        }));
        Click(d, 3);
        // Choosing a key clears the current row of the meter list. Without that, button 4 would
        // have two candidates.
        keys->setCurrentRow(1);
        EXPECT_EQ(meters->currentRow(), -1);
        Click(d, 4);
        d.reject();
        return IDCANCEL;
    });
    service->SongCommand(nullptr, song, cmd::MeterKeyList);
    EXPECT_EQ(songdigest::OfSong(*song), before);
}

// Each number of the ramp, randomise, thin out and paste dialogs shows once: its spin is the
// arrows alone against the right side of its edit, and stepping it rewrites the edit.
TEST_F(Dialogs, EachNumberIsOneFieldThatItsArrowsStep) {
    LoadRealSong();
    struct Case {
        const char* dialog;
        std::function<QDialog*()> open;
        std::vector<std::pair<int, int>> fields; // edit, spin
    };
    // Each opener builds a new dialog straight from its class, without the service, because this
    // test needs the widgets and no modal run. The caller owns the dialog it gets.
    const std::vector<Case> cases = {
        {"controller ramp",
         [&] { return new CControllerRampDlg(*strings, song, nullptr); },
         {{1348, 1075}, {1133, 1113}, {1134, 1114}, {1131, 1111}, {1132, 1112}}},
        {"tempo ramp",
         [&] { return new CTempoRampDlg(*strings, song, nullptr); },
         {{1355, 1360}, {1356, 1361}, {1353, 1358}, {1354, 1359}, {1357, 1362}}},
        {"randomize",
         [&] { return new CRandomizeDlg(*strings, song, nullptr); },
         {{1131, 1111}, {1132, 1112}, {1133, 1113}}},
        {"thin out",
         [&] { return new CThinOutDlg(*strings, song, nullptr); },
         {{1131, 1111}, {1371, 1075}}},
        {"paste",
         [&] { return new CPasteDlg(*strings, song, 0, false, nullptr); },
         {{1006, 1345}, {1016, 1346}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> dialog(c.open());
        dialog->show();
        // Delivers the waiting layout requests. Before that, the positions compared below would
        // not be settled.
        QCoreApplication::sendPostedEvents();
        for (auto [editId, spinId] : c.fields) {
            SCOPED_TRACE(testing::Message() << c.dialog << ", edit " << editId);
            QLineEdit* edit = Edit(*dialog, editId);
            auto* spin = Item<QSpinBox>(*dialog, spinId);
            // Edit and spin may have different parents, so both rectangles are brought into the
            // dialog's coordinates before they are compared.
            const QRect field(edit->mapTo(dialog.get(), QPoint(0, 0)), edit->size());
            const QRect arrows(spin->mapTo(dialog.get(), QPoint(0, 0)), spin->size());
            EXPECT_LE(arrows.width(), 24) << "a spin box of its own beside the edit";
            // QRect::right() is the last column inside the rectangle, left + width - 1. An edit at
            // 100 with width 40 ends at 139, so arrows that touch it start at 140.
            EXPECT_EQ(arrows.left(), field.right() + 1) << "the arrows touch the edit";
            // One pixel is allowed because the centre of an even height is rounded.
            EXPECT_LE(std::abs(arrows.center().y() - field.center().y()), 1);
            const QString before = edit->text();
            // A step up at the maximum would change nothing and fail the test wrongly, so a spin
            // that stands there is stepped down.
            spin->stepBy(spin->value() < spin->maximum() ? 1 : -1);
            EXPECT_NE(edit->text(), before) << "the arrows step the edit's value";
        }
    }
}

// Each refusal must leave the dialog open with its other fields intact, since the script mends one
// field at a time and tries again.
TEST_F(Dialogs, RampsRefuseBadInputAndWriteOnOk) {
    LoadRealSong();
    dialogs.Then([&](QDialog& d) {
        // A ramp from 64 to 64 has no slope and is refused. The next try has good values and a bad
        // position, so the two messages come in this order.
        Edit(d, 1133)->setText("64");
        Edit(d, 1134)->setText("64");
        d.accept();
        Edit(d, 1134)->setText("127");
        Edit(d, 1131)->setText("x");
        d.accept();
        // Blanks around the colons are accepted, so this third try closes the dialog.
        Edit(d, 1131)->setText("1 : 1 : 0");
        d.accept();
        return platform::DialogResultFromExec(d.result());
    });
    // Read before the command runs. The script queued above has not started yet, and the ramp adds
    // its controllers to this track.
    const long before = song->GetTrack(short(0))->GetNumEvents();
    EXPECT_EQ(service->SongCommand(nullptr, song, cmd::ControllerRamp), IDOK);
    EXPECT_EQ(Shown(), (std::vector<UINT>{str::BadControllerRamp, str::BadPosition}));
    EXPECT_GT(song->GetTrack(short(0))->GetNumEvents(), before);
    EXPECT_EQ(song->GetUndoStackTop(), 1);

    dialogs.Then([&](QDialog& d) {
        Edit(d, 1354)->setText("0.5");
        d.accept();
        EXPECT_TRUE(d.isVisible());
        d.reject();
        return IDCANCEL;
    });
    service->SongCommand(nullptr, song, cmd::TempoRamp);
    EXPECT_EQ(Shown().back(), str::BadTempoRamp);
}

// Two conditions work together here: all events pass by kind, and the channel bar narrows them
// down. The command also deselects what does not pass.
TEST_F(Dialogs, SelectEventsByChannelFromTheBars) {
    LoadRealSong();
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Click(d, 1074); // all events
        Click(d, 1031);
        // The bar is a control of the controls library behind a plain widget, so it has to be
        // looked up before a region can be set. Its channels count from one.
        auto* bar = QueryControl<CZelRegion>(Item<QWidget>(d, 1013));
        ASSERT_NE(bar, nullptr);
        bar->AddRegion(2, 2, FALSE);
    }));
    EXPECT_TRUE(service->SelectEvents(nullptr, song));
    // Track 1 plays on channel 2; track 0 on channel 1 is deselected.
    EXPECT_EQ(song->GetTrack(short(1))->GetNumSelectEvents(), 8);
    EXPECT_EQ(song->GetTrack(short(0))->GetNumSelectEvents(), 0);
}

// The checks go straight into the song's input filter. Channels count from zero there, and control
// 1709 belongs to index 9, so index 8 is tested as the neighbour that must not change.
TEST_F(Dialogs, FilterPageStoresItsChecks) {
    dialogs.Then(ScriptedDialogs::Accept(
        [&](QDialog& d) { Item<QAbstractButton>(d, 1709, 0)->setChecked(false); }));
    EXPECT_EQ(service->SongCommand(nullptr, song, cmd::InputFilter), IDOK);
    EXPECT_FALSE(song->IsEnableChannelFilter(9));
    EXPECT_TRUE(song->IsEnableChannelFilter(8));
    // The kinds page was never opened, so its flags stay as they were.
    EXPECT_TRUE(song->IsEnableTypeFilter(0));
}

} // namespace

namespace {

// No script is queued, yet the call returns and the dialog is still recorded in Runs().
TEST_F(Dialogs, StepInputRunsThroughTheService) {
    LoadRealSong();
    service->StepInput(nullptr, song);
    ASSERT_EQ(dialogs.Runs().size(), 1u);
    EXPECT_EQ(dialogs.Runs().back().title, "Step Input");
}

} // namespace

namespace {

// Start and end are kept in order while typing, not on OK. Type is needed for that, since its
// textEdited signal is what a user's typing would send.
TEST_F(Dialogs, RecordRegionKeepsTheEndAfterTheStart) {
    LoadRealSong();
    RecordRegionChoices now;
    now.punch = true;
    now.startMeasure = 2;
    now.endMeasure = 4;
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_TRUE(Edit(d, 1257)->isEnabled());
        // The start moves from measure 2 to 6:2:0, past the end in measure 4, and takes the end
        // along. An end typed before the start is moved up to it in turn.
        Type(d, 1257, "6:2:0"); // after the end: the end follows
        EXPECT_EQ(Edit(d, 1259)->text(), "6:02:000");
        Type(d, 1259, "3:1:0"); // before the start: the start's place
        EXPECT_EQ(Edit(d, 1259)->text(), "6:02:000");
        Type(d, 1257, ""); // refused, the start stays
        // Step input switches the region's fields off but does not clear them. The choices below
        // still carry measure 6, beat 2, next to record mode 1.
        Click(d, 1252);    // step input: no region
        EXPECT_FALSE(Edit(d, 1257)->isEnabled());
        EXPECT_FALSE(Item<QWidget>(d, 1262)->isEnabled());
    }));
    const auto chosen = service->RecordRegion(nullptr, song, now);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(Shown(), (std::vector<UINT>{str::BadPosition}));
    EXPECT_EQ(chosen->recordMode, 1);
    EXPECT_EQ(chosen->startMeasure, 6);
    EXPECT_EQ(chosen->startBeat, 2);
    EXPECT_EQ(chosen->endMeasure, 6);
}

// The All button fills in a length limit as well as the conditions, and the test sets one syllable
// inside that limit and one a single tick beyond it.
TEST_F(Dialogs, BeatSelectAllSkipsOnlyTooLongSyllables) {
    LoadRealSong();
    CTrack* track = song->GetTrack(short(1));
    // Worked out before the lyrics go in. The dialog must show the same number afterwards, so the
    // long syllable does not raise the limit that shuts it out.
    const long longest = track->GetMaxDuration() + song->GetTimebase();
    char syllable[] = "la";
    ASSERT_TRUE(track->InsertLyric(0, 120, syllable, nullptr, 1));
    ASSERT_TRUE(track->InsertLyric(480, longest + 1, syllable, nullptr, 1));
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Click(d, 1082); // all events
        Click(d, 1073); // All
        EXPECT_EQ(Edit(d, 1050)->text(), QString::number(longest));
    }));
    EXPECT_TRUE(service->SelectBeats(nullptr, song));
    // The one event left out is the syllable of longest + 1 ticks. The notes and the short
    // syllable stay selected.
    EXPECT_EQ(track->GetNumSelectEvents(), track->GetNumEvents() - 1);
}

} // namespace

namespace {

// Each song window command of the editing dialogs opens its own dialog (Cancel here).
TEST_F(Dialogs, SongWindowCommandsOpenTheirDialogs) {
    LoadRealSong();
    const std::pair<UINT, const char*> cases[] = {
        {cmd::SongInfo, "Song Information"},      {cmd::ShiftTime, "Shift Time"},
        {cmd::ChangeChannel, "Change Channel"},   {cmd::Velocity, "Velocity"},
        {cmd::RemapValues, "Remap Values"},       {cmd::GrooveQuantize, "Groove Quantize"},
        {cmd::NrpnDefinitions, "NRPN"},           {cmd::About, "About"},
        {cmd::ControllerRamp, "Controller Ramp"}, {cmd::GotoPosition, "Go To Position"},
    };
    for (const auto& [command, title] : cases) {
        SCOPED_TRACE(command);
        const std::size_t before = dialogs.Runs().size();
        EXPECT_EQ(service->SongCommand(nullptr, song, command), IDCANCEL);
        ASSERT_EQ(dialogs.Runs().size(), before + 1);
        EXPECT_EQ(dialogs.Runs().back().title, QString::fromLatin1(title));
    }
}

// Without a start the wait reports false, and its dialog has run once.
TEST_F(Dialogs, SyncWaitIsCancelledWithoutAStart) {
    LoadRealSong();
    EXPECT_FALSE(service->SyncWait(nullptr, song));
    ASSERT_EQ(dialogs.Runs().size(), 1u);
}

} // namespace
