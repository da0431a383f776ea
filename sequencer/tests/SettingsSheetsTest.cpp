// The program, record and device settings sheets, run through their entry functions as the
// song window runs them.

#include "rOstraIds.h"
#include "settings/SettingsDialogs.h"

#include "DocumentFixture.h"

#include "seqcore/CMIDIInDeviceManager.h"
#include "seqcore/CMIDIOutDeviceManager.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

namespace {

using platform::testing::ScriptedDialogs;

// Both pages use the same control ids, for Add and Remove among others, so a lookup needs the page
// index to find the right one.
constexpr int OUT_PAGE = 0;
constexpr int IN_PAGE = 1;

using ProgramSettings = DocumentFixture;

// The delay applies at once; a kind applies at once unless it needs the 32-bit engine, which
// is only saved (and said); going to or from that kind is said once.
TEST_F(ProgramSettings, TimerKindsAndDelay) {
    struct Case {
        UINT engineKind;
        int chosen;
        int delay;
        std::vector<UINT> said;
        UINT engineKindAfter;
        int delayKept;
    };
    // Kind 2 is saved but not applied, so the engine stays at 1 and message 61261 is shown.
    // Leaving kind 2 for 0 applies at once, with message 61262. Between kinds 0 and 1 nothing is
    // said.
    const Case cases[] = {
        {0, 1, 7, {}, 1, 7},
        {1, 2, 3, {61261}, 1, 3},
        {2, 0, 10, {61262}, 0, 10},
        {1, 1, 50, {}, 1, 10}, // the box holds the delay to 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Set directly on the engine, so each case starts from a known kind and delay whatever the
        // case before it left.
        engine.SetTimer(c.engineKind);
        engine.SetTimerDelay(1);
        // The messages pile up over the cases. Remembering how many there were lets the check
        // below look at those of this run alone.
        const std::size_t asked = boxes.Asked().size();
        // This queues the script; it runs once the sheet opens inside RunProgramSettings.
        dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
            EXPECT_TRUE(
                Item<QRadioButton>(d, ctl::timer::KindFirst + int(c.engineKind), 0)->isChecked());
            Click(d, ctl::timer::KindFirst + c.chosen, 0);
            Item<QSpinBox>(d, ctl::timer::Delay, 0)->setValue(c.delay);
        }));
        ASSERT_EQ(RunProgramSettings(*document, nullptr), IDOK);
        const std::vector<UINT> said = Shown();
        EXPECT_EQ(std::vector<UINT>(said.begin() + long(asked), said.end()), c.said);
        EXPECT_EQ(engine.GetTimer(), c.engineKindAfter);
        EXPECT_EQ(engine.GetTimerDelay(), DWORD(c.delayKept));
        // The file gets the chosen kind even where the engine keeps its old one: in the second
        // case Type is 2 while the engine stays at 1.
        EXPECT_EQ(Ini("TimerSystem", "Type"), c.chosen);
        EXPECT_EQ(Ini("TimerSystem", "Delay"), c.delayKept);
        // The resolution has no control of its own in this test and is written with the same value
        // as the delay, after the limit of 10.
        EXPECT_EQ(Ini("TimerSystem", "Resolution"), c.delayKept);
    }
}

TEST_F(ProgramSettings, CancelWritesNothing) {
    dialogs.Then([&](QDialog& d) {
        Click(d, ctl::timer::KindFirst, 0);
        Item<QSpinBox>(d, ctl::timer::Delay, 0)->setValue(9);
        d.reject();
        return IDCANCEL;
    });
    EXPECT_EQ(RunProgramSettings(*document, nullptr), IDCANCEL);
    EXPECT_EQ(engine.GetTimer(), 1u);
    EXPECT_EQ(engine.GetTimerDelay(), 1u);
    // -999 is what the lookup gives for an entry that was never written.
    EXPECT_EQ(Ini("TimerSystem", "Delay"), -999);
}

using RecordSettings = DocumentFixture;

// Fill counts up from channel 1's track while all 16 fit below 256, else down; the table is
// only editable while it is in use; OK stores the tracks from 0 and writes "Config.ini".
TEST_F(RecordSettings, FillUseAndStore) {
    struct Case {
        int first;
        int last; // channel 16's track after the fill
    };
    // Channel 16 lies 15 tracks from channel 1. 240 + 15 = 255 still fits, but 241 + 15 = 256 does
    // not, so the fill turns round and ends at 241 - 15 = 226; likewise 250 ends at 235.
    for (const Case c : {Case{3, 18}, Case{240, 255}, Case{241, 226}, Case{250, 235}}) {
        SCOPED_TRACE(c.first);
        dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
            auto* use = Item<QCheckBox>(d, ctl::channelTable::UseTable, 0);
            // The song keeps the table between cases, so the later ones open with the box already
            // checked. The test therefore compares the two states and does not expect a fixed one.
            EXPECT_EQ(Item<QSpinBox>(d, ctl::channelTable::TrackFirst, 0)->isEnabled(),
                      use->isChecked());
            use->setChecked(true);
            EXPECT_TRUE(Item<QSpinBox>(d, ctl::channelTable::TrackFirst + 15, 0)->isEnabled());
            Item<QSpinBox>(d, ctl::channelTable::TrackFirst, 0)->setValue(c.first);
            Click(d, ctl::channelTable::Fill, 0);
        }));
        ASSERT_EQ(RunRecordSettings(*document, nullptr), IDOK);
        EXPECT_TRUE(song->IsChannelTableUsed());
        // The boxes count tracks from 1 and the song from 0, so a first track of 3 is stored as 2.
        // The entry names in the file count channels from 0 too, which makes channel 16
        // "Channel15".
        EXPECT_EQ(song->GetChannelTable(0), c.first - 1);
        EXPECT_EQ(song->GetChannelTable(15), c.last - 1);
        EXPECT_EQ(Ini("ChannelTable", "Use"), 1);
        EXPECT_EQ(Ini("ChannelTable", "Channel15"), c.last - 1);
    }
    // The last case left the table in use, so clearing the box here is a real change.
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Item<QCheckBox>(d, ctl::channelTable::UseTable, 0)->setChecked(false);
        EXPECT_FALSE(Item<QSpinBox>(d, ctl::channelTable::TrackFirst + 7, 0)->isEnabled());
    }));
    ASSERT_EQ(RunRecordSettings(*document, nullptr), IDOK);
    EXPECT_FALSE(song->IsChannelTableUsed());
}

class DeviceSheet : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        UseBothOutputs();
        ASSERT_TRUE(song->SetNumInPorts(1));
        // The single input port plays from device 1, the second one, so a mix-up of port and
        // device numbers would show.
        ASSERT_TRUE(song->SetInPortDevice(0, 1));
    }
    // The devices in port order, so comparing the list checks the order of the ports as well as
    // their number.
    std::vector<int> OutPorts() const {
        std::vector<int> ports;
        for (WORD p = 0; p < song->GetNumOutPorts(); ++p)
            ports.push_back(song->OutPortToDevice(p));
        return ports;
    }
    std::vector<int> InPorts() const {
        std::vector<int> ports;
        for (WORD p = 0; p < song->GetNumInPorts(); ++p)
            ports.push_back(song->InPortToDevice(p));
        return ports;
    }
    static QStringList Lines(QDialog& d, int id, int page) {
        QStringList lines;
        auto* list = Item<QListWidget>(d, id, page);
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    // The row has to be selected first, because Remove acts on the current row.
    static void RemovePort(QDialog& d, int list, int row, int page) {
        Item<QListWidget>(d, list, page)->setCurrentRow(row);
        Click(d, ctl::device::Remove, page);
    }
};

// Removing ports in the sheet closes nothing: Cancel leaves ports and devices as they were,
// and OK closes what the song gave up.
TEST_F(DeviceSheet, RemovingTakesEffectOnOkOnly) {
    // Cancel must come first: it leaves ports, devices and settings as SetUp made them, so the OK
    // pass starts from the same state. After an OK the ports would be gone and their counts
    // already written.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        dialogs.Then([&](QDialog& d) {
            RemovePort(d, ctl::device::OutPorts, 1, OUT_PAGE);
            EXPECT_EQ(Lines(d, ctl::device::OutPorts, OUT_PAGE).size(), 1);
            // The sheet works on its own list of ports; the song and its open devices change after
            // OK.
            EXPECT_TRUE(out1->IsOpen()) << "still playing through it";
            static_cast<platform::PropertySheet&>(d).SetActivePage(IN_PAGE);
            Click(d, ctl::device::RemoveAll, IN_PAGE);
            EXPECT_TRUE(in1->IsOpen());
            ok ? d.accept() : d.reject();
            return ok ? IDOK : IDCANCEL;
        });
        SelectMIDIDevices(*document, nullptr);
        EXPECT_EQ(OutPorts(), ok ? std::vector<int>{0} : std::vector<int>({0, 1}));
        EXPECT_EQ(out1->IsOpen(), !ok);
        EXPECT_TRUE(out0->IsOpen());
        EXPECT_EQ(InPorts(), ok ? std::vector<int>{} : std::vector<int>{1});
        EXPECT_EQ(in1->IsOpen(), !ok);
        EXPECT_EQ(Ini("MIDIOutDevicePortMap", "NumberOfPorts"), ok ? 1 : -999);
        EXPECT_EQ(Ini("MIDIInDevicePortMap", "NumberOfPorts"), ok ? 0 : -999);
    }
}

// A device another song plays through stays open when this song gives it up.
TEST_F(DeviceSheet, ADeviceAnotherSongUsesStaysOpen) {
    CMusic* other = engine.CreateMusic(-1);
    ASSERT_TRUE(other->SetNumOutPorts(1));
    // Both songs now have a port on device 1, while device 0 belongs to the first song alone.
    // Removing the ports must therefore close the one and leave the other open.
    ASSERT_TRUE(other->SetOutPortDevice(0, 1));
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_TRUE(Lines(d, ctl::device::OutPorts, OUT_PAGE)[1].startsWith(
            "Port(2) : [in use by another song]"));
        Click(d, ctl::device::RemoveAll, OUT_PAGE);
    }));
    ASSERT_EQ(SelectMIDIDevices(*document, nullptr), IDOK);
    EXPECT_EQ(OutPorts(), std::vector<int>{});
    EXPECT_FALSE(out0->IsOpen());
    EXPECT_TRUE(out1->IsOpen());
    engine.DeleteMusic(other->GetNumber());
}

// The device list names the mapper first; adding it makes a port of device -1; First moves a
// port to the front; the retrigger box sets the device's flag at once.
TEST_F(DeviceSheet, AddMapperMakeFirstAndRetrigger) {
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        const QStringList devices = Lines(d, ctl::device::OutDevices, OUT_PAGE);
        // The mapper and the two outputs, so row n of this list stands for device n - 1 and the
        // mapper in row 0 for device -1.
        ASSERT_EQ(devices.size(), 3);
        EXPECT_EQ(devices[0], "[usable] MIDI mapper (Out A)");
        EXPECT_EQ(devices[1], "[a port of this song] Out A");
        EXPECT_EQ(devices[2], "[a port of this song] Out B");
        EXPECT_EQ(Item<QListWidget>(d, ctl::device::OutDevices, OUT_PAGE)->currentRow(), 0);
        EXPECT_TRUE(Item<QWidget>(d, ctl::device::Add, OUT_PAGE)->isEnabled());
        Item<QListWidget>(d, ctl::device::OutDevices, OUT_PAGE)->setCurrentRow(1);
        // A device can be a port of the song once, so Add is disabled for it.
        EXPECT_FALSE(Item<QWidget>(d, ctl::device::Add, OUT_PAGE)->isEnabled()) << "already a port";
        Item<QListWidget>(d, ctl::device::OutDevices, OUT_PAGE)->setCurrentRow(0);
        Click(d, ctl::device::Add, OUT_PAGE);
        EXPECT_EQ(Lines(d, ctl::device::OutPorts, OUT_PAGE)[2],
                  "Port(3) : [usable] MIDI mapper (Out A)");
        Item<QListWidget>(d, ctl::device::OutPorts, OUT_PAGE)->setCurrentRow(1);
        Click(d, ctl::device::First, OUT_PAGE);
        // The selection follows the moved port to row 0. Retrigger below then acts on that port's
        // device, number 1.
        EXPECT_EQ(Item<QListWidget>(d, ctl::device::OutPorts, OUT_PAGE)->currentRow(), 0);
        Click(d, ctl::device::Retrigger, OUT_PAGE);
    }));
    // Read before the sheet runs: the script above is queued so far, and the flag changes inside
    // SelectMIDIDevices.
    const DWORD flagsBefore = engine.GetMODM()->GetFlags(1);
    ASSERT_EQ(SelectMIDIDevices(*document, nullptr), IDOK);
    // The ports were 0 and 1, the mapper was added as -1, and then device 1 went to the front.
    EXPECT_EQ(OutPorts(), std::vector<int>({1, 0, -1}));
    // The click flips the lowest flag bit and leaves the others, whichever state the box started
    // in.
    EXPECT_EQ(engine.GetMODM()->GetFlags(1), flagsBefore ^ 1);
    // Ports are numbered from 0 in the settings, so the third one is Port2.
    EXPECT_EQ(Ini("MIDIOutDevicePortMap", "Port2:DeviceNumber"), -1);
}

// An input device another song holds open cannot be added; a free one can.
TEST_F(DeviceSheet, InputAddTakesOnlyFreeDevices) {
    // Gives up the port from SetUp, so that device 1 is free to be added again.
    ASSERT_TRUE(song->SetNumInPorts(0));
    CMusic* other = engine.CreateMusic(-1);
    ASSERT_TRUE(other->SetNumInPorts(1));
    ASSERT_TRUE(other->SetInPortDevice(0, 0));
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        static_cast<platform::PropertySheet&>(d).SetActivePage(IN_PAGE);
        // The input list has no mapper row, so here row n is device n.
        EXPECT_EQ(Lines(d, ctl::device::InDevices, IN_PAGE),
                  QStringList({"[in use by another song] In A", "[usable] In B"}));
        auto* devices = Item<QListWidget>(d, ctl::device::InDevices, IN_PAGE);
        devices->setCurrentRow(0);
        EXPECT_FALSE(Item<QWidget>(d, ctl::device::Add, IN_PAGE)->isEnabled());
        // Clicked although disabled, to show that no port appears this way either.
        Click(d, ctl::device::Add, IN_PAGE);
        EXPECT_TRUE(Lines(d, ctl::device::InPorts, IN_PAGE).isEmpty());
        devices->setCurrentRow(1);
        Click(d, ctl::device::Add, IN_PAGE);
        EXPECT_EQ(Lines(d, ctl::device::InPorts, IN_PAGE), QStringList({"[usable] In B"}));
    }));
    ASSERT_EQ(SelectMIDIDevices(*document, nullptr), IDOK);
    EXPECT_EQ(InPorts(), std::vector<int>{1});
    EXPECT_TRUE(in1->IsOpen());
    engine.DeleteMusic(other->GetNumber());
}

// After OK the views hear of a new song; a playing song pauses for the sheet and plays on.
TEST_F(DeviceSheet, PlayingSongPausesAndViewsHearOfTheChange) {
    // The pane lives on this test's stack and the document is given a pointer to it, so it has to
    // be removed before the test ends.
    struct Pane : platform::View {
        void OnUpdate(platform::View*, LPARAM hint, void*) override { hints.push_back(hint); }
        std::vector<LPARAM> hints;
    } pane;
    document->AddView(&pane);
    shelltest::FillSong(song);
    ASSERT_TRUE(song->Play(1));
    // The check runs while the sheet is open, and the one after the call shows that play has been
    // taken up again.
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog&) { EXPECT_FALSE(song->IsPlay()); }));
    ASSERT_EQ(SelectMIDIDevices(*document, nullptr), IDOK);
    EXPECT_TRUE(song->IsPlay());
    // Exactly one hint is due for the whole sheet, even though the song was also paused and
    // restarted.
    EXPECT_EQ(pane.hints, std::vector<LPARAM>{HINT_NEW_SONG});
    song->Stop(1, 0);
    document->RemoveView(&pane);
}

} // namespace
