/*
 * Gives string numbers compile-time names, so that code can ask for a text without repeating its
 * number. Each value has to match the bundle's entry: changed here alone, it would fetch another
 * text or none. The numbers have gaps and can't be found by counting.
 */
#pragma once
// Numbers of the program's strings (bundle "rOstra") that the shell shows.

#include <records/WinTypes.h>

inline constexpr UINT IDS_OPEN_FILTER = 1;
inline constexpr UINT IDS_LYRIC_IMPORT_FILTER = 3;
inline constexpr UINT IDS_SAVE_FILTER = 5;
inline constexpr UINT IDS_LYRIC_EXPORT_FILTER = 10;
inline constexpr UINT IDS_SAVE_CHANGES = 19;
inline constexpr UINT IDS_DELETE_IMAGE_CHANGES = 11939;
inline constexpr UINT IDS_CANNOT_READ = 11940;
inline constexpr UINT IDS_NEWER_VERSION = 11941;
inline constexpr UINT IDS_NOT_A_SONG = 11942;
inline constexpr UINT IDS_CANNOT_WRITE = 11943;
inline constexpr UINT IDS_INVALID_PASTE = 61240;
inline constexpr UINT IDS_NO_LYRICS = 61270;
inline constexpr UINT IDS_UNDO_NAMES = 61279;
inline constexpr UINT IDS_NO_FREE_TRACK = 61293;
inline constexpr UINT IDS_NOT_KARAOKE = 61294;
inline constexpr UINT IDS_UNREGISTERED = 61707;
