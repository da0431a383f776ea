#pragma once
// The drawing surface a lyric page is painted on: the few services of a device context that the
// painter needs (fonts, text colour, background, measuring and drawing byte strings, a clip).
// The product paints through QPainterMarkupDevice; tests measure and record with their own.

#include <records/WinTypes.h>

#include <string>

using COLORREF = DWORD; // 0x00BBGGRR

constexpr COLORREF MakeColorRef(int red, int green, int blue) {
    return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// A font description: height in pixels (negative: character height, positive: cell height,
// 0: the default), weight 100..900, style and face name (empty: the device's default face).
struct MarkupFont {
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    std::string face;
    bool operator==(const MarkupFont&) const = default;
};

// Text alignment inside a rectangle.
enum MarkupAlign : int { MARKUP_LEFT = 0, MARKUP_CENTER = 1, MARKUP_RIGHT = 2 };

struct TextExtent {
    int width = 0;
    int height = 0;
};

class MarkupDevice {
public:
    virtual ~MarkupDevice() = default;

    virtual int LogicalDpiY() const = 0;
    // Limits drawing to (0, 0, cx, cy) until RemoveClip.
    virtual void SetClip(int cx, int cy) = 0;
    virtual void RemoveClip() = 0;
    // Measures and draws with this font from now on.
    virtual void SelectFont(const MarkupFont& font) = 0;
    // Puts back the font the device held before the first SelectFont.
    virtual void RestoreFont() = 0;
    virtual COLORREF TextColor() const = 0;
    virtual void SetTextColor(COLORREF color) = 0;
    // Transparent, or opaque with this background colour behind the text.
    virtual void SetBackground(bool opaque, COLORREF color) = 0;
    // Width and cell height of text[0, length) in the selected font.
    virtual TextExtent MeasureText(const char* text, int length) = 0;
    // How far right of the pen the text's ink reaches when drawn: at least its width, more where
    // glyphs lean past their advance (italics, anti-aliased edges).
    virtual int InkWidth(const char* text, int length) { return MeasureText(text, length).width; }
    // Draws text[0, length) in the rectangle (left, top, right, bottom) with the alignment,
    // top-aligned, single line and not clipped to the rectangle.
    virtual void DrawText(const char* text, int length, int left, int top, int right, int bottom,
                          int align) = 0;
    // Draws text[0, length) with its top-left corner at (x, y).
    virtual void TextOut(int x, int y, const char* text, int length) = 0;
};
