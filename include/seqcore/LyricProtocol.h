#pragma once
// The window messages between the engine's message window and the lyric display program.
// Requests and notices travel as WM_USER with the code in wParam; data travels as WM_COPYDATA
// records with the code in dwData and the sender's window in wParam. Record bytes are
// little-endian wire formats (a line or syllable record is the 24-byte tagEVENT).

#include "records/WinTypes.h"

#include <cstdint>

// Requests of the display to the message window (WM_USER, lParam as named).
enum RemoteCommand : WPARAM {
    RCMD_TITLE = 513,      // lParam: the display's window; answered with LCD_TITLE
    RCMD_LYRIC = 514,      // lParam: the display's window; answered with LCD_LYRIC_TEXT
    RCMD_NEXT_LINE = 515,  // lParam: a line number; answered with LCD_EVENT
    RCMD_REGISTER = 517,   // lParam: the display's window, repeated every 500 ms; 0 at its end
    RCMD_LYRIC_PAGE = 518, // lParam: the display's window; answered with LCD_LYRIC_PAGE
};

// Codes (dwData) of the records the engine sends to the display.
enum LyricDataCode : std::uintptr_t {
    LCD_TITLE = 0x10001,      // 48 bytes of the active song's title
    LCD_LYRIC_TEXT = 0x10002, // the lyric track's whole text
    LCD_EVENT = 0x10010,      // one tagEVENT
    LCD_HTML = 0x10100,       // zero-ended markup; "@RESET" clears the markup pane
    LCD_LYRIC_PAGE = 0x10302, // the lyric text in lines, zero-ended
    LCD_TEXT_EVENT = 0x10303, // a text for the info pane
};

// Notices of the engine to the display (WM_USER, lParam 0).
enum LyricCommand : WPARAM {
    LCMD_PLAY_STARTED = 0x101,
    LCMD_STOPPED = 0x102,
    LCMD_ENGINE_CLOSED = 0x603,
    LCMD_CLEAR_LINES = 0x608,
};

// The title bytes of LCD_TITLE.
inline constexpr DWORD LYRIC_TITLE_BYTES = 48;
