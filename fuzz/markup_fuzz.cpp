// Parses arbitrary bytes as a lyric page from a buffer of exactly their size, then lays the
// document out on a device that measures every byte as 7 pixels wide (double-byte lead bytes
// as 0, to reach the zero-width paths) and draws nothing.
#include "MarkupParser.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

class NullDevice : public MarkupDevice {
public:
    int LogicalDpiY() const override { return 96; }
    void SetClip(int, int) override {}
    void RemoveClip() override {}
    void SelectFont(const MarkupFont& font) override { height_ = std::abs(font.height) % 64; }
    void RestoreFont() override {}
    COLORREF TextColor() const override { return color_; }
    void SetTextColor(COLORREF color) override { color_ = color; }
    void SetBackground(bool, COLORREF) override {}
    TextExtent MeasureText(const char* text, int length) override {
        int width = 0;
        for (int i = 0; i < length; ++i)
            width += (static_cast<unsigned char>(text[i]) & 0x80) ? 0 : 7;
        return {width, height_};
    }
    void DrawText(const char* text, int length, int, int, int, int, int) override {
        Touch(text, length);
    }
    void TextOut(int, int, const char* text, int length) override { Touch(text, length); }

private:
    // Reads every byte handed over, so that the sanitizer checks the piece's bounds.
    void Touch(const char* text, int length) {
        for (int i = 0; i < length; ++i)
            sum_ += static_cast<unsigned char>(text[i]);
    }
    int height_ = 13;
    COLORREF color_ = 0xFFFFFF;
    unsigned sum_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes choose the page's width and height.
    const int cx = data[0];
    const int cy = data[1] * 4;
    const std::size_t length = size - 2;
    std::unique_ptr<char[]> buffer(new char[length]);
    std::copy(data + 2, data + size, buffer.get());
    MarkupParser parser(buffer.get(), length);
    while (!parser.Done())
        parser.Step();
    NullDevice device;
    parser.Draw(device, cx, cy);
    return 0;
}
