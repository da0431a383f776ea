// The NRPN dialog: its definitions file, what it sends while parameters are chosen and values
// set, the test note and the inserts, one undo step at the end.
#include "SongEditFixture.h"

#include "dialogs/CNrpnDefineDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <fstream>

using platform::testing::ScriptedDialogs;

// Runs the dialog on a scratch definitions file and reads back what it sent to the first output.
// Messages are packed with the status in the low byte: 0x0163B0 is controller 99 with value 1 on
// channel 1.
class NrpnDialogTest : public SongEditFixture {
protected:
    void SetUp() override {
        SongEditFixture::SetUp();
        UseBothOutputs();
        NrpnTable table;
        table.AddDefinition("Synth");
        // Two parameters go to list 0 of definition 0 and the 14-bit one to list 1. Where the MSB
        // is not given, as with 255, it does not show up in the expected messages.
        table.AddEntry(0, 0, NRPN_MSB_GIVEN | NRPN_LSB_GIVEN, 1, 8, "Vibrato");
        table.AddEntry(0, 0, NRPN_LSB_GIVEN, 255, 32, "Only LSB");
        table.AddEntry(0, 1, NRPN_MSB_GIVEN | NRPN_LSB_GIVEN | NRPN_14BIT, 3, 4, "Fine");
        ASSERT_TRUE(table.Write(file));
    }
    std::vector<DWORD> Sent() { return Shorts(*out0); }
    static QListWidget* List(QDialog& d, int id) { return Item<QListWidget>(d, id); }
    static void ClickRow(QDialog& d, int id, int row) {
        QListWidget* list = List(d, id);
        // Setting the row in code does not raise itemClicked, which Qt keeps for the mouse, so it
        // is emitted by hand once the row is current.
        list->setCurrentRow(row);
        emit list->itemClicked(list->item(row));
    }
    // Runs the dialog with handler acting on it, then closes it.
    void Run(const std::function<void(QDialog&)>& handler) {
        dialogs.Then([&](QDialog& d) {
            handler(d);
            // Each run ends in a cancel, so inserts and files that outlast it do not depend on OK.
            d.reject();
            return IDCANCEL;
        });
        CNrpnDefineDlg dialog(*strings, song, nullptr, file);
        dialog.DoModal();
    }

    ScratchFolder nrpnFolder;
    // Initialized from nrpnFolder, which therefore has to be declared first.
    std::filesystem::path file = nrpnFolder.Path() / "nrpn.dat";
};

TEST_F(NrpnDialogTest, ChoosingParametersSendsTheirAddress) {
    Run([&](QDialog& d) {
        // Opening chooses the first parameter of list 0.
        EXPECT_EQ(Sent(), (std::vector<DWORD>{0x0079B0, 0x0163B0, 0x0862B0}));
        EXPECT_EQ(List(d, 1300)->count(), 2);
        EXPECT_FALSE(Item<QWidget>(d, 1304)->isEnabled());
        EXPECT_TRUE(Item<QWidget>(d, 1307)->isEnabled());
        out0->Clear();
        ClickRow(d, 1300, 1);
        // A reset of the controllers, then 98 with LSB 32 and data entry 0; controller 99 is
        // absent because this parameter has no MSB.
        EXPECT_EQ(Sent(), (std::vector<DWORD>{0x0079B0, 0x2062B0, 0x0006B0}));
        EXPECT_FALSE(Item<QCheckBox>(d, 1318)->isChecked());
        // An MSB/LSB pair that no parameter has clears the choice and sends its address.
        Click(d, 1318);
        out0->Clear();
        ClickRow(d, 1298, 5);
        EXPECT_EQ(List(d, 1300)->selectedItems().size(), 0);
        EXPECT_TRUE(Item<QWidget>(d, 1304)->isEnabled());
        // Row 5 supplies the MSB, while LSB 32 remains from the parameter chosen before.
        EXPECT_EQ(Sent(), (std::vector<DWORD>{0x0079B0, 0x0563B0, 0x2062B0, 0x0006B0}));
        // Channel 17 cannot be typed: the spin holds 1..16.
        Item<QSpinBox>(d, 1134)->setValue(17);
        EXPECT_EQ(Item<QSpinBox>(d, 1134)->value(), 16);
    });
}

TEST_F(NrpnDialogTest, FourteenBitData) {
    Run([&](QDialog& d) {
        Click(d, 1313); // list 1: the 14-bit parameter
        EXPECT_TRUE(Item<QCheckBox>(d, 1303)->isChecked());
        EXPECT_EQ(Item<QSlider>(d, 1302)->maximum(), 16383);
        EXPECT_TRUE(Item<QSpinBox>(d, 1131)->isReadOnly());
        out0->Clear();
        Item<QSpinBox>(d, 1133)->setValue(1);
        Item<QSpinBox>(d, 1132)->setValue(2);
        // Both halves hold 7 bits: 1 * 128 + 2 = 130. In the other direction, 300 splits into 2 *
        // 128 + 44.
        EXPECT_EQ(Item<QSlider>(d, 1302)->value(), 130);
        EXPECT_EQ(Item<QSpinBox>(d, 1131)->value(), 130);
        EXPECT_EQ(Sent().back(), 0x0226B0u);
        // The coarse half on controller 6 goes out before the fine half on 38.
        EXPECT_EQ(Sent()[Sent().size() - 2], 0x0106B0u);
        Item<QSlider>(d, 1302)->setValue(300);
        EXPECT_EQ(Item<QSpinBox>(d, 1133)->value(), 2);
        EXPECT_EQ(Item<QSpinBox>(d, 1132)->value(), 44);
    });
}

TEST_F(NrpnDialogTest, TestNoteRepeatsAndStopsWithTheDialog) {
    Run([&](QDialog& d) {
        Click(d, 1329); // repeat
        Item<QSpinBox>(d, 1279)->setValue(240);
        out0->Clear();
        Click(d, 1311);
        EXPECT_FALSE(Item<QWidget>(d, 1329)->isEnabled());
        EXPECT_EQ(Sent().back(), 0x643C90u);
        auto& dialog = static_cast<CNrpnDefineDlg&>(d);
        EXPECT_TRUE(dialog.RepeatTimer().isActive());
        // 240 ticks are two quarter notes of 500 ms each.
        EXPECT_EQ(dialog.RepeatTimer().interval(), 1000); // half a measure at 120 bpm
        Item<QLineEdit>(d, 1309)->setText("D5");
        emit Item<QLineEdit>(d, 1309)->textEdited("D5");
        EXPECT_EQ(Item<QSpinBox>(d, 1115)->value(), 62);
        const auto sent = Sent();
        // The sounding note 60 is switched off before 62 starts, so no note is left hanging.
        EXPECT_EQ(sent[sent.size() - 2], 0x643C80u);
        EXPECT_EQ(sent.back(), 0x643E90u);
    });
    EXPECT_EQ(Sent().back(), 0x643E80u);
}

TEST_F(NrpnDialogTest, InsertsAreOneUndoStepAtTheEnd) {
    Add(1, 0, 0x90, 60, 100, 10);
    const int top = song->GetUndoStackTop();
    Run([&](QDialog&) {});
    EXPECT_EQ(song->GetUndoStackTop(), top);

    ExpectOneUndoStep([&] {
        Run([&](QDialog& d) {
            Item<QComboBox>(d, 1250)->setCurrentIndex(3);
            Item<QLineEdit>(d, 1229)->setText("2:1:0");
            Click(d, 1306);
            List(d, 1299)->clearSelection(); // no LSB: 98 takes the MSB's value
            Item<QLineEdit>(d, 1229)->setText("1:2:0");
            Click(d, 1306);
            Item<QLineEdit>(d, 1229)->setText("0:0:0");
            Click(d, 1306);
        });
        EXPECT_EQ(Shown(), std::vector<UINT>{61221});
        CTrack* track = song->GetTrack(3);
        ASSERT_NE(track, nullptr);
        // Two inserts of three events each; 0:0:0 was refused with the message. Events are ordered
        // by tick, so the second insert at 1:2:0, tick 120, fills 0 to 2 and the first, at tick
        // 480, fills 3 to 5.
        ASSERT_EQ(track->GetNumEvents(), 6);
        EXPECT_EQ(track->GetEvent(0, 1)->tick, 120);
        // Controller 98 is the second event of an insert: here it carries MSB 1, as no LSB was
        // chosen, and in event 4 the LSB 8.
        EXPECT_EQ(track->GetEvent(1, 1)->msg, 0x0162B0u);
        EXPECT_EQ(track->GetEvent(3, 1)->tick, 480);
        EXPECT_EQ(track->GetEvent(4, 1)->msg, 0x0862B0u);
    });
}

TEST_F(NrpnDialogTest, MeasureSpinAndPositionTextFollowEachOther) {
    Run([&](QDialog& d) {
        auto* text = Item<QLineEdit>(d, 1229);
        auto* measure = Item<QSpinBox>(d, 1231);
        EXPECT_EQ(text->text(), "1:01:000");
        EXPECT_EQ(measure->value(), 1);
        EXPECT_EQ(measure->maximum(), 32767);
        measure->setValue(3);
        EXPECT_EQ(text->text(), "3:01:000");
        // Qt raises editingFinished on Return or a loss of focus, so text set in code needs it
        // emitted.
        const auto type = [&](const QString& typed) {
            text->setText(typed);
            emit text->editingFinished();
        };
        type("5:2:7");
        EXPECT_EQ(measure->value(), 5);
        EXPECT_EQ(text->text(), "5:2:7") << "typing is not rewritten";
        type("none");
        EXPECT_EQ(Shown(), std::vector<UINT>{61221});
        EXPECT_EQ(measure->value(), 5);
        // A valid position goes in again first, since the spin's step takes beat and tick from the
        // text.
        type("5:2:7");
        measure->setValue(4);
        EXPECT_EQ(text->text(), "4:02:007") << "beat and tick are kept";
    });
}

TEST_F(NrpnDialogTest, DefinitionsAndParametersAreWrittenAtOnce) {
    dialogs.Then([&](QDialog& d) {
        // Queued from inside the outer handler, before the click on 1301 that opens the inner
        // dialog and waits for it.
        dialogs.Then(ScriptedDialogs::Accept(
            [](QDialog& entry) { Item<QLineEdit>(entry, 1131)->setText("Drums"); }));
        Click(d, 1301);
        EXPECT_EQ(Item<QComboBox>(d, 1297)->currentText(), "Drums");
        EXPECT_EQ(List(d, 1300)->count(), 0);
        ClickRow(d, 1298, 20);
        ClickRow(d, 1299, 21);
        dialogs.Then(ScriptedDialogs::Accept([](QDialog& entry) {
            EXPECT_EQ(entry.windowTitle(), "Define NRPN");
            Item<QLineEdit>(entry, 1131)->setText("Snare pitch");
        }));
        Click(d, 1304);
        EXPECT_EQ(List(d, 1300)->currentItem()->text(), "Snare pitch");
        d.reject();
        return IDCANCEL;
    });
    CNrpnDefineDlg dialog(*strings, song, nullptr, file);
    dialog.DoModal();
    // A fresh table read from disk shows that definition and parameter were saved although the
    // dialog was cancelled.
    NrpnTable read;
    ASSERT_EQ(read.Read(file), NrpnReadResult::READ);
    ASSERT_EQ(read.GetNumDefinitions(), 2);
    const NrpnEntry& added = read.GetDefinition(1)->lists[0].at(0);
    EXPECT_EQ(added.name, "Snare pitch");
    EXPECT_EQ(added.msb, 20);
    EXPECT_EQ(added.lsb, 21);
}

TEST_F(NrpnDialogTest, ADamagedFileIsReportedAndKept) {
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << "VELOTTA NRPN DATA broken"; }
    // Nothing can be read, yet the dialog opens, with no definitions to choose.
    Run([&](QDialog& d) { EXPECT_EQ(Item<QComboBox>(d, 1297)->count(), 0); });
    EXPECT_EQ(Shown(), std::vector<UINT>{11940});
    std::ifstream in(file, std::ios::binary);
    // Same bytes as before: closing must not write an empty table over a file that could not be
    // read.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "VELOTTA NRPN DATA broken");
}
