/*
 * Turns the parser's token list into drawing calls on a MarkupDevice, in a single pass. Paint
 * walks the tokens; for each one ApplyTag first updates the pen, font, colours and alignment, then
 * DrawTokenText draws the text that follows the tag. Text that doesn't fit the line is wrapped by
 * estimating a cut from the measured width and stepping back until the ink fits. Measure leaves
 * the line height and width in members that later breaks and pen moves read, so the order of
 * measuring and moving matters. The helpers at the top read numbers, colours and keywords
 * leniently and fall back to defaults.
 */
#include "MarkupPainter.h"

#include "MarkupParser.h"
#include "PageText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <utility>

namespace {

// Kept free on both sides: lines start at this x and right_ lies the same distance inside cx.
constexpr int kLeftMargin = 5;
constexpr std::size_t kMaxFaceName = 31;

int SaturateToInt(std::int64_t v) {
    // The lower bound is INT_MIN + 1 so that PointsToHeight can negate the result without
    // overflow.
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN + 1, INT_MAX));
}

// a * b / c rounded half away from zero, as the device unit conversions want it.
int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    // Worked in 64 bits on magnitudes, with the sign put back last, so halves round the same way
    // for both signs. For 10 points at 96 pixels per inch: (960 + 36) / 72 = 13.
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t divisor = c < 0 ? -static_cast<std::int64_t>(c) : c;
    const std::int64_t magnitude = ((product < 0 ? -product : product) + divisor / 2) / divisor;
    return SaturateToInt(negative ? -magnitude : magnitude);
}

// A prefix test, so trailing characters in the value are ignored. Just the value is folded to
// lower case; `word` must already be lower case.
bool StartsWithLower(std::string_view value, std::string_view word) {
    if (value.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(value[i])) != word[i])
            return false;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    const int lower = std::tolower(static_cast<unsigned char>(c));
    if (lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    return -1;
}

// The value of the leading hexadecimal digits of a pair, 0 when there are none.
int HexPair(std::string_view pair) {
    // A lone digit counts as the low one: "F" gives 15, not 255, and "1G" gives 1.
    int value = 0;
    for (const char c : pair) {
        const int digit = HexDigit(c);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

// A missing value reads as empty. The view points into the attribute's own string, so it must not
// outlive the token.
std::string_view ValueOf(const MarkupAttribute& attribute) {
    return attribute.value ? std::string_view(*attribute.value) : std::string_view();
}

struct NamedColor {
    std::string_view name;
    COLORREF color;
};

// Searched by prefix; no name begins another, so the order is free. The array size must match the
// rows: a leftover entry would have an empty name, which matches every value.
constexpr std::array<NamedColor, 16> kColorNames = {{
    {"aqua", MakeColorRef(0x00, 0xFF, 0xFF)},
    {"black", MakeColorRef(0x00, 0x00, 0x00)},
    {"blue", MakeColorRef(0x00, 0x00, 0xFF)},
    {"fuchsia", MakeColorRef(0xFF, 0x00, 0xFF)},
    {"gray", MakeColorRef(0x80, 0x80, 0x80)},
    {"green", MakeColorRef(0x00, 0x80, 0x00)},
    {"lime", MakeColorRef(0x00, 0xFF, 0x00)},
    {"maroon", MakeColorRef(0x80, 0x00, 0x00)},
    {"navy", MakeColorRef(0x00, 0x00, 0x80)},
    {"olive", MakeColorRef(0x80, 0x80, 0x00)},
    {"purple", MakeColorRef(0x80, 0x00, 0x80)},
    {"red", MakeColorRef(0xFF, 0x00, 0x00)},
    {"silver", MakeColorRef(0xC0, 0xC0, 0xC0)},
    {"teal", MakeColorRef(0x00, 0x80, 0x80)},
    {"white", MakeColorRef(0xFF, 0xFF, 0xFF)},
    {"yellow", MakeColorRef(0xFF, 0xFF, 0x00)},
}};

constexpr COLORREF kWhite = MakeColorRef(0xFF, 0xFF, 0xFF);
constexpr COLORREF kLinkBlue = MakeColorRef(0, 0, 0xFF);

// The effect's offsets: outline all four diagonals, shadow one down and right.
constexpr std::array<std::pair<int, int>, 4> kOutlineOffsets = {
    {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
constexpr std::array<std::pair<int, int>, 1> kShadowOffsets = {{{1, 1}}};

template <std::size_t N>
constexpr int RightReach(const std::array<std::pair<int, int>, N>& offsets) {
    // Starting at 0 ignores offsets to the left. Both tables give 1.
    int reach = 0;
    for (const auto& [dx, dy] : offsets)
        reach = std::max(reach, dx);
    return reach;
}

} // namespace

int PointsToHeight(const MarkupDevice& dc, int points) {
    // The minus sign asks for a character height rather than a cell height: 12 points at 96 pixels
    // per inch become -16.
    return -MulDiv(points, dc.LogicalDpiY(), 72);
}

int ParseMarkupNumber(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i])))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    std::int64_t magnitude = 0;
    // Clamping after every digit keeps the next multiplication within 64 bits however long the
    // number is. Reading stops at the first non-digit: "12px" gives 12, and text without digits
    // gives 0.
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        magnitude = std::min<std::int64_t>(magnitude * 10 + (value[i] - '0'), INT_MAX);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

COLORREF MarkupParser::ParseColor(std::string_view value) {
    if (value.empty())
        return kWhite;
    // Each pair is read separately and a missing one stays 0, so "#FF8" becomes red 255, green 8,
    // blue 0. Characters after the third pair are ignored.
    if (value.front() == '#') {
        int pairs[3] = {0, 0, 0};
        for (std::size_t p = 0; p < 3; ++p) {
            const std::size_t at = 1 + 2 * p;
            if (at < value.size())
                pairs[p] = HexPair(value.substr(at, 2));
        }
        return MakeColorRef(pairs[0], pairs[1], pairs[2]);
    }
    for (const NamedColor& named : kColorNames) {
        if (StartsWithLower(value, named.name))
            return named.color;
    }
    return kWhite;
}

int MarkupParser::ParseAlign(std::string_view value) {
    if (StartsWithLower(value, "left"))
        return MARKUP_LEFT;
    if (StartsWithLower(value, "right"))
        return MARKUP_RIGHT;
    if (StartsWithLower(value, "center"))
        return MARKUP_CENTER;
    return MARKUP_LEFT;
}

int MarkupParser::ParseEffect(std::string_view value) {
    // Any value other than outline, an empty one included, means shadow.
    return StartsWithLower(value, "outline") ? 1 : 0;
}

void MarkupParser::Draw(MarkupDevice& dc, int cx, int cy) const {
    // A new painter for each call, so fonts, colours and pen position never carry over from the
    // previous drawing.
    MarkupPainter(dc, cx, cy).Paint(Head());
}

MarkupPainter::MarkupPainter(MarkupDevice& dc, int cx, int cy)
    : dc_(dc), cx_(cx), cy_(cy), right_(cx - kLeftMargin) {}

void MarkupPainter::Paint(const MarkupToken* head) {
    dc_.SetBackground(false, 0);
    dc_.SetClip(cx_, cy_);
    if (head) {
        // The default font of 10 points is selected before the first tag, so text ahead of any
        // FONT tag is measured and drawn with it.
        font_.height = PointsToHeight(dc_, 10);
        dc_.SelectFont(font_);
        // Both colours start as the device's own, so a closing A or O without an opening one puts
        // that colour back.
        savedColor_ = currentColor_ = dc_.TextColor();
        for (const MarkupToken* token = head; token && token->type != MT_PARSER_END;
             token = token->next) {
            // These flags hold for one token. fontChanged_ also gathers several font changes of
            // one tag into a single SelectFont.
            skipText_ = breakAfter_ = fontChanged_ = false;
            ApplyTag(*token);
            if (fontChanged_)
                dc_.SelectFont(font_);
            if (!skipText_ && token->length > 0 &&
                !DrawTokenText(token->text.data(), token->length))
                break;
            // Done after the token's text, so text directly behind a closing heading stays on the
            // heading's line. The step down is the height last measured.
            if (breakAfter_) {
                x_ = kLeftMargin;
                y_ += lineHeight_;
                if (y_ > cy_)
                    break;
            }
        }
        // Reached from the early breaks too, so the font and clip are put back even when the page
        // fills up.
        dc_.RestoreFont();
    }
    dc_.RemoveClip();
}

void MarkupPainter::SetPointSize(int points) {
    font_.height = PointsToHeight(dc_, points);
    fontChanged_ = true;
}

void MarkupPainter::ApplyTag(const MarkupToken& token) {
    static constexpr int kHeadingPoints[6] = {20, 18, 16, 14, 12, 10};
    const int type = token.type;
    // Opening and closing types alternate, so an even distance from MT_H1 opens and an odd one
    // closes. MT_H3 is at distance 4, which picks index 2, 16 points.
    if (type >= MT_H1 && type <= MT_H6 + 1) {
        const bool closing = (type - MT_H1) % 2 == 1;
        if (closing) {
            SetPointSize(10);
            breakAfter_ = true;
        } else {
            SetPointSize(kHeadingPoints[(type - MT_H1) / 2]);
            y_ += 10;
            x_ = kLeftMargin;
        }
        return;
    }
    switch (type) {
    case MT_A:
        // The colour is taken from the device and currentColor_ is left alone; an O inside the
        // link reads the device again and so sees the link's blue.
        savedColor_ = dc_.TextColor();
        dc_.SetTextColor(kLinkBlue);
        break;
    case MT_A + 1:
        dc_.SetTextColor(savedColor_);
        currentColor_ = savedColor_;
        break;
    case MT_B:
    case MT_B + 1:
        font_.weight = type == MT_B ? 700 : 400;
        fontChanged_ = true;
        break;
    case MT_BR:
        x_ = kLeftMargin;
        // Uses the height of the last measured text, or the initial 10 if nothing has been
        // measured yet.
        y_ += lineHeight_;
        break;
    case MT_I:
    case MT_CITE:
    case MT_I + 1:
    case MT_CITE + 1:
        // Both tags share one flag, so either closing tag ends italics.
        font_.italic = type == MT_I || type == MT_CITE;
        fontChanged_ = true;
        break;
    case MT_U:
    case MT_U + 1:
        font_.underline = type == MT_U;
        fontChanged_ = true;
        break;
    case MT_FONT:
        ApplyFont(token);
        break;
    case MT_FONT + 1:
        // Resets the background alone; size, colour and face stay in force until another tag
        // changes them.
        dc_.SetBackground(false, 0);
        break;
    case MT_P:
        // The gap defaults to one line and SIZE replaces it. It is kept in spacing_ so that the
        // closing P moves down by the same amount.
        spacing_ = lineHeight_;
        for (const MarkupAttribute& attribute : token.attributes) {
            if (attribute.type == MA_ALIGN)
                align_ = MarkupParser::ParseAlign(ValueOf(attribute));
            else if (attribute.type == MA_SIZE)
                spacing_ = ParseMarkupNumber(ValueOf(attribute));
        }
        x_ = kLeftMargin;
        y_ += *spacing_;
        break;
    case MT_P + 1:
        x_ = kLeftMargin;
        // A closing P before any opening one has no stored gap and uses the line height.
        y_ += spacing_.value_or(lineHeight_);
        align_ = MARKUP_LEFT;
        break;
    case MT_ALIGN:
        for (const MarkupAttribute& attribute : token.attributes) {
            if (attribute.type == MA_TYPE)
                align_ = MarkupParser::ParseAlign(ValueOf(attribute));
        }
        break;
    case MT_ALIGN + 1:
        align_ = MARKUP_LEFT;
        break;
    case MT_O:
        ApplyEffect(token);
        break;
    case MT_O + 1:
        effect_ = false;
        dc_.SetTextColor(currentColor_);
        break;
    case MT_TITLE:
        // Hides the text behind the opening tag; the closing tag's token clears the flag, so the
        // page's text after it is drawn.
        skipText_ = true;
        break;
    default:
        break;
    }
}

void MarkupPainter::ApplyFont(const MarkupToken& token) {
    if (token.attributes.empty())
        return;
    // Cleared first, so the background turns opaque just when this same tag has a BACKGROUND
    // attribute. Attributes apply in order, and a repeated one overrides the earlier.
    dc_.SetBackground(false, 0);
    for (const MarkupAttribute& attribute : token.attributes) {
        const std::string_view value = ValueOf(attribute);
        switch (attribute.type) {
        case MA_SIZE:
            SetPointSize(ParseMarkupNumber(value));
            break;
        case MA_COLOR:
            currentColor_ = MarkupParser::ParseColor(value);
            dc_.SetTextColor(currentColor_);
            break;
        case MA_FACE: {
            const bool utf8 = IsValidUtf8(value.data(), value.size());
            // The limit counts bytes, so the cut moves back to a character's start: with
            // three-byte UTF-8 characters, 31 falls inside the eleventh and 30 bytes are kept.
            const std::size_t cut =
                CharBoundaryAtOrBefore(value.data(), value.size(), kMaxFaceName, utf8);
            font_.face.assign(value.substr(0, cut));
            fontChanged_ = true;
            break;
        }
        case MA_BACKGROUND:
            dc_.SetBackground(true, MarkupParser::ParseColor(value));
            break;
        default:
            break;
        }
    }
}

void MarkupPainter::ApplyEffect(const MarkupToken& token) {
    effect_ = true;
    currentColor_ = dc_.TextColor();
    // The default effect colour is a grey taken from the red channel alone: black text gets white,
    // pure red text gets black.
    const int grey = 255 - RedOf(currentColor_);
    if (token.attributes.empty()) {
        effectColor_ = MakeColorRef(grey, grey, grey);
        return;
    }
    // With attributes present the type starts again as shadow, while a colour from an earlier O
    // stays unless COLOR replaces it.
    effectType_ = 0;
    for (const MarkupAttribute& attribute : token.attributes) {
        if (attribute.type == MA_TYPE && MarkupParser::ParseEffect(ValueOf(attribute)) == 1)
            effectType_ = 1;
        else if (attribute.type == MA_COLOR)
            effectColor_ = MarkupParser::ParseColor(ValueOf(attribute));
    }
    if (!effectColor_)
        effectColor_ = MakeColorRef(grey, grey, grey);
}

template <typename DrawAt>
void MarkupPainter::DrawEffectCopies(DrawAt drawAt) {
    if (!effect_)
        return;
    // The copies are drawn before the text itself so that it lies on top, which is why both
    // callers draw the real text afterwards and the text colour is put back here.
    dc_.SetTextColor(effectColor_.value_or(0));
    if (effectType_ == 1) {
        for (const auto& [dx, dy] : kOutlineOffsets)
            drawAt(dx, dy);
    } else {
        for (const auto& [dx, dy] : kShadowOffsets)
            drawAt(dx, dy);
    }
    dc_.SetTextColor(currentColor_);
}

// Also records the height for later line breaks and the width for the pen position after wrapping.
// Calling it on other text in between would change both.
TextExtent MarkupPainter::Measure(const char* text, int length) {
    const TextExtent extent = dc_.MeasureText(text, length);
    lineHeight_ = extent.height;
    lastWidth_ = extent.width;
    return extent;
}

int MarkupPainter::EffectReach() const {
    if (!effect_)
        return 0;
    return effectType_ == 1 ? RightReach(kOutlineOffsets) : RightReach(kShadowOffsets);
}

std::int64_t MarkupPainter::StepBackToFit(const char* rest, std::int64_t n, std::int64_t k,
                                          bool utf8) {
    const bool freshLine = x_ == kLeftMargin;
    // Space left for ink after the effect's overhang. With right_ at 95, the pen at 5 and an
    // effect on, that is 89 pixels.
    const std::int64_t room = static_cast<std::int64_t>(right_) - x_ - EffectReach();
    while (k > 0 && dc_.InkWidth(rest, static_cast<int>(k)) > room) {
        // Searching from k - 1 makes every round shorter, so the loop ends. In mid-line it may
        // reach 0, which sends the whole piece to the next line.
        const auto back = static_cast<std::int64_t>(CharBoundaryAtOrBefore(
            rest, static_cast<std::size_t>(n), static_cast<std::size_t>(k - 1), utf8));
        if (back == 0 && freshLine)
            break;
        k = back;
    }
    return k;
}

bool MarkupPainter::DrawTokenText(const char* text, int length) {
    const TextExtent extent = Measure(text, length);
    const int h = extent.height;
    if (extent.width <= 0)
        return true; // nothing to lay out: the pen stays
    // Text that fits is drawn in the rectangle from the pen to the right margin, where the
    // alignment applies; wrapped pieces start at the pen instead.
    if (static_cast<std::int64_t>(x_) + extent.width <= right_) {
        const int x = x_;
        const int y = y_;
        DrawEffectCopies([&](int dx, int dy) {
            dc_.DrawText(text, length, x + dx, y + dy, right_ + dx, y + h + dy, align_);
        });
        dc_.DrawText(text, length, x, y, right_, y + h, align_);
        x_ += extent.width;
        return true;
    }

    // Word wrap: cut where the proportion of bytes that fits ends, never inside a character, and
    // no later than the piece's ink fits the line.
    if (y_ > cy_)
        return false;
    const bool utf8 = IsValidUtf8(text, static_cast<std::size_t>(length));
    const char* rest = text;
    std::int64_t n = length;
    // For 40 bytes 200 pixels wide with 90 pixels free, the first guess is 40 * 90 / 200 = 18
    // bytes. A pen already past the margin gives 0. The width is positive here, so the division is
    // defined.
    std::int64_t k = std::max<std::int64_t>(0, n * (right_ - x_) / extent.width);
    for (bool firstLine = true;; firstLine = false) {
        k = static_cast<std::int64_t>(CharBoundaryAtOrBefore(rest, static_cast<std::size_t>(n),
                                                             static_cast<std::size_t>(k), utf8));
        if (k == 0 && !firstLine)
            break; // not one whole character fits a line
        // The estimate assumes bytes of even width: step back until the piece really fits.
        k = StepBackToFit(rest, n, k, utf8);
        if (k > 0) {
            const int x = x_;
            const int y = y_;
            const int pieceLength = static_cast<int>(k);
            DrawEffectCopies(
                [&](int dx, int dy) { dc_.TextOut(x + dx, y + dy, rest, pieceLength); });
            dc_.TextOut(x, y, rest, pieceLength);
        }
        n -= k;
        rest += k;
        if (n < 1)
            break;
        // The step uses the height measured before the break; the rest is measured again only
        // after the page limit has been checked.
        y_ += lineHeight_;
        x_ = kLeftMargin;
        if (y_ > cy_)
            return false; // the rest would start below the page
        const TextExtent restExtent = Measure(rest, static_cast<int>(n));
        if (restExtent.width <= 0)
            break;
        // A rest narrower than right_ is tried whole, although the line offers kLeftMargin less;
        // StepBackToFit trims it if its ink doesn't fit.
        k = restExtent.width < right_
                ? n
                : std::max<std::int64_t>(0, (right_ - x_) * n / restExtent.width);
        if (k <= 0)
            break;
    }
    // When all text has been drawn, the last measured rest is also the last piece, so the pen ends
    // directly behind it and the next token continues on that line.
    x_ = kLeftMargin + lastWidth_;
    return true;
}
