#include "ConfigSettings.h"

#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "seqcore/CEngine.h"
#include "seqcore/CMIDIInDeviceManager.h"
#include "seqcore/CMusic.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Every number is bounded as it is read, to what the program's dialogs and views can set, so
// that no settings file makes the program allocate, loop or draw without end.
struct IntKey {
    const char* key;
    int defaultValue;
    int low = 0;
    int high = 1;
};

// Grid cells: widths up to a screen, heights as the grids draw them.
constexpr int kMaxCellWidth = 2000;
constexpr int kMinCellHeight = 4;
constexpr int kMaxCellHeight = 200;
// Window places and sizes: the platform's coordinate range.
constexpr int kMinCoordinate = -32768;
constexpr int kMaxCoordinate = 32767;
// Song settings: the option page's undo levels; ports, one per device of the device pages.
constexpr int kMaxUndoLevel = 100;
constexpr int kMaxPorts = 256;
constexpr int kMaxShowType = 3;

constexpr IntKey Width(const char* key, int defaultValue) {
    return {key, defaultValue, 0, kMaxCellWidth};
}
constexpr IntKey Height(const char* key, int defaultValue) {
    return {key, defaultValue, kMinCellHeight, kMaxCellHeight};
}

constexpr IntKey kTrackViewKeys[ConfigSettings::TV_COUNT] = {
    Width("NumberGridWidth", 30),     Height("NumberGridHeight", 25),
    Width("PlayMuteGridWidth", 32),   Width("NameGridWidth", 100),
    Width("PortGridWidth", 35),       Width("ChannelGridWidth", 20),
    Width("InstrumentGridWidth", 40), Width("KeyGridWidth", 30),
    Width("VelocityGridWidth", 30),   Width("VolumeGridWidth", 30),
    Width("PanGridWidth", 30),        Width("MelodyGridWidth", 18),
    Width("LyricGridWidth", 18),      {"LevelMeterType", 0, 0, 4}};

constexpr IntKey kMeasureViewKeys[ConfigSettings::MV_COUNT] = {Width("NumberGridWidth", 0),
                                                               Width("GridWidth", 25),
                                                               Height("GridHeight", 25),
                                                               {"DrawStyle", 0},
                                                               {"ViewMode", 0}};

constexpr IntKey kEventListKeys[ConfigSettings::EV_COUNT] = {
    Width("NumberGridWidth", 30), Height("NumberGridHeight", 16), Width("HMSFGridWidth", 30),
    Width("MBTGridWidth", 70),    Width("ChannelGridWidth", 20),  Width("KindGridWidth", 50),
    Width("Value1GridWidth", 40), Width("Value2GridWidth", 40),   Width("Value3GridWidth", 60),
    Height("GridHeight", 16)};

// "UseSanp" is the key's own spelling.
constexpr IntKey kPianoRollKeys[ConfigSettings::PR_COUNT] = {{"UseVelocityBar", 1},
                                                             {"UseSelectedTrack", 1},
                                                             {"UseBackGroundTracks", 0},
                                                             {"UseInfoTip", 1},
                                                             {"UseSanp", 1}};

constexpr IntKey kControllerKeys[ConfigSettings::CV_COUNT] = {
    {"UseBackGroundColor", 0}, {"UseInfoTip", 1}, {"InfoTipTransparent", 1}};

constexpr DWORD Rgb(int red, int green, int blue) {
    return DWORD(red) | (DWORD(green) << 8) | (DWORD(blue) << 16);
}

std::string Numbered(const char* format, int n) {
    char key[40];
    std::snprintf(key, sizeof key, format, n);
    return key;
}

class Section {
public:
    Section(const std::filesystem::path& file, const char* name) : m_file(file), m_name(name) {}

    int Int(const char* key, int defaultValue) const {
        return platform::GetPrivateProfileInt(m_name, key, defaultValue, m_file);
    }
    int Int(const std::string& key, int defaultValue) const {
        return Int(key.c_str(), defaultValue);
    }
    // The value within low..high (a value outside is taken as the nearest bound).
    int Int(const char* key, int defaultValue, int low, int high) const {
        return std::clamp(Int(key, defaultValue), low, high);
    }
    int Int(const IntKey& key) const { return Int(key.key, key.defaultValue, key.low, key.high); }
    // 1 for any value but 0.
    int Flag(const char* key, int defaultValue) const { return Int(key, defaultValue) != 0; }
    int Flag(const std::string& key, int defaultValue) const {
        return Flag(key.c_str(), defaultValue);
    }
    // A colour: its red, green and blue bytes.
    DWORD Colour(const std::string& key, DWORD defaultValue) const {
        return DWORD(Int(key, int(defaultValue))) & 0xFFFFFFu;
    }
    std::string Text(const char* key) const {
        return platform::GetPrivateProfileString(m_name, key, "", m_file);
    }

    void Signed(const char* key, int value) const { Put(key, "%d", value); }
    void Signed(const std::string& key, int value) const { Signed(key.c_str(), value); }
    void Unsigned(const char* key, unsigned value) const { Put(key, "%u", value); }
    void Unsigned(const std::string& key, unsigned value) const { Unsigned(key.c_str(), value); }
    void Text(const char* key, const std::string& value) const {
        platform::WritePrivateProfileString(m_name, key, value.c_str(), m_file);
    }

    template <std::size_t N>
    void ReadAll(const IntKey (&keys)[N], std::array<int, N>& values) const {
        for (std::size_t i = 0; i < N; ++i)
            values[i] = Int(keys[i]);
    }
    template <std::size_t N>
    void WriteAll(const IntKey (&keys)[N], const std::array<int, N>& values) const {
        for (std::size_t i = 0; i < N; ++i)
            Signed(keys[i].key, values[i]);
    }

    // A rectangle kept as corners and stored as "x", "y", "Width" and "Height".
    SettingsRect Rect(const char* width, const char* height, int x, int y, int w, int h) const {
        SettingsRect rect;
        rect.left = Coordinate("x", x);
        rect.top = Coordinate("y", y);
        rect.right = rect.left + Size(width, w);
        rect.bottom = rect.top + Size(height, h);
        return rect;
    }
    // A window coordinate, or the platform's default place.
    int Coordinate(const char* key, int defaultValue) const {
        const int value = Int(key, defaultValue);
        return value == CW_USEDEFAULT ? value : std::clamp(value, kMinCoordinate, kMaxCoordinate);
    }
    // A window size, or the platform's default size.
    int Size(const char* key, int defaultValue) const {
        const int value = Int(key, defaultValue);
        return value == CW_USEDEFAULT ? value : std::clamp(value, 0, kMaxCoordinate);
    }
    void Rect(const char* width, const char* height, const SettingsRect& rect) const {
        Signed("x", static_cast<int>(rect.left));
        Signed("y", static_cast<int>(rect.top));
        Signed(width, rect.Width());
        Signed(height, rect.Height());
    }

private:
    template <typename Value>
    void Put(const char* key, const char* format, Value value) const {
        char text[24];
        std::snprintf(text, sizeof text, format, value);
        platform::WritePrivateProfileString(m_name, key, text, m_file);
    }

    const std::filesystem::path& m_file;
    const char* m_name;
};

// Timer resolution and delay: 0 becomes 1, 100 and above or negative become 100.
int TimerStep(int value) {
    if (value == 0)
        return 1;
    return value < 0 || value >= 100 ? 100 : value;
}

constexpr WORD NULL_IN_DEVICE = 0xFFFF;
// The visible-style bit the tool bar's shown state is written as.
constexpr int VISIBLE_STYLE = 0x10000000;

} // namespace

ConfigSettings& GetConfigSettings() {
    static ConfigSettings settings;
    return settings;
}

void ConfigSettings::ReadTimerSystem() {
    const Section s(path, "TimerSystem");
    const int type = s.Int("Type", 1);
    timerType = type == 0 || type == 1 ? type : 2;
    timerResolution = TimerStep(s.Int("Resolution", 1));
    timerDelay = TimerStep(s.Int("Delay", 1));
    bitType = timerType == 2 ? 32 : 16;
}

void ConfigSettings::WriteTimerSystem() const {
    const Section s(path, "TimerSystem");
    s.Unsigned("Type", timerType);
    s.Unsigned("Resolution", timerResolution);
    s.Unsigned("Delay", timerDelay);
}

void ConfigSettings::ReadSongSettings(CMusic* song) const {
    const Section edit(path, "EditSetting");
    if (!song->SetUndoLevel(DWORD(edit.Int("UndoLevel", 5, 0, kMaxUndoLevel))))
        platform::MessageBox(nullptr, QStringLiteral("Create UndoStack Error"));

    const Section option(path, "Option");
    const int send = option.Int("SendingControls", 0);
    song->SetSendControls(send == 0 || send == 1 ? send : 1);
    const int autoSave = option.Int("AutoSaveTime", 0);
    song->SetAutoSaveTime(WORD(autoSave >= 0 && autoSave <= 60 ? autoSave : 60));

    const Section table(path, "ChannelTable");
    const Section filter(path, "Filter");
    song->SetUseChannelTable(table.Flag("Use", 0));
    for (int c = 0; c < 16; ++c) {
        song->EnableChannelFilter(c, filter.Flag(Numbered("Channel%d", c), 1));
        song->SetChannelTable(c, table.Int(Numbered("Channel%d", c), 0));
    }
    for (int kind = 0; kind < 6; ++kind)
        song->EnableTypeFilter(kind, filter.Flag(Numbered("Type%d", kind), 1));

    const Section echo(path, "MIDIEcho");
    song->SetEchoMode(echo.Int("Mode", 0));
    if (const int port = echo.Int("Port", -1); port < kMaxPorts)
        song->SetEchoPort(port);
    song->SetEchoChannel(echo.Int("Channel", 0));
    song->SetEchoKey(echo.Int("Key", 0));
    song->SetEchoVelocity(echo.Int("Velocity", 0));
}

void ConfigSettings::WriteSongSettings(CMusic* song) const {
    platform::ProfileWriteBatch batch(path);
    const Section option(path, "Option");
    option.Unsigned("SendingControls", song->IsSendControls());
    option.Unsigned("AutoSaveTime", song->GetAutoSaveTime());
    Section(path, "EditSetting").Unsigned("UndoLevel", song->GetUndoLevel());

    const Section table(path, "ChannelTable");
    const Section filter(path, "Filter");
    table.Unsigned("Use", song->IsChannelTableUsed());
    for (int c = 0; c < 16; ++c) {
        filter.Unsigned(Numbered("Channel%d", c), song->IsEnableChannelFilter(c));
        table.Unsigned(Numbered("Channel%d", c), song->GetChannelTable(c));
    }
    for (int kind = 0; kind < 6; ++kind)
        filter.Unsigned(Numbered("Type%d", kind), song->IsEnableTypeFilter(kind));

    const Section echo(path, "MIDIEcho");
    echo.Signed("Mode", song->GetEchoMode());
    echo.Signed("Port", song->GetEchoPort());
    echo.Signed("Channel", song->GetEchoChannel());
    echo.Signed("Key", song->GetEchoKey());
    echo.Signed("Velocity", song->GetEchoVelocity());
}

BOOL ConfigSettings::ReadOutPortMap(CMusic* song) const {
    const Section s(path, "MIDIOutDevicePortMap");
    const WORD count = WORD(s.Int("NumberOfPorts", 0, 0, kMaxPorts));
    if (!song->SetNumOutPorts(count))
        return 0;
    for (WORD port = 0; port < count; ++port) {
        const short device =
            short(s.Int(Numbered("Port%u:DeviceNumber", port).c_str(), port, -2, SHRT_MAX));
        if (!song->SetOutPortDevice(port, device))
            return 0;
    }
    song->SetAllOutDevice();
    return 1;
}

BOOL ConfigSettings::ReadInPortMap(CMusic* song) const {
    const Section s(path, "MIDIInDevicePortMap");
    const WORD count = WORD(s.Int("NumberOfPorts", 0, 0, kMaxPorts));
    const CMIDIInDeviceManager* midm = GetEngine()->GetMIDM();
    // The devices no other song holds, in the file's order, go to ports 0, 1, ...
    std::vector<WORD> free;
    for (WORD entry = 0; entry < count; ++entry) {
        const WORD device =
            WORD(s.Int(Numbered("Port%u:DeviceNumber", entry).c_str(), entry, 0, NULL_IN_DEVICE));
        if (midm == nullptr || !midm->IsDeviceOtherUsed(device, song->GetNumber()))
            free.push_back(device);
    }
    if (!song->SetNumInPorts(WORD(free.size())))
        return 0;
    for (WORD port = 0; port < free.size(); ++port) {
        // A port of the null device stays as SetNumInPorts made it.
        if (free[port] != NULL_IN_DEVICE && !song->SetInPortDevice(port, free[port]))
            return 0;
    }
    return 1;
}

void ConfigSettings::WriteOutPortMap(CMusic* song) const {
    platform::ProfileWriteBatch batch(path);
    const Section s(path, "MIDIOutDevicePortMap");
    const WORD count = song->GetNumOutPorts();
    s.Unsigned("NumberOfPorts", count);
    for (WORD port = 0; port < count; ++port)
        s.Signed(Numbered("Port%u:DeviceNumber", port), song->OutPortToDevice(port));
}

void ConfigSettings::WriteInPortMap(CMusic* song) const {
    platform::ProfileWriteBatch batch(path);
    const Section s(path, "MIDIInDevicePortMap");
    const WORD count = song->GetNumInPorts();
    s.Unsigned("NumberOfPorts", count);
    for (WORD port = 0; port < count; ++port)
        s.Unsigned(Numbered("Port%u:DeviceNumber", port), song->InPortToDevice(port));
}

void ConfigSettings::ReadRecentFiles() {
    const Section s(path, "MRU");
    const int count = s.Int("NumOfPrevOpenFile", 0);
    recentFileCount = count < 0 ? 0 : count > RECENT_FILES ? RECENT_FILES : count;
    for (int i = 0; i < RECENT_FILES; ++i) {
        recentFiles[i] = i < recentFileCount ? s.Text(Numbered("PrevOpenFile%d", i).c_str()) : "";
    }
}

void ConfigSettings::WriteRecentFiles() const {
    platform::ProfileWriteBatch batch(path);
    const Section s(path, "MRU");
    s.Signed("NumOfPrevOpenFile", recentFileCount);
    for (int i = 0; i < recentFileCount; ++i)
        s.Text(Numbered("PrevOpenFile%d", i).c_str(), recentFiles[i]);
}

void ConfigSettings::ReadMusicFrame() {
    const Section s(path, "MusicFrame");
    musicFrameShowType = s.Int("ShowType", 1, 0, kMaxShowType);
    musicFrameRect =
        s.Rect("Width", "Height", CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    showToolBar = s.Flag("ShowToolBar", 1);
    toolBarStyle = UINT(s.Int("ToolBarStyle", 0x1400));
    toolBarRect.left = s.Coordinate("ToolBarPositionX", 0);
    toolBarRect.top = s.Coordinate("ToolBarPositionY", 0);
    toolBarRect.right = toolBarRect.left + s.Size("ToolBarPositionWidth", CW_USEDEFAULT);
    toolBarRect.bottom = toolBarRect.top + s.Size("ToolBarPositionHeight", CW_USEDEFAULT);
    showStatusBar = s.Flag("ShowStatusBar", 1);
}

void ConfigSettings::WriteMusicFrame() const {
    platform::ProfileWriteBatch batch(path);
    const Section s(path, "MusicFrame");
    s.Signed("ShowType", musicFrameShowType);
    if (musicFrameShowType == 1)
        s.Rect("Width", "Height", musicFrameRect);
    s.Signed("ShowToolBar", showToolBar ? VISIBLE_STYLE : 0);
    s.Unsigned("ToolBarStyle", toolBarStyle);
    s.Signed("ToolBarPositionX", static_cast<int>(toolBarRect.left));
    s.Signed("ToolBarPositionY", static_cast<int>(toolBarRect.top));
    s.Signed("ToolBarPositionWidth", toolBarRect.Width());
    s.Signed("ToolBarPositionHeight", toolBarRect.Height());
    s.Unsigned("ShowStatusBar", showStatusBar);
}

void ConfigSettings::ReadPlayTool() {
    const Section s(path, "PlayTool");
    playToolShow = s.Flag("Show", 1);
    playToolStyle = s.Int("Style", 0x2800);
    playToolX = s.Int("x", 0, kMinCoordinate, kMaxCoordinate);
    playToolY = s.Int("y", 0, kMinCoordinate, kMaxCoordinate);
}

void ConfigSettings::WritePlayTool() const {
    platform::ProfileWriteBatch batch(path);
    const Section s(path, "PlayTool");
    s.Unsigned("Show", playToolShow);
    s.Unsigned("Style", playToolStyle);
    s.Signed("x", playToolX);
    s.Signed("y", playToolY);
}

void ConfigSettings::ReadTrackFrame(int x, int y, int width, int height) {
    const Section s(path, "TrackFrame");
    trackFrameShowType = s.Int("ShowType", 1, 0, kMaxShowType);
    trackFrameRect = s.Rect("Width", "Height", x, y, width, height);
    trackInfoViewWidth = s.Int("TrackInfoViewWidth", width / 4, 0, kMaxCoordinate);
    trackViewWidth = s.Int("TrackViewWidth", width / 2, 0, kMaxCoordinate);
    trackViewWidthSaved = s.Int("TrackViewWidth", -1) >= 0;
    trackFrameSaved = s.Int("Width", -1) >= 0;
}

void ConfigSettings::WriteTrackFrame() const {
    platform::ProfileWriteBatch batch(path);
    const Section s(path, "TrackFrame");
    s.Signed("ShowType", trackFrameShowType);
    if (trackFrameShowType == 1)
        s.Rect("Width", "Height", trackFrameRect);
    s.Signed("TrackInfoViewWidth", trackInfoViewWidth);
    s.Signed("TrackViewWidth", trackViewWidth);
}

void ConfigSettings::ReadTrackView() {
    Section(path, "TrackView").ReadAll(kTrackViewKeys, trackView);
    measureView[MV_HEIGHT] = Section(path, "MeasureView").Int(kMeasureViewKeys[MV_HEIGHT]);
}

void ConfigSettings::WriteTrackView() const {
    platform::ProfileWriteBatch batch(path);
    Section(path, "TrackView").WriteAll(kTrackViewKeys, trackView);
}

void ConfigSettings::ReadMeasureView() {
    Section(path, "MeasureView").ReadAll(kMeasureViewKeys, measureView);
    trackView[TV_NUMBER_HEIGHT] = Section(path, "TrackView").Int(kTrackViewKeys[TV_NUMBER_HEIGHT]);
}

void ConfigSettings::WriteMeasureView() const {
    platform::ProfileWriteBatch batch(path);
    Section(path, "MeasureView").WriteAll(kMeasureViewKeys, measureView);
}

void ConfigSettings::ReadEventListView() {
    Section(path, "EventListView").ReadAll(kEventListKeys, eventListView);
}

void ConfigSettings::WriteEventListView() const {
    platform::ProfileWriteBatch batch(path);
    Section(path, "EventListView").WriteAll(kEventListKeys, eventListView);
}

void ConfigSettings::ReadPianoRollView() {
    const Section s(path, "PianoRollView");
    for (int c = 0; c < 16; ++c) {
        channelColors[c] =
            s.Colour(Numbered("Channel%dColor", c), Rgb(16 * c, 255 - 16 * c, 255 - 16 * c));
    }
    s.ReadAll(kPianoRollKeys, pianoRollFlags);
}

void ConfigSettings::WritePianoRollView() const {
    platform::ProfileWriteBatch batch(path);
    const Section s(path, "PianoRollView");
    for (int c = 0; c < 16; ++c)
        s.Signed(Numbered("Channel%dColor", c), int(channelColors[c]));
    s.WriteAll(kPianoRollKeys, pianoRollFlags);
}

void ConfigSettings::ReadControllerView() {
    const Section s(path, "ControllerView");
    for (int i = 0; i < 128; ++i) {
        controlColors[i] = s.Colour(Numbered("Control%dColor", i), Rgb(i, 255 - i, 0));
        controlUse[i] = s.Flag(Numbered("Control%dUse", i), 1);
    }
    static std::minstd_rand random{std::random_device{}()};
    std::uniform_int_distribution<int> channel(0, 254);
    for (int i = 0; i < 7; ++i) {
        const DWORD drawn = Rgb(channel(random), channel(random), channel(random));
        colors[i] = s.Colour(Numbered("Color%d", i), drawn);
    }
    s.ReadAll(kControllerKeys, controllerFlags);
}

void ConfigSettings::WriteControllerView() const {
    platform::ProfileWriteBatch batch(path);
    const Section s(path, "ControllerView");
    for (int i = 0; i < 128; ++i) {
        s.Signed(Numbered("Control%dColor", i), int(controlColors[i]));
        s.Signed(Numbered("Control%dUse", i), controlUse[i]);
    }
    for (int i = 0; i < 7; ++i)
        s.Signed(Numbered("Color%d", i), int(colors[i]));
    s.WriteAll(kControllerKeys, controllerFlags);
}
