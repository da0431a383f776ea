#pragma once
// Reading the lines of an interchange text: a line-oriented text of "/" keys, event lines and
// ";" comments, with CR LF or LF line ends. The song's import operations share these.

#include <cstdio>
#include <string>

namespace seqcore {

// Longest value taken from after a key's colon.
inline constexpr std::size_t ICHG_VALUE = 256;

// Reads the next line, without its line end, into `line`: 1, or -1 at the end of the file. A
// last line without a line end is read too.
int ReadTextLine(std::FILE* file, std::string& line);
// Reads lines until one whose first blank-separated word is neither empty nor a ";" comment,
// and gives that word and the whole line: 1 when the word begins with "/", 2 otherwise, -1 at
// the end of the file.
int ReadKeyLine(std::FILE* file, std::string& word, std::string& line);
// What follows the first ":" of `line` up to its end, cut to ICHG_VALUE bytes without
// splitting a character: 1, or -1 (and `value` unchanged) when the line has no ":".
int GetValueAfterColon(const std::string& line, std::string& value);

} // namespace seqcore
