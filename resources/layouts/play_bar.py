"""The play tool bar's horizontal (900) and vertical (901) templates, drawn to measure over
their background pictures (TB_BK, TB_BK_V of make_resources.py, which takes their sizes from
here)."""
from layout import at, control, write_fixed

BUTTONS = [2025, 2023, 2024, 2028, 2026, 2031, 2030, 2027, 2032, 2033]
# The position, time, tempo, meter and key displays with their widths across.
DISPLAYS = [(2034, 72), (2037, 104), (2035, 72), (2036, 72), (2038, 56)]
HEIGHT = 60
VERTICAL_WIDTH = 100


def places():
    """The controls of both bars and the bars' sizes."""
    horizontal, vertical = [], []
    x = 4
    for i, number in enumerate(BUTTONS):
        horizontal.append(at(x, 18, 24, 24, control("CZelBtn", number)))
        vertical.append(at(22 + 30 * (i % 2), 4 + 28 * (i // 2), 24, 24,
                           control("CZelBtn", number)))
        x += 26
    horizontal.append(at(x + 4, 22, 120, 16, control("CZelSlider", 2029)))
    vertical.append(at(42, 148, 16, 120, control("CZelSlider", 2029)))
    x += 128
    y = 274
    for number, width in DISPLAYS:
        horizontal.append(at(x + 4, 21, width, 18, control("CZelText", number)))
        vertical.append(at(4, y, VERTICAL_WIDTH - 8, 18, control("CZelText", number)))
        x += width + 4
        y += 22
    # The song's level meters.
    horizontal.append(at(x + 8, 6, 150, 48, control("QFrame", 1204)))
    vertical.append(at(4, y + 10, VERTICAL_WIDTH - 8, 52, control("QFrame", 1204)))
    return horizontal, (x + 164, HEIGHT), vertical, (VERTICAL_WIDTH, y + 74)


def layouts():
    horizontal, horizontal_size, vertical, vertical_size = places()
    write_fixed(900, "Play", horizontal_size, horizontal)
    write_fixed(901, "Play", vertical_size, vertical)
