#!/usr/bin/python3
"""Generates the music font "Velotta" (Velotta.ttf) from LilyPond's Emmentaler outlines.

Run once by hand when the glyph set changes (Debian packages lilypond-fonts and
python3-fonttools); the generated font is kept in the repository, so builds need neither.

    fonts/make_velotta.py [emmentaler-20.otf] [fonts/Velotta.ttf]

Design: 1000 units per em, the em is the staff height u (four staff spaces of 250 units). Each
glyph's baseline is the staff position it is drawn at: note heads, accidentals and dots are
centred on it, a clef stands on the staff's bottom line (the G clef's curl on the second line,
the F clef's dots around the fourth), a rest on the middle line, meter digits are centred on it.
Note glyphs start with the head's left edge at x 0; stems are 3.5 spaces long and the stem and
beam pieces repeat along them.
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/lilypond/2.24.1/fonts/otf/emmentaler-20.otf"
SPACE = 250        # staff space
ASCENT = 6 * SPACE
DESCENT = 4 * SPACE
STEM = 30          # stem thickness
STEM_LENGTH = 875  # 3.5 spaces
BEAM = 125         # beam thickness
GAP = 40           # right side bearing

# What each code of the font shows: a list of parts, each (source glyph, dx, dy[, scale]) or
# ("rect", x0, y0, x1, y1).
HEAD_BLACK, HEAD_HALF, HEAD_WHOLE = "noteheads.s2", "noteheads.s1", "noteheads.s0"


def note(head, up, flags=0, length=STEM_LENGTH):
    """A head with its stem (up on the right, down on the left) and 0 to 3 flags."""
    width = WIDTHS[head]
    if up:
        parts = [(head, 0, 0), ("rect", width - STEM, 0, width, length)]
        if flags:
            parts.append(("flags.u%d" % (flags + 2), width - STEM, length))
    else:
        parts = [(head, 0, 0), ("rect", 0, -length, STEM, 0)]
        if flags:
            parts.append(("flags.d%d" % (flags + 2), 0, -length))
    return parts


def glyph_table():
    q = WIDTHS[HEAD_BLACK]
    half_q = q // 2
    table = {
        0x26: [("clefs.G", 0, SPACE)],                   # treble clef
        0x3F: [("clefs.F", 0, 3 * SPACE)],               # bass clef
        0x23: [("accidentals.sharp", 0, 0)],
        0x62: [("accidentals.flat", 0, 0)],
        0x6E: [("accidentals.natural", 0, 0)],
        0x2E: [("dots.dot", 0, 0)],                      # augmentation dot
        0x5C: [("rect", q - STEM, 0, q, STEM_LENGTH)],   # stem piece, stem up
        0x7C: [("rect", 0, -STEM_LENGTH, STEM, 0)],      # stem piece, stem down
        # Beam pieces at the stem end, repeated every half head width.
        0x1A: [("rect", q - STEM, STEM_LENGTH - BEAM, q - STEM + half_q + 12, STEM_LENGTH)],
        0x1B: [("rect", 0, -STEM_LENGTH, half_q + 12, -STEM_LENGTH + BEAM)],
        # Triplet and sextuplet marks: small digits just above the baseline.
        0xA3: [("three", 0, 30, 0.6)],
        0xA4: [("six", 0, 30, 0.6)],
        0x5F: [("rect", 0, -25, q + 2 * 80, 25)],        # ledger line (measured only)
        # Highlight heads.
        0xCF: [(HEAD_BLACK, 0, 0)],
        0xFA: [(HEAD_HALF, 0, 0)],
        0x77: [(HEAD_WHOLE, 0, 0)],
        # Notes by value, stem up and stem down.
        0x72: note(HEAD_BLACK, True, 3, STEM_LENGTH + 3 * SPACE // 2),
        0xDA: note(HEAD_BLACK, True, 2, STEM_LENGTH + SPACE // 2),
        0x65: note(HEAD_BLACK, True, 1),
        0x71: note(HEAD_BLACK, True),
        0x68: note(HEAD_HALF, True),
        0x52: note(HEAD_BLACK, False, 3, STEM_LENGTH + 3 * SPACE // 2),
        0x58: note(HEAD_BLACK, False, 2, STEM_LENGTH + SPACE // 2),
        0x45: note(HEAD_BLACK, False, 1),
        0x51: note(HEAD_BLACK, False),
        0x48: note(HEAD_HALF, False),
        # Rests on the middle line; the whole rest hangs from the line above it.
        0xA8: [("rests.5", 0, 0)],
        0xC5: [("rests.4", 0, 0)],
        0xE4: [("rests.3", 0, 0)],
        0xCE: [("rests.2", 0, 0)],
        0xEE: [("rests.1", 0, 0)],
        0xB7: [("rests.0", 0, SPACE)],
    }
    digits = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
    for i, name in enumerate(digits):
        table[0x30 + i] = [(name, 0, -SPACE)]            # meter digits, centred
    return table


def draw_parts(source, parts, pen):
    for part in parts:
        if part[0] == "rect":
            _, x0, y0, x1, y1 = part
            pen.moveTo((x0, y0))
            pen.lineTo((x1, y0))
            pen.lineTo((x1, y1))
            pen.lineTo((x0, y1))
            pen.closePath()
        else:
            name, dx, dy = part[:3]
            scale = part[3] if len(part) > 3 else 1.0
            source[name].draw(TransformPen(pen, (scale, 0, 0, scale, dx, dy)))


def main():
    source_path = sys.argv[1] if len(sys.argv) > 1 else SOURCE
    out_path = sys.argv[2] if len(sys.argv) > 2 else "Velotta.ttf"
    source_font = TTFont(source_path)
    source = source_font.getGlyphSet()
    global WIDTHS
    WIDTHS = {name: source[name].width for name in (HEAD_BLACK, HEAD_HALF, HEAD_WHOLE)}

    table = glyph_table()
    order = [".notdef", "space"] + ["code%02X" % code for code in sorted(table)]
    glyphs = {".notdef": TTGlyphPen(None).glyph(), "space": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (500, 0), "space": (SPACE, 0)}
    cmap = {0x20: "space"}
    for code, parts in sorted(table.items()):
        name = "code%02X" % code
        bounds = BoundsPen(source)
        draw_parts(source, parts, bounds)
        tt = TTGlyphPen(None)
        draw_parts(source, parts, Cu2QuPen(tt, max_err=1.0, reverse_direction=True))
        glyphs[name] = tt.glyph()
        x_min, _, x_max, _ = bounds.bounds
        metrics[name] = (int(round(x_max)) + GAP, int(round(x_min)))
        cmap[code] = name

    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT)
    builder.setupNameTable({
        "copyright": "Outlines from the Emmentaler font, (c) 1996-2017 The LilyPond authors",
        "familyName": "Velotta",
        "styleName": "Regular",
        "uniqueFontIdentifier": "Velotta Regular",
        "fullName": "Velotta Regular",
        "psName": "Velotta-Regular",
        "version": "Version 1.000",
        "licenseDescription": "This Font Software is licensed under the SIL Open Font License, "
                              "Version 1.1.",
        "licenseInfoURL": "https://openfontlicense.org",
    })
    builder.setupOS2(version=4, sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
                     usWinAscent=ASCENT, usWinDescent=DESCENT, fsSelection=0x40 | 0x80,
                     achVendID="VLTA")
    builder.setupPost()
    builder.setupHead(unitsPerEm=1000)
    builder.save(out_path)


if __name__ == "__main__":
    main()
