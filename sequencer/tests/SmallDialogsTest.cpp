// The timebase, echo and SoundFont bank dialogs, and the timebase change they lead to.

#include "rOstraIds.h"
#include "settings/SettingsDialogs.h"
#include "settings/SettingsSupport.h"
#include "settings/TimebaseDlg.h"

#include "DocumentFixture.h"

#include "ShellTestSupport.h"
#include "seqcore/CTrack.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

namespace {

using platform::testing::ScriptedDialogs;

using Timebase = DocumentFixture;

// A tick position split into musical parts. The tick part counts in units of the current timebase,
// so half a beat is 60 at timebase 120 and 240 at 480; it cannot be compared directly across a
// change.
struct MusicalPosition {
    short measure, beat, tick;
    bool operator==(const MusicalPosition&) const = default;
};

// The parts come back through pointers. They start at zero, so no field is ever read
// uninitialised.
MusicalPosition At(const CMusic* song, long tick) {
    MusicalPosition p{};
    song->TickToMeasBeatTick(tick, &p.measure, &p.beat, &p.tick);
    return p;
}

// From any of the 14 timebases to any other, the position, From and Thru keep their measure,
// beat and share of a beat: the song rescales them once, and nothing scales them again.
TEST_F(Timebase, ChangeKeepsTheMusicalPositionOverAllPairs) {
    shelltest::FillSong(song);
    for (WORD from : CTimebaseDlg::TIMEBASES) {
        for (WORD to : CTimebaseDlg::TIMEBASES) {
            if (from == to)
                continue;
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
            // Each pair starts by bringing the song to the first timebase and then sets its
            // positions afresh, so rounding from an earlier pair cannot add up.
            ASSERT_TRUE(ChangeTimebase(*document, from));
            ASSERT_EQ(song->GetTimebase(), from);
            // Measure 3, beat 2 and a half; From a beat earlier, Thru two measures later.
            const long position = 9L * from + from / 2;
            // With timebase 120 the position is 9 * 120 + 60 = 1140, From is 1020 and Thru is
            // 2100.
            ASSERT_TRUE(song->SetFromThru(position - from, position + 8L * from, 0));
            ASSERT_TRUE(song->SetPosition(position, 0, 0));
            const MusicalPosition before = At(song, song->GetPosition());

            ASSERT_TRUE(ChangeTimebase(*document, to));
            EXPECT_EQ(song->GetTimebase(), to);
            // The expected values are built from the new timebase alone. Going from 120 to 480,
            // 1140 must become 9 * 480 + 240 = 4560; a second scaling would give 18240 and fail.
            EXPECT_EQ(song->GetPosition(), 9L * to + to / 2);
            EXPECT_EQ(song->GetFrom(), 8L * to + to / 2);
            EXPECT_EQ(song->GetThru(), 17L * to + to / 2);
            const MusicalPosition after = At(song, song->GetPosition());
            EXPECT_EQ(after.measure, before.measure);
            EXPECT_EQ(after.beat, before.beat);
            // Cross-multiplied form of after.tick / to == before.tick / from, which avoids integer
            // division. For 120 to 480: 240 * 120 == 60 * 480.
            EXPECT_EQ(after.tick * from, before.tick * to);
        }
    }
}

// A position past 65,535 ticks survives the change whole; the tracks play on from it.
TEST_F(Timebase, LargePositionsAndTheTracksFollow) {
    // From 120 to 480 every tick grows by a factor of four, so 100,000 becomes 400,000.
    ASSERT_TRUE(ChangeTimebase(*document, 120));
    ASSERT_TRUE(song->InsertTrack(1, 0, 0));
    CTrack* track = song->GetTrack(1);
    ASSERT_TRUE(track->InsertEvent(100'000, 10, 0, 0x644090, 0, 0, nullptr, 0));
    ASSERT_TRUE(track->InsertEvent(100'050, 10, 0, 0x644190, 0, 0, nullptr, 0));
    // The position sits exactly on the first event. The second one, 50 ticks later, would be next
    // if the play index were seated past the position.
    ASSERT_TRUE(song->SetPosition(100'000, 0, 0));
    ASSERT_TRUE(ChangeTimebase(*document, 480));
    EXPECT_EQ(song->GetPosition(), 400'000);
    EXPECT_EQ(track->GetEvent(0, 0)->tick, 400'000);
    const std::int32_t playIndex = track->GetData()->playIndex;
    EXPECT_EQ(playIndex, 0) << "seated at the position";
}

TEST_F(Timebase, DialogOffersFourteenAndChangesOnlyOnADifferentChoice) {
    ASSERT_TRUE(ChangeTimebase(*document, 100));
    song->SetDataChange(0);
    // The script is queued first and runs while RunTimebase has its dialog open. Checks of the
    // controls therefore belong inside it, checks of the song after the call.
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        auto* list = Item<QListWidget>(d, ctl::timebase::Timebases);
        EXPECT_EQ(list->count(), 14);
        EXPECT_EQ(list->currentRow(), -1) << "100 is not offered";
        EXPECT_EQ(Item<QLabel>(d, ctl::timebase::SongTimebase)->text(),
                  "Timebase of the song: 100 ticks per quarter note");
        // Row 11 is the 480 entry, as the label below confirms; nothing was selected before.
        list->setCurrentRow(11);
        EXPECT_EQ(Item<QLabel>(d, ctl::timebase::NewTimebase)->text(),
                  "New timebase: 480 ticks per quarter note");
        Click(d, ctl::Help);
    }));
    ASSERT_EQ(RunTimebase(*document, nullptr), IDOK);
    EXPECT_EQ(song->GetTimebase(), 480);
    ASSERT_EQ(help.Asked().size(), 1u);
    EXPECT_EQ(help.Asked()[0].context, 1212u);
    EXPECT_EQ(shelltest::OpenedPage(help.Asked()[0]), shelltest::ManualPage(1212));

    // Cleared again so that the flag can only come from the second run, which accepts the
    // preselected 480.
    song->SetDataChange(0);
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_EQ(Item<QListWidget>(d, ctl::timebase::Timebases)->currentItem()->text(), "480");
    }));
    ASSERT_EQ(RunTimebase(*document, nullptr), IDOK);
    EXPECT_EQ(song->IsDataChange(), 0) << "the same timebase changes nothing";
}

using Echo = DocumentFixture;

// The controls follow the mode; OK stores the choices, held to their ranges, and writes them.
TEST_F(Echo, ModesControlsAndStore) {
    // Gives the port list its named outputs. Entry 0 stands for no port, so output n is found at
    // index n.
    UseBothOutputs();
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_TRUE(Item<QRadioButton>(d, ctl::echo::ModeFirst)->isChecked());
        auto* port = Item<QComboBox>(d, ctl::echo::Port);
        EXPECT_EQ(port->currentIndex(), 0) << "no port";
        EXPECT_EQ(port->itemText(2), "2: Out B");
        EXPECT_FALSE(Item<QSpinBox>(d, ctl::echo::Channel)->isEnabled());
        // The mode buttons have consecutive ids, so ModeFirst + n is mode n. Mode 2 switches the
        // port off, and mode 1 switches it on again together with the key.
        Click(d, ctl::echo::ModeFirst + 2);
        EXPECT_FALSE(port->isEnabled());
        Click(d, ctl::echo::ModeFirst + 1);
        EXPECT_TRUE(port->isEnabled());
        EXPECT_TRUE(Item<QSpinBox>(d, ctl::echo::Key)->isEnabled());
        // 17 and -200 lie outside the ranges on purpose. The song must end up with channel 15, the
        // highest when counting from zero, and key -127; velocity 33 is in range and passes
        // unchanged.
        Item<QSpinBox>(d, ctl::echo::Channel)->setValue(17);
        Item<QSpinBox>(d, ctl::echo::Key)->setValue(-200);
        Item<QSpinBox>(d, ctl::echo::Velocity)->setValue(33);
        port->setCurrentIndex(2);
    }));
    ASSERT_EQ(RunEcho(*document, nullptr), IDOK);
    EXPECT_EQ(song->GetEchoMode(), 1);
    EXPECT_EQ(song->GetEchoChannel(), 15);
    EXPECT_EQ(song->GetEchoKey(), -127);
    EXPECT_EQ(song->GetEchoVelocity(), 33);
    // The list index 2 is stored as port 1, because index 0 is taken by "no port".
    EXPECT_EQ(song->GetEchoPort(), 1);
    // Accepting also writes the settings file, not just the song; these values are read back from
    // it.
    EXPECT_EQ(Ini("MIDIEcho", "Mode"), 1);
    EXPECT_EQ(Ini("MIDIEcho", "Port"), 1);
    EXPECT_EQ(Ini("MIDIEcho", "Key"), -127);
}

// Starts with one bank of each kind: 1 is loaded without a file name, 3 has a file and is not
// linked, 4 is linked to its file, and the others are empty.
class SoundFontBanks : public DocumentFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, since the lines below already use its song.
        DocumentFixture::SetUp();
        song->SetSoundFontLoaded(1, 1); // held in the song file
        song->SetSoundFontFileName(3, "/banks/strings.sf2");
        song->SetSoundFontLoaded(3, 1);
        song->SetSoundFontSBKFile(3, 1);
        song->SetSoundFontFileName(4, "/banks/drums.sf2");
        song->SetSoundFontLoaded(4, 1);
        song->SetSoundFontSBKFile(4, 1);
        song->SetSoundFontFileLink(4, 1);
        // The count is set by hand and must match the three banks marked as loaded above.
        song->SetNumSoundFonts(3);
    }
    // Banks count from 1 and rows from 0: bank 127 is row 126.
    static QString Line(QDialog& d, int bank) {
        return Item<QListWidget>(d, ctl::soundfont::Banks)->item(bank - 1)->text();
    }
};

TEST_F(SoundFontBanks, ListLoadClearAndCommit) {
    // The answers are used in the order of the load clicks: piano goes to bank 2, organ to bank
    // 127.
    files.Answer("/banks/piano.sf2", 1);
    files.Answer("/banks/organ.sf2", 2);
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        EXPECT_EQ(Item<QListWidget>(d, ctl::soundfont::Banks)->count(), 127);
        EXPECT_EQ(Line(d, 1), "001 : (held in the song file)");
        EXPECT_EQ(Line(d, 2), "002 : ");
        EXPECT_EQ(Line(d, 3), "003 : /banks/strings.sf2");
        EXPECT_EQ(Line(d, 4), "004 : /banks/drums.sf2 (linked)");
        Item<QListWidget>(d, ctl::soundfont::Banks)->setCurrentRow(1);
        Click(d, ctl::soundfont::LoadLinked); // bank 2 linked
        EXPECT_EQ(Line(d, 2), "002 : /banks/piano.sf2 (linked)");
        Item<QListWidget>(d, ctl::soundfont::Banks)->setCurrentRow(2);
        Click(d, ctl::soundfont::Clear); // bank 3 cleared
        EXPECT_EQ(Line(d, 3), "003 : ");
        Item<QListWidget>(d, ctl::soundfont::Banks)->setCurrentRow(126);
        Click(d, ctl::soundfont::LoadHeld); // bank 127 held
        EXPECT_EQ(Line(d, 127), "127 : /banks/organ.sf2");
    }));
    ASSERT_EQ(RunSoundFontBanks(*document, nullptr), IDOK);
    EXPECT_EQ(files.Asked()[1].filterIndex, 1) << "the last filter is offered again";
    // Three banks at the start, two loaded and one cleared: 3 + 2 - 1 = 4.
    EXPECT_EQ(song->GetNumSoundFonts(), 4);
    EXPECT_TRUE(song->IsSoundFontLoaded(1));
    EXPECT_FALSE(song->IsSoundFontSBKFile(1));
    EXPECT_TRUE(song->IsSoundFontFileLink(2));
    EXPECT_STREQ(song->GetSoundFontFileName(2, nullptr), "/banks/piano.sf2");
    // Clearing must drop the file flag along with the loaded flag, or bank 3 would still look like
    // one read from a file.
    EXPECT_FALSE(song->IsSoundFontLoaded(3));
    EXPECT_FALSE(song->IsSoundFontSBKFile(3));
    EXPECT_TRUE(song->IsSoundFontSBKFile(127));
    EXPECT_FALSE(song->IsSoundFontFileLink(127));
}

TEST_F(SoundFontBanks, CancelLeavesTheSongsBanks) {
    files.Answer("/banks/piano.sf2", 1);
    // This script rejects the dialog and returns IDCANCEL itself instead of going through Accept.
    dialogs.Then([&](QDialog& d) {
        Item<QListWidget>(d, ctl::soundfont::Banks)->setCurrentRow(0);
        Click(d, ctl::soundfont::Clear);
        Item<QListWidget>(d, ctl::soundfont::Banks)->setCurrentRow(4);
        Click(d, ctl::soundfont::LoadHeld);
        d.reject();
        return IDCANCEL;
    });
    RunSoundFontBanks(*document, nullptr);
    // One bank cleared and one loaded would leave the count at 3 as well, so the count alone
    // proves nothing. The checks of banks 1 and 5 show that neither edit reached the song.
    EXPECT_EQ(song->GetNumSoundFonts(), 3);
    EXPECT_TRUE(song->IsSoundFontLoaded(1));
    EXPECT_FALSE(song->IsSoundFontLoaded(5));
}

// Only a bank held inside the song is offered for export, under its number.
TEST_F(SoundFontBanks, ExportOnlyHeldBanks) {
    files.AnswerCancel();
    dialogs.Then([&](QDialog& d) {
        // The rows are banks 3 (from a file), 4 (linked), 2 (empty) and 1 (held). The held bank
        // comes last, so a request raised by any of the others would show up as an extra entry.
        for (int row : {2, 3, 1, 0}) {
            Item<QListWidget>(d, ctl::soundfont::Banks)->setCurrentRow(row);
            Click(d, ctl::soundfont::Export);
        }
        return IDCANCEL;
    });
    RunSoundFontBanks(*document, nullptr);
    ASSERT_EQ(files.Asked().size(), 1u);
    // The suggested name is the bank number padded to three digits.
    EXPECT_EQ(files.Asked()[0].fileName, "001.SBK");
    EXPECT_TRUE(files.Asked()[0].save);
    EXPECT_EQ(files.Asked()[0].defaultExtension, "sbk");
}

// Mode 255 (leave the card as it is) shows the first entry; only choosing an entry changes the
// mode.
TEST_F(SoundFontBanks, SynthModes) {
    // One run of the dialog: the mode before, the entry shown for it, the entry picked, and the
    // mode after OK.
    struct Case {
        SBANK stored;
        int shown;
        int chosen; // -1: no choice made
        SBANK after;
    };
    // Entry n stands for mode n - 1, and entry 0 for 255. Mode 1 shows entry 2; picking entry 3
    // stores 2, and picking entry 0 stores 255. The first case accepts without a choice, and 255
    // must stay 255 although an entry is shown.
    for (const Case c : {Case{255, 0, -1, 255}, Case{255, 0, 1, 0}, Case{1, 2, -1, 1},
                         Case{1, 2, 3, 2}, Case{2, 3, 0, 255}}) {
        SCOPED_TRACE(int(c.stored));
        song->SetSynthMode(c.stored);
        dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
            auto* mode = Item<QComboBox>(d, ctl::soundfont::SynthMode);
            EXPECT_EQ(mode->currentIndex(), c.shown);
            if (c.chosen >= 0) {
                mode->setCurrentIndex(c.chosen);
                // Qt emits activated only for a choice made by the user, not for setCurrentIndex,
                // so the test sends it itself.
                emit mode->activated(c.chosen);
            }
        }));
        ASSERT_EQ(RunSoundFontBanks(*document, nullptr), IDOK);
        EXPECT_EQ(song->GetSynthMode(), c.after);
    }
}

} // namespace
