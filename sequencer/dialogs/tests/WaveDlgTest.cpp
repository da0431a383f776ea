// The wave slots dialog: loading, naming, the format text, preview and deletion.

#include "dialogs/CWaveDlg.h"

#include "rOstraIds.h"

#include "DocumentFixture.h"

#include "platform/WaveOutDevice.h"
#include "platform/testing/FakeClock.h"
#include "seqcore/CEngine.h"
#include "seqcore/CWavePlay.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::testing::ScriptedDialogs;

// Exercises the wave slots dialog against a real song and the engine's wave player, with a null
// output device driven by a fake clock. The byte writers build small PCM files in a temporary
// folder, and queued file dialog answers hand their paths to the Load button. A script then works
// the controls while the dialog runs, and the song is checked after it closes. Answers and scripts
// must be queued before Run, because the dialog uses them up in order.
void Put16(std::vector<char>& out, unsigned value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}
// The low half goes first, so the four bytes come out in the little-endian order a RIFF file
// needs.
void Put32(std::vector<char>& out, unsigned value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

class WaveSlots : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // Playback moves only when a test advances waveClock, so no sound hardware or real time is
        // involved.
        platform::SetWaveOutDevices({std::make_shared<platform::NullWaveOutDevice>(waveClock)});
    }
    void TearDown() override {
        // The player stops and lets go of the test device before the system devices are put back
        // and the song is torn down.
        GetEngine()->GetWavePlayer()->Stop();
        GetEngine()->GetWavePlayer()->CloseWaveOutDev();
        platform::UseSystemWaveOutDevices();
        DocumentFixture::TearDown();
    }
    // A PCM wave file of `bytes` bytes of silence.
    std::string WaveFile(const std::string& name, unsigned rate, unsigned bits, unsigned channels,
                         unsigned bytes) {
        std::vector<char> file{'R', 'I', 'F', 'F'};
        // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8
        // for the data header make 36, plus the samples.
        Put32(file, 36 + bytes);
        file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        Put32(file, 16);
        Put16(file, 1);
        Put16(file, channels);
        Put32(file, rate);
        // Bytes per second: 44100 Hz, 2 channels and 16 bits give 176400, and the block size below
        // is then 4.
        Put32(file, rate * channels * bits / 8);
        Put16(file, channels * bits / 8);
        Put16(file, bits);
        file.insert(file.end(), {'d', 'a', 't', 'a'});
        Put32(file, bytes);
        // Eight-bit samples are unsigned with silence at 0x80, while 16-bit samples are signed
        // with silence at 0.
        file.resize(file.size() + bytes, bits == 8 ? char(0x80) : 0);
        const std::string path = folder.File(name);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete when its path is returned.
        std::ofstream(path, std::ios::binary).write(file.data(), std::streamsize(file.size()));
        return path;
    }
    static QListWidget* Slots(QDialog& d) { return Item<QListWidget>(d, ctl::wave::Slots); }
    static QString Line(QDialog& d, int slot) { return Slots(d)->item(slot)->text(); }
    static QString Format(QDialog& d) { return Item<QLabel>(d, ctl::wave::Format)->text(); }
    int Run() { return RunWaveSlots(*document, nullptr); }

    platform::testing::FakeClock waveClock;
};

TEST_F(WaveSlots, LoadNamesTheWaveAfterItsFileAndShowsItsFormat) {
    // Each Load click takes one answer, so these go to slots 5, 6 and 7 in turn.
    files.Answer(QString::fromStdString(WaveFile("kick.wav", 44100, 16, 2, 20000)), 1);
    files.Answer(QString::fromStdString(WaveFile("snare.take2.wav", 22050, 8, 1, 9000)), 1);
    files.Answer(QString::fromStdString(WaveFile("noextension", 11025, 8, 1, 10240)), 1);
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        ASSERT_EQ(Slots(d)->count(), 256);
        EXPECT_EQ(Line(d, 5), "[ ] 005 : ");
        Slots(d)->setCurrentRow(5);
        Click(d, ctl::wave::Load);
        EXPECT_EQ(Line(d, 5), "[X] 005 : kick");
        // Kilobytes are cut, not rounded: 20000 / 1024 is 19.5 and shows as 19.
        EXPECT_EQ(Format(d), "44100Hz, 16bit, Stereo, 19kb");
        EXPECT_EQ(Item<QLineEdit>(d, ctl::wave::Name)->text(), "kick");

        Slots(d)->setCurrentRow(6);
        Click(d, ctl::wave::Load);
        // Only the last extension is dropped, and an earlier dot stays in the name.
        EXPECT_EQ(Line(d, 6), "[X] 006 : snare.take2");
        // 9000 bytes are more than 8 kilobytes but still shown in bytes, while the 10240 bytes of
        // the next file show as 10kb.
        EXPECT_EQ(Format(d), "22050Hz, 8bit, Mono, 9000byte");

        Slots(d)->setCurrentRow(7);
        Click(d, ctl::wave::Load);
        EXPECT_EQ(Line(d, 7), "[X] 007 : noextension") << "a name without extension stays whole";
        EXPECT_EQ(Format(d), "11025Hz, 8bit, Mono, 10kb");

        Slots(d)->setCurrentRow(8);
        EXPECT_EQ(Format(d), "") << "an empty slot";
    }));
    ASSERT_EQ(Run(), IDOK);
    ASSERT_NE(song->GetWave(5), nullptr);
    EXPECT_STREQ(song->GetWave(5)->name, "kick");
    EXPECT_EQ(song->GetWaveSize(5), 20000u);
    EXPECT_EQ(DWORD(song->GetWave(5)->sampleRate), 44100u);
    EXPECT_EQ(song->GetWave(5)->channels, 2);
    EXPECT_EQ(song->GetWave(5)->bitsPerSample, 16);
}

TEST_F(WaveSlots, UnreadableFileLeavesTheSlotAlone) {
    const std::string path = folder.File("broken.wav");
    std::ofstream(path) << "not a wave";
    files.Answer(QString::fromStdString(path), 1);
    // The second Load click is cancelled, so a bad file and no file are both shown to leave the
    // slot empty.
    files.AnswerCancel();
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Slots(d)->setCurrentRow(2);
        Click(d, ctl::wave::Load);
        Click(d, ctl::wave::Load);
        EXPECT_EQ(Line(d, 2), "[ ] 002 : ");
    }));
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(song->GetWave(2), nullptr);
    EXPECT_EQ(song->GetNumWaves(), 0);
}

TEST_F(WaveSlots, TypingRenamesTheSelectedWaveUpTo31Characters) {
    ASSERT_TRUE(song->InsertWave(9));
    ASSERT_TRUE(song->SetWaveName(9, "old"));
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Slots(d)->setCurrentRow(9);
        auto* name = Item<QLineEdit>(d, ctl::wave::Name);
        EXPECT_EQ(name->text(), "old");
        // With the old name selected, the first key replaces it instead of adding to it.
        name->selectAll();
        QTest::keyClicks(name, "Bass drum");
        EXPECT_EQ(Line(d, 9), "[X] 009 : Bass drum");
        // 9 typed characters and 40 more make 49. The song keeps 31, which are "Bass drum" and 22
        // of the x.
        QTest::keyClicks(name, QString(40, 'x'));
        Slots(d)->setCurrentRow(10); // an empty slot: typing renames nothing
        QTest::keyClicks(name, "y");
        EXPECT_EQ(Line(d, 10), "[ ] 010 : ");
    }));
    ASSERT_EQ(Run(), IDOK);
    const std::string name = song->GetWave(9)->name;
    EXPECT_EQ(name.size(), 31u);
    EXPECT_EQ(name.substr(0, 9), "Bass drum");
}

TEST_F(WaveSlots, PlayStopAndDeleteWhilePlaying) {
    files.Answer(QString::fromStdString(WaveFile("long.wav", 8000, 8, 1, 80000)), 1);
    files.Answer(QString::fromStdString(WaveFile("other.wav", 8000, 8, 1, 80000)), 1);
    CWavePlay& player = *GetEngine()->GetWavePlayer();
    dialogs.Then(ScriptedDialogs::Accept([&](QDialog& d) {
        Slots(d)->setCurrentRow(5);
        Click(d, ctl::wave::Load);
        Slots(d)->setCurrentRow(6);
        Click(d, ctl::wave::Load);
        Click(d, ctl::wave::Play);
        EXPECT_TRUE(player.IsPlaying());
        // Compares addresses: the player reads the song's own samples and not a copy, which is why
        // deleting a playing wave has to stop it first.
        EXPECT_EQ(player.GetWaveData(), song->GetWaveData(6));

        Slots(d)->setCurrentRow(5);
        Click(d, ctl::wave::Play); // the first stops, the selected one starts
        EXPECT_TRUE(player.IsPlaying());
        EXPECT_EQ(player.GetWaveData(), song->GetWaveData(5));
        Click(d, ctl::wave::Stop);
        EXPECT_FALSE(player.IsPlaying());

        Click(d, ctl::wave::Play);
        // Moves into the wave, so the deletion hits a playback that is under way.
        waveClock.Advance(100);
        Click(d, ctl::wave::Delete); // the song lets the player go before the samples are freed
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_EQ(Line(d, 5), "[ ] 005 : ");
        EXPECT_EQ(Format(d), "");
        waveClock.Advance(20000);  // the device reads nothing freed (address sanitizer)
        Click(d, ctl::wave::Play); // an empty slot plays nothing
        EXPECT_FALSE(player.IsPlaying());
    }));
    ASSERT_EQ(Run(), IDOK);
    EXPECT_EQ(song->GetWave(5), nullptr);
    // Deleting slot 5 leaves the wave in its neighbour alone.
    EXPECT_NE(song->GetWave(6), nullptr);
}

} // namespace
