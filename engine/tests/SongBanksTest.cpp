// The SoundFont bank list of a song, and its banks on their way into the card: held in the song
// file, linked beside it or added as a file; temporary copies for a save that belong to one
// song only.
#include "ScratchFolder.h"
#include "SeqcoreInstance.h"
#include "SongBankFixture.h"
#include "SongFixture.h"

#include "seqcore/COrbManager.h"
#include "seqcore/CSeqcoreApp.h"

#include "platform/ResourceBundle.h"
#include "platform/testing/OfflineSynth.h"
#include "platform/testing/SoundFontBuilder.h"
#include "platform/testing/SoundMeasure.h"

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <vector>

using platform::testing::OfflineSynth;
using platform::testing::Rms;
using platform::testing::RmsDifference;
using platform::testing::SoundFontBuilder;

namespace {

using SongBanksTest = SongTest;

// Each flag of a bank is switched on, read back and switched off in turn, then the count and the
// file name are tried at and just past their limits. DeleteSoundFonts comes last because it clears
// the list that the earlier checks fill.
TEST_F(SongBanksTest, FlagsNamesAndCounts) {
    struct Flag {
        const char* name;
        int (*get)(CMusic*, BYTE);
        int (*set)(CMusic*, BYTE, int);
        // Whether setting the flag must mark the song as changed. The temporary flag must not,
        // unlike the other three.
        bool marksModified;
    } flags[] = {
        {"loaded", [](CMusic* s, BYTE b) { return s->IsSoundFontLoaded(b); },
         [](CMusic* s, BYTE b, int on) { return s->SetSoundFontLoaded(b, on); }, true},
        {"bank file", [](CMusic* s, BYTE b) { return s->IsSoundFontSBKFile(b); },
         [](CMusic* s, BYTE b, int on) { return s->SetSoundFontSBKFile(b, on); }, true},
        {"temporary", [](CMusic* s, BYTE b) { return s->IsSoundFontTempFile(b); },
         [](CMusic* s, BYTE b, int on) { return s->SetSoundFontTempFile(b, on); }, false},
        {"link", [](CMusic* s, BYTE b) { return s->IsSoundFontFileLink(b); },
         [](CMusic* s, BYTE b, int on) { return s->SetSoundFontFileLink(b, on); }, true},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.name);
        // Cleared before each set, so that IsDataChange below answers for that one call alone.
        song->SetDataChange(0);
        EXPECT_EQ(f.set(song, 2, 1), 1);
        EXPECT_EQ(f.get(song, 2), 1);
        EXPECT_EQ(song->IsDataChange(), f.marksModified ? 1 : 0);
        // With one flag on, the other three must read 0 for the same bank. This holds only because
        // each pass switches its own flag off again before the next begins.
        for (const Flag& other : flags)
            EXPECT_EQ(other.get(song, 2), &other == &f ? 1 : 0) << other.name;
        EXPECT_EQ(f.set(song, 2, 0), 1);
        EXPECT_EQ(f.get(song, 2), 0);
        song->SetDataChange(0);
        // A bank number out of range stores nothing, as the getter shows, yet the changed mark is
        // expected to follow the same rule as for bank 2.
        f.set(song, 200, 1);
        EXPECT_EQ(f.get(song, 200), 0) << "no bank 200";
        EXPECT_EQ(song->IsDataChange(), f.marksModified ? 1 : 0);
    }

    // The largest count accepted is 127; 128 is refused with 0.
    EXPECT_EQ(song->SetNumSoundFonts(128), 0);
    EXPECT_EQ(song->SetNumSoundFonts(127), 1);
    EXPECT_EQ(song->GetNumSoundFonts(), 127);

    // A bank's path is kept whole up to the longest the system opens.
    const std::string path(300, 'p');
    EXPECT_EQ(song->SetSoundFontFileName(2, path.c_str()), 1);
    // One more than the longest path, for the terminating null.
    std::vector<char> out(MUSIC_PATH_LENGTH + 1);
    EXPECT_EQ(std::string(song->GetSoundFontFileName(2, out.data())), path);
    EXPECT_EQ(std::string(out.data()), path);
    const std::string longest(MUSIC_PATH_LENGTH, 'q');
    EXPECT_EQ(song->SetSoundFontFileName(2, longest.c_str()), 1);
    EXPECT_EQ(std::string(song->GetSoundFontFileName(2, out.data())), longest);
    // One character over the limit is refused whole, not cut short: the next line still finds the
    // earlier name. That line also shows that a null buffer is allowed and the returned pointer
    // alone gives the name.
    EXPECT_EQ(song->SetSoundFontFileName(2, (longest + "q").c_str()), 0);
    EXPECT_EQ(std::string(song->GetSoundFontFileName(2, nullptr)), longest) << "kept";
    EXPECT_EQ(song->SetSoundFontFileName(128, "x"), 0);
    EXPECT_EQ(song->SetSoundFontFileName(3, nullptr), 0);
    EXPECT_EQ(song->GetSoundFontFileName(128, out.data()), nullptr);

    song->SetSoundFontLoaded(5, 1);
    // Set so that the last check can see DeleteSoundFonts replace it with the bank manager's
    // current mode.
    song->SetSynthMode(SBANK_UNCHANGED);
    EXPECT_EQ(song->DeleteSoundFonts(), 1);
    EXPECT_EQ(song->GetNumSoundFonts(), 0);
    EXPECT_EQ(song->IsSoundFontLoaded(5), 0);
    EXPECT_EQ(std::string(song->GetSoundFontFileName(2, nullptr)), "");
    EXPECT_EQ(int(song->GetSynthMode()), GetEngine()->GetOrbManager()->GetCurrentSynthMode());
}

// Songs whose banks go into the offline synthesizer through the engine's bank manager. The
// engine's end at the end of each test frees the banks it loaded.
class SongBankLoadTest : public SongTest {
protected:
    // The base class comes first, since it makes the song. The offline synthesizer then takes the
    // place of the recording device, so that notes and banks end up where their sound can be
    // rendered and compared.
    void SetUp() override {
        SongTest::SetUp();
        synth.Device()->Open();
        platform::SetMidiOutDevices({synth.Device()});
        manager = GetEngine()->GetOrbManager();
        ASSERT_NE(manager, nullptr);
    }

    // A quarter second of note 69 on bank `bank`, program 0 (see OrbManagerTest).
    std::vector<float> Note(int bank) {
        // Controller 0 picks the bank, and the program change after it makes the choice take
        // effect, so the order matters. For bank 5 the first message is 0x0500B0: status B0,
        // controller 0, value 5.
        const auto device = synth.Device();
        device->SendShort(0xB0 | bank << 16);
        device->SendShort(0xC0);
        device->SendShort(0x90 | 69 << 8 | 100 << 16);
        std::vector<float> sound = synth.Render(64 * 172);
        // Controller 120 silences the channel, and about eight times the note's length is rendered
        // and thrown away, so that no tail of this note leaks into the next one compared.
        device->SendShort(0xB0 | 120 << 8);
        synth.Render(64 * 1400);
        return sound;
    }

    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before its path is returned. Binary mode keeps the bank's bytes as they are.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // `target` as ReadBanks leaves a song read from `path`.
    void AsLoaded(CMusic* target, const std::string& path, BYTE fileType,
                  const std::vector<BankEntry>& entries) {
        // Nothing is read from the file here: the caller must pass the same entries it wrote, or
        // the song's flags and the file disagree.
        target->SetFilePath(path.c_str());
        target->SetFileType(fileType, 100);
        // The count is the number of entries, while the flags below go by bank number: a single
        // entry for bank 5 gives a count of 1 and flags at 5.
        target->SetNumSoundFonts(BYTE(entries.size()));
        for (const BankEntry& e : entries) {
            target->SetSoundFontLoaded(e.bank, 1);
            // Off, because the bank's bytes or its link stand in the song file; a bank added as a
            // file of its own has this flag on.
            target->SetSoundFontSBKFile(e.bank, 0);
            target->SetSoundFontFileLink(e.bank, e.link == 1);
        }
    }

    OfflineSynth synth;
    ScratchFolder dir;
    COrbManager* manager = nullptr;
    const std::string square = SoundFontBuilder::Square();
};

TEST_F(SongBankLoadTest, ABankHeldInTheSongFileChangesTheSoundOfItsPrograms) {
    for (bool native : {true, false}) {
        SCOPED_TRACE(native ? "native" : "older");
        const std::vector<BankEntry> entries{{5, 0, square}};
        // Both layouts must lead to the same result. The file type (1 native, 2 older) and the
        // last argument of the load have to match the layout written.
        const std::string path = Write(native ? "a.ze4" : "a.ze3", SongWithBanks(native, entries));
        AsLoaded(song, path, native ? 1 : 2, entries);
        // The sound of bank 5 before the load, as the reference for the comparison.
        const std::vector<float> piano = Note(5);
        ASSERT_TRUE(manager->LoadSoundFontIntoOrb(song, 5, native));
        // The difference must exceed half the reference's own level: at an RMS of 0.2 it has to be
        // above 0.1, so a slight variation between two renders does not pass for a new bank.
        EXPECT_GT(RmsDifference(piano, Note(5)), 0.5 * Rms(piano));
        // Freed so that the second pass again takes its reference without the loaded bank.
        EXPECT_TRUE(manager->FreeUserBank(5));
        EXPECT_FALSE(manager->LoadSoundFontIntoOrb(song, 6, native)) << "no entry holds bank 6";
    }
    // The temporary copy went with its private folder.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        EXPECT_FALSE(std::filesystem::exists(entry.path() / "~~~TMP__.005")) << entry.path();
}

TEST_F(SongBankLoadTest, LinkedAndAddedBankFiles) {
    Write("Square.SF2", square);
    // The link names a folder that is not the song's and differs in case from the file just
    // written. The bank must still be found beside the song, and the song's name for it becomes
    // the path found.
    const std::vector<BankEntry> entries{{4, 1, "C:\\Banks\\square.sf2"}};
    const std::string path = Write("a.ze4", SongWithBanks(true, entries));
    AsLoaded(song, path, 1, entries);
    const std::vector<float> piano = Note(4);
    ASSERT_TRUE(manager->LoadSoundFontIntoOrb(song, 4, 1));
    EXPECT_EQ(std::string(song->GetSoundFontFileName(4, nullptr)), dir.File("Square.SF2"));
    EXPECT_GT(RmsDifference(piano, Note(4)), 0.5 * Rms(piano));

    // A bank file the user added, not yet held in the song.
    song->SetSoundFontFileName(8, Write("added.sf2", square).c_str());
    // This flag says that the name set above is the bank file itself, so bank 8 loads although the
    // song file has no entry for it.
    song->SetSoundFontSBKFile(8, 1);
    EXPECT_TRUE(manager->LoadSoundFontIntoOrb(song, 8, 1));
    EXPECT_TRUE(manager->IsUserBankLoaded(8));

    // A linked name longer than the file is damage, not a name to allocate.
    const std::vector<BankEntry> damaged{{4, 1, "x.sf2", 0xFFFFFFF0u}};
    // The entry declares 0xFFFFFFF0 bytes for a name of five, and the load must fail.
    AsLoaded(song, Write("b.ze4", SongWithBanks(true, damaged)), 1, damaged);
    EXPECT_FALSE(manager->LoadSoundFontIntoOrb(song, 4, 1));
}

// This test program has no GUI application, as a tool that only converts files: the bank
// manager's message about a bank the card refuses goes to standard error, and the song loads.
TEST_F(SongBankLoadTest, ARefusedBankIsToldOnStandardErrorWithoutAGuiApplication) {
    ASSERT_FALSE(QCoreApplication::instance()->inherits("QApplication"));
    const SeqcoreInstance library;
    ASSERT_TRUE(library.Started());
    const std::string old = Write("old.sbk", SoundFontBuilder::Square(0, 1));
    song->SetNumSoundFonts(1);
    song->SetSoundFontFileName(5, old.c_str());
    song->SetSoundFontSBKFile(5, 1);
    song->SetSoundFontLoaded(5, 1);
    const std::string path = dir.File("refused.ze4");
    // Saving and loading again through a second song sends the bank through the song file, so the
    // refusal happens during an ordinary load.
    ASSERT_EQ(song->Save(path.c_str(), MFT_NATIVE, -1), 1);

    CMusic* loaded = GetEngine()->CreateMusic(-1);
    ASSERT_NE(loaded, nullptr);
    ::testing::internal::CaptureStderr();
    // Only the load runs while standard error is captured, and the capture ends before the checks.
    const long result = loaded->Load(path.c_str());
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(manager->IsUserBankLoaded(5));
    const platform::ResourceBundle& strings = *CSeqcoreApp::Resources();
    const QString message =
        strings.LoadString(1003) + QStringLiteral(": ") + strings.LoadString(1007);
    EXPECT_NE(told.find(message.toStdString()), std::string::npos) << told;
    // The fixture deletes only its own song, so this one has to go here.
    GetEngine()->DeleteMusic(loaded->GetNumber());
}

TEST_F(SongBankLoadTest, TemporaryCopiesBelongToOneSongOnly) {
    // The file for linked bank 2 is never written: extraction must succeed without it and leave
    // the link alone.
    const std::vector<BankEntry> entries{{2, 1, "linked.sf2"}, {5, 0, square}};
    const std::string path = Write("a.ze4", SongWithBanks(true, entries));
    CMusic* other = GetEngine()->CreateMusic(-1);
    ASSERT_NE(other, nullptr);
    AsLoaded(song, path, 1, entries);
    // Both songs name the same file and bank, so their copies get the same file name and can
    // differ only by folder.
    AsLoaded(other, path, 1, entries);

    ASSERT_TRUE(manager->ExtractSoundFontsToTemp(song));
    ASSERT_TRUE(manager->ExtractSoundFontsToTemp(other));
    const std::string mine = song->GetSoundFontFileName(5, nullptr);
    const std::string theirs = other->GetSoundFontFileName(5, nullptr);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(std::filesystem::path(mine).filename(), "~~~TMP__.005");
    std::ifstream in(mine, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), square) << "the original bytes";
    // After extraction bank 5 looks like an added bank file, with the temporary mark to tell it
    // apart.
    EXPECT_TRUE(song->IsSoundFontTempFile(5));
    EXPECT_TRUE(song->IsSoundFontSBKFile(5));
    EXPECT_FALSE(song->IsSoundFontTempFile(2)) << "a linked bank stays linked";

    // Deleting takes the copy, its folder, the mark and the name in the song, and leaves the other
    // song's copy in place.
    ASSERT_TRUE(manager->DeleteSoundFontTempFiles(song));
    EXPECT_FALSE(std::filesystem::exists(mine));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mine).parent_path()));
    EXPECT_TRUE(std::filesystem::exists(theirs)) << "the other song's copy stays";
    EXPECT_FALSE(song->IsSoundFontTempFile(5));
    EXPECT_EQ(std::string(song->GetSoundFontFileName(5, nullptr)), "");

    // A temporary mark on a file the manager did not make never deletes it.
    const std::string precious = Write("precious.sf2", square);
    song->SetSoundFontFileName(9, precious.c_str());
    // The mark is set by hand here, so it alone must not be enough for the manager to delete a
    // file.
    song->SetSoundFontTempFile(9, 1);
    ASSERT_TRUE(manager->DeleteSoundFontTempFiles(song));
    EXPECT_TRUE(std::filesystem::exists(precious));

    ASSERT_TRUE(manager->DeleteSoundFontTempFiles(other));
    EXPECT_FALSE(std::filesystem::exists(theirs));
    GetEngine()->DeleteMusic(other->GetNumber());
}

} // namespace

namespace {

// A manager that ends without DeleteSoundFontTempFiles having been called must remove its copies
// and their folder itself.
TEST(BankManagerEnd, TemporaryCopiesLeftBehindGoWithTheManager) {
    ScratchFolder dir;
    const std::string path = dir.File("a.ze4");
    // The contents are no real bank; extraction copies the bytes without loading them.
    std::ofstream(path, std::ios::binary) << SongWithBanks(true, {{5, 0, "bytes"}});
    CMusic song; // unbound: a list of banks is all it needs here
    song.SetFilePath(path.c_str());
    song.SetFileType(1, 100);
    song.SetNumSoundFonts(1);
    song.SetSoundFontLoaded(5, 1);
    std::string copy;
    {
        // The inner block ends the manager's life while the song and the scratch folder still
        // exist.
        COrbManager manager;
        ASSERT_TRUE(manager.ExtractSoundFontsToTemp(&song));
        copy = song.GetSoundFontFileName(5, nullptr);
        // Without this check the last one would also pass if no copy had ever been made.
        ASSERT_TRUE(std::filesystem::exists(copy));
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(copy).parent_path()));
}

} // namespace
