// Each of these dialogs opens with its template's controls over a small song, with its picture
// for a screens run.
#include "SongEditFixture.h"

#include "dialogs/CAboutDlg.h"
#include "dialogs/CChangeChannelDlg.h"
#include "dialogs/CGrooveQuantizeDlg.h"
#include "dialogs/CInterpolateSheet.h"
#include "dialogs/CNrpnDefineDlg.h"
#include "dialogs/CShiftTimeDlg.h"
#include "dialogs/CSongInfoDlg.h"
#include "dialogs/CSyncWaitDlg.h"
#include "dialogs/CTextEntryDlg.h"
#include "dialogs/CVelocityDlg.h"

#include "Controls/CZelRegion.h"
#include "platform/testing/Screens.h"

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace {

// Opens song dialogs one after another over a small two-note song, checks caption and one control,
// and saves a picture of each. A row holds a factory instead of a dialog, so each dialog is built
// only when its turn comes. The script for a dialog is queued with dialogs.Then before DoModal,
// which runs it while the dialog is open and returns the script's result. The remapping sheet
// follows the table with a script of its own, because it needs a page chosen and regions drawn
// first.
struct Screen {
    const char* name;
    std::function<std::unique_ptr<platform::TemplateDialog>()> make;
    QString caption;
    int control; // a control the picture must show
};

class SongDialogScreens : public SongEditFixture {
protected:
    // Gives the NRPN dialog a scratch place for its data file. As a fixture member it outlasts the
    // dialogs opened in the test body.
    ScratchFolder nrpnFolder;
};

TEST_F(SongDialogScreens, EachDialogOpensWithItsTemplate) {
    ASSERT_TRUE(song->SetText(0, "Demo Song"));
    ASSERT_TRUE(song->SetText(2, "The Composer"));
    ASSERT_TRUE(song->SetComments("Written by the tests."));
    Add(1, 0, 0x90, 60, 100, 120);
    Add(1, 120, 0x90, 64, 90, 120);
    SelectTrack(1, true);
    // The two notes of 120 ticks lie end to end, so 0 to 239 covers both exactly.
    ASSERT_TRUE(song->SetFromThru(0, 239, 0));
    ASSERT_TRUE(song->Copy(1));
    const Screen screens[] = {
        {"dialog-song-info", [&] { return std::make_unique<CSongInfoDlg>(*strings, song); },
         "Song Information", 1007},
        {"dialog-text-entry",
         [&] { return std::make_unique<CTextEntryDlg>(*strings, "Define NRPN", "NRPN Name"); },
         "Define NRPN", 1131},
        {"dialog-sync-wait", [&] { return std::make_unique<CSyncWaitDlg>(*strings, song); },
         "Waiting for Sync", 2},
        {"dialog-picture", [&] { return std::make_unique<CAboutDlg>(*strings); }, "About", 1380},
        {"dialog-shift-time", [&] { return std::make_unique<CShiftTimeDlg>(*strings, song); },
         "Shift Time", 1259},
        {"dialog-change-channel",
         [&] { return std::make_unique<CChangeChannelDlg>(*strings, song); }, "Change Channel",
         1134},
        {"dialog-velocity", [&] { return std::make_unique<CVelocityDlg>(*strings, song); },
         "Velocity", 1109},
        {"dialog-nrpn",
         [&] {
             return std::make_unique<CNrpnDefineDlg>(*strings, song, nullptr,
                                                     nrpnFolder.Path() / "nrpn.dat");
         },
         "NRPN", 1231},
        {"dialog-groove-quantize",
         [&] { return std::make_unique<CGrooveQuantizeDlg>(*strings, song); }, "Groove Quantize",
         1272},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        dialogs.Then([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), screen.caption);
            QWidget* control = Item<QWidget>(d, screen.control);
            // The null test comes first so that a missing control fails the check instead of being
            // dereferenced. ASSERT macros cannot be used here, since they return nothing and the
            // script returns a value.
            EXPECT_TRUE(control != nullptr && control->isVisible());
            // Layouts settle from posted events, which the scripted run does not deliver.
            QCoreApplication::sendPostedEvents();
            d.adjustSize();
            EXPECT_TRUE(platform::testing::SaveScreen(d.grab().toImage(), screen.name));
            d.reject();
            return IDCANCEL;
        });
        // The temporary dialog lives to the end of this statement, so it outlasts DoModal and is
        // gone before the next row starts.
        EXPECT_EQ(screen.make()->DoModal(), IDCANCEL);
    }
    // The remapping sheet, on its note page with a velocity range drawn.
    dialogs.Then([&](QDialog& d) {
        // The cast relies on the queue order: the next dialog to open after this script is queued
        // must be the sheet below.
        auto& sheet = static_cast<platform::PropertySheet&>(d);
        // Pages count from 0, so this is the third one; the trailing 2 in the calls below names
        // the same page.
        EXPECT_TRUE(sheet.SetActivePage(2));
        Click(d, 1018, 2);
        Item<CZelRegion>(d, 1001, 2)->AddRegion(20, 100, TRUE);
        Item<CZelRegion>(d, 1003, 2)->AddRegion(40, 80, TRUE);
        QCoreApplication::sendPostedEvents();
        d.adjustSize();
        EXPECT_TRUE(platform::testing::SaveScreen(d.grab().toImage(), "sheet-remap-values"));
        d.reject();
        return IDCANCEL;
    });
    CInterpolateSheet sheet(*strings, song);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

} // namespace
