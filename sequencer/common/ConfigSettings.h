#pragma once
// The sequencer's settings record and its file "Config.ini": one group of members per section,
// with a reader and a writer each. Readers run when the window or object that uses the values
// is built and give the defaults for a missing file or key; writers run when it closes or a
// settings dialog is confirmed. Song settings and port maps go straight into and out of a song.
//
// GUI thread. The program keeps one record (GetConfigSettings()); tests make their own.

#include <records/WinTypes.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

class CMusic;

// Show types of the frames' settings, the platform's window show commands.
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;

// A window rectangle as the record keeps it: right = x + width, bottom = y + height, held wide
// enough that the platform's default position (0x80000000 for every key) round-trips.
struct SettingsRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    int Width() const { return static_cast<int>(right - left); }
    int Height() const { return static_cast<int>(bottom - top); }
};

// The platform's "use the default position" value of a window coordinate.
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

inline constexpr int RECENT_FILES = 4;

class ConfigSettings {
public:
    // Widths and heights of the track list, in the order of its section's keys.
    enum TrackViewSize {
        TV_NUMBER_WIDTH,
        TV_NUMBER_HEIGHT,
        TV_PLAY_MUTE_WIDTH,
        TV_NAME_WIDTH,
        TV_PORT_WIDTH,
        TV_CHANNEL_WIDTH,
        TV_INSTRUMENT_WIDTH,
        TV_KEY_WIDTH,
        TV_VELOCITY_WIDTH,
        TV_VOLUME_WIDTH,
        TV_PAN_WIDTH,
        TV_MELODY_WIDTH,
        TV_LYRIC_WIDTH,
        TV_LEVEL_METER_TYPE,
        TV_COUNT
    };
    enum MeasureViewSize {
        MV_NUMBER_WIDTH,
        MV_WIDTH,
        MV_HEIGHT,
        MV_DRAW_STYLE,
        MV_VIEW_MODE,
        MV_COUNT
    };
    enum EventListSize {
        EV_NUMBER_WIDTH,
        EV_NUMBER_HEIGHT,
        EV_HMSF_WIDTH,
        EV_MBT_WIDTH,
        EV_CHANNEL_WIDTH,
        EV_KIND_WIDTH,
        EV_VALUE1_WIDTH,
        EV_VALUE2_WIDTH,
        EV_VALUE3_WIDTH,
        EV_HEIGHT,
        EV_COUNT
    };
    enum PianoRollFlag {
        PR_USE_VELOCITY_BAR,
        PR_USE_SELECTED_TRACK,
        PR_USE_BACKGROUND_TRACKS,
        PR_USE_INFO_TIP,
        PR_USE_SNAP,
        PR_COUNT
    };
    enum ControllerFlag {
        CV_USE_BACKGROUND_COLOR,
        CV_USE_INFO_TIP,
        CV_INFO_TIP_TRANSPARENT,
        CV_COUNT
    };

    std::filesystem::path path; // of "Config.ini"

    // TimerSystem
    int timerType = 0;
    int timerResolution = 0;
    int timerDelay = 0;
    BYTE bitType = 16; // 32 when the timer type is 2

    // MusicFrame and MRU
    int musicFrameShowType = 1;
    SettingsRect musicFrameRect;
    int recentFileCount = 0;
    std::array<std::string, RECENT_FILES> recentFiles;
    int showToolBar = 1;
    UINT toolBarStyle = 0x1400;
    SettingsRect toolBarRect;
    int showStatusBar = 1;

    // PlayTool
    int playToolShow = 1;
    int playToolStyle = 0x2800;
    int playToolX = 0;
    int playToolY = 0;

    // TrackFrame
    int trackFrameShowType = 1;
    SettingsRect trackFrameRect;
    int trackInfoViewWidth = 0;
    int trackViewWidth = 0;
    bool trackViewWidthSaved = false; // the file holds it: else the list's full width is used
    bool trackFrameSaved = false;     // the file holds the track window's size

    std::array<int, MV_COUNT> measureView{};
    std::array<int, TV_COUNT> trackView{};
    std::array<int, EV_COUNT> eventListView{};

    // PianoRollView (colours are 0x00BBGGRR)
    std::array<DWORD, 16> channelColors{};
    std::array<int, PR_COUNT> pianoRollFlags{};

    // ControllerView
    std::array<DWORD, 128> controlColors{};
    std::array<int, 128> controlUse{};
    std::array<DWORD, 7> colors{};
    std::array<int, CV_COUNT> controllerFlags{};

    void ReadTimerSystem();
    void WriteTimerSystem() const;

    // Undo level, options, channel table, filters and echo of a song. The song refuses values
    // out of its ranges and keeps what it had.
    void ReadSongSettings(CMusic* song) const;
    void WriteSongSettings(CMusic* song) const;

    // 0 when the song refuses the port count or a device; it keeps what was set so far. The
    // input map gives free devices to the ports in order, leaving out those another song uses.
    BOOL ReadOutPortMap(CMusic* song) const;
    BOOL ReadInPortMap(CMusic* song) const;
    void WriteOutPortMap(CMusic* song) const;
    void WriteInPortMap(CMusic* song) const;

    void ReadRecentFiles();
    void WriteRecentFiles() const;

    void ReadMusicFrame();
    void WriteMusicFrame() const;
    void ReadPlayTool();
    void WritePlayTool() const;
    // x, y, width and height: the caller's default place of the track window.
    void ReadTrackFrame(int x, int y, int width, int height);
    void WriteTrackFrame() const;
    void ReadTrackView();
    void WriteTrackView() const;
    void ReadMeasureView();
    void WriteMeasureView() const;
    void ReadEventListView();
    void WriteEventListView() const;
    void ReadPianoRollView();
    void WritePianoRollView() const;
    void ReadControllerView();
    void WriteControllerView() const;
};

// The program's record.
ConfigSettings& GetConfigSettings();
