// Lines, key words and values of an interchange text.

#include "formats/InterchangeText.h"

#include "platform/SongText.h"

namespace seqcore {

namespace {

// Longest line kept; the rest of a longer line is passed over, never read as a line of its own.
constexpr std::size_t MAX_LINE = 65536;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

int ReadTextLine(std::FILE* file, std::string& line) {
    line.clear();
    int c = std::getc(file);
    if (c == EOF)
        return -1;
    for (; c != EOF && c != '\n'; c = std::getc(file)) {
        if (line.size() < MAX_LINE)
            line.push_back(char(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return 1;
}

int ReadKeyLine(std::FILE* file, std::string& word, std::string& line) {
    while (ReadTextLine(file, line) == 1) {
        std::size_t start = 0;
        while (start < line.size() && IsBlank(line[start]))
            ++start;
        std::size_t end = start;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        if (end == start || line[start] == ';')
            continue;
        word.assign(line, start, end - start);
        return word[0] == '/' ? 1 : 2;
    }
    word.clear();
    return -1;
}

int GetValueAfterColon(const std::string& line, std::string& value) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos)
        return -1;
    const std::string_view rest = std::string_view(line).substr(colon + 1);
    value.assign(rest.substr(0, platform::CutToWidth(rest, ICHG_VALUE)));
    return 1;
}

} // namespace seqcore
