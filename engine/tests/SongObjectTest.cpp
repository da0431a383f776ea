// The song object: the minimal song, its settings and their bounds, texts, metronome, status
// and the load dispatch.

#include "ScratchFolder.h"
#include "SongFixture.h"

#include "message/AutoSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

namespace {

using SongObject = SongTest;

// These values are the starting point for the other tests: one tempo, one meter and one key, no
// tracks or markers, and nothing marked as changed.
TEST_F(SongObject, ANewSongIsTheMinimalSong) {
    const tagMUSIC* data = song->GetData();
    EXPECT_EQ(song->GetTimebase(), 120);
    // MIDI clock runs at 24 per quarter note, and 120 / 24 = 5 ticks.
    EXPECT_EQ(song->GetMIDIClock(), 5);
    EXPECT_EQ(song->GetNumTracks(), 0);
    ASSERT_EQ(song->GetNumTempos(), 1u);
    EXPECT_FLOAT_EQ(V(song->GetTempo(0)->bpm), 100.0f);
    ASSERT_EQ(song->GetNumMeters(), 1u);
    const tagMETERSIGNATURE meter = *song->GetMeter(0);
    EXPECT_EQ(V(meter.numerator), 4);
    EXPECT_EQ(V(meter.denominator), 4);
    EXPECT_EQ(V(meter.clocksPerClick), 32);
    EXPECT_EQ(V(meter.n32ndsPerQuarter), 8);
    EXPECT_EQ(V(meter.ticksPerMeasure), 480);
    ASSERT_EQ(song->GetNumKeys(), 1u);
    EXPECT_EQ(V(song->GetKey(0)->sharpsFlats), 0);
    EXPECT_EQ(song->GetNumMarkers(), 0u);
    // The twins of the tempo and the meter in the meta track.
    CTrack* meta = song->GetMetaTrack();
    // The meta track exists although GetNumTracks is 0: it is not counted and has the number -1.
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetNumber(), -1);
    ASSERT_EQ(meta->GetNumEvents(), 2);
    // Both twins are collected first and then searched for, so the test does not depend on their
    // order.
    std::vector<DWORD> twins;
    for (DWORD i = 0; i < 2; ++i)
        twins.push_back(meta->GetEvent(i, 1)->msg);
    // A tempo twin holds microseconds per quarter note: 60,000,000 / 100 = 600000.
    EXPECT_NE(std::find(twins.begin(), twins.end(), 600000u), twins.end());
    // Meter bytes from the low end: denominator 4, numerator 4, 0x20 = 32 clocks, 8
    // thirty-seconds.
    EXPECT_NE(std::find(twins.begin(), twins.end(), 0x08200404u), twins.end());
    // Metronome.
    EXPECT_EQ(V(data->metronome.flags), 3u);
    // A click is a packed note-on: status 0x99 (channel 10) in the low byte, then key 44 and
    // velocity 90.
    EXPECT_EQ(V(data->metronome.beatClick.msg), 0x99u | 44 << 8 | 90 << 16);
    EXPECT_EQ(V(data->metronome.beatClick.duration), 10);
    EXPECT_EQ(V(data->metronome.accentClick.msg), 0x99u | 46 << 8 | 100 << 16);
    EXPECT_EQ(V(data->metronome.accentClick.duration), 20);
    // No out port is set up yet, and -2 stands for having no device.
    EXPECT_EQ(V(data->metronome.beatDevice), -2);
    EXPECT_EQ(song->GetCurrentOutDevice(), -2);
    // Identity.
    EXPECT_STREQ(song->GetFileName(nullptr), "Untitled");
    EXPECT_EQ(song->GetFileType(), MFT_NONE);
    EXPECT_EQ(song->GetFileVersion(), -1);
    EXPECT_FALSE(song->IsDataChange());
    EXPECT_TRUE(song->IsDataNew());
    EXPECT_TRUE(song->IsEmpty());
    // A second tempo is enough for the song to stop counting as empty, even without tracks.
    ASSERT_TRUE(song->InsertTempo(480L, 90.0f, 0));
    EXPECT_FALSE(song->IsEmpty());
    EXPECT_TRUE(song->IsDataChange());
}

TEST_F(SongObject, SettingsKeepTheirBounds) {
    // An index too large comes back as 3, the 30 fps setting; 0 gives 24 and 1 gives 25.
    song->SetSyncFrame(7);
    EXPECT_EQ(song->GetSyncFrame(), 3);
    EXPECT_EQ(song->GetSyncFPS(), 30);
    song->SetSyncFrame(0);
    EXPECT_EQ(song->GetSyncFPS(), 24);
    song->SetSyncFrame(1);
    EXPECT_EQ(song->GetSyncFPS(), 25);
    song->SetRecordCountIn(40);
    EXPECT_EQ(song->GetRecordCountIn(), 16);
    // A value above the limit is refused here, unlike the count-in, which is brought down to 16.
    // Reading index 16 gives 0.
    EXPECT_FALSE(song->SetChannelTable(3, 256));
    EXPECT_TRUE(song->SetChannelTable(3, 9));
    EXPECT_EQ(song->GetChannelTable(3), 9);
    EXPECT_EQ(song->GetChannelTable(16), 0);
    song->SetRecordLoopEnd(1920);
    EXPECT_EQ(song->GetRecordLoopEnd(), 1920);
}

TEST_F(SongObject, TextsAreBoundedAndMarkTheSongModified) {
    // Index 8 is past the last text. Each call has its own failure value: false, -1 or null.
    EXPECT_FALSE(song->SetText(8, "x"));
    EXPECT_EQ(song->GetTextLength(8), -1);
    EXPECT_EQ(song->GetText(8, nullptr), nullptr);
    const std::string title(300, 't');
    ASSERT_TRUE(song->SetText(0, title.c_str()));
    EXPECT_EQ(std::string(song->GetText(0, nullptr)), title.substr(0, 256));
    EXPECT_TRUE(song->IsDataChange());
    // Null is refused, and key words that were never set read back as null rather than as an empty
    // string.
    EXPECT_FALSE(song->SetKeyWords(nullptr));
    EXPECT_EQ(song->GetKeyWords(nullptr), nullptr);
    ASSERT_TRUE(song->SetComments("a comment"));
    // The buffer starts with other text, so the second check proves that the comment was copied as
    // well as returned.
    char out[32] = "unchanged";
    EXPECT_STREQ(song->GetComments(out), "a comment");
    EXPECT_STREQ(out, "a comment");
    // Key words have a much higher limit than the titles: 65535 bytes are kept where a title keeps
    // 256.
    const std::string huge(70000, 'k');
    ASSERT_TRUE(song->SetKeyWords(huge.c_str()));
    EXPECT_EQ(std::strlen(song->GetKeyWords(nullptr)), 65535u);
}

TEST_F(SongObject, FileNamesAreTheLastPartOfThePath) {
    // Both kinds of separator end a folder name, and a path that ends in one has an empty file
    // name.
    const std::pair<const char*, const char*> cases[] = {{"C:\\songs\\a.mid", "a.mid"},
                                                         {"a.mid", "a.mid"},
                                                         {"/home/me/b.ze4", "b.ze4"},
                                                         {"dir/", ""}};
    for (auto [path, name] : cases) {
        song->SetDataChange(0);
        ASSERT_TRUE(song->SetFilePath(path));
        EXPECT_STREQ(song->GetFilePath(nullptr), path);
        EXPECT_STREQ(song->GetFileName(nullptr), name) << path;
        EXPECT_FALSE(song->IsDataChange()) << "a path is not a change of the song";
    }
    EXPECT_FALSE(song->SetFilePath(nullptr));
}

// A path longer than the old fixed buffers (with letters of two bytes where a cut would have
// split one): the song keeps it whole, saves back to the file it came from and derives its
// autosave folder from it; a path the system cannot open is refused and the old one kept.
TEST_F(SongObject, LongPathsStayWhole) {
    ScratchFolder scratch;
    std::filesystem::path folder = scratch.Path();
    // Each folder name is only 20 bytes long, so the whole path grows without any single name
    // getting too long for the file system. The folder reaches at least 240 bytes, and the slash,
    // 60 letters and extension add 65, which passes the 300 required below.
    while (folder.string().size() < 240)
        folder /= "Lieder-\xc3\xbc\xc3\xa4\xc3\xb6-\xc3\xbc\xc3\xa4\xc3\xb6";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / std::string(60, 's')).string() + ".ze4";
    ASSERT_GT(path.size(), 300u);
    ASSERT_TRUE(song->SetText(0, "first"));
    ASSERT_EQ(song->Save(path.c_str(), MFT_NATIVE, 100), 1);
    // Loading is what gives the song its path; the later save with a null path relies on it.
    ASSERT_EQ(song->Load(path.c_str()), 1);
    EXPECT_EQ(std::string(song->GetFilePath(nullptr)), path);
    EXPECT_EQ(std::string(song->GetFileName(nullptr)), std::string(60, 's') + ".ze4");
    EXPECT_EQ(seqcore::AutoSavePath(song->GetFilePath(nullptr), false),
              folder.string() + "/AutoSave.ze4");

    ASSERT_TRUE(song->SetText(0, "second"));
    // With a null path the save goes to the path the song holds. Loading that file again and
    // finding "second" proves where it went.
    ASSERT_EQ(song->Save(nullptr, 0, -1), 1);
    EXPECT_FALSE(std::filesystem::exists(path.substr(0, 259))) << "nothing at a cut path";
    ASSERT_EQ(song->Load(path.c_str()), 1);
    EXPECT_STREQ(song->GetText(0, nullptr), "second") << "the save went to the file it came from";

    // The leading slash makes this one character longer than MUSIC_PATH_LENGTH.
    const std::string tooLong = "/" + std::string(MUSIC_PATH_LENGTH, 'x');
    EXPECT_FALSE(song->SetFilePath(tooLong.c_str()));
    EXPECT_EQ(std::string(song->GetFilePath(nullptr)), path);
}

// The song keeps its own version of the settings: SetMetronome corrects the messages and lengths
// and works out the devices from the ports.
TEST_F(SongObject, MetronomeTakesChannelsAndClampsClicks) {
    tagMETRONOME m{};
    song->GetMetronome(&m);
    m.flags = 5;
    // The status is a note-off, but the song keeps its note-on and takes only the channel, giving
    // 0x93. Velocity 0 becomes 1 because MIDI reads a note-on with velocity 0 as a note-off.
    m.beatClick.msg = 0x83 | 200 << 8 | 0 << 16; // channel 4, key 200, velocity 0
    m.beatClick.duration = 1500;
    m.accentClick.msg = 0x9F | 10 << 8 | 130 << 16;
    m.accentClick.duration = -3;
    m.beatPort = 2;
    ASSERT_TRUE(song->SetMetronome(&m));
    // This points at the song's own settings, so the checks after the second SetMetronome see the
    // new devices through it without asking again.
    const tagMETRONOME* stored = song->GetMetronome(nullptr);
    EXPECT_EQ(V(stored->flags), 5u);
    EXPECT_EQ(V(stored->beatClick.msg), 0x93u | 127 << 8 | 1 << 16)
        << "note-on kept, channel taken, key and velocity clamped";
    EXPECT_EQ(V(stored->beatClick.duration), 999);
    EXPECT_EQ(V(stored->accentClick.msg), 0x9Fu | 10 << 8 | 127 << 16);
    EXPECT_EQ(V(stored->accentClick.duration), 0);
    EXPECT_EQ(V(stored->beatPort), 2);
    EXPECT_EQ(V(stored->beatDevice), -2) << "a port without a device";
    // Ports must exist before a device can be resolved. With a single port, accent port 3 wraps to
    // 3 % 1 = 0 and gets device 0.
    ASSERT_TRUE(song->SetNumOutPorts(1));
    ASSERT_TRUE(song->SetOutPortDevice(0, 0));
    m.beatPort = 0;
    m.accentPort = 3;
    ASSERT_TRUE(song->SetMetronome(&m));
    EXPECT_EQ(V(stored->beatDevice), 0);
    EXPECT_EQ(V(stored->accentDevice), 0) << "ports wrap around the port count";
    EXPECT_FALSE(song->SetMetronome(nullptr));
}

TEST_F(SongObject, StatusBitsLeaveStoppedFirst) {
    ASSERT_TRUE(song->SetStatus(MS_STOPPED, 1, 0));
    // Starting to play clears the stopped bit, so play is the only status left.
    ASSERT_TRUE(song->SetStatus(MS_PLAY, 1, 0));
    EXPECT_EQ(song->GetStatus(0xFF), MS_PLAY);
    ASSERT_TRUE(song->SetStatus(MS_RECORD, 1, 0));
    EXPECT_TRUE(song->IsRecord());
    // Pausing takes the song out of recording, as IsRecord shows.
    ASSERT_TRUE(song->SetStatus(MS_PAUSE, 1, 0));
    EXPECT_FALSE(song->IsRecord());
    // Stopped ends up as the only status even though the second argument is 0.
    ASSERT_TRUE(song->SetStatus(MS_STOPPED, 0, 0));
    EXPECT_EQ(song->GetStatus(0xFF), MS_STOPPED);
    // A value that is refused leaves the status as it was.
    EXPECT_FALSE(song->SetStatus(3, 1, 0));
    EXPECT_EQ(song->GetStatus(0xFF), MS_STOPPED);
}

// Appends the first parameter of each call to the vector given as user data at registration, so a
// test can check both the values and their order.
BOOL CountStatus(int, DWORD, void* user, MCBPARAM p1, MCBPARAM, MCBPARAM) {
    static_cast<std::vector<MCBPARAM>*>(user)->push_back(p1);
    return TRUE;
}

// A failed load does not keep the previous song: the text and the track set here are gone
// afterwards.
TEST_F(SongObject, LoadingAFileNoReaderKnowsLeavesANewSong) {
    ASSERT_TRUE(song->SetText(0, "old"));
    ASSERT_TRUE(song->InsertTrack(3, 0, 0));
    std::vector<MCBPARAM> status;
    // Registered after the edits above, so the vector holds only what the load reports.
    song->RegisterCallback(MCB_STATUS, CountStatus, &status);
    EXPECT_EQ(song->Load("/nonexistent/file.xyz"), -1);
    EXPECT_STREQ(song->GetFileName(nullptr), "Untitled");
    // A song left by a failed load has the native type, while a newly made one has MFT_NONE.
    EXPECT_EQ(song->GetFileType(), MFT_NATIVE);
    EXPECT_EQ(song->GetNumTracks(), 0);
    EXPECT_STREQ(song->GetText(0, nullptr), "");
    EXPECT_FALSE(song->IsDataChange());
    EXPECT_TRUE(song->IsDataNew());
    EXPECT_EQ(status, (std::vector<MCBPARAM>{32, 16})) << "load begins, then new song";
}

// A FIFO, a device or a folder named as a song is refused as unreadable without being opened:
// a FIFO nobody writes to would block the load for ever.
TEST_F(SongObject, OnlyRegularFilesAreRead) {
    ScratchFolder scratch;
    const std::string fifo = scratch.File("song.mid");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The result of a read, or a failure when it waits on the file.
    auto read = [&](const std::function<long()>& reader) {
        // The read runs on a thread of its own, which lets the test give up waiting after 20
        // seconds and report a failure instead of hanging.
        auto result = std::async(std::launch::async, reader);
        if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waits on the file";
            // A writer that comes and goes lets a blocked open return.
            close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        }
        // This waits for the thread to end, so a blocked read must have been released before it.
        // Opening the FIFO without blocking keeps the release itself from hanging.
        return result.get();
    };
    for (const std::string& path : {fifo, std::string("/dev/zero"), scratch.Path().string()}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(read([&] { return song->Load(path.c_str()); }), -1);
        EXPECT_STREQ(song->GetFileName(nullptr), "Untitled");
    }
    // The track is added only now because a failed load leaves a song without tracks.
    ASSERT_TRUE(song->InsertTrack(1, 0, 0));
    EXPECT_EQ(read([&] { return song->ImportLyricFromFile(fifo.c_str(), 1, 1); }), -1);
}

TEST_F(SongObject, SavingWithAnUnknownKindFails) {
    // An unknown kind has to return 0: a result of -1, as Load gives, would count as true here.
    EXPECT_FALSE(song->Save("/tmp/never-written.ze4", 9, 100));
}

} // namespace
