#!/usr/bin/python3
"""Draws the pictures of the controls' bundles from the character maps below.

Run once after changing a map; the pictures are kept in the repository:
  rControl/            the library's cursors and button images (PNG)
  ../tests/bundles/rControlsTest/bitmaps/   the test skins' bitmaps (8-bit BMP with a colour
                       table, so that the buttons' recolouring can be seen)
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# Cursors and icons: "." transparent, "X" black, "o" white, "g" green, "r" red.
PALETTE = {
    ".": (0, 0, 0, 0),
    "X": (0, 0, 0, 255),
    "o": (255, 255, 255, 255),
    "g": (0, 160, 0, 255),
    "r": (200, 0, 0, 255),
}

HAND = """
.....XX.........
....XooX........
....XooX........
....XooX........
....XooXXX......
....XooXooXXX...
....XooXooXooXX.
.XX.XooXooXooXoX
XooXXoooooooXooX
XoooXooooooooooX
.XooXooooooooooX
..XoXooooooooooX
..XooooooooooooX
...XoooooooooooX
...XooooooooooX.
....XoooooooooX.
....XooooooooX..
.....XooooooooX.
.....XXXXXXXXXX.
"""

RANGE = """
.......X........
......XoX.......
.....XoooX......
....XoooooX.....
...XXXXoXXXX....
.......X........
..XXXXXXXXXXX...
..XoooooooooX...
..XXXXXXXXXXX...
.......X........
...XXXXoXXXX....
....XoooooX.....
.....XoooX......
......XoX.......
.......X........
"""

OK = """
................
..............gg
.............ggg
............ggg.
...........ggg..
..........ggg...
.gg......ggg....
.ggg....ggg.....
..ggg..ggg......
...ggggggg......
....ggggg.......
.....ggg........
......g.........
................
"""

CANCEL = """
................
.rr.........rr..
.rrr.......rrr..
..rrr.....rrr...
...rrr...rrr....
....rrr.rrr.....
.....rrrrr......
......rrr.......
.....rrrrr......
....rrr.rrr.....
...rrr...rrr....
..rrr.....rrr...
.rrr.......rrr..
.rr.........rr..
................
"""


def png(path, art):
    rows = [line for line in art.strip("\n").split("\n")]
    width = max(len(r) for r in rows)
    raw = b""
    for r in rows:
        raw += b"\x00" + b"".join(bytes(PALETTE[c]) for c in r.ljust(width, "."))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, len(rows), 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp8(path, width, height, pixel):
    """An 8-bit BMP; pixel(x, y) gives the (r, g, b) of the pixel, y from the top."""
    colours = []
    grid = []
    for y in range(height):
        row = []
        for x in range(width):
            c = pixel(x, y)
            if c not in colours:
                colours.append(c)
            row.append(colours.index(c))
        grid.append(row)
    colours += [(0, 0, 0)] * (256 - len(colours))
    stride = (width + 3) // 4 * 4
    pixels = b"".join(bytes(row) + b"\x00" * (stride - width) for row in reversed(grid))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    offset = 14 + 40 + len(table)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset))
        f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels),
                            2835, 2835, 256, 0))
        f.write(table + pixels)


def solid(colour):
    return lambda x, y: colour


def split(left, right, at):
    return lambda x, y: left if x < at else right


def rows(top, bottom, at):
    return lambda x, y: top if y < at else bottom


GREY, DARK, BLACK, WHITE = (192, 192, 192), (128, 128, 128), (0, 0, 0), (255, 255, 255)
RED, GREEN, BLUE, YELLOW = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)

TEST_BITMAPS = {
    # Button faces 24 x 16: a recolourable half and a fixed half.
    "BTN_UP": (24, 16, split(GREY, RED, 12)),
    "BTN_DOWN": (24, 16, split(DARK, BLUE, 12)),
    # Taller than the button: its top rows fall off.
    "BTN_TALL": (24, 24, rows(GREEN, YELLOW, 8)),
    "BTN_SMALL": (8, 8, solid(RED)),
    # The drop-down button's faces, one colour each.
    "IDB_DROPBTN0U": (24, 64, solid((10, 0, 0))),
    "IDB_DROPBTN1U": (24, 64, solid((20, 0, 0))),
    "IDB_DROPBTN2U": (24, 64, solid((30, 0, 0))),
    "IDB_DROPBTN3U": (24, 64, solid((40, 0, 0))),
    "IDB_DROPBTN0D": (24, 64, solid((0, 10, 0))),
    "IDB_DROPBTN3D": (24, 64, solid((0, 40, 0))),
    # Knob 41 x 41 and its pointer.
    "DIAL_BK": (41, 41, solid((64, 64, 64))),
    "DIAL_PTR": (5, 5, solid(WHITE)),
    # Slider 100 x 12 and its thumb.
    "SLD_BK": (100, 12, solid((0, 0, 128))),
    "SLD_THUMB": (8, 12, solid(WHITE)),
    "SLD_BK_V": (12, 100, solid((0, 0, 128))),
    "SLD_THUMB_V": (12, 8, solid(WHITE)),
    # Check box images 16 x 16.
    "CHK_ON": (16, 16, solid(GREEN)),
    "CHK_OFF": (16, 16, solid(RED)),
    "CHK_DIS": (16, 16, solid((96, 96, 96))),
}


def main():
    control = os.path.join(HERE, "rControl")
    png(os.path.join(control, "cursors", "151.png"), HAND)
    png(os.path.join(control, "cursors", "159.png"), RANGE)
    png(os.path.join(control, "icons", "142.png"), OK)
    png(os.path.join(control, "icons", "143.png"), CANCEL)
    bitmaps = os.path.join(HERE, "..", "tests", "bundles", "rControlsTest", "bitmaps")
    for name, (w, h, pixel) in TEST_BITMAPS.items():
        bmp8(os.path.join(bitmaps, name + ".bmp"), w, h, pixel)


if __name__ == "__main__":
    main()
