// The sequencer's settings file "Config.ini" over arbitrary bytes: every section's reader runs,
// and every number it keeps must lie within what the program's dialogs and views can set.
#include "FuzzSong.h"

#include "common/ConfigSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Aborts instead of returning a failure, so the fuzzer keeps the input as a crash; the printed
// name tells which check failed.
void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "A setting out of its bounds: %s\n", what);
        std::abort();
    }
}

// Both ends are included. The 64-bit parameters keep a large unsigned setting positive: 0xFFFFFFFF
// arrives as 4294967295, not -1, and fails the upper bound.
bool Within(std::int64_t value, std::int64_t low, std::int64_t high) {
    return value >= low && value <= high;
}

// CW_USEDEFAULT lies far outside the 16-bit range, so it has to be accepted separately.
bool Coordinate(std::int64_t value) {
    return value == CW_USEDEFAULT || Within(value, -32768, 32767);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Song song;
    ConfigSettings settings;
    // The readers get no file name as an argument, so the path must be set before the first one
    // runs.
    settings.path = fuzz::WriteInput("Config.ini", data, size);
    settings.ReadTimerSystem();
    settings.ReadSongSettings(song.get());
    settings.ReadOutPortMap(song.get());
    settings.ReadInPortMap(song.get());
    settings.ReadRecentFiles();
    settings.ReadMusicFrame();
    settings.ReadPlayTool();
    settings.ReadTrackFrame(0, 0, 640, 480);
    settings.ReadTrackView();
    settings.ReadMeasureView();
    settings.ReadEventListView();
    settings.ReadPianoRollView();
    settings.ReadControllerView();

    Require(Within(settings.timerType, 0, 2), "timer type");
    Require(Within(settings.timerResolution, 1, 100) && Within(settings.timerDelay, 1, 100),
            "timer step");
    Require(song->GetUndoLevel() <= 100, "undo level");
    Require(song->GetNumOutPorts() <= 256 && song->GetNumInPorts() <= 256, "ports");
    Require(song->GetAutoSaveTime() <= 60, "autosave time");
    // This is a count, not an index, so RECENT_FILES itself is allowed.
    Require(Within(settings.recentFileCount, 0, RECENT_FILES), "recent files");
    for (const SettingsRect* r :
         {&settings.musicFrameRect, &settings.toolBarRect, &settings.trackFrameRect}) {
        Require(Coordinate(r->left) && Coordinate(r->top), "window place");
        // The rectangle holds edges, so its size is their difference: left 100 and right 740 give
        // 640.
        Require(Coordinate(r->right - r->left) && Coordinate(r->bottom - r->top), "window size");
    }
    Require(Within(settings.musicFrameShowType, 0, 3) && Within(settings.trackFrameShowType, 0, 3),
            "show type");
    for (int v : settings.trackView)
        Require(Within(v, 0, 2000), "track list size");
    for (int v : settings.measureView)
        Require(Within(v, 0, 2000), "measure grid size");
    for (int v : settings.eventListView)
        Require(Within(v, 0, 2000), "event list size");
    // A colour uses the low 24 bits, so a set bit in the top byte fails: 0x00FFFFFF passes,
    // 0x01000000 does not.
    for (DWORD v : settings.channelColors)
        Require(v <= 0xFFFFFFu, "channel colour");
    for (DWORD v : settings.controlColors)
        Require(v <= 0xFFFFFFu, "controller colour");
    for (DWORD v : settings.colors)
        Require(v <= 0xFFFFFFu, "colour");
    return 0;
}
