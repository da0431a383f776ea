// The bank manager's card on an offline FluidSynth synthesizer: user banks change what a
// program sounds like, and only SoundFont 2 files are taken.
#include "TempFolder.h"

#include "platform/SoundFontCard.h"
#include "platform/testing/SoundFontBuilder.h"
#include "platform/testing/SoundMeasure.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

using namespace platform;
using platform::testing::Rms;
using platform::testing::RmsDifference;
using platform::testing::SoundFontBuilder;

namespace {

// The baseline for the comparisons below: a render from this bank is the sound a user bank has to
// change and a free has to bring back.
constexpr const char* GM_BANK = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// A synthesizer without audio driver and without effects, so that renders repeat exactly.
class OfflineFluid {
public:
    OfflineFluid() {
        // A null function drops FluidSynth's warnings, so they don't mix with the test output.
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        m_settings = new_fluid_settings();
        fluid_settings_setint(m_settings, "synth.reverb.active", 0);
        fluid_settings_setint(m_settings, "synth.chorus.active", 0);
        m_synth = new_fluid_synth(m_settings);
        // The last argument resets the presets, so the channels take their programs from the bank
        // just loaded.
        fluid_synth_sfload(m_synth, GM_BANK, 1);
    }
    ~OfflineFluid() {
        // The synthesizer was made from the settings and goes first; the settings have to outlive
        // it.
        delete_fluid_synth(m_synth);
        delete_fluid_settings(m_settings);
    }
    fluid_synth_t* Synth() const { return m_synth; }

    // A quarter second of note 69 on bank `bank`, program 0, left channel only. Renders stay
    // whole multiples of the synthesizer's 64-frame block, so every note starts alike.
    static constexpr int FRAMES = 64 * 172;
    // Without `select` the channel keeps the program it has.
    std::vector<float> Note(int bank, bool select = true) {
        if (select) {
            // A bank select alone leaves the channel's sound as it is; the program change after it
            // looks the program up in the new bank.
            fluid_synth_bank_select(m_synth, 0, bank);
            fluid_synth_program_change(m_synth, 0, 0);
        }
        fluid_synth_noteon(m_synth, 0, 69, 100);
        // 64 * 172 is 11,008 frames, about 0.25 s at FluidSynth's default rate of 44,100 Hz. The
        // right channel is rendered because the call needs somewhere to put it, then dropped.
        std::vector<float> left(FRAMES), right(FRAMES);
        fluid_synth_write_float(m_synth, FRAMES, left.data(), 0, 1, right.data(), 0, 1);
        // Channel -1 means every channel. The sounds are cut without a release phase, so a tail
        // can't leak into the next render and spoil a comparison.
        fluid_synth_all_sounds_off(m_synth, -1);
        // One array takes both channels of the drain: 2,048 left samples from index 0 and 2,048
        // right samples from index 2,048. 2,048 frames are 32 blocks of 64, which keeps the next
        // note on a block boundary.
        std::vector<float> drain(4096);
        fluid_synth_write_float(m_synth, 2048, drain.data(), 0, 1, drain.data(), 2048, 1);
        return left;
    }

private:
    fluid_settings_t* m_settings;
    fluid_synth_t* m_synth;
};

class SoundFontCardTest : public ::testing::Test {
protected:
    // The card gets a function and not a synthesizer, so a test can flip haveSynth later and the
    // card's next command sees the change. ORB_OPEN takes the address of `connection` as an
    // integer and stores the new handle there; the tests pass that handle with their commands.
    SoundFontCardTest()
        : card([this] {
              return SoundFontCard::Synth{nullptr, haveSynth ? fluid.Synth() : nullptr};
          }) {
        EXPECT_EQ(
            card.Command(nullptr, ORB_OPEN, reinterpret_cast<std::intptr_t>(&connection), nullptr),
            ORB_OK);
    }
    // Offset 0 stands for the whole file. Another offset, such as 100 in the song.bin test, goes
    // into the request together with a 1 in its last field. A bank embedded at offset 0 can't be
    // asked for through this helper.
    std::uint32_t LoadBank(int bank, const std::filesystem::path& path, std::uint32_t offset = 0) {
        // The request holds a bare pointer to these characters, so the string needs a name that
        // lives until Command has returned.
        const std::string file = path.string();
        OrbLoadRequest request{offset ? offset : ORB_WHOLE_FILE, file.c_str(), offset ? 1u : 0u};
        return card.Command(connection, ORB_LOAD_USER_BANK, bank, &request);
    }

    // Declared before the card, so it is destroyed after it: the card's function hands out this
    // synthesizer's pointer.
    OfflineFluid fluid;
    bool haveSynth = true;
    SoundFontCard card;
    OrbConnection* connection = nullptr;
    TempFolder dir;
};

TEST_F(SoundFontCardTest, AUserBankChangesTheSoundOfItsProgramsUntilItIsFreed) {
    TempFolder::Write(dir / "square.sf2", SoundFontBuilder::Square());
    const std::vector<float> before = fluid.Note(5);
    ASSERT_GT(Rms(before), 0.001) << "bank 5 falls back to the General MIDI piano";
    const std::vector<float> gmBefore = fluid.Note(0); // and channel 0 stays on bank 0

    OrbInfo info{};
    EXPECT_EQ(
        card.Command(connection, ORB_QUERY_INFO, reinterpret_cast<std::intptr_t>(&info), nullptr),
        ORB_OK);
    // Banks 1 to 127 belong to the user. Bank 0 is the General MIDI bank, and the refusal test
    // below shows 0 and 128 turned away.
    EXPECT_EQ(info.userBanks, 127u);
    ASSERT_EQ(LoadBank(5, dir / "square.sf2"), ORB_OK);
    EXPECT_TRUE(card.IsLoaded(5));
    // The note is played without a new program change, which would look the program up again and
    // hide a channel that the load had disturbed.
    EXPECT_LT(RmsDifference(gmBefore, fluid.Note(0, false)), 1e-6)
        << "a channel on bank 0 keeps its piano through the load";
    const std::vector<float> loaded = fluid.Note(5);
    EXPECT_GT(Rms(loaded), 0.001);
    // Half the loudness of the old sound is a wide margin: two renders of the same program differ
    // by less than 1e-6.
    EXPECT_GT(RmsDifference(before, loaded), 0.5 * Rms(before)) << "the square wave sounds";
    EXPECT_LT(RmsDifference(gmBefore, fluid.Note(0)), 1e-6);

    EXPECT_EQ(card.Command(connection, ORB_FREE_USER_BANK, 5, nullptr), ORB_OK);
    EXPECT_FALSE(card.IsLoaded(5));
    EXPECT_LT(RmsDifference(before, fluid.Note(5)), 1e-6) << "the piano is back";
    // A second free finds nothing in the bank and says so, where the first one returned ORB_OK.
    EXPECT_EQ(card.Command(connection, ORB_FREE_USER_BANK, 5, nullptr), ORB_NOT_LOADED);
}

TEST_F(SoundFontCardTest, LoadsABankHeldInsideAnotherFileFromAPrivateCopy) {
    const std::string bank = SoundFontBuilder::Square();
    // The 100 filler bytes put the bank at offset 100, and the bytes after it check that the load
    // isn't upset by what follows the bank.
    TempFolder::Write(dir / "song.bin", std::string(100, 'x') + bank + "trailing bytes");
    // The channel chose bank 9 before the bank came: it plays the new bank all the same.
    const std::vector<float> before = fluid.Note(9);
    ASSERT_EQ(LoadBank(9, dir / "song.bin", 100), ORB_OK);
    // No program is selected here, so the difference can come only from the load having refreshed
    // the channel that was already on bank 9.
    EXPECT_GT(RmsDifference(before, fluid.Note(9, false)), 0.5 * Rms(before));
    // Offset 101 is one byte into the bank, where its RIFF signature no longer lines up. The same
    // number 9 is used so that a failed load meets an occupied bank.
    EXPECT_EQ(LoadBank(9, dir / "song.bin", 101), ORB_NOT_SOUNDFONT2);
    EXPECT_TRUE(card.IsLoaded(9)) << "a refused load keeps the bank that was there";
    EXPECT_EQ(card.Command(connection, ORB_FREE_USER_BANK, 9, nullptr), ORB_OK);
}

TEST_F(SoundFontCardTest, RefusesWhatTheSynthesizerCannotTake) {
    TempFolder::Write(dir / "old.sbk", SoundFontBuilder::Square(0, 1));
    TempFolder::Write(dir / "text.sf2", std::string(200, 'a'));
    // Half the file keeps the valid beginning, so a check of the signature alone would let it
    // through; the load has to notice that the rest is gone.
    std::string cut = SoundFontBuilder::Square();
    cut.resize(cut.size() / 2);
    TempFolder::Write(dir / "cut.sf2", cut);
    TempFolder::Write(dir / "good.sf2", SoundFontBuilder::Square());
    struct Case {
        const char* what;
        int bank;
        std::filesystem::path path;
        std::uint32_t expected;
    } cases[] = {
        {"an old-format bank", 3, dir / "old.sbk", ORB_NOT_SOUNDFONT2},
        {"not a bank at all", 3, dir / "text.sf2", ORB_NOT_SOUNDFONT2},
        {"a truncated bank", 3, dir / "cut.sf2", ORB_NOT_SOUNDFONT2},
        {"a missing file", 3, dir / "none.sf2", ORB_CANNOT_READ},
        {"bank 0", 0, dir / "good.sf2", ORB_BAD_ARGUMENT},
        {"bank 128", 128, dir / "good.sf2", ORB_BAD_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadBank(c.bank, c.path), c.expected);
        // This also holds for 0 and 128: asking about a number outside the user banks answers
        // false.
        EXPECT_FALSE(card.IsLoaded(c.bank));
    }
    EXPECT_NE(std::string(OrbResultText(ORB_NOT_SOUNDFONT2)).find("SoundFont 2"),
              std::string::npos);

    // The fixture's function reads this flag when the card calls it, so from here on the card
    // finds a null synthesizer although it was built with a working one.
    haveSynth = false;
    OrbInfo info{};
    EXPECT_EQ(
        card.Command(connection, ORB_QUERY_INFO, reinterpret_cast<std::intptr_t>(&info), nullptr),
        ORB_NO_SYNTH);
    // The file and the bank number are both good, which leaves the absent synthesizer as the sole
    // reason to refuse.
    EXPECT_EQ(LoadBank(3, dir / "good.sf2"), ORB_NO_SYNTH);
}

TEST_F(SoundFontCardTest, ConnectionsAndSynthModes) {
    OrbQuery query{ORB_QUERY_SYNTH_MODE, 99, 0};
    // The card writes its answer into `query` through this address, so the later calls reuse it
    // and pick up the changed `kind`.
    const auto q = reinterpret_cast<std::intptr_t>(&query);
    ASSERT_EQ(card.Command(connection, ORB_QUERY, q, nullptr), ORB_OK);
    EXPECT_EQ(query.synthMode, 0);
    EXPECT_EQ(card.Command(connection, ORB_SET_SYNTH_MODE, 2, nullptr), ORB_OK);
    EXPECT_EQ(card.Command(connection, ORB_SET_SYNTH_MODE, 3, nullptr), ORB_BAD_ARGUMENT);
    // Asks again after the refused mode 3: the mode is still the 2 set before it.
    card.Command(connection, ORB_QUERY, q, nullptr);
    EXPECT_EQ(query.synthMode, 2);
    query.kind = 7;
    EXPECT_EQ(card.Command(connection, ORB_QUERY, q, nullptr), ORB_BAD_ARGUMENT);
    EXPECT_EQ(card.Command(connection, 999, 0, nullptr), ORB_BAD_COMMAND);

    // Each ORB_OPEN gives a handle of its own. Closing the second one twice shows that a closed
    // handle is refused.
    OrbConnection* second = nullptr;
    ASSERT_EQ(card.Command(nullptr, ORB_OPEN, reinterpret_cast<std::intptr_t>(&second), nullptr),
              ORB_OK);
    EXPECT_NE(second, connection);
    EXPECT_EQ(card.Command(second, ORB_CLOSE, 0, nullptr), ORB_OK);
    EXPECT_EQ(card.Command(second, ORB_CLOSE, 0, nullptr), ORB_NO_CONNECTION);
    // A null connection is accepted for ORB_OPEN above, but a mode change needs an open one.
    EXPECT_EQ(card.Command(nullptr, ORB_SET_SYNTH_MODE, 1, nullptr), ORB_NO_CONNECTION);
    // A zero argument leaves ORB_OPEN no place to store the new handle.
    EXPECT_EQ(card.Command(nullptr, ORB_OPEN, 0, nullptr), ORB_BAD_ARGUMENT);
}

} // namespace
