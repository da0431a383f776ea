#pragma once
// The few Windows scalar types that cross our library boundaries, with Linux widths.
// Handles and pointers take their natural 64-bit size.

#include <cstdint>

struct HWND__;
using HWND = HWND__*;    // a window endpoint of the platform's message layer
using HINSTANCE = void*; // a loaded module, as the dynamic loader names it (dlsym takes it)
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr UINT WM_USER = 0x0400;

// Results of modal dialogs and message boxes.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
