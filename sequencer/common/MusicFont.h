#pragma once
// The music font "Velotta": symbols drawn by character code (many of them control codes or
// codes >= 0x80 that text layout will not draw), with the metrics the score, the play tool bar
// and the lyric strip lay their staves out by. The font's em is the staff height.
//
// GUI thread (the glyph outlines come from Qt's font engine).

#include <records/WinTypes.h>

#include <QByteArray>
#include <QPainterPath>
#include <QRawFont>
#include <QString>

class QPainter;
class QPointF;

// The character widths of a code as the platform gives them: A the space before the glyph's
// ink, B the ink's width, C the space after it; A + B + C is the advance.
struct MusicGlyphWidths {
    qreal a = 0;
    qreal b = 0;
    qreal c = 0;
};

class MusicFont {
public:
    // The face's family name.
    static const QString& Family();

    // Makes the font of the file available to the process (the face stays registered for the
    // program's run); false when the file cannot be read or holds no such face. Does nothing and
    // answers true when the family is already there.
    static bool Install(const QString& fontFile);
    static bool IsInstalled();

    // The pixel size of a point size at a vertical resolution, rounded as the platform does.
    static int PixelSize(int points, int dpiY);

    // The face at an em height of pixelSize pixels; not valid when the font is not installed.
    explicit MusicFont(qreal pixelSize);

    bool IsValid() const;
    qreal PixelSize() const { return m_raw.pixelSize(); }

    // Vertical metrics in pixels: ascent, the cell height (ascent + descent) and the internal
    // leading (cell height less the em).
    qreal Ascent() const;
    qreal CellHeight() const;
    qreal InternalLeading() const;
    // The staff height: the cell height less the internal leading.
    qreal StaffUnit() const { return CellHeight() - InternalLeading(); }

    bool HasGlyph(BYTE code) const;
    qreal Advance(BYTE code) const;
    MusicGlyphWidths Widths(BYTE code) const;
    qreal BlackBoxWidth(BYTE code) const { return Widths(code).b; }

    // The outline of a code with its baseline origin at (0, 0).
    QPainterPath Path(BYTE code) const;

    // Draws the glyph with its character cell's top left at cellTopLeft (the baseline an ascent
    // below), in the painter's pen colour; returns the advance.
    qreal Draw(QPainter& painter, const QPointF& cellTopLeft, BYTE code) const;
    // Draws each byte of codes in turn; returns the total advance.
    qreal DrawCodes(QPainter& painter, const QPointF& cellTopLeft, const QByteArray& codes) const;

private:
    quint32 GlyphOf(BYTE code) const;

    QRawFont m_raw;
};
