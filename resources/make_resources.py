#!/usr/bin/python3
"""Draws the pictures and writes the tool-bar templates of the sequencer's bundles.

Run once after changing what it makes (Debian package python3-pil); the results are kept in the
repository:
  rOstra/bitmaps/193.png             the start-up picture
  rOstra/bitmaps/INSTRUMENT_BMP.png  40 x 40 instrument pictures, 16 a row, one per program
  rOstra/data/MAP/192                the instrument map: length byte, then per program its cell
  rOstra/cursors/, rOstra/icons/     the editors' cursors and the note-value icons
  rToolBar/bitmaps/TB_BK*.png        the play tool bar's backgrounds
  rToolBar/dialogs/900.ui, 901.ui    the play tool bar's horizontal and vertical templates
"""
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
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


def instruments():
    rows = 8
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
    save(image, OSTRA, "bitmaps", "INSTRUMENT_BMP.png")
    data = bytes([128]) + bytes((p // 16) << 4 | (p % 16) for p in range(128))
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
    for n, number in enumerate(ICONS):
        image = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
        draw = ImageDraw.Draw(image)
        filled = n % 9 >= 2
        draw.ellipse((2, 10, 8, 15), fill=(0, 0, 0, 255) if filled else None,
                     outline=(0, 0, 0, 255))
        if n % 9 != 0:
            draw.line((8, 12, 8, 1), fill=(0, 0, 0, 255))
        for flag in range(max(0, n % 9 - 3)):
            draw.line((8, 1 + 3 * flag, 13, 5 + 3 * flag), fill=(0, 0, 0, 255))
        if n >= 9:
            draw.point((11, 13), fill=(0, 0, 0, 255))
        save(image, OSTRA, "icons", "%d.png" % number)


# The play tool bar's controls: number, class, horizontal place, vertical place.
BUTTONS = [2025, 2023, 2024, 2028, 2026, 2031, 2030, 2027, 2032, 2033]
DISPLAYS = [(2034, 72), (2037, 96), (2035, 72), (2036, 72), (2038, 56)]


def toolbar_templates():
    horizontal, vertical = [], []
    x = 4
    for i, number in enumerate(BUTTONS):
        horizontal.append((number, "CZelBtn", (x, 6, 24, 24)))
        vertical.append((number, "CZelBtn", (6 + 30 * (i % 2), 4 + 28 * (i // 2), 24, 24)))
        x += 26
    horizontal.append((2029, "CZelSlider", (x + 4, 10, 120, 16)))
    vertical.append((2029, "CZelSlider", (6, 148, 54, 16)))
    x += 128
    y = 172
    for number, width in DISPLAYS:
        horizontal.append((number, "CZelText", (x + 4, 9, width, 18)))
        vertical.append((number, "CZelText", (2, y, 62, 18)))
        x += width + 4
        y += 22
    horizontal.append((1204, "QFrame", (x + 6, 2, 120, 32)))
    vertical.append((1204, "QFrame", (2, y + 2, 62, 56)))
    write_template(900, "Play", (x + 130, 36), horizontal)
    write_template(901, "Play", (66, y + 62), vertical)
    for name, size in (("TB_BK", (x + 130, 36)), ("TB_BK_V", (66, y + 62))):
        image = Image.new("RGB", size, (56, 64, 80))
        draw = ImageDraw.Draw(image)
        for i in range(0, max(size), 4):
            draw.line((i, 0, i - size[1], size[1]), fill=(62, 70, 88))
        save(image, TOOLBAR, "bitmaps", name + ".png")


def write_template(number, title, size, controls):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<ui version="4.0">',
             " <class>Bar%d</class>" % number,
             ' <widget class="QWidget" name="Bar%d">' % number,
             '  <property name="geometry"><rect><x>0</x><y>0</y><width>%d</width>'
             "<height>%d</height></rect></property>" % size,
             '  <property name="windowTitle"><string>%s</string></property>' % title]
    for control_id, cls, (x, y, w, h) in controls:
        lines += ['  <widget class="%s" name="c%d">' % (cls, control_id),
                  '   <property name="geometry"><rect><x>%d</x><y>%d</y><width>%d</width>'
                  "<height>%d</height></rect></property>" % (x, y, w, h),
                  '   <property name="ctrlId" stdset="0"><number>%d</number></property>'
                  % control_id,
                  "  </widget>"]
    lines += [" </widget>", "</ui>", ""]
    path = os.path.join(TOOLBAR, "dialogs", "%d.ui" % number)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    splash()
    instruments()
    cursors_and_icons()
    toolbar_templates()
