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
The bars' templates come from their layouts (layouts/play_bar.py, layouts/edit_bar.py).
"""
import math
import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "layouts"))
import play_bar  # noqa: E402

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


def splash():
    image = Image.new("RGB", (400, 250), (24, 32, 64))
    draw = ImageDraw.Draw(image)
    for i in range(5):
        y = 90 + i * 12
        draw.line((30, y, 370, y), fill=(200, 200, 220), width=1)
    draw.ellipse((120, 126, 140, 140), fill=(240, 200, 60))
    draw.line((139, 133, 139, 70), fill=(240, 200, 60), width=2)
    draw.ellipse((220, 114, 240, 128), fill=(240, 200, 60))
    draw.line((239, 121, 239, 58), fill=(240, 200, 60), width=2)
    draw.line((139, 70, 239, 58), fill=(240, 200, 60), width=5)
    draw.text((30, 190), "Velotta", fill=(255, 255, 255))
    draw.text((30, 210), "MIDI sequencer and karaoke", fill=(180, 190, 220))
    save(image, OSTRA, "bitmaps", "193.png")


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


# The edit tool bar's button faces: name (without U/D) and label.
EDIT_FACES = [("SELECTION", "sel"), ("SELECTION_FREE_LINE", "free"), ("DELETE", "del"),
              ("FILLIN", "fill"), ("1", "1"), ("2", "2"), ("4", "4"), ("8", "8"), ("16", "16"),
              ("32", "32"), ("3", "3"), ("DOT", "."), ("REDUCE_H", "<>"), ("ENLARGE_H", "< >"),
              ("REDUCE_V", "v^"), ("ENLARGE_V", "^v"), ("MAX_EVENT", "E"), ("MAX_STAFF", "S"),
              ("MAX_ROLL", "R"), ("LAYOUT", "set")]


def edit_face(label, down, grey=False):
    # Palette faces in the system greys, so the buttons take the desktop's colours.
    image = Image.new("P", (24, 24))
    image.putpalette([192, 192, 192, 128, 128, 128, 0, 0, 0, 255, 255, 255] + [0] * 756)
    draw = ImageDraw.Draw(image)
    light, dark = (2, 3) if down else (3, 2)
    draw.line((0, 0, 23, 0), fill=light)
    draw.line((0, 0, 0, 23), fill=light)
    draw.line((0, 23, 23, 23), fill=dark)
    draw.line((23, 0, 23, 23), fill=dark)
    o = 1 if down else 0
    width = draw.textlength(label)
    draw.text(((24 - width) / 2 + o, 6 + o), label, fill=1 if grey else 2)
    return image


def edit_faces():
    for face, label in EDIT_FACES:
        save(edit_face(label, False), OSTRA, "bitmaps", "ET_%sU.png" % face)
        save(edit_face(label, True), OSTRA, "bitmaps", "ET_%sD.png" % face)
        if face in ("3", "DOT"):
            save(edit_face(label, False, grey=True), OSTRA, "bitmaps", "ET_%sG.png" % face)


if __name__ == "__main__":
    splash()
    instruments()
    cursors_and_icons()
    toolbar_pictures()
    edit_faces()
