#pragma once
// System-exclusive bytes as the hexadecimal text the user edits, and the checks an edited dump
// goes through before it is stored: the characters allowed, the F0 and F7 framing and the
// checksum of the dump's body.

#include "records/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sysex_text {

// Each byte as two upper-case digits and a blank ("F0 41 F7 "); every byte is shown.
std::string HexText(const BYTE* data, DWORD size);

// True when text holds only line ends, blanks and hexadecimal digits (either case).
bool IsHexText(std::string_view text);

// The bytes of text: over line ends and blanks, up to two digits form a byte, and a single
// digit followed by a blank or a line end is the byte 0d. Characters other than digits,
// blanks and line ends are passed over (check IsHexText first).
std::vector<BYTE> ParseHexText(std::string_view text);

// When the bytes from the sixth up to the one before the last do not sum to a multiple of 128,
// the checksum byte (the one before the last) that would make them so; nothing otherwise.
std::optional<BYTE> ChecksumFix(const std::vector<BYTE>& bytes);

} // namespace sysex_text
