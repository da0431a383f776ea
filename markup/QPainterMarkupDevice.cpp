/*
 * Carries out the markup painter's drawing calls on a QPainter that the caller owns and that must
 * outlive this device. Font, text colour, background and clip are kept in the painter itself, so
 * measuring and drawing both use whatever was selected last, and SelectFont has to come before the
 * measurements that depend on it. Byte texts are decoded anew in each measuring or drawing call,
 * with a negative length treated as zero.
 */
#include "QPainterMarkupDevice.h"

#include "PageText.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

// Glyphs beyond this many pixels are refused by the rasteriser's caches; a page asking for more
// gets this size.
constexpr int kMaxPixelSize = 2048;

} // namespace

QColor ToQColor(COLORREF color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Substitutes are matched without regard to case, so "arial" also gives Liberation Sans. Other
// names pass through unchanged, leaving the choice of a fallback to Qt's font matching.
QString ResolveFaceName(const std::string& face) {
    const QString name = QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
    if (name.isEmpty() || name.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    if (name.compare(u"Arial", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (name.compare(u"Times New Roman", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    return name;
}

QPainterMarkupDevice::QPainterMarkupDevice(QPainter& painter)
    : painter_(painter), originalFont_(painter.font()) {}

int QPainterMarkupDevice::LogicalDpiY() const {
    const QPaintDevice* device = painter_.device();
    return device ? device->logicalDpiY() : 96;
}

void QPainterMarkupDevice::SetClip(int cx, int cy) {
    painter_.setClipRect(QRect(0, 0, std::max(cx, 0), std::max(cy, 0)));
}

void QPainterMarkupDevice::RemoveClip() {
    painter_.setClipping(false);
}

void QPainterMarkupDevice::SelectFont(const MarkupFont& font) {
    QFont qfont(ResolveFaceName(font.face));
    // The sign of the height is dropped, so -16 and 16 both select 16 pixels. A height of 0 sets
    // no size and keeps the default of a new QFont.
    if (font.height != 0)
        qfont.setPixelSize(
            std::clamp(font.height < 0 ? -font.height : font.height, 1, kMaxPixelSize));
    // Qt accepts weights from 1 to 1000 only.
    qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStyleStrategy(QFont::PreferOutline);
    painter_.setFont(qfont);
}

void QPainterMarkupDevice::RestoreFont() {
    painter_.setFont(originalFont_);
}

COLORREF QPainterMarkupDevice::TextColor() const {
    const QColor c = painter_.pen().color();
    return MakeColorRef(c.red(), c.green(), c.blue());
}

void QPainterMarkupDevice::SetTextColor(COLORREF color) {
    painter_.setPen(ToQColor(color));
}

void QPainterMarkupDevice::SetBackground(bool opaque, COLORREF color) {
    painter_.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    if (opaque)
        painter_.setBackground(ToQColor(color));
}

TextExtent QPainterMarkupDevice::MeasureText(const char* text, int length) {
    const QFontMetrics metrics = painter_.fontMetrics();
    const QString s = DecodePageText(text, static_cast<std::size_t>(std::max(length, 0)));
    return {metrics.horizontalAdvance(s), metrics.height()};
}

// Slanted or overhanging glyphs can reach past the advance. With an advance of 40 and ink starting
// at 2 and 41 wide, the result is 43.
int QPainterMarkupDevice::InkWidth(const char* text, int length) {
    const QFontMetrics metrics = painter_.fontMetrics();
    const QString s = DecodePageText(text, static_cast<std::size_t>(std::max(length, 0)));
    const QRect ink = metrics.boundingRect(s);
    return std::max(metrics.horizontalAdvance(s), ink.x() + ink.width());
}

void QPainterMarkupDevice::DrawText(const char* text, int length, int left, int top, int right,
                                    int bottom, int align) {
    const int horizontal = align == MARKUP_CENTER  ? Qt::AlignHCenter
                           : align == MARKUP_RIGHT ? Qt::AlignRight
                                                   : Qt::AlignLeft;
    // The right and bottom edges are exclusive: left 10 and right 60 give a width of 50.
    // TextDontClip lets text that is too wide run past the rectangle instead of being cut.
    painter_.drawText(QRect(left, top, right - left, bottom - top),
                      horizontal | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                      DecodePageText(text, static_cast<std::size_t>(std::max(length, 0))));
}

void QPainterMarkupDevice::TextOut(int x, int y, const char* text, int length) {
    const QFontMetrics metrics = painter_.fontMetrics();
    // QPainter places text by its baseline while y is the top of the line, so with an ascent of 12
    // a y of 30 draws at 42.
    painter_.drawText(QPoint(x, y + metrics.ascent()),
                      DecodePageText(text, static_cast<std::size_t>(std::max(length, 0))));
}
