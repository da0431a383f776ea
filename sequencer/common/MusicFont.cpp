/*
 * Draws single symbols of the music font by byte code, as filled outlines instead of text. Install
 * keeps the font file's bytes, and each MusicFont builds its raw font from them, so Install must
 * come before the first one is made. Metrics and drawing go through GlyphOf, where glyph 0 stands
 * for no glyph.
 */
#include "MusicFont.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>

#include <cmath>

namespace {

// The font's bytes once installed: every MusicFont is made from them, so that what it draws
// never depends on which fonts the system's font configuration prefers.
QByteArray& FontData() {
    static QByteArray data;
    return data;
}

} // namespace

const QString& MusicFont::Family() {
    static const QString family = QStringLiteral("Velotta");
    return family;
}

bool MusicFont::IsInstalled() {
    return !FontData().isEmpty() || QFontDatabase::hasFamily(Family());
}

bool MusicFont::Install(const QString& fontFile) {
    if (!FontData().isEmpty())
        return true;
    QFile file(fontFile);
    // An unreadable file still counts as success when the system itself has the family; the
    // constructor then takes its second branch.
    if (!file.open(QIODevice::ReadOnly))
        return QFontDatabase::hasFamily(Family());
    const QByteArray data = file.readAll();
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(Family()))
        return false;
    // Kept only after the family check, because bytes that are not empty mean installed to the
    // other methods.
    FontData() = data;
    return true;
}

int MusicFont::PixelSize(int points, int dpiY) {
    // 10 points at 96 dpi are 13.33 pixels, which gives 13.
    return static_cast<int>(std::lround(double(points) * dpiY / 72.0));
}

MusicFont::MusicFont(qreal pixelSize) {
    if (!FontData().isEmpty()) {
        m_raw.loadFromData(FontData(), pixelSize, QFont::PreferNoHinting);
    } else if (QFontDatabase::hasFamily(Family())) {
        QFont font(Family());
        // QFont takes whole pixel sizes above 0 only, so this branch rounds where the raw font
        // above keeps fractions.
        font.setPixelSize(qMax(1, qRound(pixelSize)));
        m_raw = QRawFont::fromFont(font);
    }
}

bool MusicFont::IsValid() const {
    // The family is compared too, since font matching may answer with a substitute face.
    return m_raw.isValid() && m_raw.familyName() == Family();
}

qreal MusicFont::Ascent() const {
    return m_raw.ascent();
}

qreal MusicFont::CellHeight() const {
    return m_raw.ascent() + m_raw.descent();
}

qreal MusicFont::InternalLeading() const {
    return CellHeight() - m_raw.pixelSize();
}

quint32 MusicFont::GlyphOf(BYTE code) const {
    if (!m_raw.isValid())
        return 0;
    // The byte is taken as the code point itself: 0x80 becomes U+0080.
    const QChar character(code);
    quint32 glyph = 0;
    int count = 1;
    if (!m_raw.glyphIndexesForChars(&character, 1, &glyph, &count) || count != 1)
        return 0;
    return glyph;
}

bool MusicFont::HasGlyph(BYTE code) const {
    return GlyphOf(code) != 0;
}

qreal MusicFont::Advance(BYTE code) const {
    const quint32 glyph = GlyphOf(code);
    if (glyph == 0)
        return 0;
    const QList<QPointF> advances = m_raw.advancesForGlyphIndexes(QList<quint32>{glyph});
    return advances.isEmpty() ? 0 : advances.front().x();
}

MusicGlyphWidths MusicFont::Widths(BYTE code) const {
    const QRectF ink = Path(code).boundingRect();
    const qreal advance = Advance(code);
    if (ink.isEmpty())
        return {0, 0, advance};
    // Ink from 1 to 9 with an advance of 12 gives 1, 8 and 3. The last is negative when the ink
    // reaches past the advance.
    return {ink.left(), ink.width(), advance - ink.right()};
}

QPainterPath MusicFont::Path(BYTE code) const {
    const quint32 glyph = GlyphOf(code);
    if (glyph == 0)
        return {};
    QPainterPath path = m_raw.pathForGlyph(glyph);
    // Parts of a symbol (a head and its stem) overlap; the outlines share one direction.
    path.setFillRule(Qt::WindingFill);
    return path;
}

qreal MusicFont::Draw(QPainter& painter, const QPointF& cellTopLeft, BYTE code) const {
    const QPainterPath path = Path(code);
    if (!path.isEmpty()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The outline's origin lies on the baseline, so it moves down by the ascent from the
        // cell's top.
        painter.translate(cellTopLeft.x(), cellTopLeft.y() + Ascent());
        painter.fillPath(path, painter.pen().color());
        painter.restore();
    }
    return Advance(code);
}

qreal MusicFont::DrawCodes(QPainter& painter, const QPointF& cellTopLeft,
                           const QByteArray& codes) const {
    qreal x = cellTopLeft.x();
    // Positions stay fractional, so rounding does not add up; a code without a glyph moves x by 0.
    for (const char code : codes)
        x += Draw(painter, QPointF(x, cellTopLeft.y()), static_cast<BYTE>(code));
    return x - cellTopLeft.x();
}
