/*
 * Builds the score page by putting sizes, colours, the score and its comment into a template read
 * from disk. MakeScorePage gathers the values and FillTemplate places them strictly by order, so
 * the template and the list of values must agree.
 */
#include "link/ScorePage.h"

#include "media/RegularFile.h"
#include "style/CTextStyle.h"

#include "platform/Profile.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kMaxCommentChars = 125;
constexpr std::uint64_t kMaxScoreTemplateBytes = 1 << 20;

std::string HtmlColor(COLORREF color) {
    // Exactly "#rrggbb" and its NUL. The lowest byte of a COLORREF is red, so 0x00FF8000 gives
    // "#0080ff".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", unsigned(color & 0xFF),
                  unsigned(color >> 8 & 0xFF), unsigned(color >> 16 & 0xFF));
    return text;
}

} // namespace

// A percent sign meant as text must be written "%%": in "100% sure" the space counts as a flag and
// the "s" as the conversion, which uses up a value. A single "%" at the very end is kept.
std::string FillTemplate(std::string_view text, const std::vector<std::string>& values) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        if (text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Flags, width, precision and length, then the conversion letter.
        std::size_t j = i + 1;
        // Skips to the conversion letter, so "%5ld" is one place and its width has no effect on
        // the value.
        while (j < text.size() && std::strchr("-+ #0123456789.*hlLqjzt", text[j]))
            ++j;
        if (j == text.size()) {
            // A conversion without a letter before the text ends is copied as it stands.
            out.append(text.substr(i));
            break;
        }
        if (next < values.size())
            out += values[next];
        ++next;
        i = j;
    }
    return out;
}

QByteArray MakeScorePage(const std::filesystem::path& programFolder,
                         const std::filesystem::path& configPath, const CTextStyle& styles,
                         long score, int paneHeight) {
    const std::filesystem::path file =
        programFolder / platform::GetPrivateProfileString("Score", "File", "Score.htm", configPath);
    std::string page, error;
    if (!ReadRegularFile(file, kMaxScoreTemplateBytes, page, error))
        return {};
    const std::string scoreText = std::to_string(score);
    char comment[kMaxCommentChars];
    // The score itself is the key, so a score of 87 looks up "87" in [Score]; without an entry the
    // comment is one space.
    platform::GetPrivateProfileString("Score", scoreText.c_str(), " ", comment, sizeof comment,
                                      configPath);
    // The order here is the order of the template's places. The two sizes follow the pane: a
    // height of 480 gives 80 and 20.
    const std::string filled = FillTemplate(
        page, {std::to_string(paneHeight / 6), HtmlColor(styles.Color(TEXT_SCORE, 0)),
               HtmlColor(styles.Color(TEXT_SCORE, 1)), scoreText, std::to_string(paneHeight / 24),
               HtmlColor(styles.Color(TEXT_SCORE_DESCRIPTION, 0)),
               HtmlColor(styles.Color(TEXT_SCORE_DESCRIPTION, 1)), comment});
    return QByteArray(filled.data(), qsizetype(filled.size()));
}
