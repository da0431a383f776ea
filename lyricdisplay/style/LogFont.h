#pragma once
// A font description as the display's settings keep it (a Windows logical font): a height and
// an average character width in pixels (0 = natural), weight, italic and a face name. The
// panes set height and width on their own copy before they draw.

#include <QFont>

#include <cstdint>

struct LogFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    char faceName[32] = {};
};

inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t OUT_TT_ONLY_PRECIS = 7;
inline constexpr std::uint8_t NONANTIALIASED_QUALITY = 3;

// The Qt font of a description: its cell (ascent plus descent) is height pixels high and, when
// width is not 0, its average character is width pixels wide. Non-antialiased quality draws
// without antialiasing, so that colours can be exchanged pixel by pixel.
QFont MakeFont(const LogFont& font);
