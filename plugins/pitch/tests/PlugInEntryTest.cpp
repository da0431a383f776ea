// The plug-in's entry points as the engine's host sees them: name and version, binding the
// engine's functions, one run at a time, and settings that carry over from one run to the next.

#include "TonegrabFixture.h"

#include "EngineCallbacks.h"

#include "seqcore/CPlugInManager.h"
#include "seqcore/CSeqcoreApp.h"

#include <QRadioButton>

#include <dlfcn.h>

#include <cstring>

extern "C" {
// These prototypes are written out by hand with C linkage, which carries no parameter types. A
// signature that no longer matches the plug-in's own would still link, so change both together.
int VLX_GetVersion(char* name, int size);
int VLX_Initialize(HINSTANCE engine);
int VLX_Run(CMusic* music, HWND frame);
void VLX_Exit();
int Harka_StartRecognition();
int Harka_StopRecognition();
int Harka_PauseRecognition(int pause);
int Harka_GetStatus();
int Harka_GetPausedStatus();
short Harka_wiGetNumWAVDevices();
short Harka_wiSetCurDev(short index);
short Harka_wiGetCurDev();
void Harka_wiCheckWaveInDev();
char* Harka_wiGetWAVDevName(char* out, short index);
tagEVENT* Harka_GetEvents(void*, long* count, long* track);
}

class PlugInEntry : public TonegrabTest {};

TEST_F(PlugInEntry, HostListsItFromThePlugInsFolder) {
    CPlugInManager manager;
    ASSERT_TRUE(manager.LoadPlugIns(VELOTTA_BIN_DIR));
    bool found = false;
    // The list has no count here: the walk ends at the first index for which GetPlugIn returns
    // null.
    for (int i = 0; CPlugIn* p = manager.GetPlugIn(i); ++i)
        found = found || std::strcmp(p->GetName(nullptr), "Tonegrab Key Recognition...") == 0;
    EXPECT_TRUE(found);
}

TEST_F(PlugInEntry, MenuNameIsCutToTheBuffer) {
    char name[8];
    // The fill leaves no zero byte behind, so the comparison below holds only if the call writes
    // the terminator itself: 8 bytes take 7 letters and the zero.
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(VLX_GetVersion(name, sizeof name), 100);
    EXPECT_STREQ(name, "Tonegra");
}

TEST_F(PlugInEntry, EngineWithoutTheWaveSwitchIsRefused) {
    EXPECT_EQ(VLX_Initialize(nullptr), 0);
    void* partial = dlopen(TONEGRAB_PARTIAL_ENGINE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(partial, nullptr) << dlerror();
    EXPECT_EQ(VLX_Initialize(partial), 0);
    // A refused engine still leaves the functions that were found in the table; the missing one is
    // null, and a run is then turned down.
    EXPECT_NE(Engine().CallRegisterProcedures, nullptr);
    EXPECT_EQ(Engine().WaveDeviceControl, nullptr);
    EXPECT_EQ(VLX_Run(song, nullptr), 0);
    // The real engine must be bound again before dlclose, because the table still points into the
    // partial library.
    EXPECT_EQ(VLX_Initialize(GetVelottaEngineInstanceHandle()), 1);
    dlclose(partial);
}

TEST_F(PlugInEntry, OneRunAtATimeAndExitOnlyClearsTheFlag) {
    ListenToSilence();
    // Neither a refusal (0) nor a dialog result is expected to be -2, so a script that never ran
    // would show.
    int nested = -2;
    dialogs.Then([&](QDialog& dialog) {
        nested = VLX_Run(song, nullptr);
        VLX_Exit();
        EXPECT_TRUE(dialog.isVisible());
        return platform::testing::ScriptedDialogs::Cancel()(dialog);
    });
    EXPECT_EQ(VLX_Run(song, nullptr), IDCANCEL);
    EXPECT_EQ(nested, 0);
    // One dialog in all: the nested call returned before opening a second.
    EXPECT_EQ(dialogs.Runs().size(), 1u);
    EXPECT_FALSE(CTonegrabApp::IsRunning());
}

TEST_F(PlugInEntry, SettingsCarryOverToTheNextRunTrackAndChannelDoNot) {
    ListenToSilence();
    AddTrack(16);
    // Track index 16 is listed as "017", since the list counts from one. The first run picks "001"
    // instead, and the second must show the song's active track again.
    ASSERT_TRUE(song->SetActiveTrack(BYTE(16), 0));
    dialogs.Then([&](QDialog& dialog) {
        Press(dialog, ctl::recognition::Harmony3);
        Press(dialog, ctl::recognition::Range2);
        Choose(dialog, ctl::recognition::Rate, QStringLiteral("22050"));
        Choose(dialog, ctl::recognition::Size, QStringLiteral("8"));
        Choose(dialog, ctl::recognition::Track, QStringLiteral("001: "));
        return platform::testing::ScriptedDialogs::Cancel()(dialog);
    });
    EXPECT_EQ(plugIn->Run(song, nullptr), IDCANCEL);
    // A frame left over from the first run.
    recognizer->Frames().Append(HRKFRAME{});
    dialogs.Then([&](QDialog& dialog) {
        auto checked = [&](int id) {
            return platform::GetDlgItemAs<QRadioButton>(&dialog, id)->isChecked();
        };
        auto text = [&](int id) {
            return platform::GetDlgItemAs<QComboBox>(&dialog, id)->currentText();
        };
        EXPECT_TRUE(checked(1012));
        EXPECT_TRUE(checked(1015));
        EXPECT_EQ(text(1004), QStringLiteral("22050"));
        EXPECT_EQ(text(1005), QStringLiteral("8"));
        EXPECT_EQ(text(1016), QStringLiteral("017:  - No Title -"));
        EXPECT_EQ(text(1018), QStringLiteral("1"));
        EXPECT_EQ(text(1021), QStringLiteral("Auto Detect"));
        EXPECT_EQ(recognizer->Frames().GetCount(), 0);
        return platform::testing::ScriptedDialogs::Cancel()(dialog);
    });
    EXPECT_EQ(plugIn->Run(song, nullptr), IDCANCEL);
}

TEST_F(PlugInEntry, DeviceChoiceIsValidated) {
    auto a = std::make_shared<platform::NullWaveInDevice>(clock);
    const std::string longName(300, 'w');
    auto b = std::make_shared<platform::WaveFileInDevice>(longName, clock);
    platform::SetWaveInDevices({a, b});
    // The recogniser has to look at the device list again after it was replaced, or it would go on
    // with the old one.
    Harka_wiCheckWaveInDev();
    EXPECT_EQ(Harka_wiGetNumWAVDevices(), 2);
    struct Case {
        short index;
        short chosen;
    };
    // The device count means the wave mapper; an index outside the list changes nothing.
    const Case cases[] = {{2, -1}, {0, 0}, {5, 0}, {-3, 0}, {1, 1}, {3, 1}};
    // The order of the cases matters, as a refused index is expected to return the choice before
    // it: 5 and -3 keep the 0 set earlier, and 3 keeps the 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Harka_wiSetCurDev(c.index), c.chosen);
        EXPECT_EQ(Harka_wiGetCurDev(), c.chosen);
    }
    char name[32];
    EXPECT_STREQ(Harka_wiGetWAVDevName(name, 0), "Null wave input");
    // The call takes no buffer size, so callers must provide 32 bytes: the 300-letter name comes
    // back as 31 characters and a terminator.
    EXPECT_EQ(std::strlen(Harka_wiGetWAVDevName(name, 1)), 31u);
    EXPECT_STREQ(Harka_wiGetWAVDevName(name, 2), "");
}

TEST_F(PlugInEntry, WithoutAnInputDeviceStartingFailsWithTheDevicesMessage) {
    // Loading the library may have told of this machine's missing devices already.
    const size_t before = boxes.Asked().size();
    platform::SetWaveInDevices({});
    Harka_wiCheckWaveInDev();
    // Asserted rather than expected, because the next line indexes the box that must have been
    // added.
    ASSERT_EQ(boxes.Asked().size(), before + 1);
    EXPECT_EQ(boxes.Asked()[before].text, QStringLiteral("There is no wave input device."));
    recognizer->SetMusic(song);
    EXPECT_EQ(Harka_StartRecognition(), 0);
    ASSERT_EQ(boxes.Asked().size(), before + 2);
    EXPECT_EQ(boxes.Asked()[before + 1].caption, QStringLiteral("Error in Opening Wave Device"));
    EXPECT_EQ(Harka_GetStatus(), 0);
}

TEST_F(PlugInEntry, PauseHoldsTicksAndTheStopwatch) {
    ListenToSilence();
    recognizer->SetMusic(song);
    recognizer->Rewind();
    EXPECT_EQ(Harka_StartRecognition(), 1);
    EXPECT_EQ(Harka_StartRecognition(), 0); // already running
    // Eight ticks of 25 ms make 200 ms, and 8 analyses in 0.2 s give the rate of 40.
    for (int i = 0; i < 8; ++i)
        Tick();
    const int rate = recognizer->GetRecognitionRate();
    EXPECT_EQ(rate, 40); // one analysis every 25 ms
    EXPECT_EQ(Harka_PauseRecognition(1), 1);
    EXPECT_EQ(Harka_GetPausedStatus(), 1);
    // These ticks advance the clock by 800 ms. If only the stopwatch ran on, 8 analyses in 1 s
    // would bring the rate down to 8; if the ticks counted too, it would be 16.
    for (int i = 0; i < 8; ++i)
        Tick(100);
    EXPECT_EQ(recognizer->GetRecognitionRate(), rate);
    EXPECT_EQ(Harka_PauseRecognition(0), 1);
    for (int i = 0; i < 8; ++i)
        Tick();
    EXPECT_EQ(recognizer->GetRecognitionRate(), 40);
    EXPECT_EQ(Harka_StopRecognition(), 1);
    EXPECT_EQ(Harka_StopRecognition(), 0);
    EXPECT_EQ(Harka_PauseRecognition(1), 0);
}

TEST_F(PlugInEntry, TwentyListenersAtMost) {
    std::vector<HWND> windows;
    // The handles are mere numbers, not windows. The size is read before push_back grows the
    // vector, so the handle stored is the one just accepted.
    while (recognizer->AddListener(HWND(std::uintptr_t(0x1000 + windows.size()))))
        windows.push_back(HWND(std::uintptr_t(0x1000 + windows.size())));
    // An upper bound, not an exact count, leaves room for listeners registered before the test.
    EXPECT_LE(windows.size(), size_t(CHrkRecognizer::kMaxListeners));
    EXPECT_EQ(recognizer->RemoveListener(HWND(std::uintptr_t(0x9999))), 0);
    // The recogniser outlives the test, so the made-up handles must be taken out again.
    for (HWND w : windows)
        EXPECT_EQ(recognizer->RemoveListener(w), 1);
}

TEST_F(PlugInEntry, EventsAreGoneAfterACompletedOk) {
    ListenToSilence();
    // Starting at -1 shows that the count is really written as 0, even though no events are
    // returned.
    long count = -1;
    long track = -1;
    EXPECT_EQ(RunListening(100), IDOK);
    EXPECT_EQ(Harka_GetEvents(nullptr, &count, &track), nullptr);
    EXPECT_EQ(count, 0);
}
