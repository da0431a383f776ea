#pragma once
// Byte texts of lyric pages: character boundaries for cutting them and their decoding for display.
// A text that is valid UTF-8 is UTF-8; any other is in a legacy code page, where a byte with the
// high bit set starts a double-byte character.

#include <cstddef>

class QString;

bool IsValidUtf8(const char* text, std::size_t length);

// The largest cut k' <= k at which text[0, length) can be cut without splitting a character.
// `utf8` says how the text is encoded (IsValidUtf8 of the whole text).
std::size_t CharBoundaryAtOrBefore(const char* text, std::size_t length, std::size_t k, bool utf8);

// The text for display: UTF-8 when valid, else decoded from the process's legacy code page
// (platform::SetLegacyCodePage; Windows-1252 unless set otherwise).
QString DecodePageText(const char* text, std::size_t length);
