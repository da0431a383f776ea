/*
 * Checks the settings record that keeps the sequencer's options in an ini file: defaults for
 * missing keys, replacement of values out of range, and round trips through the file. The path is
 * set during set-up but no file is created, so a test starts without one until it calls WriteFile
 * or a Write method. Window and view sections are read into the record's own fields, so their
 * round trips use a second record on the same path; song options and port maps are read into a
 * CMusic, so those use a second song. The last tests run tables of sections and of hostile values
 * through the same reading calls.
 */
#include "common/ConfigSettings.h"

#include "EngineFixture.h"
#include "ScratchFolder.h"
#include "ShellTestSupport.h"

#include "seqcore/CMIDIInDeviceManager.h"
#include "seqcore/CMusic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

class ConfigSettingsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        settings.path = folder.Path() / "Config.ini";
        song = engine.CreateMusic(-1);
        ASSERT_NE(song, nullptr);
    }
    // The songs are deleted through the engine that made them, and before the base class tears
    // down. Tests therefore never delete their song pointers directly.
    void TearDown() override {
        engine.DeleteMusics();
        EngineFixture::TearDown();
    }

    // Replaces the whole text, which the tables below rely on: keys from an earlier case must be
    // gone when the next is read.
    void WriteFile(const std::string& text) { ScratchFolder::WriteText(settings.path, text); }
    std::string FileText() const { return ScratchFolder::ReadText(settings.path); }
    // A record reading the same file.
    ConfigSettings Fresh() const {
        // Only the path is handed over. A value found in the new record can then have come from
        // the file or the defaults, never from the record that wrote it.
        ConfigSettings other;
        other.path = settings.path;
        return other;
    }

    ScratchFolder folder;
    ConfigSettings settings;
    CMusic* song = nullptr;
};

TEST_F(ConfigSettingsTest, MissingFileGivesTheDefaults) {
    settings.ReadTimerSystem();
    EXPECT_EQ(settings.timerType, 1);
    EXPECT_EQ(settings.bitType, 16);
    EXPECT_EQ(settings.timerResolution, 1);
    EXPECT_EQ(settings.timerDelay, 1);

    // Set to 12 beforehand so that the 0 below shows the read storing its default, not a song that
    // already held 0.
    song->SetAutoSaveTime(12);
    settings.ReadSongSettings(song);
    EXPECT_EQ(song->GetUndoLevel(), 5);
    EXPECT_EQ(song->GetAutoSaveTime(), 0);
    EXPECT_EQ(song->IsSendControls(), 0);
    for (int c = 0; c < 16; ++c)
        EXPECT_TRUE(song->IsEnableChannelFilter(c));
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(song->IsEnableTypeFilter(k));
    EXPECT_EQ(song->GetEchoMode(), 0);
    EXPECT_EQ(song->GetEchoPort(), -1);

    // A missing port map is no failure: the read succeeds and leaves the song with no ports.
    EXPECT_TRUE(settings.ReadOutPortMap(song));
    EXPECT_TRUE(settings.ReadInPortMap(song));
    EXPECT_EQ(song->GetNumOutPorts(), 0);
    EXPECT_EQ(song->GetNumInPorts(), 0);

    settings.ReadRecentFiles();
    EXPECT_EQ(settings.recentFileCount, 0);

    settings.ReadMusicFrame();
    EXPECT_EQ(settings.musicFrameShowType, 1);
    EXPECT_EQ(settings.musicFrameRect.left, CW_USEDEFAULT);
    EXPECT_EQ(settings.musicFrameRect.Width(), CW_USEDEFAULT);
    EXPECT_EQ(settings.showToolBar, 1);
    EXPECT_EQ(settings.toolBarStyle, 0x1400u);
    EXPECT_EQ(settings.showStatusBar, 1);

    settings.ReadPlayTool();
    EXPECT_EQ(settings.playToolShow, 1);
    EXPECT_EQ(settings.playToolStyle, 0x2800);

    // The arguments are the default x, y, width and height. The bottom edge is therefore 20 + 300
    // = 320.
    settings.ReadTrackFrame(10, 20, 400, 300);
    EXPECT_EQ(settings.trackFrameRect.left, 10);
    EXPECT_EQ(settings.trackFrameRect.bottom, 320);
    EXPECT_EQ(settings.trackInfoViewWidth, 100);
    EXPECT_EQ(settings.trackViewWidth, 200);

    // ReadMeasureView is not called here, yet the measure grid's height is checked below: reading
    // the track list's section fills it as well.
    settings.ReadTrackView();
    settings.ReadEventListView();
    EXPECT_EQ(settings.trackView[ConfigSettings::TV_NAME_WIDTH], 100);
    EXPECT_EQ(settings.measureView[ConfigSettings::MV_HEIGHT], 25);
    EXPECT_EQ(settings.eventListView[ConfigSettings::EV_MBT_WIDTH], 70);

    settings.ReadPianoRollView();
    // Colours hold red in the lowest byte, then green, then blue. 0xFFFF00 is therefore red 0,
    // green 255, blue 255.
    EXPECT_EQ(settings.channelColors[0], 0xFFFF00u);
    EXPECT_EQ(settings.channelColors[15], 0x0F0FF0u); // red 240, green 15, blue 15
    EXPECT_EQ(settings.pianoRollFlags[ConfigSettings::PR_USE_BACKGROUND_TRACKS], 0);
    EXPECT_EQ(settings.pianoRollFlags[ConfigSettings::PR_USE_SNAP], 1);

    settings.ReadControllerView();
    // Both ends fit red = index and green = 255 - index: index 0 gives 0x00FF00, and index 127
    // gives red 127 (0x7F) and green 128 (0x80).
    EXPECT_EQ(settings.controlColors[0], 0x00FF00u);
    EXPECT_EQ(settings.controlColors[127], 0x00807Fu);
    EXPECT_EQ(settings.controlUse[64], 1);
    // These defaults are checked by range and not by value: the top byte is clear and each
    // component is at most 254.
    for (DWORD color : settings.colors) {
        EXPECT_EQ(color >> 24, 0u);
        EXPECT_LE(color & 0xFF, 254u);
        EXPECT_LE((color >> 8) & 0xFF, 254u);
        EXPECT_LE((color >> 16) & 0xFF, 254u);
    }
    EXPECT_FALSE(std::filesystem::exists(settings.path)); // reading writes nothing
}

TEST_F(ConfigSettingsTest, TimerValuesOutOfRangeAreReplaced) {
    // The numbers are the expected type, resolution, delay and bits. A resolution of 0 becomes 1,
    // while 250 and also -4 become 100. A type outside the range becomes 2, which is the one that
    // goes with 32 bits.
    const struct {
        const char* text;
        int type, resolution, delay, bits;
    } cases[] = {{"Resolution=0\nDelay=0\n", 1, 1, 1, 16},
                 {"Resolution=250\nDelay=100\n", 1, 100, 100, 16},
                 {"Resolution=-4\nDelay=99\n", 1, 100, 99, 16},
                 {"Type=7\n", 2, 1, 1, 32},
                 {"Type=-1\n", 2, 1, 1, 32},
                 {"Type=0\nResolution=5\nDelay=10\n", 0, 5, 10, 16}};
    for (const auto& c : cases) {
        WriteFile(std::string("[TimerSystem]\n") + c.text);
        // One record serves for the whole table, so absent keys must be set to their defaults and
        // not skipped. The "Type=7" case expects a delay of 1 although the case before it left 99.
        settings.ReadTimerSystem();
        EXPECT_EQ(settings.timerType, c.type) << c.text;
        EXPECT_EQ(settings.timerResolution, c.resolution) << c.text;
        EXPECT_EQ(settings.timerDelay, c.delay) << c.text;
        EXPECT_EQ(settings.bitType, c.bits) << c.text;
    }
    // Writes what the last case left, 0, 5 and 10. Each differs from its default of 1, so a value
    // lost on the way would show.
    settings.WriteTimerSystem();
    ConfigSettings other = Fresh();
    other.ReadTimerSystem();
    EXPECT_EQ(other.timerType, 0);
    EXPECT_EQ(other.timerResolution, 5);
    EXPECT_EQ(other.timerDelay, 10);
}

TEST_F(ConfigSettingsTest, SongSettingsOutOfRangeAreReplacedOrLeft) {
    // Key and mode get values of their own first. The file's Key=200 and Mode=3 cannot be used,
    // and the song must then keep 12 and 2 instead of falling back to a default.
    song->SetEchoKey(12);
    song->SetEchoMode(2);
    const BYTE table3 = song->GetChannelTable(3);
    // Mixes the ways a bad number is treated: 90 minutes is cut to 60, 5 becomes the flag 1, echo
    // channel 16 ends as 0, and 256, too large for a BYTE, leaves the table entry alone. Velocity
    // -127 and Channel4=7 are in range and must be taken.
    WriteFile("[Option]\nAutoSaveTime=90\nSendingControls=5\n"
              "[MIDIEcho]\nKey=200\nMode=3\nVelocity=-127\nChannel=16\n"
              "[ChannelTable]\nChannel3=256\nChannel4=7\n");
    settings.ReadSongSettings(song);
    EXPECT_EQ(song->GetAutoSaveTime(), 60);
    EXPECT_EQ(song->IsSendControls(), 1);
    EXPECT_EQ(song->GetEchoKey(), 12);
    EXPECT_EQ(song->GetEchoMode(), 2);
    EXPECT_EQ(song->GetEchoVelocity(), -127);
    EXPECT_EQ(song->GetEchoChannel(), 0);
    EXPECT_EQ(song->GetChannelTable(3), table3); // left as the song had it
    EXPECT_EQ(song->GetChannelTable(4), 7);
}

TEST_F(ConfigSettingsTest, SongSettingsRoundTrip) {
    // The values differ from the defaults of the missing-file test, for example 9 undo levels
    // against 5, so a key that is not written or not read cannot pass unnoticed.
    ASSERT_TRUE(song->SetUndoLevel(9));
    song->SetAutoSaveTime(15);
    song->SetUseChannelTable(1);
    song->SetChannelTable(2, 9);
    song->EnableChannelFilter(5, 0);
    song->EnableTypeFilter(3, 0);
    song->SetEchoMode(1);
    song->SetEchoPort(1);
    song->SetEchoChannel(9);
    song->SetEchoKey(-12);
    song->SetEchoVelocity(33);
    settings.WriteSongSettings(song);
    EXPECT_NE(FileText().find("Velocity=33"), std::string::npos);

    // The same record can read here because the values go into the song passed in. A new song is
    // what makes the comparison meaningful.
    CMusic* other = engine.CreateMusic(-1);
    ASSERT_NE(other, nullptr);
    settings.ReadSongSettings(other);
    EXPECT_EQ(other->GetUndoLevel(), 9);
    EXPECT_EQ(other->GetAutoSaveTime(), 15);
    EXPECT_EQ(other->IsChannelTableUsed(), 1);
    EXPECT_EQ(other->GetChannelTable(2), 9);
    EXPECT_FALSE(other->IsEnableChannelFilter(5));
    // The neighbouring channel must still be on, which shows that the filter is stored channel by
    // channel.
    EXPECT_TRUE(other->IsEnableChannelFilter(6));
    EXPECT_FALSE(other->IsEnableTypeFilter(3));
    EXPECT_EQ(other->GetEchoMode(), 1);
    EXPECT_EQ(other->GetEchoPort(), 1);
    EXPECT_EQ(other->GetEchoChannel(), 9);
    EXPECT_EQ(other->GetEchoKey(), -12);
    EXPECT_EQ(other->GetEchoVelocity(), 33);
}

TEST_F(ConfigSettingsTest, OutputPortMapRoundTripsAndRefusesBadDevices) {
    // The number of ports is set before their devices. Ports 0 and 1 are crossed over to devices 1
    // and 0, so a reader that simply dealt out devices in port order would fail; -1 is a port
    // without a device.
    ASSERT_TRUE(song->SetNumOutPorts(3));
    ASSERT_TRUE(song->SetOutPortDevice(0, 1));
    ASSERT_TRUE(song->SetOutPortDevice(1, 0));
    ASSERT_TRUE(song->SetOutPortDevice(2, -1));
    settings.WriteOutPortMap(song);
    EXPECT_NE(FileText().find("Port2:DeviceNumber=-1"), std::string::npos);

    CMusic* other = engine.CreateMusic(-1);
    ASSERT_TRUE(settings.ReadOutPortMap(other));
    ASSERT_EQ(other->GetNumOutPorts(), 3);
    EXPECT_EQ(other->OutPortToDevice(0), 1);
    EXPECT_EQ(other->OutPortToDevice(1), 0);
    EXPECT_EQ(other->OutPortToDevice(2), -1);

    // A device number that cannot be opened makes the whole read return false, so callers have to
    // check the result.
    WriteFile("[MIDIOutDevicePortMap]\nNumberOfPorts=2\nPort1:DeviceNumber=40\n");
    EXPECT_FALSE(settings.ReadOutPortMap(other));
}

TEST_F(ConfigSettingsTest, InputPortMapGivesFreeDevicesToPortsInOrder) {
    // An input device belongs to one song at a time. This song takes device 0 first, so that the
    // map read below finds it occupied.
    CMusic* holder = engine.CreateMusic(-1);
    ASSERT_TRUE(holder->SetNumInPorts(1));
    ASSERT_TRUE(holder->SetInPortDevice(0, 0));

    // Device 0 is held by another song: device 1 takes port 0 instead of being dropped.
    WriteFile("[MIDIInDevicePortMap]\nNumberOfPorts=2\nPort0:DeviceNumber=0\n"
              "Port1:DeviceNumber=1\n");
    ASSERT_TRUE(settings.ReadInPortMap(song));
    // The file lists two ports but one device is free, so the song ends with one port and not with
    // an empty port 0.
    ASSERT_EQ(song->GetNumInPorts(), 1);
    EXPECT_EQ(song->InPortToDevice(0), 1);

    // The null input device is written as 65535 and reads back as a port without a device.
    ASSERT_TRUE(song->SetNumInPorts(2));
    ASSERT_TRUE(song->SetInPortDevice(0, 1));
    settings.WriteInPortMap(song);
    EXPECT_NE(FileText().find("Port1:DeviceNumber=65535"), std::string::npos);
    CMusic* other = engine.CreateMusic(-1);
    // Both songs give up their input devices before the third reads the map. Otherwise device 1
    // would still be taken and its port dropped, as device 0 was above.
    holder->SetNumInPorts(0);
    song->SetNumInPorts(0);
    ASSERT_TRUE(settings.ReadInPortMap(other));
    ASSERT_EQ(other->GetNumInPorts(), 2);
    EXPECT_EQ(other->InPortToDevice(0), 1);
    EXPECT_EQ(other->InPortToDevice(1), CMIDIInDeviceManager::NULL_DEVICE);
}

TEST_F(ConfigSettingsTest, RecentFilesKeepFourEntries) {
    // The file claims nine entries and holds five. The count is cut to four, so "/e.mid" is not
    // kept.
    WriteFile("[MRU]\nNumOfPrevOpenFile=9\nPrevOpenFile0=/a.mid\nPrevOpenFile1=/b.mid\n"
              "PrevOpenFile2=/c.mid\nPrevOpenFile3=/d.mid\nPrevOpenFile4=/e.mid\n");
    settings.ReadRecentFiles();
    EXPECT_EQ(settings.recentFileCount, 4);
    EXPECT_EQ(settings.recentFiles[3], "/d.mid");

    // Lowering the count is enough to shorten the list. Slot 1 still holds "/b.mid" from the read
    // above and is written; slot 2 still holds "/c.mid" in memory but lies beyond the count, so
    // the other record finds it empty. The new path contains a space, which must survive too.
    settings.recentFileCount = 2;
    settings.recentFiles[0] = "/songs/x y.ze4";
    settings.WriteRecentFiles();
    ConfigSettings other = Fresh();
    other.ReadRecentFiles();
    EXPECT_EQ(other.recentFileCount, 2);
    EXPECT_EQ(other.recentFiles[0], "/songs/x y.ze4");
    EXPECT_EQ(other.recentFiles[1], "/b.mid");
    EXPECT_EQ(other.recentFiles[2], "");
}

TEST_F(ConfigSettingsTest, WindowRectanglesRoundTripTheDefaultPosition) {
    // With no file this fills in the defaults, which are then written. CW_USEDEFAULT appears in
    // the text as -2147483648, the smallest int, and must come back as the same marker for
    // position and size alike.
    settings.ReadMusicFrame();
    settings.WriteMusicFrame();
    const std::string text = FileText();
    EXPECT_NE(text.find("x=-2147483648"), std::string::npos);
    EXPECT_NE(text.find("Width=-2147483648"), std::string::npos);
    // The flag is 1 in the record but is stored as this larger number; a hidden tool bar is stored
    // as 0.
    EXPECT_NE(text.find("ShowToolBar=268435456"), std::string::npos);
    EXPECT_NE(text.find("ToolBarPositionHeight=-2147483648"), std::string::npos);
    ConfigSettings other = Fresh();
    other.ReadMusicFrame();
    EXPECT_EQ(other.musicFrameRect.left, CW_USEDEFAULT);
    EXPECT_EQ(other.musicFrameRect.Width(), CW_USEDEFAULT);
    EXPECT_EQ(other.musicFrameRect.Height(), CW_USEDEFAULT);
    EXPECT_EQ(other.toolBarRect.Height(), CW_USEDEFAULT);
}

TEST_F(ConfigSettingsTest, RectangleKeysAreWrittenOnlyForShowTypeOne) {
    settings.ReadMusicFrame();
    // Reading first gives the usual values; then the show type is moved away from 1, the one value
    // for which the rectangle is stored.
    settings.musicFrameShowType = 3;
    settings.showToolBar = 0;
    settings.WriteMusicFrame();
    std::string text = FileText();
    // The leading line break ties the search to a key named exactly Width, so a longer key that
    // merely ends in "Width=" does not count.
    EXPECT_EQ(text.find("\nWidth="), std::string::npos);
    EXPECT_NE(text.find("ShowToolBar=0"), std::string::npos);

    settings.ReadTrackFrame(0, 0, 100, 100);
    settings.trackFrameShowType = 2;
    settings.WriteTrackFrame();
    // The text is read again because the file has changed since. The search looks for an x key
    // directly behind the show type.
    EXPECT_EQ(FileText().find("[TrackFrame]\nShowType=2\nx="), std::string::npos);
}

// One record section of the settings file: change every value, write, read into a fresh
// record, compare.
struct SectionCase {
    // The name without its brackets; it is also the message when a case fails.
    const char* section;
    // Works on the record shared by the whole run, so it has to set whatever its own section needs
    // and cannot count on a new record.
    std::function<void(ConfigSettings&)> change;
    std::function<void(ConfigSettings&)> write;
    std::function<void(ConfigSettings&)> read;
    // Takes the changed record first and the one read from the file second.
    std::function<bool(const ConfigSettings&, const ConfigSettings&)> same;
};

// Gives every value of the array another one.
template <typename Values>
void Bump(Values& values) {
    // Gives 21, 28, 35 and so on. No two values are equal, so two entries swapped in the file
    // would be noticed.
    int n = 3;
    // The unary plus turns the element into a plain value, so decltype names a type that can be
    // cast to; decltype(v) would be a reference.
    for (auto& v : values)
        v = decltype(+v)(n++ * 7);
}

// The windows' sections: the song window, the play tool bar, the track window.
std::vector<SectionCase> WindowSections() {
    return {
        {"MusicFrame",
         [](ConfigSettings& s) {
             // Reading first fills the fields that are not set below. Among them is the show type,
             // which must be 1 or the rectangle would not be written and the comparison would
             // fail.
             s.ReadMusicFrame();
             s.musicFrameRect = {10, 20, 610, 420};
             s.toolBarStyle = 0x2000;
             s.toolBarRect = {1, 2, 31, 42};
             s.showStatusBar = 0;
         },
         [](ConfigSettings& s) { s.WriteMusicFrame(); },
         [](ConfigSettings& s) { s.ReadMusicFrame(); },
         [](const ConfigSettings& a, const ConfigSettings& b) {
             return a.musicFrameRect.left == b.musicFrameRect.left &&
                    a.musicFrameRect.right == b.musicFrameRect.right &&
                    a.musicFrameRect.bottom == b.musicFrameRect.bottom &&
                    a.toolBarStyle == b.toolBarStyle &&
                    a.toolBarRect.right == b.toolBarRect.right &&
                    a.showStatusBar == b.showStatusBar;
         }},
        {"PlayTool",
         [](ConfigSettings& s) {
             // Needs no read beforehand, since the four fields compared are the four set here. The
             // negative x checks that a sign survives.
             s.playToolShow = 0;
             s.playToolStyle = 0x1000;
             s.playToolX = -5;
             s.playToolY = 77;
         },
         [](ConfigSettings& s) { s.WritePlayTool(); }, [](ConfigSettings& s) { s.ReadPlayTool(); },
         [](const ConfigSettings& a, const ConfigSettings& b) {
             return a.playToolShow == b.playToolShow && a.playToolStyle == b.playToolStyle &&
                    a.playToolX == b.playToolX && a.playToolY == b.playToolY;
         }},
        {"TrackFrame",
         [](ConfigSettings& s) {
             s.ReadTrackFrame(0, 0, 800, 600);
             // Differs from the default of 0, 0, 800, 600 that the reading side passes in, so a
             // rectangle that was never stored cannot pass for a match.
             s.trackFrameRect = {5, 6, 505, 406};
             s.trackInfoViewWidth = 111;
             s.trackViewWidth = 222;
         },
         [](ConfigSettings& s) { s.WriteTrackFrame(); },
         [](ConfigSettings& s) { s.ReadTrackFrame(0, 0, 800, 600); },
         [](const ConfigSettings& a, const ConfigSettings& b) {
             return a.trackFrameRect.right == b.trackFrameRect.right &&
                    a.trackFrameRect.top == b.trackFrameRect.top &&
                    a.trackInfoViewWidth == b.trackInfoViewWidth &&
                    a.trackViewWidth == b.trackViewWidth;
         }},
    };
}

// The views' sections: sizes of every kind, and kinds and flags within what the program can set.
std::vector<SectionCase> ViewSections() {
    return {
        {"TrackView",
         [](ConfigSettings& s) {
             Bump(s.trackView);
             // Bump leaves multiples of 7 from 21 upwards, which suit sizes but not a kind. A kind
             // out of range would be replaced on reading and the records would differ, so a
             // permitted one is put in.
             s.trackView[ConfigSettings::TV_LEVEL_METER_TYPE] = 3;
         },
         [](ConfigSettings& s) { s.WriteTrackView(); },
         [](ConfigSettings& s) { s.ReadTrackView(); },
         [](const ConfigSettings& a, const ConfigSettings& b) {
             return a.trackView == b.trackView;
         }},
        {"MeasureView",
         [](ConfigSettings& s) {
             Bump(s.measureView);
             // Style and mode are put back into their small range for the same reason; the
             // remaining entries keep their bumped sizes.
             s.measureView[ConfigSettings::MV_DRAW_STYLE] = 1;
             s.measureView[ConfigSettings::MV_VIEW_MODE] = 1;
         },
         [](ConfigSettings& s) { s.WriteMeasureView(); },
         [](ConfigSettings& s) { s.ReadMeasureView(); },
         [](const ConfigSettings& a, const ConfigSettings& b) {
             return a.measureView == b.measureView;
         }},
        {"EventListView", [](ConfigSettings& s) { Bump(s.eventListView); },
         [](ConfigSettings& s) { s.WriteEventListView(); },
         [](ConfigSettings& s) { s.ReadEventListView(); },
         [](const ConfigSettings& a, const ConfigSettings& b) {
             return a.eventListView == b.eventListView;
         }},
        {"PianoRollView",
         [](ConfigSettings& s) {
             Bump(s.channelColors);
             // The largest colour that a read lets through, put among small values so that the
             // upper limit is tried as well.
             s.channelColors[3] = 0xFFFFFF;
             // Flags come back as 0 or 1, so they are set by hand instead of bumped.
             s.pianoRollFlags = {0, 0, 1, 0, 0};
         },
         [](ConfigSettings& s) { s.WritePianoRollView(); },
         [](ConfigSettings& s) { s.ReadPianoRollView(); },
         [](const ConfigSettings& a, const ConfigSettings& b) {
             return a.channelColors == b.channelColors && a.pianoRollFlags == b.pianoRollFlags;
         }},
        {"ControllerView",
         [](ConfigSettings& s) {
             Bump(s.controlColors);
             // Turns on entries 0, 3, 6 and so on. The mixture would show a list that came back
             // shifted by one, which equal values would hide.
             for (std::size_t i = 0; i < s.controlUse.size(); ++i)
                 s.controlUse[i] = int(i % 3 == 0);
             Bump(s.colors);
             s.controllerFlags = {1, 0, 0};
         },
         [](ConfigSettings& s) { s.WriteControllerView(); },
         [](ConfigSettings& s) { s.ReadControllerView(); },
         [](const ConfigSettings& a, const ConfigSettings& b) {
             return a.controlColors == b.controlColors && a.controlUse == b.controlUse &&
                    a.colors == b.colors && a.controllerFlags == b.controllerFlags;
         }},
    };
}

TEST_F(ConfigSettingsTest, EverySectionRoundTrips) {
    std::vector<SectionCase> cases = WindowSections();
    // The temporary vector lives until the loop ends, so its cases, with their function objects,
    // can be moved out instead of copied.
    for (SectionCase& c : ViewSections())
        cases.push_back(std::move(c));
    for (const SectionCase& c : cases) {
        // The cases share one record and one file, so a later section is written into a file that
        // already holds the earlier ones. A new record per case reads back just the section under
        // test.
        c.change(settings);
        c.write(settings);
        ConfigSettings other = Fresh();
        c.read(other);
        EXPECT_TRUE(c.same(settings, other)) << c.section;
        EXPECT_NE(FileText().find(std::string("[") + c.section + "]"), std::string::npos)
            << c.section;
    }
}

TEST_F(ConfigSettingsTest, GridHeightsAreSharedBetweenTheTrackListAndTheMeasureGrid) {
    // The two heights differ, so it can be told which key a value came from.
    WriteFile("[TrackView]\nNumberGridHeight=31\n[MeasureView]\nGridHeight=19\n");
    // This call alone must also fetch the measure grid's height, 19, from the other section.
    settings.ReadTrackView();
    EXPECT_EQ(settings.measureView[ConfigSettings::MV_HEIGHT], 19);
    // Cleared so that the 31 below has to come from ReadMeasureView and cannot be left over from
    // the call above. The two views can thus be read in either order.
    settings.trackView[ConfigSettings::TV_NUMBER_HEIGHT] = 0;
    settings.ReadMeasureView();
    EXPECT_EQ(settings.trackView[ConfigSettings::TV_NUMBER_HEIGHT], 31);
}

// Every key the sequencer reads, written with 0, the largest and the smallest int and garbage:
// each number comes back within what the program's dialogs and views can set.
TEST_F(ConfigSettingsTest, EveryNumberIsBoundedOnRead) {
    // The garbage has a digit inside it, and the last value is too large for a 32-bit int, so
    // parsing is tried as well as the limits.
    for (const char* value : {"0", "2147483647", "-2147483648", "x9!garbage", "99999999999999"}) {
        SCOPED_TRACE(value);
        CMusic* writer = engine.CreateMusic(-1);
        ASSERT_NE(writer, nullptr);
        const std::string hostile =
            shelltest::EveryKeySetTo(folder.File("keys.ini"), writer, value);
        // The writing song has done its work once the text exists, and it is removed before the
        // reading song is made.
        engine.DeleteMusic(writer->GetNumber());
        // Guards the test itself: a nearly empty file would give defaults and pass the checks
        // below without trying anything.
        EXPECT_GT(std::count(hostile.begin(), hostile.end(), '='), 390) << "every section";
        WriteFile(hostile);
        ConfigSettings read = Fresh();
        CMusic* other = engine.CreateMusic(-1);
        ASSERT_NE(other, nullptr);
        read.ReadTimerSystem();
        read.ReadSongSettings(other);
        // The results of the port map reads are not checked, because refusing such a map is
        // allowed. What counts is the number of ports left in the song.
        read.ReadOutPortMap(other);
        read.ReadInPortMap(other);
        read.ReadRecentFiles();
        read.ReadMusicFrame();
        read.ReadPlayTool();
        read.ReadTrackFrame(0, 0, 600, 400);
        read.ReadTrackView();
        read.ReadMeasureView();
        read.ReadEventListView();
        read.ReadPianoRollView();
        read.ReadControllerView();

        EXPECT_LE(other->GetUndoLevel(), 100);
        EXPECT_LE(other->GetNumOutPorts(), 256);
        EXPECT_LE(other->GetNumInPorts(), 256);
        // There are at most 256 ports, so the highest index is 255. No lower limit is checked,
        // since -1 stands for no port.
        EXPECT_LT(other->GetEchoPort(), 256);
        EXPECT_LE(other->GetAutoSaveTime(), 60);
        EXPECT_TRUE(read.recentFileCount >= 0 && read.recentFileCount <= RECENT_FILES);
        // Works in 64 bits, wide enough for the int and DWORD values compared here without a
        // change of sign.
        auto within = [](std::int64_t v, std::int64_t low, std::int64_t high) {
            return v >= low && v <= high;
        };
        for (const SettingsRect* r :
             {&read.musicFrameRect, &read.toolBarRect, &read.trackFrameRect}) {
            // Checks position and size, not the right and bottom edges. Each may be the
            // CW_USEDEFAULT marker, which lies far outside the 16-bit range asked of the others.
            for (std::int64_t v : {r->left, r->top, r->right - r->left, r->bottom - r->top})
                EXPECT_TRUE(v == CW_USEDEFAULT || within(v, -32768, 32767)) << v;
        }
        for (int v : {read.musicFrameShowType, read.trackFrameShowType})
            EXPECT_TRUE(within(v, 0, 3)) << v;
        for (int v : {read.playToolX, read.playToolY, read.trackViewWidth, read.trackInfoViewWidth})
            EXPECT_TRUE(within(v, -32768, 32767)) << v;
        for (int v : {read.showToolBar, read.showStatusBar, read.playToolShow})
            EXPECT_TRUE(within(v, 0, 1)) << v;
        for (int v : read.trackView)
            EXPECT_TRUE(within(v, 0, 2000)) << v;
        for (int v : read.measureView)
            EXPECT_TRUE(within(v, 0, 2000)) << v;
        for (int v : read.eventListView)
            EXPECT_TRUE(within(v, 0, 2000)) << v;
        // Row heights have a stricter lower limit than the 0 allowed above: a stored 0 must come
        // back as at least 4.
        EXPECT_GE(read.eventListView[ConfigSettings::EV_HEIGHT], 4);
        EXPECT_GE(read.measureView[ConfigSettings::MV_HEIGHT], 4);
        for (int v : read.pianoRollFlags)
            EXPECT_TRUE(within(v, 0, 1)) << v;
        for (int v : read.controllerFlags)
            EXPECT_TRUE(within(v, 0, 1)) << v;
        for (int v : read.controlUse)
            EXPECT_TRUE(within(v, 0, 1)) << v;
        // No bit may be set above the three colour bytes.
        for (DWORD v : read.controlColors)
            EXPECT_LE(v, 0xFFFFFFu);
        for (DWORD v : read.channelColors)
            EXPECT_LE(v, 0xFFFFFFu);
        for (DWORD v : read.colors)
            EXPECT_LE(v, 0xFFFFFFu);
        // Removed in each round so that songs, and the input devices they may hold, do not pile up
        // over the five values.
        engine.DeleteMusic(other->GetNumber());
    }
}

} // namespace
