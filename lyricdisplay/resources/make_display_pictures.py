#!/usr/bin/python3
"""Draws the pictures of the lyric display's bundle rTuno32.

Run once after changing what it makes (Debian package python3-pil); the results are kept in the
repository:
  rTuno32/bitmaps/169.png            the background tile shown when "bkimage.bmp" is missing
  rTuno32/bitmaps/20010.png ...      the controller window's button faces: up, down and disabled
                                     (ids n0, n1, n2) at the size of each button
  rTuno32/bitmaps/161.png, 173.png   the controller's frame-mode label: normal, fixed frame
  rTuno32/bitmaps/162.png ... 165    the controller's kind indicator: pictures, overlay, MPEG,
                                     AVI/FLC
  rTuno32/cursors/174.png            the menu button's cursor (a pointing hand) and its hot spot
  rTuno32/icons/400, 401, 471, 472   the display's window, the words, the title and the song
                                     numbers
Button faces use the four 3D colours (light grey face, white light, grey shadow, black dark
shadow), which the program maps to the desktop's own colours.
"""
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
BUNDLE = os.path.join(HERE, "rTuno32")

FACE = (192, 192, 192)
LIGHT = (255, 255, 255)
SHADOW = (128, 128, 128)
DARK = (0, 0, 0)
GLYPH = (0, 0, 0)
LCD = (0, 0, 0)
LCD_ON = (0, 255, 0)


def save(image, *parts):
    path = os.path.join(BUNDLE, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path)


def font(size, bold=False):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(os.path.join("/usr/share/fonts/truetype/dejavu", name), size)


# Glyphs drawn into a box (x0, y0, x1, y1) centred on the button, in one colour.
def tri_right(d, x, y, h, c):
    d.polygon([(x, y), (x + h // 2 + 1, y + h // 2), (x, y + h)], fill=c)


def tri_left(d, x, y, h, c):
    d.polygon([(x + h // 2 + 1, y), (x, y + h // 2), (x + h // 2 + 1, y + h)], fill=c)


def glyph_off(d, cx, cy, c):
    d.line((cx - 4, cy - 4, cx + 4, cy + 4), fill=c, width=2)
    d.line((cx - 4, cy + 4, cx + 4, cy - 4), fill=c, width=2)


def glyph_pictures(d, cx, cy, c):
    d.rectangle((cx - 7, cy - 5, cx + 7, cy + 5), outline=c)
    d.polygon([(cx - 6, cy + 4), (cx - 2, cy - 1), (cx + 1, cy + 2), (cx + 3, cy), (cx + 6, cy + 4)],
              fill=c)
    d.rectangle((cx + 3, cy - 4, cx + 4, cy - 3), fill=c)


def glyph_settings(d, cx, cy, c):
    for i, knob in enumerate((-2, 3, 0)):
        y = cy - 4 + i * 4
        d.line((cx - 7, y, cx + 7, y), fill=c)
        d.rectangle((cx + knob - 1, y - 1, cx + knob + 1, y + 1), fill=c)


def glyph_overlay(d, cx, cy, c):
    d.rectangle((cx - 7, cy - 5, cx + 3, cy + 2), outline=c)
    d.rectangle((cx - 3, cy - 2, cx + 7, cy + 5), fill=c)


def glyph_film(d, cx, cy, c):
    d.rectangle((cx - 7, cy - 5, cx + 7, cy + 5), fill=c)
    bg = (192, 192, 192) if c == GLYPH else (0, 0, 0)
    for x in range(cx - 6, cx + 7, 3):
        d.point((x, cy - 4), fill=bg)
        d.point((x, cy + 4), fill=bg)
    d.rectangle((cx - 4, cy - 2, cx + 4, cy + 2), fill=bg)


def glyph_avi(d, cx, cy, c):
    d.rectangle((cx - 7, cy - 5, cx + 7, cy + 5), outline=c)
    tri_right(d, cx - 2, cy - 3, 6, c)


def glyph_play(d, cx, cy, c):
    tri_right(d, cx - 3, cy - 5, 10, c)


def glyph_stop(d, cx, cy, c):
    d.rectangle((cx - 4, cy - 4, cx + 4, cy + 4), fill=c)


def glyph_slow(d, cx, cy, c):
    tri_right(d, cx - 5, cy - 4, 8, c)
    d.rectangle((cx + 3, cy - 4, cx + 4, cy + 4), fill=c)


def glyph_rewind(d, cx, cy, c):
    tri_left(d, cx - 6, cy - 4, 8, c)
    tri_left(d, cx, cy - 4, 8, c)


def glyph_forward(d, cx, cy, c):
    tri_right(d, cx - 5, cy - 4, 8, c)
    tri_right(d, cx + 1, cy - 4, 8, c)


def glyph_pause(d, cx, cy, c):
    d.rectangle((cx - 4, cy - 4, cx - 2, cy + 4), fill=c)
    d.rectangle((cx + 2, cy - 4, cx + 4, cy + 4), fill=c)


def glyph_begin(d, cx, cy, c):
    d.rectangle((cx - 5, cy - 4, cx - 4, cy + 4), fill=c)
    tri_left(d, cx - 3, cy - 4, 8, c)
    tri_left(d, cx + 1, cy - 4, 8, c)


def glyph_end(d, cx, cy, c):
    tri_right(d, cx - 6, cy - 4, 8, c)
    tri_right(d, cx - 2, cy - 4, 8, c)
    d.rectangle((cx + 4, cy - 4, cx + 5, cy + 4), fill=c)


# id, width, height, glyph (as the controller window lays its buttons out).
BUTTONS = [
    (20010, 40, 18, glyph_off),
    (20020, 25, 18, glyph_pictures),
    (20130, 26, 18, glyph_settings),
    (20030, 25, 18, glyph_overlay),
    (20040, 25, 18, glyph_film),
    (20050, 25, 18, glyph_avi),
    (20060, 48, 18, glyph_play),
    (20140, 48, 18, glyph_stop),
    (20070, 23, 18, glyph_slow),
    (20080, 23, 18, glyph_rewind),
    (20090, 23, 18, glyph_forward),
    (20100, 23, 18, glyph_pause),
    (20110, 23, 18, glyph_begin),
    (20120, 23, 18, glyph_end),
]


def bevel(d, w, h, down):
    top, bottom = (SHADOW, LIGHT) if down else (LIGHT, SHADOW)
    d.rectangle((0, 0, w - 1, h - 1), fill=FACE)
    d.line((0, 0, w - 1, 0), fill=top)
    d.line((0, 0, 0, h - 1), fill=top)
    d.line((0, h - 1, w - 1, h - 1), fill=DARK if not down else LIGHT)
    d.line((w - 1, 0, w - 1, h - 1), fill=DARK if not down else LIGHT)
    d.line((1, h - 2, w - 2, h - 2), fill=bottom)
    d.line((w - 2, 1, w - 2, h - 2), fill=bottom)


def buttons():
    for base, w, h, glyph in BUTTONS:
        for state in range(3):
            image = Image.new("RGB", (w, h), FACE)
            d = ImageDraw.Draw(image)
            down = state == 1
            bevel(d, w, h, down)
            cx, cy = w // 2 + (1 if down else 0), h // 2 + (1 if down else 0)
            if state == 2:
                glyph(d, cx + 1, cy + 1, LIGHT)
                glyph(d, cx, cy, SHADOW)
            else:
                glyph(d, cx, cy, GLYPH)
            save(image, "bitmaps", "%d.png" % (base + state))


def indicators():
    for kind, glyph in enumerate((glyph_pictures, glyph_overlay, glyph_film, glyph_avi)):
        image = Image.new("RGB", (25, 18), LCD)
        d = ImageDraw.Draw(image)
        glyph(d, 12, 9, LCD_ON)
        save(image, "bitmaps", "%d.png" % (162 + kind))
    for number, text in ((161, "Tuno32"), (173, "Fixed frame")):
        image = Image.new("RGB", (65, 15), FACE)
        d = ImageDraw.Draw(image)
        d.line((0, 0, 64, 0), fill=SHADOW)
        d.line((0, 0, 0, 14), fill=SHADOW)
        d.line((0, 14, 64, 14), fill=LIGHT)
        d.line((64, 0, 64, 14), fill=LIGHT)
        f = font(9)
        box = d.textbbox((0, 0), text, font=f)
        d.text(((65 - (box[2] - box[0])) // 2 - box[0], (15 - (box[3] - box[1])) // 2 - box[1]),
               text, fill=GLYPH, font=f)
        save(image, "bitmaps", "%d.png" % number)


def tile():
    # A quiet night-blue weave, so that a display without pictures is not a black hole.
    size = 64
    image = Image.new("RGB", (size, size), (10, 14, 40))
    d = ImageDraw.Draw(image)
    for i in range(0, size, 8):
        d.line((i, 0, i, size - 1), fill=(16, 22, 58))
        d.line((0, i, size - 1, i), fill=(16, 22, 58))
    for i in range(0, size, 16):
        d.line((i, 0, i + size, size), fill=(22, 30, 72))
        d.line((i - size, 0, i, size), fill=(22, 30, 72))
    save(image, "bitmaps", "169.png")


def cursor():
    # A pointing hand, its finger tip the hot spot.
    image = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    hand = [(6, 1), (9, 1), (9, 9), (11, 8), (13, 9), (15, 9), (17, 10), (19, 10), (21, 11),
            (21, 19), (19, 24), (10, 24), (4, 17), (3, 14), (5, 13), (6, 14)]
    d.polygon(hand, fill=(255, 255, 255, 255), outline=(0, 0, 0, 255))
    for x in (12, 16):
        d.line((x, 10, x, 15), fill=(0, 0, 0, 255))
    save(image, os.path.join("cursors", "174.png"))
    with open(os.path.join(BUNDLE, "cursors", "174.hotspot"), "w") as out:
        out.write("7 1\n")


def icon(number, draw):
    image = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    d.rounded_rectangle((1, 3, 30, 28), radius=3, fill=(16, 22, 64, 255),
                        outline=(200, 200, 220, 255))
    draw(d)
    save(image, "icons", "%d.png" % number)


def icon_display(d):
    d.text((5, 6), "T", fill=(0, 200, 255, 255), font=font(10, True))
    d.rectangle((5, 18, 17, 20), fill=(255, 0, 255, 255))
    d.rectangle((17, 18, 26, 20), fill=(255, 255, 0, 255))
    d.rectangle((5, 23, 26, 25), fill=(255, 255, 0, 255))


def icon_words(d):
    d.rectangle((5, 10, 15, 14), fill=(255, 0, 255, 255))
    d.rectangle((15, 10, 26, 14), fill=(255, 255, 0, 255))
    d.rectangle((5, 19, 26, 23), fill=(255, 255, 0, 255))


def icon_title(d):
    d.text((6, 6), "Aa", fill=(255, 255, 0, 255), font=font(14, True))


def icon_numbers(d):
    d.text((3, 9), "12", fill=(60, 120, 255, 255), font=font(10, True))
    d.text((20, 9), "7", fill=(255, 0, 255, 255), font=font(10, True))


if __name__ == "__main__":
    buttons()
    indicators()
    tile()
    cursor()
    icon(400, icon_display)
    icon(401, icon_words)
    icon(471, icon_title)
    icon(472, icon_numbers)
