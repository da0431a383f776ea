#pragma once
// The score page an outside controller asks for (LCMD_SCORE_PAGE): the template [Score] File
// ("Score.htm" in the program folder) filled with the pane height, the Score colours, the score,
// and the score's comment from [Score]. The template's conversions ("%d", "%ld", "%s", ...) are
// only places: each takes the next value as text, so no template can read beyond the values.

#include <QByteArray>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class CTextStyle;

// Each conversion of text takes the next of values ("" when they run out); "%%" is "%".
std::string FillTemplate(std::string_view text, const std::vector<std::string>& values);

// The page; empty when the template cannot be read.
QByteArray MakeScorePage(const std::filesystem::path& programFolder,
                         const std::filesystem::path& configPath, const CTextStyle& styles,
                         long score, int paneHeight);
