#pragma once
// Numbers of the icons in the program's bundle ("rOstra") that its windows show: the song
// window's, which is the program's own, and the child windows' by kind.

#include <records/WinTypes.h>

inline constexpr UINT IDI_PROGRAM = 128;
inline constexpr UINT IDI_TRACK_WINDOW = 129;
inline constexpr UINT IDI_EDIT_WINDOW = 130;
inline constexpr UINT IDI_SYSEX_WINDOW = 131;
