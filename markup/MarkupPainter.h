#pragma once
// Lays out and paints a token list in one pass: fonts, colours, alignment, paragraph and line
// breaks, word wrap that keeps characters whole, and the outline or shadow effect. No layout is
// kept between calls.

#include "MarkupDevice.h"
#include "MarkupToken.h"

#include <cstdint>
#include <optional>
#include <string_view>

// -MulDiv(points, the device's vertical pixels per inch, 72): a character height in pixels.
int PointsToHeight(const MarkupDevice& dc, int points);

// A decimal number as atoi reads it (leading spaces, a sign, digits), saturated to int.
int ParseMarkupNumber(std::string_view value);

class MarkupPainter {
public:
    MarkupPainter(MarkupDevice& dc, int cx, int cy);
    void Paint(const MarkupToken* head);

private:
    void ApplyTag(const MarkupToken& token);
    void ApplyFont(const MarkupToken& token);
    void ApplyEffect(const MarkupToken& token);
    void SetPointSize(int points);
    // Draws one token's text; false when the page is full and drawing stops.
    bool DrawTokenText(const char* text, int length);
    // Draws the effect's copies of a piece of text at the effect's offsets, in the effect colour.
    template <typename DrawAt>
    void DrawEffectCopies(DrawAt drawAt);
    TextExtent Measure(const char* text, int length);
    // How far the effect's copies reach right of the text.
    int EffectReach() const;
    // The cut k (or one before it, a character at a time) at which the piece rest[0, k) drawn at
    // the pen keeps its ink, the effect's copies included, left of the right margin. On a fresh
    // line at least one character stays, so that a wrapping text always moves on.
    std::int64_t StepBackToFit(const char* rest, std::int64_t n, std::int64_t k, bool utf8);

    MarkupDevice& dc_;
    const int cx_;
    const int cy_;
    const int right_;
    int x_ = 5;
    int y_ = 0;
    int lineHeight_ = 10;
    int lastWidth_ = 0;
    MarkupFont font_;
    bool fontChanged_ = false;
    int align_ = MARKUP_LEFT;
    COLORREF savedColor_ = 0;
    COLORREF currentColor_ = 0;
    std::optional<COLORREF> effectColor_; // none until an O tag gives one
    bool effect_ = false;
    int effectType_ = 0;         // 0 shadow, 1 outline
    std::optional<int> spacing_; // of the last P; none before the first
    bool skipText_ = false;
    bool breakAfter_ = false;
};
