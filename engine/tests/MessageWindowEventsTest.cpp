// The message window's work inside the process: the records of the lyric display senders, the
// timed events the play timer hands over, the autosave round and the display's launcher.

#include "EngineFixture.h"
#include "ScratchFolder.h"
#include "SeqcoreInstance.h"

#include "formats/CFileWriter.h"
#include "message/AutoSave.h"
#include "seqcore/CMsgController.h"
#include "seqcore/CMusic.h"
#include "seqcore/CSeqcoreApp.h"
#include "seqcore/CTrack.h"
#include "seqcore/CWavePlay.h"
#include "seqcore/LyricDisplay.h"
#include "seqcore/LyricProtocol.h"
#include "seqcore/SessionEnd.h"
#include "seqcore/tagWAVE.h"
#include "song/SongFiles.h"

#include "platform/MediaCommands.h"
#include "platform/MessageWindow.h"
#include "platform/ResourceBundle.h"
#include "platform/SharedLibrary.h"
#include "platform/testing/ScriptedServices.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sends a message window its work by hand and compares the records that reach a lyric display. The
// fixture MessageWindowEvents creates the window and song 0, whose track 1 carries the lyrics;
// tests then call the engine's senders or pass timed events through Timed(), and read the result
// from LyricWindow. AutoSaveTest extends that fixture with a private data folder and songs that
// log their busy notices, and stands in for the timer with Tick(). The path and launcher tests
// need no engine fixture.
struct Record {
    std::uintptr_t code; // dwData, or the WM_USER code
    std::string bytes;
    bool operator==(const Record&) const = default;
};

// A lyric window of this process: the records and notices it is sent (they are posted, so
// Got() first delivers what is queued).
class LyricWindow final : public platform::MessageWindow {
public:
    ~LyricWindow() override { DestroyWindow(); }
    // Returns the log itself, not a copy. `Got().clear()` therefore takes in what is still queued
    // and then drops it, so nothing sent before a clear can turn up after it.
    std::vector<Record>& Got() {
        QCoreApplication::sendPostedEvents();
        return got;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COPYDATA) {
            // The bytes are copied because the sender's data is valid only while the message is
            // handled. Passing the length keeps zero bytes, which titles and pages contain.
            const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            got.push_back({record->dwData,
                           std::string(static_cast<const char*>(record->lpData), record->cbData)});
        } else if (message == WM_USER) {
            // Notices share the log with the records, with no bytes of their own, so a test can
            // check the order of both, such as a clear-lines notice before its page.
            got.push_back({wParam, {}});
        }
        return 0;
    }

private:
    std::vector<Record> got;
};

// Takes the structure's memory as it is, because an LCD_EVENT record carries a whole tagEVENT.
std::string Bytes(const tagEVENT& event) {
    return std::string(reinterpret_cast<const char*>(&event), sizeof event);
}

class MessageWindowEvents : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(engine.CreateMessageControlWindow());
        controller = engine.GetMsgCtrlWnd();
        song = engine.CreateMusic(0);
        ASSERT_NE(song, nullptr);
        ASSERT_TRUE(song->InsertTrack(0, 0, 0));
        ASSERT_TRUE(song->InsertTrack(1, 0, 0));
        lyrics = song->GetTrack(1);
        // The slash parts two syllables and the newline ends a line. Neither counts in the line
        // positions the tests expect, so "Hello" starts at 0 and "world" at 5. Track 0 stays free
        // for events outside the lyric track.
        std::string text = "Hel/lo\nworld";
        ASSERT_EQ(lyrics->ConvertTextToEvent(0, -1, text.data()), 1);
        ASSERT_TRUE(song->SetLyricTrack(1));
        ASSERT_TRUE(song->SetText(0, "A title"));
    }
    void TearDown() override {
        // The display is taken from the engine before the message window goes, and the base class
        // comes last because both calls still need its engine.
        engine.SetLyricWindow(nullptr);
        engine.DeleteMessageControlWindow();
        EngineFixture::TearDown();
    }

    // The timed event `index` of `track` as the play timer hands it over.
    LRESULT Timed(BYTE track, long index) {
        // The song number sits above the low byte and the track in it: song 0, track 1 gives 1,
        // and song 1, track 1 would give 257. SendMessage returns only when the event has been
        // handled, so its result, 0 or -1 for a refusal, can be tested directly.
        return platform::SendMessage(controller->Handle(), CMsgController::MSG_EVENT,
                                     WPARAM(song->GetNumber()) << 8 | track, index);
    }
    // The track decides where the event lands, so its index comes back through `index` for use
    // with Timed(). The check is an EXPECT because the ASSERT macros work only in functions that
    // return void.
    long Insert(CTrack& track, BYTE type, WORD msg0, DWORD msg, BYTE flags = 0) {
        DWORD index = 0;
        EXPECT_TRUE(track.InsertEvent(10000L, 0L, msg0, msg, type, flags, &index, 1));
        return long(index);
    }

    CMsgController* controller = nullptr;
    CMusic* song = nullptr;
    CTrack* lyrics = nullptr;
    LyricWindow display;
};

} // namespace

TEST_F(MessageWindowEvents, SendersAnswerWithTheActiveSongsRecords) {
    const HWND w = display.Handle();
    // Success is not reported in one way: the title and lyric senders return the number of bytes,
    // the line, page and event senders return 0. A refusal is -1, but a null window gives 1 here.
    EXPECT_EQ(engine.TitleTransmit(nullptr), 1) << "no window: nothing to do";
    EXPECT_EQ(engine.TitleTransmit(w), long(LYRIC_TITLE_BYTES));
    EXPECT_EQ(engine.LyricTransmit(w), long(lyrics->GetLyricSize()));
    EXPECT_EQ(engine.LineInfoTransmit(w, 1), 0);
    EXPECT_EQ(engine.LyricTextTransmit(w), 0);
    EXPECT_EQ(engine.RTEventTransmit(w, 0, 1, 0), 0);

    std::string title(LYRIC_TITLE_BYTES, '\0');
    std::memcpy(title.data(), "A title", 7);
    // A line answer is made for the reply and not taken from the track, so both times are -1. msg0
    // is the line asked for; msg holds its length in the high word and its start in the low word.
    tagEVENT line{};
    line.tick = -1;
    line.msec = -1;
    line.type = EVT_LINE_BREAK;
    line.msg0 = 1;
    line.msg = 5u << 16 | 5u; // "world", the last line, which no line end closes
    // The records follow the order of the calls above, and the call with no window adds none. The
    // page is 15 bytes: two words of 5, two line ends of 2 and the closing zero.
    const std::vector<Record> expected = {
        {LCD_TITLE, title},
        {LCD_LYRIC_TEXT, std::string(lyrics->GetLyric(), lyrics->GetLyricSize())},
        {LCD_EVENT, Bytes(line)},
        {LCD_LYRIC_PAGE, std::string("Hello\r\nworld\r\n", 15)},
        {LCD_EVENT, Bytes(*lyrics->GetEvent(0, 0))}};
    EXPECT_EQ(display.Got(), expected);
}

// The display asks for the line of a syllable it has not been given: every line of the text
// is answered, the last one too when no line end closes it (the change-line list stops before).
TEST_F(MessageWindowEvents, LineAnswersCoverALastLineWithoutLineEnd) {
    const struct {
        const char* text;
        short line;
        std::uint32_t entry;
    } cases[] = {
        {"Hel/lo\nworld", 0, 5u << 16 | 0u},
        {"Hel/lo\nworld", 1, 5u << 16 | 5u},
        {"Hel/lo\nworld", 2, 0u},
        {"one/line", 0, 7u << 16 | 0u},
        {"one/line", 1, 0u},
        {"a\nb\nc\n", 2, 1u << 16 | 2u},
        {"a\nb\nc\n", 3, 0u << 16 | 3u}, // empty: the text ends with its line end
    };
    for (const auto& c : cases) {
        // Each case starts on a fresh track so that no lyrics are left from the one before. The
        // old track pointer ends with the deletion, so `lyrics` has to be fetched again.
        ASSERT_TRUE(song->DeleteTrack(1, 0));
        ASSERT_TRUE(song->InsertTrack(1, 0, 0));
        ASSERT_TRUE(song->SetLyricTrack(1));
        lyrics = song->GetTrack(1);
        std::string text = c.text;
        ASSERT_EQ(lyrics->ConvertTextToEvent(0, -1, text.data()), 1) << c.text;
        display.Got().clear();
        ASSERT_EQ(engine.LineInfoTransmit(display.Handle(), c.line), 0) << c.text;
        ASSERT_EQ(display.Got().size(), 1u);
        tagEVENT got{};
        // Copied out because the string's bytes need not be aligned for a tagEVENT.
        std::memcpy(&got, display.Got()[0].bytes.data(), sizeof got);
        EXPECT_EQ(got.type, EVT_LINE_BREAK);
        EXPECT_EQ(got.msg0, c.line);
        EXPECT_EQ(got.msg, c.entry) << c.text << " line " << c.line;
    }
}

TEST_F(MessageWindowEvents, SendersRefuseWhatIsNotThere) {
    const HWND w = display.Handle();
    // A title longer than the record is cut where no character is split.
    ASSERT_TRUE(song->SetText(0, (std::string(46, 'a') + "\xC3\xA9\xC3\xA9").c_str()));
    // The title is 50 bytes, 46 letters and two characters of 2 bytes each. The record takes 48,
    // so the second of these characters is dropped whole, and a title that fills the record has no
    // closing zero.
    EXPECT_EQ(engine.TitleTransmit(w), long(LYRIC_TITLE_BYTES));
    ASSERT_EQ(display.Got().size(), 1u);
    EXPECT_EQ(display.Got()[0].bytes, std::string(46, 'a') + "\xC3\xA9");

    EXPECT_EQ(engine.RTEventTransmit(w, 0, 1, 99), -1) << "no such event";
    EXPECT_EQ(engine.RTEventTransmit(w, 7, 1, 0), -1) << "no such song";
    // This event exists, unlike event 99 above; it is refused because track 0 is not the song's
    // lyric track.
    const long lyricOnOther = Insert(*song->GetTrack(0), EVT_LYRIC, 0, 0);
    EXPECT_EQ(engine.RTEventTransmit(w, 0, 0, lyricOnOther), -1) << "lyrics come from one track";

    // The track is still the lyric track here, only without text. LyricTransmit sends that as an
    // empty text, while the page sender refuses.
    ASSERT_TRUE(lyrics->DeleteLyric());
    EXPECT_EQ(engine.LyricTransmit(w), 1) << "an empty text is one zero byte";
    EXPECT_EQ(display.Got().back(), (Record{LCD_LYRIC_TEXT, std::string(1, '\0')}));
    EXPECT_EQ(engine.LyricTextTransmit(w), -1);

    // With no usable lyric track even the empty text is refused, unlike the case above.
    ASSERT_TRUE(song->SetLyricTrack(-2));
    EXPECT_EQ(engine.LyricTransmit(w), -1);
    EXPECT_EQ(engine.LineInfoTransmit(w, 0), -1);
    // `song` and `lyrics` point at deleted objects from here on and must not be used again in this
    // test.
    ASSERT_TRUE(engine.DeleteMusic(0));
    const std::size_t before = display.Got().size();
    // The display asks while no song exists: nothing is answered.
    platform::SendMessage(controller->Handle(), WM_USER, RCMD_TITLE, reinterpret_cast<LPARAM>(w));
    EXPECT_EQ(engine.TitleTransmit(w), -1);
    EXPECT_EQ(display.Got().size(), before);
}

TEST_F(MessageWindowEvents, DisplayEventsSendTextsPagesAndMarkup) {
    engine.SetLyricWindow(display.Handle());
    // The text lives in a slot of the track and the event names that slot in its msg. The 8
    // characters and their closing zero make the 9 bytes expected below, although the event claims
    // 200.
    const long slot = lyrics->AddTextBuffer("\\IMG1002", 0);
    // The count in the event may claim more than the slot holds: only the slot's bytes go.
    const long text = Insert(*lyrics, EVT_DISPLAY, 200, DWORD(slot));
    ASSERT_EQ(Timed(1, text), 0);
    ASSERT_GE(display.Got().size(), 2u);
    EXPECT_EQ(display.Got()[0], (Record{LCD_TEXT_EVENT, std::string("\\IMG1002", 9)}));
    EXPECT_EQ(display.Got()[1].code, LCD_EVENT) << "then the event itself";

    // With display commands on, msg0 0 runs the command in the flags; the pages of commands
    // 3 and 4 are the engine's strings 1000 and 1001.
    const SeqcoreInstance library;
    // The pages are read from the library's resources, so it has to be started before the first
    // page() and stay until the loop is done.
    ASSERT_TRUE(library.Started());
    const auto page = [](UINT id) {
        return CSeqcoreApp::Resources()->LoadString(id).toStdString() + '\0';
    };
    // Guards the comparison below: if the strings failed to load, expected and sent pages could
    // both be empty and still match.
    ASSERT_NE(page(1001).find("The End"), std::string::npos);
    // Entry 5 turns the display commands on. Entry 7 picks the picture of command 0: 42 gives the
    // name \IMG7042.
    song->SetClassification(5, 1);
    song->SetClassification(7, 42);
    // Each pair is a command and what it sends before the event itself. The picture name is padded
    // with zeros to 32 bytes, 8 + 24, while "@RESET" has just its closing zero. Commands 3 and 4
    // clear the lines before the page goes out.
    const std::vector<std::pair<BYTE, std::vector<Record>>> commands = {
        {0, {{LCD_TEXT_EVENT, std::string("\\IMG7042") + std::string(24, '\0')}}},
        {2, {{LCD_HTML, std::string("@RESET", 7)}}},
        {3, {{LCMD_CLEAR_LINES, {}}, {LCD_HTML, page(1000)}}},
        {4, {{LCMD_CLEAR_LINES, {}}, {LCD_HTML, page(1001)}}},
    };
    for (const auto& [flags, records] : commands) {
        display.Got().clear();
        ASSERT_EQ(Timed(1, Insert(*lyrics, EVT_DISPLAY, 0, DWORD(slot), flags)), 0);
        // One more than listed, because the event itself comes last; the comparison after this
        // leaves it out.
        ASSERT_EQ(display.Got().size(), records.size() + 1) << int(flags);
        EXPECT_EQ(std::vector<Record>(display.Got().begin(), display.Got().end() - 1), records)
            << int(flags);
    }
    song->SetClassification(7, 0);
    display.Got().clear();
    // With entry 7 at 0 there is no picture to name, and command 1 sends an empty text, a single
    // zero byte.
    ASSERT_EQ(Timed(1, Insert(*lyrics, EVT_DISPLAY, 0, DWORD(slot), 1)), 0);
    EXPECT_EQ(display.Got().front(), (Record{LCD_TEXT_EVENT, std::string(1, '\0')}));

    // Display events belong to the lyric track.
    EXPECT_EQ(Timed(0, Insert(*song->GetTrack(0), EVT_DISPLAY, 0, 0)), -1);
}

TEST_F(MessageWindowEvents, TimedEventsOfMissingThingsAreRefused) {
    engine.SetLyricWindow(display.Handle());
    EXPECT_EQ(Timed(1, 999), -1);
    EXPECT_EQ(Timed(9, 0), -1);
    // A wave slot with no wave, and a wave with no format, which has no duration.
    CTrack& track = *song->GetTrack(0);
    EXPECT_EQ(Timed(0, Insert(track, EVT_WAVE, 0, 3)), -1);
    ASSERT_TRUE(song->InsertWave(3));
    const BYTE samples[64] = {};
    ASSERT_TRUE(song->SetWaveData(3, samples, sizeof samples));
    // Each turn first sets a complete format, 1 channel of 8 bits at 11025, and then zeroes one
    // field, so that field alone causes the refusal.
    for (auto zero : {&tagWAVE::channels, &tagWAVE::bitsPerSample}) {
        tagWAVE& wave = *song->GetWave(3);
        wave.channels = 1;
        wave.bitsPerSample = 8;
        wave.sampleRate = 11025;
        wave.*zero = 0;
        EXPECT_EQ(Timed(0, Insert(track, EVT_WAVE, 0, 3)), -1);
    }
    song->GetWave(3)->channels = 1;
    song->GetWave(3)->sampleRate = 0;
    EXPECT_EQ(Timed(0, Insert(track, EVT_WAVE, 0, 3)), -1);
    // The display is set as the lyric window, so an empty log means that a refused event sends
    // nothing at all, not even its own record.
    EXPECT_FALSE(engine.GetWavePlayer()->IsPlaying());
    EXPECT_TRUE(display.Got().empty());
}

TEST_F(MessageWindowEvents, MciEventsRunOnlyListedCommands) {
    struct Runner final : platform::MediaCommandRunner {
        std::vector<std::string> verbs;
        HWND notify = nullptr;
        DWORD Run(const platform::MediaCommand& command, HWND window) override {
            verbs.push_back(command.verb);
            notify = window;
            return 0;
        }
    } runner;
    // `runner` is local, so the previous runner must be put back before the test ends. The loop
    // uses only EXPECT, which does not return early, so the restoring line is reached even after a
    // failure.
    platform::MediaCommandRunner* previous = platform::InstallMediaCommandRunner(&runner);
    CTrack& track = *song->GetTrack(0);
    // "save" is not a listed command: it never reaches the runner, yet its event is answered with
    // 0 like the others. The answer therefore does not tell whether a command ran; `verbs` does.
    for (const char* command : {"stop all notify", "save all /tmp/x.wav", "close all"}) {
        const long slot = track.AddTextBuffer(command, 0);
        EXPECT_EQ(Timed(0, Insert(track, EVT_MCI, 0, DWORD(slot))), 0) << command;
    }
    platform::InstallMediaCommandRunner(previous);
    EXPECT_EQ(runner.verbs, (std::vector<std::string>{"stop", "close"}));
    EXPECT_EQ(runner.notify, controller->Handle()) << "completion notices come back here";
}

TEST_F(MessageWindowEvents, EventListWindowsGetEveryTimedEvent) {
    LyricWindow watcher;
    ASSERT_TRUE(controller->RegisterEventMsg(watcher.Handle()));
    // No lyric window is set in this test, and the event is still handled and passed to the event
    // list.
    ASSERT_EQ(Timed(1, 0), 0);
    EXPECT_EQ(watcher.Got(), (std::vector<Record>{{LCD_EVENT, Bytes(*lyrics->GetEvent(0, 0))}}));
    EXPECT_TRUE(display.Got().empty()) << "not the lyric window unless it registered";
}

TEST_F(MessageWindowEvents, ARegisteredDisplayIsRefreshedWhenTheActiveSongChanges) {
    // Registers as a display would, with its window handle in lParam; the same request with 0 at
    // the end of the test takes the registration back. The log is not cleared in between, so the
    // codes expected below also show that registering alone sends nothing.
    platform::SendMessage(controller->Handle(), WM_USER, RCMD_REGISTER,
                          reinterpret_cast<LPARAM>(display.Handle()));
    ASSERT_EQ(engine.GetLyricWindow(), display.Handle());
    CMusic* other = engine.CreateMusic(1);
    ASSERT_TRUE(other->InsertTrack(0, 0, 0));
    ASSERT_TRUE(engine.SetActiveMusic(1));
    std::vector<std::uintptr_t> codes;
    for (const Record& r : display.Got())
        codes.push_back(r.code);
    // The new song has no lyric track, so no lyric text goes.
    EXPECT_EQ(codes, (std::vector<std::uintptr_t>{LCMD_STOPPED, LCD_TITLE, LCMD_PLAY_STARTED}));

    platform::SendMessage(controller->Handle(), WM_USER, RCMD_REGISTER, 0);
    EXPECT_EQ(engine.GetLyricWindow(), nullptr);
}

TEST(LyricDisplayLauncher, StartsTheDisplayProgramFromTheProgramFolder) {
    platform::testing::RecordingLauncher launcher;
    // The start is recorded even when it fails, so the program path can be checked without a
    // successful launch.
    launcher.succeed = false;
    seqcore::StartLyricDisplay(); // a failure to start is not reported
    ASSERT_EQ(launcher.Starts().size(), 1u);
    EXPECT_EQ(launcher.Starts()[0].program.toStdString(),
              (platform::ProgramFolder() / "Tuno32").string());
    EXPECT_TRUE(launcher.Starts()[0].arguments.isEmpty());
}

// ---- Autosave ----

namespace {

// Adds songs with a logged busy state to the message window fixture. XDG_DATA_HOME points into the
// scratch folder for the length of a test, so copies of untitled songs stay out of the user's own
// data folder.
class AutoSaveTest : public MessageWindowEvents {
protected:
    void SetUp() override {
        MessageWindowEvents::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        // The value is copied before setenv, which may invalidate the pointer from getenv. The
        // optional keeps an unset variable apart from an empty one, so TearDown can restore
        // either.
        oldData = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_DATA_HOME", scratch.File("data").c_str(), 1);
        std::filesystem::create_directories(scratch.Path() / "songs");
        std::filesystem::create_directories(scratch.Path() / "other");
    }
    void TearDown() override {
        if (oldData)
            setenv("XDG_DATA_HOME", oldData->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        MessageWindowEvents::TearDown();
    }

    // A song that is due and modified, with its busy notices logged.
    CMusic* Song(int n, const char* path, bool modified) {
        // Song 0 comes from the fixture, the others are created here. `n` also picks the log in
        // `busy`, so it must be 0 to 2.
        CMusic* s = n == 0 ? song : engine.CreateMusic(n);
        if (path) {
            s->SetFilePath(path);
            s->SetFileType(MFT_SMF, 1);
            s->SetDataNew(0);
        } else {
            s->New();
        }
        s->SetAutoSaveTime(1);
        // Set after the path, the type and New(), so that none of them can change the flag a test
        // asked for.
        s->SetDataChange(modified);
        s->RegisterCallback(MCB_BUSY, KeepBusy, &busy[n]);
        return s;
    }
    static BOOL KeepBusy(int, DWORD, void* user, MCBPARAM p1, MCBPARAM, MCBPARAM) {
        // p1 is 1 when the song becomes busy and 0 when it is done, so one save reads {1, 0}.
        static_cast<std::vector<long>*>(user)->push_back(long(p1));
        return TRUE;
    }
    void Tick(int count) {
        // Each tick is handled before the next is sent, so a minute of timer messages passes
        // without waiting.
        for (int i = 0; i < count; ++i)
            platform::SendMessage(controller->Handle(), WM_TIMER, CMsgController::TIMER_ID, 0);
    }

    ScratchFolder scratch;
    std::optional<std::string> oldData;
    std::vector<long> busy[3];
};

} // namespace

TEST(AutoSavePath, NextToTheSongOrInThePerUserFolder) {
    ScratchFolder scratch;
    const char* old = std::getenv("XDG_DATA_HOME");
    // A copy, because setenv may change what `old` points to; afterwards `old` only tells whether
    // the variable was set.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", scratch.File("data").c_str(), 1);
    const std::string perUser = scratch.File("data") + "/velotta/AutoSave.ze4";
    struct Case {
        std::string path;
        bool neverSaved;
        std::string expected;
    };
    // The song's folder is kept and its name replaced, with backslashes turned into slashes. A
    // song that was never saved goes to the per-user folder even when its path names another one.
    const Case cases[] = {
        {"/home/u/songs/a.ze4", false, "/home/u/songs/AutoSave.ze4"},
        {"C:\\Songs\\b.mid", false, "C:/Songs/AutoSave.ze4"},
        {"/a.ze4", false, "/AutoSave.ze4"},
        {"Untitled", true, perUser},
        {"Untitled", false, perUser}, // a bare name has no folder
        {"/home/u/songs/a.ze4", true, perUser},
    };
    for (const Case& c : cases)
        EXPECT_EQ(seqcore::AutoSavePath(c.path, c.neverSaved), c.expected) << c.path;
    // Nothing in this test creates the folder, so AutoSavePath must have done it.
    EXPECT_TRUE(std::filesystem::is_directory(scratch.File("data") + "/velotta"));
    // The mask leaves the read, write and execute bits of owner, group and others; just the
    // owner's three may be set.
    EXPECT_EQ(std::filesystem::status(scratch.File("data") + "/velotta").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_all)
        << "only its user can open it";
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(AutoSaveTest, ModifiedSongsAreSavedAboutOnceAMinuteAndKeepWhatTheyWere) {
    const std::string savedPath = scratch.File("songs/a.mid");
    const std::string otherPath = scratch.File("other/c.mid");
    CMusic* saved = Song(0, savedPath.c_str(), true);
    CMusic* untitled = Song(1, nullptr, true);
    Song(2, otherPath.c_str(), false);

    // Exactly AUTOSAVE_TICKS ticks save nothing yet; the next one starts the round for every song
    // that is due.
    Tick(CMsgController::AUTOSAVE_TICKS);
    EXPECT_TRUE(busy[0].empty()) << "not yet a minute";
    Tick(1);
    EXPECT_EQ(busy[0], (std::vector<long>{1, 0}));
    EXPECT_EQ(busy[1], (std::vector<long>{1, 0}));
    EXPECT_TRUE(busy[2].empty()) << "an unmodified song is never saved";

    char path[260];
    // The copy has another name and the native format. The song must keep its own path, type and
    // version, or its user's next save would go to the copy instead of a.mid.
    EXPECT_EQ(std::string(saved->GetFilePath(path)), savedPath);
    EXPECT_EQ(saved->GetFileType(), MFT_SMF);
    EXPECT_EQ(saved->GetFileVersion(), 1);
    EXPECT_TRUE(saved->IsDataChange()) << "still to be saved by its user";
    EXPECT_EQ(std::string(untitled->GetFilePath(path)), "Untitled");
    EXPECT_TRUE(untitled->IsDataNew()) << "still untitled";
    EXPECT_TRUE(untitled->IsDataChange());

    // The files are checked only if there is a writer for the native format; the notices and the
    // kept state above are checked either way.
    if (seqcore::MakeSongWriter(MFT_NATIVE)) {
        EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "songs" / "AutoSave.ze4"));
        EXPECT_TRUE(std::filesystem::exists(scratch.Path() / "data" / "velotta" / "AutoSave.ze4"));
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "other" / "AutoSave.ze4"));
}

// At the session's end every modified song is written at once, due or not, and two untitled
// songs do not overwrite each other's copy.
TEST_F(AutoSaveTest, AtTheSessionsEndEveryModifiedSongIsSavedAtOnce) {
    const std::string savedPath = scratch.File("songs/a.mid");
    CMusic* saved = Song(0, savedPath.c_str(), true);
    saved->SetAutoSaveTime(0); // autosave off: the session's end saves it all the same
    Song(1, nullptr, true);
    Song(2, nullptr, true);
    // Made without Song(), because `busy` has logs for songs 0 to 2 only.
    CMusic* untouched = engine.CreateMusic(3);
    untouched->New();
    untouched->SetDataChange(0);

    const std::vector<seqcore::RescuedSong> rescued = seqcore::SaveModifiedSongsNow(engine);
    const std::string perUser = scratch.File("data") + "/velotta/";
    // Songs 1 and 2 share the per-user folder, so the second copy gets "-2". Song 0 uses the plain
    // name too, but in its own folder, where nothing clashes. The unmodified song 3 is not listed.
    const std::vector<std::pair<int, std::string>> expected{
        {0, scratch.File("songs") + "/AutoSave.ze4"},
        {1, perUser + "AutoSave.ze4"},
        {2, perUser + "AutoSave-2.ze4"},
    };
    std::vector<std::pair<int, std::string>> got;
    for (const seqcore::RescuedSong& r : rescued)
        got.emplace_back(r.number, r.path);
    EXPECT_EQ(got, expected);
    for (const auto& [number, path] : expected) {
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        // One busy period per song, with no timer tick sent: the call itself did the saving, for
        // song 0 too, whose autosave is off.
        EXPECT_EQ(busy[number], (std::vector<long>{1, 0})) << number;
    }
    char path[260];
    EXPECT_EQ(std::string(saved->GetFilePath(path)), savedPath);
    EXPECT_TRUE(saved->IsDataChange()) << "the song itself is still unsaved";
}
