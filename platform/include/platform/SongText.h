#pragma once
// Song texts are bytes as the files store them. They show as UTF-8 when they are valid UTF-8,
// else in the configured legacy code page (Windows-1252 unless set otherwise); new text goes back
// as UTF-8, or in a legacy code page where a caller must keep one. Conversions use iconv; bytes
// a code page does not define show as U+FFFD. Thread-safe.

#include <QString>

#include <string>
#include <string_view>

namespace platform {

// 932 (Japanese), 936 (Simplified Chinese), 949 (Korean), 950 (Traditional Chinese) and 1252
// (Western).
bool IsSupportedCodePage(int codePage);

// The legacy code page of song texts for the whole process; false (and no change) for one that
// is not supported.
bool SetLegacyCodePage(int codePage);
int LegacyCodePage();

bool IsValidUtf8(std::string_view bytes);

enum class TextEncoding { Utf8, Legacy };

// Utf8 for valid UTF-8 (plain ASCII included), else Legacy.
TextEncoding EncodingOf(std::string_view bytes);

// Song text bytes for display.
QString SongTextToString(std::string_view bytes);

// Display text as song bytes. In the legacy code page a character it cannot hold becomes "?" and
// *lossless (when given) is set false.
std::string StringToSongText(const QString& text, TextEncoding encoding = TextEncoding::Utf8,
                             bool* lossless = nullptr);

// Conversions with an explicit code page (an unsupported one converts as 1252).
QString DecodeCodePage(std::string_view bytes, int codePage);
std::string EncodeCodePage(const QString& text, int codePage, bool* lossless = nullptr);

// The length of the longest prefix of bytes, at most width bytes, that does not end inside a
// character: inside a UTF-8 sequence for valid UTF-8, else inside a double-byte character of
// the legacy code page.
std::size_t CutToWidth(std::string_view bytes, std::size_t width);

} // namespace platform
