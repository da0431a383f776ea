// Each settings sheet and small dialog opens from its entry function with its template's
// controls, as the song window opens it, with a picture of each (one per page) for a screens
// run.

#include "shell/SettingsDialogs.h"

#include "DocumentFixture.h"
#include "platform/testing/Screens.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTabWidget>

#include <functional>

namespace {

struct Entry {
    const char* screen;
    std::function<int(COstraDoc&, QWidget*)> run;
    QString caption;
    int page;    // the sheet's page to show; -1 for a dialog
    int control; // a control the picture must show
};

using SettingsScreens = DocumentFixture;

TEST_F(SettingsScreens, EachSheetAndDialogOpensWithItsTemplate) {
    UseBothOutputs();
    ASSERT_TRUE(song->SetNumInPorts(1));
    ASSERT_TRUE(song->SetInPortDevice(0, 0));
    song->SetSoundFontLoaded(1, 1);
    song->SetSoundFontFileName(2, "/usr/share/sounds/sf2/FluidR3_GM.sf2");
    song->SetSoundFontLoaded(2, 1);
    song->SetSoundFontSBKFile(2, 1);
    song->SetSoundFontFileLink(2, 1);
    const Entry entries[] = {
        {"settings-program", RunProgramSettings, "Program Settings", 0, 1131},
        {"settings-record", RunRecordSettings, "Record Settings", 0, 1815},
        {"settings-midi-out", SelectMIDIDevices, "MIDI Devices", 0, 1122},
        {"settings-midi-in", SelectMIDIDevices, "MIDI Devices", 1, 1120},
        {"settings-metronome", RunSongSettings, "Song Settings", 0, 1377},
        {"settings-sync", RunSongSettings, "Song Settings", 1, 1255},
        {"settings-options", RunSongSettings, "Song Settings", 2, 1376},
        {"settings-timebase", RunTimebase, "Timebase", -1, 1202},
        {"settings-echo", RunEcho, "MIDI Echo", -1, 1255},
        {"settings-soundfont", RunSoundFontBanks, "SoundFont Banks", -1, 1008},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.screen);
        dialogs.Then([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), entry.caption);
            if (entry.page >= 0) {
                auto& sheet = static_cast<platform::PropertySheet&>(d);
                EXPECT_TRUE(sheet.SetActivePage(entry.page));
                for (int i = 0; i < sheet.GetPageCount(); ++i)
                    EXPECT_FALSE(sheet.GetPage(i)->Caption().isEmpty()) << i;
            }
            QWidget* control = Item<QWidget>(d, entry.control, entry.page);
            EXPECT_TRUE(control != nullptr && control->isVisible());
            // Layouts settle from posted events, which the scripted run does not deliver.
            QCoreApplication::sendPostedEvents();
            d.adjustSize();
            EXPECT_TRUE(platform::testing::SaveScreen(d.grab().toImage(), entry.screen));
            d.reject();
            return IDCANCEL;
        });
        EXPECT_EQ(entry.run(*document, nullptr), IDCANCEL);
    }
}

} // namespace
