#pragma once
// The markup painter's device over a QPainter: fonts resolved through fontconfig, text measured
// with QFontMetrics, byte texts decoded as UTF-8 or the legacy code page.

#include "MarkupDevice.h"

#include <QColor>
#include <QFont>

class QPainter;
class QString;

// The Qt colour of a COLORREF (0x00BBGGRR).
QColor ToQColor(COLORREF color);

// The installed face that stands for a face name of a page ("Arial", "Times New Roman",
// "MS Sans Serif", or empty for the default face).
QString ResolveFaceName(const std::string& face);

class QPainterMarkupDevice : public MarkupDevice {
public:
    explicit QPainterMarkupDevice(QPainter& painter);

    int LogicalDpiY() const override;
    void SetClip(int cx, int cy) override;
    void RemoveClip() override;
    void SelectFont(const MarkupFont& font) override;
    void RestoreFont() override;
    COLORREF TextColor() const override;
    void SetTextColor(COLORREF color) override;
    void SetBackground(bool opaque, COLORREF color) override;
    TextExtent MeasureText(const char* text, int length) override;
    int InkWidth(const char* text, int length) override;
    void DrawText(const char* text, int length, int left, int top, int right, int bottom,
                  int align) override;
    void TextOut(int x, int y, const char* text, int length) override;

private:
    QPainter& painter_;
    QFont originalFont_;
};
