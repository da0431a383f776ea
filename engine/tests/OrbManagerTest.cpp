// The bank manager on the real bank manager library, whose card is the offline software
// synthesizer put in the MIDI output list: banks change what a program sounds like, and the
// card is given back as it was.
#include "ScratchFolder.h"
#include "SeqcoreInstance.h"

#include "seqcore/CEngine.h"
#include "seqcore/COrbManager.h"
#include "seqcore/CSeqcoreApp.h"
#include "seqcore/CWavePlay.h"

#include "platform/MidiOutDevice.h"
#include "platform/OrbManager.h"
#include "platform/ResourceBundle.h"
#include "platform/SharedLibrary.h"
#include "platform/testing/OfflineSynth.h"
#include "platform/testing/ScriptedServices.h"
#include "platform/testing/SoundFontBuilder.h"
#include "platform/testing/SoundMeasure.h"

#include <gtest/gtest.h>

using platform::testing::OfflineSynth;
using platform::testing::Rms;
using platform::testing::RmsDifference;
using platform::testing::ScriptedMessageBoxes;
using platform::testing::SoundFontBuilder;

namespace {

class OrbManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        synth.Device()->Open();
        platform::SetMidiOutDevices({synth.Device()});
    }
    void TearDown() override { platform::UseSystemMidiOutDevices(); }

    // A quarter second of note 69 with bank `bank`, program 0, on channel 1, then silence until
    // the reverb has died away. Renders are whole 64-frame blocks, so notes start alike.
    std::vector<float> Note(int bank) {
        const auto device = synth.Device();
        device->SendShort(0xB0 | bank << 16); // bank select
        device->SendShort(0xC0);              // program 0
        device->SendShort(0x90 | 69 << 8 | 100 << 16);
        std::vector<float> sound = synth.Render(64 * 172);
        device->SendShort(0xB0 | 120 << 8); // all sound off
        synth.Render(64 * 1400);
        return sound;
    }

    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        ScratchFolder::WriteBytes(path, {bytes.begin(), bytes.end()});
        return path;
    }

    OfflineSynth synth;
    ScratchFolder dir;
};

TEST_F(OrbManagerTest, WithoutItsLibraryThereIsNoManagerAndNothingIsCalled) {
    const std::filesystem::path engineFolder =
        platform::ModuleFolderOf(reinterpret_cast<const void*>(&GetEngine));
    for (const std::filesystem::path& library :
         {dir.Path() / "libORBMAN32.so", engineFolder / "libplatform.so"}) {
        SCOPED_TRACE(library.string());
        COrbManager manager;
        EXPECT_FALSE(manager.Create(library));
        EXPECT_FALSE(manager.Open());
        EXPECT_EQ(manager.GetCurrentSynthMode(), -1);
        EXPECT_TRUE(manager.SetSynthMode(SBANK_UNCHANGED));
        EXPECT_FALSE(manager.SetSynthMode(1));
        EXPECT_FALSE(manager.LoadUserBank(File("a.sf2", SoundFontBuilder::Square()).c_str(), 5, 0));
        EXPECT_FALSE(manager.FreeUserBank(5));
    }
}

TEST_F(OrbManagerTest, ABankChangesItsProgramsAndTheEndGivesTheCardBack) {
    const std::string bank = File("square.sf2", SoundFontBuilder::Square());
    const std::vector<float> piano = Note(5);
    int startMode;
    {
        COrbManager manager;
        ASSERT_TRUE(manager.Create());
        startMode = manager.GetCurrentSynthMode();
        ASSERT_GE(startMode, 0);
        EXPECT_FALSE(manager.IsOpen()) << "creation closes its connection again";

        EXPECT_TRUE(manager.SetSynthMode(SBANK((startMode + 1) % 3)));
        EXPECT_EQ(manager.GetCurrentSynthMode(), (startMode + 1) % 3);
        EXPECT_TRUE(manager.SetSynthMode(SBANK_UNCHANGED));
        EXPECT_EQ(manager.GetCurrentSynthMode(), (startMode + 1) % 3);

        ASSERT_TRUE(manager.LoadUserBank(bank.c_str(), 5, 0));
        EXPECT_TRUE(manager.IsUserBankLoaded(5));
        EXPECT_GT(RmsDifference(piano, Note(5)), 0.5 * Rms(piano));

        // A bank inside another file, at its offset.
        const std::string song =
            File("song.bin", std::string(64, 'x') + SoundFontBuilder::Square());
        ASSERT_TRUE(manager.LoadUserBank(song.c_str(), 6, 64));
        EXPECT_TRUE(manager.IsUserBankLoaded(6));
        EXPECT_TRUE(manager.FreeUserBank(6));
        EXPECT_FALSE(manager.IsUserBankLoaded(6));

        // The synthesizer takes SoundFont 2 banks only, and says so.
        ScriptedMessageBoxes boxes;
        const SeqcoreInstance library;
        ASSERT_TRUE(library.Started());
        const std::string old = File("old.sbk", SoundFontBuilder::Square(0, 1));
        EXPECT_FALSE(manager.LoadUserBank(old.c_str(), 7, 0));
        EXPECT_EQ(manager.GetLastResult(), platform::ORB_NOT_SOUNDFONT2);
        EXPECT_FALSE(manager.IsUserBankLoaded(7));
        ASSERT_EQ(boxes.Asked().size(), 1u);
        EXPECT_EQ(boxes.Asked()[0].text, CSeqcoreApp::Resources()->LoadString(1007));
        EXPECT_EQ(boxes.Asked()[0].caption, CSeqcoreApp::Resources()->LoadString(1003));
        EXPECT_FALSE(manager.LoadUserBank(bank.c_str(), 128, 0));
        EXPECT_FALSE(manager.LoadUserBank(bank.c_str(), 0, 0));
    }
    // The manager is gone: its banks are freed and the synth mode is what it was.
    EXPECT_LT(RmsDifference(piano, Note(5)), 0.1 * Rms(piano)) << "the reverb may differ a little";
    COrbManager later;
    ASSERT_TRUE(later.Create());
    EXPECT_EQ(later.GetCurrentSynthMode(), startMode);
}

} // namespace

namespace {

TEST(EngineAudioParts, TheEngineMakesItsWavePlayerAndBankManagerAndDeletesThem) {
    CEngine& engine = *GetEngine();
    ASSERT_TRUE(engine.ConnectSubModule());
    ASSERT_TRUE(engine.Create(32));
    ASSERT_NE(engine.GetWavePlayer(), nullptr);
    EXPECT_GE(engine.GetWavePlayer()->GetNumDevices(), 1) << "a null device at least";
    ASSERT_NE(engine.GetOrbManager(), nullptr) << "its library lies beside the engine";
    EXPECT_GE(engine.GetOrbManager()->GetCurrentSynthMode(), 0);
    EXPECT_TRUE(engine.Delete());
    EXPECT_EQ(engine.GetWavePlayer(), nullptr);
    EXPECT_EQ(engine.GetOrbManager(), nullptr);
    EXPECT_TRUE(engine.TerminateSubModule());
}

} // namespace
