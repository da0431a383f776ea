#pragma once
// The lyric page of the info pane: the page template followed by the song's lyric lines, each
// paragraph holding linesPerParagraph lines joined by " / " and ended by "<P>".

#include <string>
#include <string_view>

// linesPerParagraph: [Words] LineNum (below 2 counts as 2).
std::string BuildLyricPage(std::string_view pageTemplate, std::string_view lyric,
                           int linesPerParagraph);
