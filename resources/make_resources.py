#!/usr/bin/python3
"""Draws the pictures of the sequencer's bundles.

Run once after changing what it makes (Debian package python3-pil); the results are kept in the
repository:
  rOstra/bitmaps/193.png             the start-up picture
  rOstra/bitmaps/INSTRUMENT_BMP.png  40 x 40 instrument pictures, 16 a row, one per program
  rOstra/data/MAP/192                the instrument map: length byte, then per program its cell
  rOstra/cursors/, rOstra/icons/     the editors' cursors and the note-value icons
  rToolBar/bitmaps/TB_*.png          the play tool bar's backgrounds, button and slider faces
  rOstra/bitmaps/ET_*.png            the edit tool bar's button faces
  rOstra/icons/128..131              the song window's icon and the child windows' by kind
  desktop/velotta-*.png              the program's icon for the desktop
The bars' templates come from their layouts (layouts/play_bar.py, layouts/edit_bar.py).
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "layouts"))
import make_ids  # noqa: E402
import play_bar  # noqa: E402

# The bar's layout names its controls from the bundle's id table.
play_bar.ctl = make_ids.load(os.path.join(HERE, "rToolBar.ids")).ctl

OSTRA = os.path.join(HERE, "rOstra")
TOOLBAR = os.path.join(HERE, "rToolBar")

CURSORS = [104, 188, 151, 159, 156, 157, 158, 160, 187, 189, 139, 140, 141, 142, 143, 144, 145,
           147, 162]
ICONS = range(500, 518)
# Instrument families of the General MIDI programs, eight programs each, and their colours.
FAMILIES = [(200, 60, 60), (220, 140, 40), (200, 200, 60), (120, 180, 60), (60, 160, 120),
            (60, 140, 200), (90, 90, 200), (150, 80, 190), (190, 80, 150), (120, 120, 120),
            (160, 110, 70), (70, 170, 170), (210, 120, 120), (130, 160, 90), (100, 100, 160),
            (80, 80, 80)]
BACKGROUND = (192, 192, 192)


def save(image, *parts):
    path = os.path.join(*parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path)


SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
MUSIC_FONT = os.path.join(HERE, "..", "fonts", "Velotta.ttf")
# Pictures are drawn this many times larger and then scaled down, for smooth edges.
FINE = 4


def smooth(image, size):
    return image.resize(size, Image.LANCZOS)


def splash():
    """The start-up and about picture: a staff of five lines with two beamed notes and the
    program's name; staff lines two pixels thick, so that none is lost when it is shown smaller."""
    w, h = 400, 250
    image = Image.new("RGB", (w * FINE, h * FINE), (24, 32, 64))
    draw = ImageDraw.Draw(image)
    staff = (200, 200, 220)
    for i in range(5):
        y = (70 + i * 14) * FINE
        draw.rectangle((30 * FINE, y, 370 * FINE, y + 2 * FINE - 1), fill=staff)
    gold = (240, 200, 60)
    music = ImageFont.truetype(MUSIC_FONT, 56 * FINE)
    draw.text((40 * FINE, 99 * FINE), "&", font=music, fill=staff, anchor="ls")
    # Two notes on the second and fourth spaces, joined by a beam.
    for x, y in ((150, 113), (240, 99)):
        draw.ellipse(((x - 10) * FINE, (y - 7) * FINE, (x + 10) * FINE, (y + 7) * FINE), fill=gold)
        draw.rectangle(((x + 8) * FINE, (y - 52) * FINE, (x + 10) * FINE, y * FINE), fill=gold)
    draw.polygon([(158 * FINE, 61 * FINE), (250 * FINE, 47 * FINE), (250 * FINE, 55 * FINE),
                  (158 * FINE, 69 * FINE)], fill=gold)
    title = ImageFont.truetype(SANS_BOLD, 30 * FINE)
    draw.text((30 * FINE, 170 * FINE), "Velotta", font=title, fill=(255, 255, 255))
    caption = ImageFont.truetype(SANS, 15 * FINE)
    draw.text((30 * FINE, 212 * FINE), "MIDI sequencer and karaoke", font=caption,
              fill=(180, 190, 220))
    save(smooth(image, (w, h)), OSTRA, "bitmaps", "193.png")


# The pictures of the codes after the programs, in the ninth row: 128 drums, 129 wave,
# 130 MCI (video), 131 lyrics.
def track_kind_pictures(draw, y):
    ink = (0, 0, 0)
    # Drums: a snare seen from the side, two sticks above it.
    draw.ellipse((5, y + 26, 34, y + 33), fill=(200, 40, 40), outline=ink)
    draw.rectangle((5, y + 18, 34, y + 30), fill=(200, 40, 40), outline=ink)
    draw.ellipse((5, y + 14, 34, y + 21), fill=(230, 230, 230), outline=ink)
    draw.line((10, y + 5, 19, y + 16), fill=ink, width=2)
    draw.line((30, y + 5, 21, y + 16), fill=ink, width=2)
    # Wave: a sound wave on a dark screen.
    x = 40
    draw.rectangle((x + 4, y + 8, x + 35, y + 31), fill=(20, 40, 30), outline=ink)
    points = [(x + 6 + i, y + 20 - 9 * math.sin(i / 3.0)) for i in range(28)]
    draw.line(points, fill=(80, 230, 120), width=1)
    # MCI: a strip of film.
    x = 80
    draw.rectangle((x + 5, y + 6, x + 34, y + 33), fill=(40, 40, 40), outline=ink)
    for hole in range(4):
        hy = y + 9 + hole * 6
        draw.rectangle((x + 7, hy, x + 9, hy + 2), fill=(230, 230, 230))
        draw.rectangle((x + 30, hy, x + 32, hy + 2), fill=(230, 230, 230))
    draw.rectangle((x + 12, y + 9, x + 27, y + 18), fill=(90, 150, 220))
    draw.rectangle((x + 12, y + 21, x + 27, y + 30), fill=(90, 150, 220))
    # Lyrics: a sheet of text lines.
    x = 120
    draw.rectangle((x + 8, y + 5, x + 31, y + 34), fill=(255, 255, 240), outline=ink)
    for line in range(5):
        ly = y + 10 + line * 5
        draw.line((x + 11, ly, x + 28 - 4 * (line % 2), ly), fill=(40, 40, 160), width=2)


def instruments():
    rows = 9
    image = Image.new("RGB", (640, 40 * rows), BACKGROUND)
    draw = ImageDraw.Draw(image)
    for program in range(128):
        col, row = program % 16, program // 16
        x, y = col * 40, row * 40
        colour = FAMILIES[program // 8]
        variant = program % 8
        draw.rounded_rectangle((x + 6, y + 8, x + 33, y + 31), radius=4 + variant % 4,
                               fill=colour, outline=(0, 0, 0))
        draw.text((x + 12, y + 13), "%d" % (program + 1), fill=(255, 255, 255))
    track_kind_pictures(draw, 8 * 40)
    save(image, OSTRA, "bitmaps", "INSTRUMENT_BMP.png")
    data = bytes([132]) + bytes((p // 16) << 4 | (p % 16) for p in range(132))
    os.makedirs(os.path.join(OSTRA, "data", "MAP"), exist_ok=True)
    with open(os.path.join(OSTRA, "data", "MAP", "192"), "wb") as out:
        out.write(data)


def cursors_and_icons():
    for n, number in enumerate(CURSORS):
        image = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
        draw = ImageDraw.Draw(image)
        draw.polygon([(0, 0), (0, 18), (5, 14), (9, 22), (12, 21), (8, 13), (14, 13)],
                     fill=(255, 255, 255, 255), outline=(0, 0, 0, 255))
        # A mark per cursor so that they differ.
        draw.rectangle((18, 18, 30, 30), outline=(0, 0, 0, 255))
        draw.text((19, 19), "%X" % (n % 16), fill=(0, 0, 0, 255))
        save(image, OSTRA, "cursors", "%d.png" % number)
        with open(os.path.join(OSTRA, "cursors", "%d.hotspot" % number), "w") as out:
            out.write("0 0\n")
    note_icons()


# The nine note values of the step input, quantize and groove dialogs, in their table order:
# (hollow head, stem, flags, triplet).
NOTE_VALUES = [(True, False, 0, False), (True, True, 0, False), (False, True, 0, False),
               (False, True, 0, True), (False, True, 1, False), (False, True, 1, True),
               (False, True, 2, False), (False, True, 2, True), (False, True, 3, False)]


def note_icons():
    """Icons 500 to 508 (step input) and 509 to 517 (quantize and groove) draw the same notes."""
    for n, number in enumerate(ICONS):
        hollow, stem, flags, triplet = NOTE_VALUES[n % 9]
        image = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
        draw = ImageDraw.Draw(image)
        ink = (0, 0, 0, 255)
        draw.ellipse((4, 10, 10, 15), fill=None if hollow else ink, outline=ink)
        if stem:
            draw.line((10, 12, 10, 0), fill=ink)
        for flag in range(flags):
            draw.line((10, 3 * flag, 14, 4 + 3 * flag), fill=ink)
        if triplet:
            # A small "3" left of the stem.
            draw.line([(1, 1), (4, 1), (2, 3), (4, 5), (1, 7)], fill=ink)
        save(image, OSTRA, "icons", "%d.png" % number)


# Icons of the windows: the song window (the program's own icon), and the child windows by kind.
PROGRAM_ICON, TRACK_WINDOW_ICON, EDIT_WINDOW_ICON, SYSEX_WINDOW_ICON = 128, 129, 130, 131


def window_icon(size, content):
    """A slate tile with rounded corners and the content drawn on a 32-unit grid."""
    scale = size * FINE / 32.0
    image = Image.new("RGBA", (size * FINE, size * FINE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)

    def at(x, y):
        return (x * scale, y * scale)
    draw.rounded_rectangle((*at(1, 1), *at(31, 31)), radius=5 * scale, fill=(70, 80, 110, 255),
                           outline=(200, 208, 224, 255), width=max(1, int(scale)))
    content(draw, at, scale)
    return smooth(image, (size, size))


def program_content(draw, at, scale):
    # Five staff lines and two beamed eighth notes.
    for i in range(5):
        y = 8 + i * 4
        draw.rectangle((*at(5, y), *at(27, y + 0.8)), fill=(220, 224, 236, 255))
    gold = (250, 205, 60, 255)
    for x, y in ((11, 22), (21, 18)):
        draw.ellipse((*at(x - 3.2, y - 2.2), *at(x + 3.2, y + 2.2)), fill=gold)
        draw.rectangle((*at(x + 2.2, y - 13), *at(x + 3.2, y)), fill=gold)
    draw.polygon([at(13.2, 9), at(24.2, 5), at(24.2, 8), at(13.2, 12)], fill=gold)


def track_content(draw, at, scale):
    # Track rows beside the measure grid, some measures holding notes.
    for row in range(5):
        y = 6 + row * 4.4
        draw.rectangle((*at(5, y), *at(10, y + 3)), fill=(220, 224, 236, 255))
        for cell in range(4):
            x = 12 + cell * 4
            filled = (row + cell) % 3 != 0
            draw.rectangle((*at(x, y), *at(x + 3.2, y + 3)),
                           fill=(250, 205, 60, 255) if filled else (110, 120, 150, 255))


def edit_content(draw, at, scale):
    # A staff above a piano roll.
    for i in range(5):
        y = 5 + i * 2.5
        draw.rectangle((*at(5, y), *at(27, y + 0.6)), fill=(220, 224, 236, 255))
    draw.ellipse((*at(10, 9.5), *at(13.5, 12)), fill=(250, 205, 60, 255))
    for x0, x1, y in ((6, 14, 18), (12, 22, 21.5), (18, 27, 25)):
        draw.rectangle((*at(x0, y), *at(x1, y + 2.2)), fill=(120, 200, 250, 255))


def sysex_content(draw, at, scale):
    # Rows of data bytes.
    for row in range(4):
        y = 7 + row * 5
        for cell in range(4):
            x = 5 + cell * 6
            draw.rectangle((*at(x, y), *at(x + 4.5, y + 3)),
                           fill=(250, 205, 60, 255) if cell == 0 and row == 0
                           else (220, 224, 236, 255))


def window_icons():
    for number, content in ((PROGRAM_ICON, program_content), (TRACK_WINDOW_ICON, track_content),
                            (EDIT_WINDOW_ICON, edit_content),
                            (SYSEX_WINDOW_ICON, sysex_content)):
        save(window_icon(32, content), OSTRA, "icons", "%d.png" % number)
    # The program's icon for the desktop, in the sizes a menu and a launcher show.
    for size in (48, 128):
        save(window_icon(size, program_content), HERE, "desktop", "velotta-%d.png" % size)


# Face names of the play tool bar's buttons (up and down, horizontal "TB_<name>U" and vertical
# "TB_<name>_VU"), with the symbol each shows.
PLAY_FACES = ["PLAY", "PAUSE", "STOP", "REWIND", "FORWARD", "ALL", "RECORD", "RECORD_MODE",
              "PANIC", "TEMPO_UP", "TEMPO_DOWN"]


def toolbar_pictures():
    _, horizontal, _, vertical = play_bar.places()
    for name, size in (("TB_BK", horizontal), ("TB_BK_V", vertical)):
        image = Image.new("RGB", size, (184, 192, 208))
        draw = ImageDraw.Draw(image)
        for i in range(0, sum(size), 4):
            draw.line((i, 0, i - size[1], size[1]), fill=(176, 184, 200))
        save(image, TOOLBAR, "bitmaps", name + ".png")
    play_faces()
    slider_faces()


def bevel(draw, size, down):
    w, h = size
    light, dark = ((40, 44, 52), (150, 160, 180)) if down else ((200, 208, 224), (24, 28, 36))
    draw.line((0, 0, w - 1, 0), fill=light)
    draw.line((0, 0, 0, h - 1), fill=light)
    draw.line((0, h - 1, w - 1, h - 1), fill=dark)
    draw.line((w - 1, 0, w - 1, h - 1), fill=dark)


def play_symbol(draw, name, ink, o):
    """Draws the symbol of a play tool bar face, offset by o (1 when pressed)."""
    def tri(points):
        draw.polygon([(px + o, py + o) for px, py in points], fill=ink)
    if name == "PLAY":
        tri([(8, 6), (8, 18), (18, 12)])
    elif name == "PAUSE":
        draw.rectangle((7 + o, 6 + o, 10 + o, 18 + o), fill=ink)
        draw.rectangle((14 + o, 6 + o, 17 + o, 18 + o), fill=ink)
    elif name == "STOP":
        draw.rectangle((7 + o, 7 + o, 17 + o, 17 + o), fill=ink)
    elif name == "REWIND":
        tri([(12, 6), (12, 18), (4, 12)])
        tri([(20, 6), (20, 18), (12, 12)])
    elif name == "FORWARD":
        tri([(4, 6), (4, 18), (12, 12)])
        tri([(12, 6), (12, 18), (20, 12)])
    elif name == "ALL":
        for k in range(3):
            draw.rectangle((5 + o, 6 + 5 * k + o, 19 + o, 8 + 5 * k + o), fill=ink)
    elif name == "RECORD":
        draw.ellipse((6 + o, 6 + o, 18 + o, 18 + o), fill=(220, 40, 40))
    elif name == "RECORD_MODE":
        draw.ellipse((4 + o, 4 + o, 12 + o, 12 + o), fill=(220, 40, 40))
        draw.rectangle((10 + o, 14 + o, 20 + o, 19 + o), outline=ink)
    elif name == "PANIC":
        draw.rectangle((11 + o, 4 + o, 13 + o, 14 + o), fill=(240, 200, 60))
        draw.rectangle((11 + o, 17 + o, 13 + o, 19 + o), fill=(240, 200, 60))
    elif name == "TEMPO_UP":
        tri([(5, 16), (19, 16), (12, 6)])
    elif name == "TEMPO_DOWN":
        tri([(5, 8), (19, 8), (12, 18)])


def play_faces():
    for name in PLAY_FACES:
        for down in (False, True):
            image = Image.new("RGB", (24, 24), (70, 80, 100) if down else (96, 108, 132))
            draw = ImageDraw.Draw(image)
            bevel(draw, (24, 24), down)
            play_symbol(draw, name, (250, 250, 250), 1 if down else 0)
            suffix = "D" if down else "U"
            save(image, TOOLBAR, "bitmaps", "TB_%s%s.png" % (name, suffix))
            save(image, TOOLBAR, "bitmaps", "TB_%s_V%s.png" % (name, suffix))


def slider_faces():
    for vertical in (False, True):
        length, thickness = 120, 16
        size = (thickness, length) if vertical else (length, thickness)
        back = Image.new("RGB", size, (30, 34, 42))
        draw = ImageDraw.Draw(back)
        if vertical:
            draw.rectangle((6, 2, 9, length - 3), fill=(100, 100, 100))
        else:
            draw.rectangle((2, 6, length - 3, 9), fill=(100, 100, 100))
        suffix = "_V" if vertical else ""
        save(back, TOOLBAR, "bitmaps", "TB_SLIDER_BK%s.png" % suffix)
        for name, colour in (("TB_SLIDER", (20, 200, 10)), ("TB_SLIDER_INV", (200, 220, 200))):
            thumb = Image.new("RGB", (thickness, 8) if vertical else (8, thickness), colour)
            bevel(ImageDraw.Draw(thumb), thumb.size, False)
            save(thumb, TOOLBAR, "bitmaps", "%s%s.png" % (name, suffix))


# The edit tool bar's button faces (without U/D), in the bar's order (layouts/edit_bar.py); the
# grid display takes the note faces.
EDIT_FACES = ["SELECTION", "SELECTION_FREE_LINE", "DELETE", "FILLIN", "1", "2", "4", "8", "16",
              "32", "3", "DOT", "REDUCE_H", "ENLARGE_H", "REDUCE_V", "ENLARGE_V", "MAX_EVENT",
              "MAX_STAFF", "MAX_ROLL", "LAYOUT"]
# Music font codes of the note faces (stem up) and of the dot and the triplet mark.
EDIT_GLYPHS = {"1": 0x77, "2": 0x68, "4": 0x71, "8": 0x65, "16": 0xDA, "32": 0x72, "DOT": 0x2E,
               "3": 0xA3}
FACE = 24


def music_glyph(draw, code, ink, o, box):
    """Draws a music font glyph as large as fits the box (in face pixels), centred in it."""
    text = chr(code)
    size = 200
    font = ImageFont.truetype(MUSIC_FONT, size)
    left, top, right, bottom = font.getbbox(text)
    size = int(size * min(box[0] / (right - left), box[1] / (bottom - top)) * FINE)
    font = ImageFont.truetype(MUSIC_FONT, size)
    left, top, right, bottom = font.getbbox(text)
    x = (FACE * FINE - (right - left)) / 2 - left + o * FINE
    y = (FACE * FINE - (bottom - top)) / 2 - top + o * FINE
    draw.text((x, y), text, font=font, fill=ink)


def arrow(draw, tip, direction, ink):
    """A filled arrow head of the play bar's kind at tip, pointing along direction (dx, dy)."""
    dx, dy = direction
    x, y = tip
    back, half = 5 * FINE, 4 * FINE
    draw.polygon([(x, y), (x - dx * back - dy * half, y - dy * back - dx * half),
                  (x - dx * back + dy * half, y - dy * back + dx * half)], fill=ink)


def edit_symbol(draw, name, ink, o):
    """Draws the symbol of an edit tool bar face at FINE times its size, offset by o."""
    F = FINE

    def at(x, y):
        return ((x + o) * F, (y + o) * F)

    def line(points, width=1.5):
        draw.line([at(x, y) for x, y in points], fill=ink, width=int(width * F), joint="curve")

    def box(x0, y0, x1, y1, width=1.5):
        draw.rectangle((*at(x0, y0), *at(x1, y1)), outline=ink, width=int(width * F))

    if name in EDIT_GLYPHS:
        glyph_box = {"DOT": (6, 6), "3": (10, 14)}.get(name, (16, 19))
        music_glyph(draw, EDIT_GLYPHS[name], ink, o, glyph_box)
    elif name == "SELECTION":
        # A dashed frame with the pointer's arrow at its corner.
        for x in range(4, 18, 4):
            line([(x, 5), (x + 2, 5)])
            line([(x, 17), (x + 2, 17)])
        for y in range(5, 18, 4):
            line([(4, y), (4, y + 2)])
            line([(18, y), (18, y + 2)])
        draw.polygon([at(12, 10), at(12, 21), at(14.5, 18.5), at(16.5, 22), at(18, 21),
                      at(16, 17.5), at(19.5, 17.5)], fill=ink)
    elif name == "SELECTION_FREE_LINE":
        # A lasso: a free loop ending in a short tail.
        points = [(12 + 8 * math.cos(t / 10.0) + 1.5 * math.sin(t / 4.0),
                   10 + 5 * math.sin(t / 10.0)) for t in range(0, 60)]
        line(points)
        line([points[-1], (9, 17), (10, 21)])
    elif name == "DELETE":
        # An eraser held at a slant, its rubber end light.
        draw.polygon([at(5, 15), at(12, 8), at(19, 15), at(12, 22)], outline=ink,
                     width=int(1.5 * F))
        draw.polygon([at(12, 8), at(15.5, 4.5), at(22.5, 11.5), at(19, 15)], fill=ink)
        line([(4, 21), (20, 21)], 1)
    elif name == "FILLIN":
        # A paint bucket pouring a drop.
        draw.polygon([at(4, 11), at(11, 4), at(18, 11), at(11, 18)], outline=ink,
                     width=int(1.5 * F))
        draw.polygon([at(4, 11), at(18, 11), at(11, 18)], fill=ink)
        draw.ellipse((*at(17.5, 13), *at(21.5, 19)), fill=ink)
    elif name in ("REDUCE_H", "ENLARGE_H", "REDUCE_V", "ENLARGE_V"):
        # Two arrows meeting at a bar (narrower, lower) or leaving it (wider, taller).
        vertical = name.endswith("V")
        enlarge = name.startswith("ENLARGE")

        def p(a, b):
            return at(b, a) if vertical else at(a, b)
        draw.line([p(12, 5), p(12, 19)], fill=ink, width=int(1.5 * F))
        for side in (-1, 1):
            outer, inner = 12 + side * 10, 12 + side * 3
            start, end = (inner, outer) if enlarge else (outer, inner)
            draw.line([p(start, 12), p(end, 12)], fill=ink, width=int(2 * F))
            d = side if enlarge else -side
            arrow(draw, p(end + d * 0.5, 12), (0, d) if vertical else (d, 0), ink)
    elif name in ("MAX_EVENT", "MAX_STAFF", "MAX_ROLL"):
        # A window with its title bar, showing the list, the staff or the roll.
        box(3, 4, 21, 20, 1)
        draw.rectangle((*at(3, 4), *at(21, 7)), fill=ink)
        if name == "MAX_EVENT":
            for y in (10, 13, 16):
                line([(5, y), (8, y)], 1.2)
                line([(10, y), (19, y)], 1.2)
        elif name == "MAX_STAFF":
            for y in (9.5, 11.5, 13.5, 15.5, 17.5):
                line([(5, y), (19, y)], 0.8)
            draw.ellipse((*at(9, 12.5), *at(12, 14.7)), fill=ink)
            line([(11.6, 13.5), (11.6, 9)], 1)
        else:
            for y in range(9, 19, 2):
                line([(5, y), (7, y)], 1)
            for x0, x1, y in ((9, 14, 10), (12, 19, 13), (10, 16, 16)):
                draw.rectangle((*at(x0, y), *at(x1, y + 1.5)), fill=ink)
    elif name == "LAYOUT":
        # Three sliders of a settings page.
        for y, knob in ((7, 14), (12, 8), (17, 16)):
            line([(4, y), (20, y)], 1)
            draw.rectangle((*at(knob - 1.5, y - 2.5), *at(knob + 1.5, y + 2.5)), fill=ink)


def edit_face(name, down, grey=False):
    """A face in the play tool bar's look: light symbols on its slate, pressed darker."""
    image = Image.new("RGB", (FACE * FINE, FACE * FINE), (70, 80, 100) if down else (96, 108, 132))
    draw = ImageDraw.Draw(image)
    ink = (150, 160, 180) if grey else (250, 250, 250)
    edit_symbol(draw, name, ink, 1 if down else 0)
    image = smooth(image, (FACE, FACE))
    bevel(ImageDraw.Draw(image), (FACE, FACE), down)
    return image


def edit_faces():
    for face in EDIT_FACES:
        save(edit_face(face, False), OSTRA, "bitmaps", "ET_%sU.png" % face)
        save(edit_face(face, True), OSTRA, "bitmaps", "ET_%sD.png" % face)
        if face in ("3", "DOT"):
            save(edit_face(face, False, grey=True), OSTRA, "bitmaps", "ET_%sG.png" % face)


if __name__ == "__main__":
    splash()
    instruments()
    cursors_and_icons()
    toolbar_pictures()
    edit_faces()
    window_icons()
