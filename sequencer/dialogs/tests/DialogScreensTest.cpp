// Each editing dialog opens over a real song with its template's controls, with a picture of each
// for a screens run.

#include "DialogFixture.h"

#include "Controls/CControlBase.h"
#include "Controls/CZelRegion.h"
#include "platform/testing/Screens.h"

#include <QCoreApplication>

#include <functional>

namespace {

// Opens the editing dialogs one after another over the fixture's song, checks that a known control
// of each is visible and saves a picture of it. A table pairs each picture name with a call that
// opens the dialog and the ids to look for. The loop queues a script first and then makes the
// call, since the script runs while that dialog is open. The script ends by rejecting the dialog,
// so the same song can serve the next row.
struct Screen {
    const char* name;
    std::function<void(CEditingDialogsService&, CMusic*)> open;
    int control;       // a control the picture must show
    int allButton = 0; // a selection dialog's All button, pressed to show its conditions
};

using DialogScreens = DialogFixture;

TEST_F(DialogScreens, EachDialogOpensWithItsTemplate) {
    LoadRealSong();
    // Builds the opener for dialogs reached by a command id. The id is captured by value because
    // the returned function is called long after this one has returned.
    const auto command = [](UINT id) {
        return [id](CEditingDialogsService& s, CMusic* m) { s.SongCommand(nullptr, m, id); };
    };
    // The two entry dialogs get their values from here, not from the song. They match the
    // fixture's maps: at 480 ticks a measure, tick 1920 is measure 5 (1920 / 480 + 1) and tick
    // 3840 is measure 9.
    TempoEntryChoices tempo;
    tempo.measure = 5;
    tempo.tempo = 120;
    MeterKeyChoices meterKey;
    meterKey.meterMeasure = 9;
    meterKey.numerator = 6;
    meterKey.denominatorIndex = 3;
    meterKey.keyMeasure = 5;
    meterKey.key = -3;
    meterKey.exclusive = false;
    meterKey.keyOn = true;
    const Screen screens[] = {
        {"dialog-goto-position", [](auto& s, CMusic* m) { s.GotoPosition(nullptr, m); }, 1229},
        {"dialog-from-thru", [](auto& s, CMusic* m) { s.FromThru(nullptr, m); }, 1131},
        {"dialog-record-region",
         [](auto& s, CMusic* m) {
             RecordRegionChoices now;
             now.punch = true;
             now.startMeasure = 2;
             now.endMeasure = 4;
             s.RecordRegion(nullptr, m, now);
         },
         1257},
        {"dialog-controller-ramp", command(32876), 1350},
        {"dialog-tempo-ramp", command(32877), 1353},
        {"dialog-randomize", command(32815), 1363},
        {"dialog-thin-out", command(32878), 1370},
        {"dialog-copy", [](auto& s, CMusic* m) { s.CopyRange(nullptr, m); }, 1000},
        {"dialog-cut", [](auto& s, CMusic* m) { s.CutRange(nullptr, m, 0); }, 1008},
        {"dialog-paste", [](auto& s, CMusic* m) { s.Paste(nullptr, m, PasteProposal{}); }, 1005},
        {"dialog-tempo-entry", [&](auto& s, CMusic*) { s.TempoEntry(nullptr, tempo); }, 1204},
        {"dialog-tempo-list", command(32846), 1209},
        {"dialog-meter-key-entry", [&](auto& s, CMusic*) { s.MeterKeyEntry(nullptr, meterKey); },
         1216},
        {"dialog-meter-key-list", command(32831), 1213},
        {"dialog-select-events", [](auto& s, CMusic* m) { s.SelectEvents(nullptr, m); }, 1000, 4},
        {"dialog-beat-select", [](auto& s, CMusic* m) { s.SelectBeats(nullptr, m); }, 1059, 1073},
        {"dialog-event-filter", command(32879), 1700},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        dialogs.Then([&](QDialog& d) {
            QWidget* control = platform::GetDlgItem(&d, screen.control);
            EXPECT_TRUE(control != nullptr && control->isVisible());
            // Pressed before the picture is taken and after the control check, so the check sees
            // the dialog as it opened.
            if (screen.allButton != 0)
                Click(d, screen.allButton);
            // Layout requests wait in the event queue. They are delivered before the resize and
            // the grab, or the picture could show the layout from before the button press.
            QCoreApplication::sendPostedEvents();
            d.adjustSize();
            EXPECT_TRUE(platform::testing::SaveScreen(d.grab().toImage(), screen.name));
            d.reject();
            return IDCANCEL;
        });
        // The script refers to the loop's current row, so it has to run within this pass.
        screen.open(*service, song);
        EXPECT_EQ(dialogs.Runs().back().result, IDCANCEL);
    }
}

} // namespace
