#pragma once
// The window messages between the engine's message window, the lyric display program, its
// settings library and an outside controller. Requests and notices travel as WM_USER with the
// code in wParam; data travels as WM_COPYDATA records with the code in dwData and the sender's
// window in wParam. Record bytes are little-endian wire formats (a line or syllable record is
// the 24-byte tagEVENT).

#include "records/WinTypes.h"

#include <cstdint>

// The windows of the link, found by class name (the engine's two are titled "MESSAGE").
inline constexpr const char* ENGINE_WINDOW_CLASS = "ZENT3REMOTE";
inline constexpr const char* ENGINE_MESSAGE_CLASS = "MSG_ZQCORE";
inline constexpr const char* REMOTE_MESSAGE_CLASS = "MSG_REMOTE";
inline constexpr const char* ENGINE_WINDOW_TITLE = "MESSAGE";
inline constexpr const char* LYRIC_DISPLAY_CLASS = "ZENT3LYRIC";

// Requests and notices of the display (WM_USER, lParam as named).
enum RemoteCommand : WPARAM {
    RCMD_TITLE = 513,           // lParam: the display's window; answered with LCD_TITLE
    RCMD_LYRIC = 514,           // lParam: the display's window; answered with LCD_LYRIC_TEXT
    RCMD_NEXT_LINE = 515,       // lParam: a line number; answered with LCD_EVENT
    RCMD_CLICKED = 516,         // to the host window of an embedded display; lParam 0
    RCMD_REGISTER = 517,        // lParam: the display's window, repeated every 500 ms; 0 at its end
    RCMD_LYRIC_PAGE = 518,      // lParam: the display's window; answered with LCD_LYRIC_PAGE
    RCMD_REMOTE_REGISTER = 521, // to MSG_REMOTE once at start; lParam: the display's window
    RCMD_VIDEO_REQUEST = 528,   // sent to MSG_REMOTE; lParam 0
    RCMD_STOPPED = 1028,        // to MSG_REMOTE on LCMD_STOPPED; lParam: the display's window
};

// Codes (dwData) of the records sent to the display, and of the one it sends.
enum LyricDataCode : std::uintptr_t {
    LCD_TITLE = 0x10001,         // the title; at most LYRIC_TITLE_MAX_BYTES
    LCD_LYRIC_TEXT = 0x10002,    // the lyric track's whole text
    LCD_EVENT = 0x10010,         // one tagEVENT
    LCD_VIDEO = 0x10020,         // the video-embed record, exactly LYRIC_VIDEO_BYTES
    LCD_PALETTE = 0x10040,       // four-byte palette entries
    LCD_HTML = 0x10100,          // zero-ended markup; "@RESET" clears the markup pane
    LCD_LYRIC_PAGE = 0x10302,    // the lyric text in lines, zero-ended
    LCD_TEXT_EVENT = 0x10303,    // a background media request for the info pane
    LCD_SPECIAL_IMAGE = 0x10304, // a zero-ended picture name of the special folder
    LCD_QUEUE = 0x10600,         // up to five queue entries; at most LYRIC_QUEUE_MAX_BYTES
    LCD_NEXT_SONG = 0x10601,     // i32 song number and text; at most LYRIC_NEXT_SONG_MAX_BYTES
    LCD_WINDOW_RECT = 0x10701,   // i32 left, top, right, bottom; at least LYRIC_RECT_MIN_BYTES
    LCD_OPEN_SONG = 0x10800,     // display to engine: a song file's path with its zero
};

// Notices to the display (WM_USER, lParam as named, 0 otherwise).
enum LyricCommand : WPARAM {
    LCMD_PLAY_STARTED = 0x101,
    LCMD_STOPPED = 0x102,
    LCMD_SHOW_IMAGE = 0x301,
    LCMD_SHOW_OVERLAY = 0x302,
    LCMD_SHOW_MPEG = 0x303,
    LCMD_SHOW_AVI = 0x304,
    LCMD_SCORE_PAGE = 0x601, // lParam: the score (0 does nothing)
    LCMD_SHOW = 0x602,       // lParam: LYRIC_SHOW_* flags
    LCMD_ENGINE_CLOSED = 0x603,
    LCMD_REPAINT = 0x604,
    LCMD_SHOW_DEFAULT_IMAGE = 0x605,
    LCMD_CODE_PAGE = 0x607, // lParam: the code page
    LCMD_CLEAR_LINES = 0x608,
    LCMD_STYLE_CHANGED = 0x1101, // lParam: LYRIC_STYLE_* flags
    LCMD_LISTS_CHANGED = 0x1102, // lParam: LYRIC_LIST_* flags
    LCMD_PLAYER_CHANGED = 0x1103,
    LCMD_VIDEO_OFF = 0x10030,
};

// Flags of LCMD_SHOW.
inline constexpr LPARAM LYRIC_SHOW_CLOSE = 1;
inline constexpr LPARAM LYRIC_SHOW_SHOW = 2;
inline constexpr LPARAM LYRIC_SHOW_KEEP_FRAME = 4;
// Flags of LCMD_STYLE_CHANGED.
inline constexpr LPARAM LYRIC_STYLE_FONTS = 1;
inline constexpr LPARAM LYRIC_STYLE_OPTIONS = 2;
// Flags of LCMD_LISTS_CHANGED.
inline constexpr LPARAM LYRIC_LIST_PICTURES = 1;
inline constexpr LPARAM LYRIC_LIST_AVI = 2;
inline constexpr LPARAM LYRIC_LIST_MPEG = 4;

// The title bytes the engine sends in LCD_TITLE, and the most the display takes.
inline constexpr DWORD LYRIC_TITLE_BYTES = 48;
inline constexpr DWORD LYRIC_TITLE_MAX_BYTES = 49;
// LCD_VIDEO: i32 mode, host window, then frame, words, song-number and title rectangles.
inline constexpr DWORD LYRIC_VIDEO_BYTES = 72;
inline constexpr std::int32_t LYRIC_VIDEO_EMBED_MODE = 2;
// LCD_QUEUE: entries of an i32 song number and 48 bytes of zero-ended text.
inline constexpr DWORD LYRIC_QUEUE_ENTRIES = 5;
inline constexpr DWORD LYRIC_QUEUE_ENTRY_BYTES = 52;
inline constexpr DWORD LYRIC_QUEUE_MAX_BYTES = 260;
inline constexpr DWORD LYRIC_NEXT_SONG_MAX_BYTES = 125;
inline constexpr DWORD LYRIC_RECT_MIN_BYTES = 16;
