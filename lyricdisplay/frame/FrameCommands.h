#pragma once
// Command ids (WM_COMMAND wParam) that the frame, its system-menu pane and its controller window
// use. lParam carries the command's argument where one is listed.

#include <records/WinTypes.h>

inline constexpr UINT WM_COMMAND = 0x0111;

enum FrameCommand : WPARAM {
    kCmdPlayInfoClip = 1010,
    kCmdPickFromFolder = 3001, // lParam: 0 pictures, 1 AVI/FLC
    kCmdControllerOff = 9000,
    kCmdControllerPictures = 9001,
    kCmdKindSettings = 9002,
    kCmdControllerOverlay = 9003,
    kCmdControllerMpeg = 9004,
    kCmdControllerAvi = 9005,
    kCmdMpegStartStop = 9999,
    kCmdMpegStop = 10000,
    kCmdMpegBackward = 10001,
    kCmdMpegForward = 10002,
    kCmdMpegSlow = 10003,
    kCmdMpegPause = 10004,
    kCmdMpegToStart = 10005,
    kCmdMpegToEnd = 10006,
    kCmdMpegChooseFile = 10007,
    kCmdController = 20001,
    kCmdCloseDisplay = 20002,
    kCmdAlwaysOnTop = 20003,
    kCmdMinimize = 32776,
    kCmdMaximize = 32777,
    kCmdSettings = 32779,
    kCmdShowPictures = 32780,
    kCmdShowOverlay = 32781,
    kCmdShowMpeg = 32782,
    kCmdShowAvi = 32783,
    kCmdDetachPanes = 32784,
    kCmdLyricPage = 32785, // lParam 0xFFFF: ask the engine again
    kCmdToggleLyrics = 32786,
    kCmdOpenFile = 32787,
    kCmdPlayAvi = 45000, // lParam non-zero: the pane's clip again
    kCmdStopAvi = 45001,
    kCmdSpecialImage = 45002,
};

// The milliseconds the MPEG seek buttons move.
inline constexpr int kMpegSeekMs = 10000;
// The speed of slow MPEG playback.
inline constexpr int kMpegSlowSpeed = 100;
