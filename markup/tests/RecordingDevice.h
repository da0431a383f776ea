#pragma once
// A device for painter tests: it measures every byte as `charWidth` pixels wide (or as widthOf
// says; its ink `inkOverhang` further) and a text as tall as its font's pixel height, at 72 pixels
// per inch so that points are pixels, and records every text drawn with the colours and font in
// force.

#include "MarkupDevice.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct DrawnText {
    std::string text;
    int x = 0;
    int y = 0;
    bool inRect = false; // DrawText into a rectangle, else TextOut at a point
    int right = 0;
    int bottom = 0;
    int align = 0;
    COLORREF color = 0;
    MarkupFont font;
    bool opaque = false;
    COLORREF background = 0;
};

class RecordingDevice : public MarkupDevice {
public:
    int dpi = 72;
    int charWidth = 10;
    std::function<int(std::string_view)> widthOf; // overrides charWidth when set
    int inkOverhang = 0;                          // how far ink reaches past a text's width

    COLORREF textColor = 0xFFFFFF;
    bool opaque = false;
    COLORREF background = 0;
    MarkupFont font;
    int fontsSelected = 0;
    bool fontRestored = false;
    bool clipSet = false;
    bool clipRemoved = false;
    int clipCx = 0;
    int clipCy = 0;
    std::vector<DrawnText> drawn;

    int LogicalDpiY() const override { return dpi; }
    void SetClip(int cx, int cy) override {
        clipSet = true;
        clipCx = cx;
        clipCy = cy;
    }
    void RemoveClip() override { clipRemoved = true; }
    void SelectFont(const MarkupFont& f) override {
        font = f;
        ++fontsSelected;
    }
    void RestoreFont() override { fontRestored = true; }
    COLORREF TextColor() const override { return textColor; }
    void SetTextColor(COLORREF color) override { textColor = color; }
    void SetBackground(bool isOpaque, COLORREF color) override {
        opaque = isOpaque;
        background = color;
    }
    TextExtent MeasureText(const char* text, int length) override {
        const std::string_view s(text, static_cast<std::size_t>(length));
        return {widthOf ? widthOf(s) : length * charWidth,
                font.height ? std::abs(font.height) : 10};
    }
    int InkWidth(const char* text, int length) override {
        return MeasureText(text, length).width + inkOverhang;
    }
    void DrawText(const char* text, int length, int left, int top, int right, int bottom,
                  int align) override {
        Record(text, length, left, top, true, right, bottom, align);
    }
    void TextOut(int x, int y, const char* text, int length) override {
        Record(text, length, x, y, false, 0, 0, 0);
    }

private:
    void Record(const char* text, int length, int x, int y, bool inRect, int right, int bottom,
                int align) {
        drawn.push_back({std::string(text, static_cast<std::size_t>(length)), x, y, inRect, right,
                         bottom, align, textColor, font, opaque, background});
    }
};
