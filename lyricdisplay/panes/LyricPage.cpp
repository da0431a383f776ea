/*
 * Copies the lyric byte by byte behind the template and lets each '\r' decide between a line
 * separator, a paragraph end and nothing.
 */
#include "panes/LyricPage.h"

#include <algorithm>

std::string BuildLyricPage(std::string_view pageTemplate, std::string_view lyric,
                           int linesPerParagraph) {
    const int separatorsPerParagraph = std::max(1, linesPerParagraph - 1);
    std::string page(pageTemplate);
    page.reserve(page.size() + lyric.size() * 2);
    std::size_t i = 0;
    for (int skipped = 0; skipped < 2 && i < lyric.size() && (lyric[i] == '\r' || lyric[i] == '\n');
         ++skipped)
        ++i;
    int separators = 0;
    bool lineHasText = false;
    for (; i < lyric.size(); ++i) {
        const char c = lyric[i];
        if (c == '\n')
            continue;
        if (c == ' ' && !lineHasText)
            continue;
        if (c != '\r') {
            page += c;
            lineHasText = true;
            continue;
        }
        // With 3 lines per paragraph the limit is 2, so lines A, B, C, D give "A / B / C<P>D". A
        // blank line adds no separator, but it does end a paragraph whose separators are used up.
        if (separators == separatorsPerParagraph) {
            page += "<P>";
            separators = 0;
        } else if (lineHasText) {
            page += " / ";
            ++separators;
        }
        lineHasText = false;
    }
    return page;
}
