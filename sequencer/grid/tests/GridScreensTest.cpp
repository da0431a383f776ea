// Pictures of the grid subsystem's windows with a small song, drawn once into screens-data/,
// where scripts/screens.sh takes them.

#include "grid/CEListView.h"
#include "grid/CSysExView.h"
#include "grid/CWaveDlg.h"

#include "DocumentFixture.h"

#include "seqcore/CTrack.h"

#include "platform/testing/Screens.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <cstdlib>
#include <cstring>

namespace {

using GridScreens = DocumentFixture;

// Passes on whether the picture was saved, so each test can check it. The widget draws itself into
// the image through grab.
bool Save(QWidget& widget, const char* screen) {
    // Layouts settle from posted events, which scripted runs do not deliver.
    QCoreApplication::sendPostedEvents();
    return platform::testing::SaveScreen(widget.grab().toImage(), screen);
}

TEST_F(GridScreens, WaveSlots) {
    const struct {
        BYTE slot;
        const char* name;
        DWORD rate, size;
        BYTE channels, bits;
    } waves[] = {{0, "kick", 44100, 20000, 2, 16},
                 {1, "snare", 22050, 9000, 1, 8},
                 {5, "applause", 44100, 400000, 2, 16}};
    for (const auto& w : waves) {
        // The slot must exist before GetWave can give its record, whose fields are then filled in
        // directly.
        ASSERT_TRUE(song->InsertWave(w.slot));
        tagWAVE* wave = song->GetWave(w.slot);
        // The buffer stays with the wave, and the test keeps no other pointer to it. Its length
        // goes into size, in bytes.
        wave->data = static_cast<BYTE*>(std::calloc(w.size, 1));
        wave->size = w.size;
        wave->sampleRate = w.rate;
        wave->channels = w.channels;
        wave->bitsPerSample = w.bits;
        ASSERT_TRUE(song->SetWaveName(w.slot, w.name));
    }
    // The handler is queued before RunWaveSlots, which opens the dialog and waits for its end.
    // Without it nothing would close the dialog.
    dialogs.Then([&](QDialog& d) {
        Item<QListWidget>(d, wave_ids::IDC_SLOTS)->setCurrentRow(0);
        // The text follows from slot 0's record: 20000 bytes / 1024 = 19.5, shown as 19kb with the
        // fraction dropped.
        EXPECT_EQ(Item<QLabel>(d, wave_ids::IDC_FORMAT)->text(), "44100Hz, 16bit, Stereo, 19kb");
        d.resize(460, 480);
        EXPECT_TRUE(Save(d, "wave-slots"));
        // Closes the dialog without accepting, so that RunWaveSlots returns the IDCANCEL checked
        // below.
        d.reject();
        return IDCANCEL;
    });
    EXPECT_EQ(RunWaveSlots(*document, nullptr), IDCANCEL);
}

TEST_F(GridScreens, SysExView) {
    UseBothOutputs();
    const BYTE reset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const BYTE reverb[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x30, 0x04, 0x0B, 0xF7};
    ASSERT_TRUE(song->InsertSysEx(0, 0));
    ASSERT_TRUE(song->SetSysExData(0, reset, sizeof reset));
    ASSERT_TRUE(song->SetSysExName(0, "GM System On"));
    ASSERT_TRUE(song->SetSysExAuto(0, 1));
    ASSERT_TRUE(song->InsertSysEx(1, 0));
    ASSERT_TRUE(song->SetSysExData(1, reverb, sizeof reverb));
    ASSERT_TRUE(song->SetSysExName(1, "Reverb: Hall 2"));
    // Ports count from 0 in the song and from 1 on screen: port 1 is listed as Port 002, while the
    // slot numbers are shown from 000.
    ASSERT_TRUE(song->SetSysExPort(1, 1));
    CSysExView view(nullptr);
    document->AddView(&view);
    view.OnInitialUpdate();
    auto* list = platform::GetDlgItemAs<QListWidget>(&view, sysex_ids::IDC_SLOTS);
    ASSERT_NE(list, nullptr);
    // The list is filled by the first update, so a row can be chosen only after it. The choice is
    // what fills the name and byte boxes checked below.
    list->setCurrentRow(1);
    view.resize(720, 520);
    view.show();
    EXPECT_TRUE(Save(view, "sysex-view"));
    // The slots with their ports, marks and names; the chosen one's name and bytes to edit.
    EXPECT_EQ(list->item(0)->text(), "000 - Port 001 - [Auto] - GM System On");
    EXPECT_EQ(list->item(1)->text(), "001 - Port 002 - Reverb: Hall 2");
    EXPECT_EQ(platform::GetDlgItemAs<QLineEdit>(&view, sysex_ids::IDC_NAME)->text(),
              "Reverb: Hall 2");
    // Each byte is written as two hex digits and a blank, the last one too, so the text ends in a
    // blank.
    EXPECT_EQ(platform::GetDlgItemAs<QPlainTextEdit>(&view, sysex_ids::IDC_HEX)->toPlainText(),
              "F0 41 10 42 12 40 01 30 04 0B F7 ");
}

TEST_F(GridScreens, EventList) {
    // The demo song's tracks, with a program, controllers, a wheel and a text on track 1.
    shelltest::FillSong(song);
    CTrack* track = song->GetTrack(1);
    // The low byte is the status: C0 a program, B0 a controller, E0 the wheel and D0 channel
    // pressure, all on channel 1. The loop puts them 120 ticks apart, from 0 to 480.
    const DWORD extras[] = {0x0018C0, 0x5007B0, 0x400AB0, 0x5000E0, 0x0040D0};
    for (std::size_t i = 0; i < std::size(extras); ++i)
        ASSERT_TRUE(track->InsertEvent(long(i) * 120, 0, 0, extras[i], EVT_CHANNEL, 0, nullptr, 0));
    const long text = track->AddTextBuffer("Verse 1: a long text that runs on over the cells", 65);
    ASSERT_TRUE(track->InsertEvent(960, 0, 0, DWORD(text), EVT_SMF_TEXT, 0, nullptr, 0));
    track->Select(3L);
    track->Select(4L);
    document->m_eventListTrack = 1;
    // Wide enough for the whole time and the track's title.
    document->Settings().ReadEventListView();
    document->Settings().eventListView[ConfigSettings::EV_NUMBER_WIDTH] = 56;
    document->Settings().eventListView[ConfigSettings::EV_HMSF_WIDTH] = 112;
    document->Settings().WriteEventListView();
    CEListView view(nullptr);
    document->AddView(&view);
    view.OnInitialUpdate();
    view.resize(640, 420);
    view.show();
    view.setFocus();
    QCoreApplication::processEvents();
    // Set once the view is shown and focused, then drawn at once, so that the picture includes the
    // focus frame.
    view.SetFocusCell(6, event_list::COL_VALUE1);
    view.RedrawNow();
    EXPECT_TRUE(Save(view, "event-list"));
    // The focus on the seventh event's first value.
    EXPECT_EQ(view.CurrentEvent(), 6);
    EXPECT_EQ(view.GetFocusColumn(), event_list::COL_VALUE1);
}

} // namespace
