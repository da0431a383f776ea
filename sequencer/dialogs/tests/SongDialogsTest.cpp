// The song information, text entry, sync wait and picture dialogs, and the time, channel and
// velocity dialogs driven through their controls.
#include "SongEditFixture.h"

#include "rOstraIds.h"

#include "dialogs/CAboutDlg.h"
#include "dialogs/CChangeChannelDlg.h"
#include "dialogs/CShiftTimeDlg.h"
#include "dialogs/CSongInfoDlg.h"
#include "dialogs/CSyncWaitDlg.h"
#include "dialogs/CTextEntryDlg.h"
#include "dialogs/CVelocityDlg.h"

#include "ShellTestSupport.h"
#include "seqcore/MusicCallback.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <thread>

using platform::testing::ScriptedDialogs;

// Drives the dialogs through their controls by number and then checks what reached the song or the
// dialog object. A script is queued before DoModal and runs inside it; with
// ScriptedDialogs::Accept the dialog ends with IDOK once the script is through, so the song is
// checked after DoModal returns. Hand-written scripts close the dialog themselves where the
// outcome depends on what happened while it was open.
class SongDialogsTest : public SongEditFixture {
protected:
    template <typename Widget>
    static Widget* Get(QDialog& d, int id) {
        return Item<Widget>(d, id);
    }
    static void SetSpin(QDialog& d, int id, int value) { Get<QSpinBox>(d, id)->setValue(value); }
};

TEST_F(SongDialogsTest, SongInformationWritesEveryTextBack) {
    ASSERT_TRUE(song->SetText(0, "Title"));
    // The script never touches this text, so finding it unchanged afterwards shows that writing
    // all texts back does not lose or shift the others.
    ASSERT_TRUE(song->SetText(7, "eighth"));
    ASSERT_TRUE(song->SetComments("old comments"));
    const QString long300(300, QLatin1Char('a'));
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_EQ(Get<QLineEdit>(d, 1000)->text(), "Title");
        EXPECT_EQ(Get<QLineEdit>(d, 1008)->text(), "");
        EXPECT_EQ(Get<QPlainTextEdit>(d, 1007)->toPlainText(), "old comments");
        Get<QLineEdit>(d, 1001)->setText(long300);
        // The escapes are UTF-8 bytes for two non-ASCII letters. The song must hand back the same
        // bytes, so the text may not pass through a narrower character set on the way.
        Get<QLineEdit>(d, 1002)->setText(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"));
        Get<QLineEdit>(d, 1008)->setText("keys");
        Get<QPlainTextEdit>(d, 1007)->setPlainText("line one\nline two");
        // Asks for help while the dialog is open; the request is recorded and checked after the
        // close.
        Click(d, 1227);
    }));
    CSongInfoDlg dialog(*strings, song);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(song->GetText(0, nullptr), "Title");
    // The edit holds 256 characters and the song keeps 255 of them.
    EXPECT_EQ(std::string(song->GetText(1, nullptr)), std::string(255, 'a'));
    EXPECT_STREQ(song->GetText(2, nullptr), "Gr\xc3\xbc\xc3\x9f");
    EXPECT_STREQ(song->GetText(7, nullptr), "eighth");
    EXPECT_STREQ(song->GetKeyWords(nullptr), "keys");
    EXPECT_STREQ(song->GetComments(nullptr), "line one\nline two");
    // Stops the test when no request was recorded, since the next lines read the first entry.
    ASSERT_EQ(help.Asked().size(), 1u);
    EXPECT_EQ(help.Asked()[0].context, 1015u);
    EXPECT_EQ(shelltest::OpenedPage(help.Asked()[0]), shelltest::ManualPage(1015));
}

TEST_F(SongDialogsTest, TextEntryShowsCaptionAndPromptAndReturnsTheText) {
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Define NRPN");
        EXPECT_EQ(Get<QLabel>(d, 1317)->text(), "NRPN Name");
        Get<QLineEdit>(d, 1131)->setText("Cutoff");
    }));
    CTextEntryDlg dialog(*strings, "Define NRPN", "NRPN Name");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The text is read after the dialog has closed, so the dialog object has to keep its own copy
    // of what was typed.
    EXPECT_EQ(dialog.Text(), "Cutoff");
}

TEST_F(SongDialogsTest, SyncWaitClosesOnStartOrContinueFromTheInputThread) {
    // These are MIDI realtime messages: clock (0xF8) and stop (0xFC) must leave the dialog
    // waiting, start (0xFA) and continue (0xFB) must close it.
    const struct {
        DWORD message;
        bool closes;
    } cases[] = {{0xF8, false}, {0xFC, false}, {0xFA, true}, {0xFB, true}};
    for (const auto& c : cases) {
        // A new dialog for each message keeps Started from carrying over from the row before.
        CSyncWaitDlg dialog(*strings, song);
        dialogs.Then([&](QDialog& d) {
            // The message arrives on another thread, as the input thread delivers it.
            std::thread input(
                [&] { song->CallRegisterProcedures(MCB_MIDI_INPUT, 1, c.message, 0); });
            input.join();
            // Joining the thread only ensures that the callback has returned. The wait runs the
            // event loop, so that a close passed on to the dialog's thread can take effect before
            // visibility is checked.
            QTest::qWait(20);
            EXPECT_EQ(d.isVisible(), !c.closes) << std::hex << c.message;
            // Clock and stop leave the dialog open, so the script has to end it.
            if (d.isVisible())
                d.reject();
            return d.result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        dialog.DoModal();
        EXPECT_EQ(dialog.Started(), c.closes) << std::hex << c.message;
        // The callback is gone with the dialog's close: later input reaches nothing.
        EXPECT_TRUE(song->CallRegisterProcedures(MCB_MIDI_INPUT, 1, 0xFA, 0));
    }
}

TEST_F(SongDialogsTest, SyncWaitCancelledByTheUser) {
    CSyncWaitDlg dialog(*strings, song);
    dialogs.Then(ScriptedDialogs::Cancel());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.Started());
}

TEST_F(SongDialogsTest, PictureIsStretchedInsideItsFrame) {
    CAboutDlg dialog(*strings);
    dialogs.Then([&](QDialog& d) {
        // Measured inside the script, while the dialog is shown and its frame has its final place.
        const QRect picture = dialog.PictureRect();
        const QWidget* frame = Item<QWidget>(d, 1380);
        // The frame's position is mapped to the dialog, because the picture rectangle is in dialog
        // coordinates. For a frame 100 wide at 0 the picture covers columns 10 to 88, leaving 10
        // free on the left and 11 on the right.
        const QRect area(frame->mapTo(&d, QPoint(0, 0)), frame->size());
        EXPECT_EQ(picture,
                  QRect(area.left() + 10, area.top() + 10, area.width() - 21, area.height() - 21));
        const QImage shot = d.grab().toImage();
        const QImage bitmap = strings->LoadBitmap(bitmap::Splash);
        // Without this check a bitmap that failed to load would be harder to tell from a drawing
        // error in the next check.
        EXPECT_FALSE(bitmap.isNull());
        // The middle of the picture shows the bitmap's middle, not the dialog's face.
        EXPECT_NE(shot.pixelColor(picture.center()), d.palette().color(QPalette::Window));
        d.reject();
        return IDCANCEL;
    });
    dialog.DoModal();
}

TEST_F(SongDialogsTest, ShiftTimeDialogEnablesByModeAndShifts) {
    Add(1, 480, 0x90, 60, 100, 60);
    SelectTrack(1, true);
    ASSERT_TRUE(song->SetFromThru(480, 480, 0));
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_TRUE(Get<QRadioButton>(d, 1261)->isChecked());
        EXPECT_FALSE(Get<QSpinBox>(d, 1132)->isEnabled());
        EXPECT_TRUE(Get<QComboBox>(d, 1259)->isEnabled());
        EXPECT_EQ(Get<QComboBox>(d, 1259)->currentIndex(), 1);
        Get<QRadioButton>(d, 1260)->click();
        EXPECT_TRUE(Get<QSpinBox>(d, 1132)->isEnabled());
        EXPECT_FALSE(Get<QSpinBox>(d, 1131)->isEnabled());
        // Going back to the first mode enables the amount again, and it is this mode that OK
        // carries out.
        Get<QRadioButton>(d, 1261)->click();
        // Entry 0 counts in measures, so an amount of 2 means 2 × 480 = 960 ticks.
        Get<QComboBox>(d, 1259)->setCurrentIndex(0);
        SetSpin(d, 1131, 2);
    }));
    CShiftTimeDlg dialog(*strings, song);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_NE(Find(1, 480 + 960, 0x90), nullptr);
    // From follows the shifted events, from 480 to 1440.
    EXPECT_EQ(song->GetFrom(), 480 + 960);
}

TEST_F(SongDialogsTest, ChannelDialogSetsTheChannel) {
    const DWORD note = Add(1, 0, 0x90, 60, 100, 60);
    SelectTrack(1, true);
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_EQ(Get<QSpinBox>(d, 1134)->value(), 1);
        EXPECT_EQ(Get<QSpinBox>(d, 1134)->maximum(), 16);
        SetSpin(d, 1134, 10);
    }));
    CChangeChannelDlg dialog(*strings, song);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The control counts channels from 1 and the status byte from 0, so channel 10 is stored as
    // nibble 9.
    EXPECT_EQ(Event(1, note).msg & 0xFF, 0x99u);
}

TEST_F(SongDialogsTest, VelocityDialogCollectsAndTheOpenerApplies) {
    const DWORD note = Add(1, 0, 0x90, 60, 100, 60);
    SelectTrack(1, true);
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        // With no option ticked yet, the fields that belong to the options are disabled.
        for (int id : {1033, 1035, 1029, 1109})
            EXPECT_FALSE(Get<QWidget>(d, id)->isEnabled()) << id;
        Get<QCheckBox>(d, 1097)->setChecked(true);
        EXPECT_TRUE(Get<QSpinBox>(d, 1035)->isEnabled());
        Get<QRadioButton>(d, 1048)->click();
        EXPECT_EQ(Get<QLabel>(d, 1252)->text(), "Amount");
        EXPECT_EQ(Get<QRadioButton>(d, 1038)->text(), "Plus");
        // A fixed amount has no end value, so leaving the ramp disables the field that was enabled
        // a moment ago.
        EXPECT_FALSE(Get<QSpinBox>(d, 1035)->isEnabled());
        // The amount radios and the plus/minus radios are separate choices.
        EXPECT_TRUE(Get<QRadioButton>(d, 1038)->isChecked());
        // Chooses minus, so the amount of 30 takes velocity 100 down to 70.
        Get<QRadioButton>(d, 1037)->click();
        EXPECT_TRUE(Get<QRadioButton>(d, 1048)->isChecked());
        SetSpin(d, 1033, 30);
        Get<QCheckBox>(d, 1041)->setChecked(true);
        SetSpin(d, 1029, 12);
        // Chooses down, so the key amount of 12 takes key 60 to 48.
        Get<QRadioButton>(d, 1032)->click();
    }));
    CVelocityDlg dialog(*strings, song);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ((Event(1, note).msg >> 16) & 0xFF, 100u); // nothing changes before the opener applies
    // OK only collects the settings; the song changes with this call, which therefore has to
    // follow an accepted DoModal while the dialog object still exists.
    dialog.ApplyToSelection();
    EXPECT_EQ((Event(1, note).msg >> 16) & 0xFF, 70u);
    EXPECT_EQ((Event(1, note).msg >> 8) & 0xFF, 48u);
}
