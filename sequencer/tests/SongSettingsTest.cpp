// The song settings sheet: metronome, synchronisation and options pages.

#include "rOstraIds.h"
#include "settings/SettingsDialogs.h"

#include "DocumentFixture.h"

#include "ShellTestSupport.h"
#include "seqcore/CMusicBackupData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {

using platform::testing::ScriptedDialogs;

// These are page indices. The tests pass them to SetActivePage, and to Item and Click to say which
// page holds a control, so they must follow the page order of the sheet.
constexpr int METRONOME = 0;
constexpr int SYNC = 1;
constexpr int OPTIONS = 2;

class SongSettings : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        UseBothOutputs();
        tagMETRONOME m{};
        // The record is read before it is changed, so the fields not assigned below keep the
        // song's own values when it is written back.
        song->GetMetronome(&m);
        m.flags = 4; // click always, no accent
        // A click is a packed short MIDI message: status in the low byte, then key, then velocity.
        // 0x99 is a note on for channel 10, here with key 60 and velocity 80.
        m.beatClick.msg = 0x99 | (60u << 8) | (80u << 16);
        m.beatClick.duration = 30;
        m.accentClick.msg = 0x99 | (72u << 8) | (120u << 16);
        m.accentClick.duration = 40;
        // Beat and accent go to different ports, so a test can tell from the output which click
        // sounded.
        m.beatPort = 0;
        m.accentPort = 1;
        ASSERT_TRUE(song->SetMetronome(&m));
    }
    // Returns a fresh copy of the song's record, so call it again after the sheet has closed
    // rather than keeping an earlier result.
    tagMETRONOME Metronome() const {
        tagMETRONOME m{};
        song->GetMetronome(&m);
        return m;
    }
};

// The key edit and its spin follow each other while the text is a note name; a name that is
// no key keeps the sheet open (said once) and leaves the song's metronome as it was.
TEST_F(SongSettings, MetronomeKeysRefuseNamesThatAreNoKey) {
    dialogs.Then([&](QDialog& d) {
        auto* name = Item<QLineEdit>(d, ctl::metronome::BeatKeyName, METRONOME);
        auto* key = Item<QSpinBox>(d, ctl::metronome::BeatKey, METRONOME);
        // The octave in a name is the key divided by 12: 60 / 12 gives C5, and the accent's 72
        // gives C6.
        EXPECT_EQ(name->text(), "C5");
        EXPECT_EQ(Item<QLineEdit>(d, ctl::metronome::AccentKeyName, METRONOME)->text(), "C6");
        key->setValue(64);
        EXPECT_EQ(name->text(), "E5");
        name->clear();
        // The name is typed key by key, in lower case, so the edit passes through unfinished texts
        // before "f#4" gives 4 * 12 + 6 = 54.
        QTest::keyClicks(name, "f#4");
        EXPECT_EQ(key->value(), 54);
        // H is no note here, G#10 would be 10 * 12 + 8 = 128, one above the highest MIDI key 127,
        // and C11 would be 132. The result still reads Rejected after accept because the sheet has
        // not closed.
        for (const char* bad : {"H5", "G#10", "C11", ""}) {
            name->setText(QString::fromLatin1(bad));
            d.accept();
            EXPECT_EQ(d.result(), QDialog::Rejected) << bad;
        }
        name->setText("D5");
        d.accept();
        return platform::DialogResultFromExec(d.result());
    });
    ASSERT_EQ(RunSongSettings(*document, nullptr), IDOK);
    // Four refused names make four messages; the valid D5 adds none.
    EXPECT_EQ(Shown(), std::vector<UINT>(4, 61295));
    EXPECT_EQ((Metronome().beatClick.msg >> 8) & 0xFF, 62u);
}

// Every control reaches the song's metronome record; a port chosen for a click becomes its
// port and its device.
TEST_F(SongSettings, MetronomeControlsReachTheSong) {
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        // The sheet counts channels from 1 while the status byte counts from 0: 0x99 shows as 10,
        // and choosing 3 below gives 0x92.
        EXPECT_EQ(Item<QSpinBox>(d, ctl::metronome::BeatChannel, METRONOME)->value(), 10);
        EXPECT_EQ(Item<QComboBox>(d, ctl::metronome::AccentPort, METRONOME)->currentText(),
                  "2: Out B");
        Click(d, ctl::metronome::Accent, METRONOME);
        Click(d, ctl::metronome::WhileRecording, METRONOME);
        Item<QSpinBox>(d, ctl::metronome::BeatChannel, METRONOME)->setValue(3);
        Item<QSpinBox>(d, ctl::metronome::BeatVelocity, METRONOME)->setValue(99);
        Item<QSpinBox>(d, ctl::metronome::BeatDuration, METRONOME)->setValue(999);
        Item<QComboBox>(d, ctl::metronome::BeatPort, METRONOME)->setCurrentIndex(1);
        Item<QSpinBox>(d, ctl::metronome::CountIn, METRONOME)->setValue(16);
    }));
    ASSERT_EQ(RunSongSettings(*document, nullptr), IDOK);
    const tagMETRONOME m = Metronome();
    // The song started with flags 4, and the two checks clicked add the two lower bits, which
    // makes 7.
    EXPECT_EQ(m.flags, 7u);
    EXPECT_EQ(m.beatClick.msg, 0x92u | (60u << 8) | (99u << 16));
    EXPECT_EQ(m.beatClick.duration, 999);
    EXPECT_EQ(m.beatPort, 1);
    EXPECT_EQ(m.beatDevice, 1);
    // The accent's controls were left alone, so its message must come back unchanged.
    EXPECT_EQ(m.accentClick.msg, 0x99u | (72u << 8) | (120u << 16));
    EXPECT_EQ(song->GetRecordCountIn(), 16);
}

// The click controls are usable only while the metronome clicks; the accent's only while it
// also accents.
TEST_F(SongSettings, MetronomeGroupsFollowTheirChecks) {
    dialogs.Then([&](QDialog& d) {
        auto enabled = [&](int id) { return Item<QWidget>(d, id, METRONOME)->isEnabled(); };
        EXPECT_TRUE(enabled(ctl::metronome::BeatGroup));
        EXPECT_FALSE(enabled(ctl::metronome::AccentGroup));
        Click(d, ctl::metronome::Accent, METRONOME);
        EXPECT_TRUE(enabled(ctl::metronome::AccentGroup));
        // This turns off the one condition under which the metronome clicked, so even the accent
        // check is disabled. It keeps its state, which is why the accent group is usable again as
        // soon as WhileRecording is clicked.
        Click(d, ctl::metronome::Always, METRONOME);
        for (int id : {ctl::metronome::BeatGroup, ctl::metronome::AccentGroup, ctl::metronome::Test,
                       ctl::metronome::Accent})
            EXPECT_FALSE(enabled(id)) << id;
        Click(d, ctl::metronome::WhileRecording, METRONOME);
        EXPECT_TRUE(enabled(ctl::metronome::AccentGroup));
        return IDCANCEL;
    });
    RunSongSettings(*document, nullptr);
}

// Test sounds the accent and three beats, each note ended 600 ms later on its device.
TEST_F(SongSettings, MetronomeTestSoundsTheClicks) {
    dialogs.Then([&](QDialog& d) {
        Click(d, ctl::metronome::Accent, METRONOME);
        // Clearing the outputs right before the click leaves just the messages of the test sound
        // to compare.
        out0->Clear();
        out1->Clear();
        const std::int64_t start = clock.NowMs();
        Click(d, ctl::metronome::Test, METRONOME);
        // One accent and three beats of 600 ms take 2400 ms on the fixture's clock. The durations
        // 30 and 40 in the record play no part here.
        EXPECT_EQ(clock.NowMs() - start, 4 * 600);
        return IDCANCEL;
    });
    RunSongSettings(*document, nullptr);
    const DWORD beatOn = 0x99 | (60u << 8) | (80u << 16);
    // The note off keeps channel, key and velocity; just the status changes, from 0x99 to 0x89.
    const DWORD beatOff = 0x89 | (60u << 8) | (80u << 16);
    EXPECT_EQ(Shorts(*out1), std::vector<DWORD>({0x99u | (72u << 8) | (120u << 16),
                                                 0x89u | (72u << 8) | (120u << 16)}));
    EXPECT_EQ(Shorts(*out0),
              std::vector<DWORD>({beatOn, beatOff, beatOn, beatOff, beatOn, beatOff}));
    EXPECT_EQ(Metronome().flags, 4u) << "Cancel keeps the song's metronome";
}

// The sync type is a sum: 2 for sending the clock plus 1 for following an external one, so both
// together give 3. The cases share one song, and each sheet opens with what the case before it
// stored.
TEST_F(SongSettings, SyncPage) {
    struct Case {
        bool send;
        bool external;
        int port;
        BYTE sync;
    };
    for (const Case c : {Case{true, false, 1, 2}, Case{false, true, 0, 1}, Case{true, true, 1, 3},
                         Case{false, false, 0, 0}}) {
        SCOPED_TRACE(c.sync);
        dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
            static_cast<platform::PropertySheet&>(d).SetActivePage(SYNC);
            auto* send = Item<QCheckBox>(d, ctl::songSetting::SendClock, SYNC);
            // The box may already be as wanted from the previous case, and an unconditional click
            // would then reverse it.
            if (send->isChecked() != c.send)
                send->click();
            EXPECT_EQ(Item<QComboBox>(d, ctl::songSetting::ClockPort, SYNC)->isEnabled(), c.send);
            Click(d, c.external ? ctl::songSetting::ExternalClock : ctl::songSetting::InternalClock,
                  SYNC);
            // The index is set from code, which works on a disabled box too: the second case
            // stores port 0 although sending is off.
            Item<QComboBox>(d, ctl::songSetting::ClockPort, SYNC)->setCurrentIndex(c.port);
        }));
        ASSERT_EQ(RunSongSettings(*document, nullptr), IDOK);
        EXPECT_EQ(song->GetSyncType(), c.sync);
        EXPECT_EQ(song->GetSyncOutPort(), c.port);
    }
}

// Undo levels are set only when changed (setting them empties the undo stack); the frame rate
// takes the choice; everything is written to "Config.ini".
TEST_F(SongSettings, OptionsPage) {
    ASSERT_TRUE(song->SetUndoLevel(5));
    // The level is 5 already, so the first round confirms an unchanged value and the second a
    // changed one.
    for (int levels : {5, 9}) {
        SCOPED_TRACE(levels);
        // A step is put on the undo stack first, so that emptying it shows as a different top.
        ASSERT_TRUE(song->Backup(new CMusicBackupData(song, 1)));
        const int top = song->GetUndoStackTop();
        dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
            static_cast<platform::PropertySheet&>(d).SetActivePage(OPTIONS);
            Click(d, ctl::songSetting::SendControls, OPTIONS);
            Item<QSpinBox>(d, ctl::songSetting::UndoLevels, OPTIONS)->setValue(levels);
            Item<QSpinBox>(d, ctl::songSetting::Autosave, OPTIONS)->setValue(90);
            Item<QComboBox>(d, ctl::songSetting::FrameRate, OPTIONS)->setCurrentIndex(1);
        }));
        ASSERT_EQ(RunSongSettings(*document, nullptr), IDOK);
        EXPECT_EQ(song->GetUndoLevel(), levels);
        EXPECT_EQ(song->GetUndoStackTop() == top, levels == 5) << "kept unless changed";
        EXPECT_EQ(song->GetAutoSaveTime(), 60) << "90 minutes are held to 60";
        EXPECT_EQ(song->GetSyncFrame(), 1);
        EXPECT_EQ(Ini("Option", "AutoSaveTime"), 60);
        EXPECT_EQ(Ini("EditSetting", "UndoLevel"), levels);
    }
}

// The page that is active when the help button is clicked decides the context, so the requests
// arrive in page order.
TEST_F(SongSettings, HelpOfEachPage) {
    dialogs.Then([&](QDialog& d) {
        auto& sheet = static_cast<platform::PropertySheet&>(d);
        for (int page : {METRONOME, SYNC, OPTIONS}) {
            sheet.SetActivePage(page);
            sheet.HelpButton()->click();
        }
        return IDCANCEL;
    });
    RunSongSettings(*document, nullptr);
    // The count is asserted first because the lines below index the list.
    ASSERT_EQ(help.Asked().size(), 3u);
    EXPECT_EQ(help.Asked()[0].context, 1210u);
    EXPECT_EQ(help.Asked()[1].context, 1213u);
    EXPECT_EQ(help.Asked()[2].context, 1211u);
    for (const auto& asked : help.Asked())
        EXPECT_EQ(shelltest::OpenedPage(asked), shelltest::ManualPage(asked.context));
}

} // namespace
