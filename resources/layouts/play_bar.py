"""The play tool bar's horizontal and vertical templates, drawn to measure over
their background pictures (TB_BK, TB_BK_V of make_resources.py, which takes their sizes from
here)."""
from layout import at, control, write_fixed

BUTTONS = ["Rewind", "Play", "Stop", "Forward", "Record", "RecordMode", "All", "Panic", "TempoUp",
           "TempoDown"]
# The position, time, tempo, meter and key displays with their widths across.
DISPLAYS = [("Position", 72), ("Time", 104), ("From", 72), ("Thru", 72), ("Tempo", 56)]
HEIGHT = 60
VERTICAL_WIDTH = 100


def places():
    """The controls of both bars and the bars' sizes."""
    horizontal, vertical = [], []
    x = 4
    for i, name in enumerate(BUTTONS):
        number = getattr(ctl.playBar, name)
        horizontal.append(at(x, 18, 24, 24, control("CZelBtn", number)))
        vertical.append(at(22 + 30 * (i % 2), 4 + 28 * (i // 2), 24, 24,
                           control("CZelBtn", number)))
        x += 26
    horizontal.append(at(x + 4, 22, 120, 16, control("CZelSlider", ctl.playBar.Slider)))
    vertical.append(at(42, 148, 16, 120, control("CZelSlider", ctl.playBar.Slider)))
    x += 128
    y = 274
    for name, width in DISPLAYS:
        number = getattr(ctl.playBar, name)
        horizontal.append(at(x + 4, 21, width, 18, control("CZelText", number)))
        vertical.append(at(4, y, VERTICAL_WIDTH - 8, 18, control("CZelText", number)))
        x += width + 4
        y += 22
    # The song's level meters.
    horizontal.append(at(x + 8, 6, 150, 48, control("QFrame", ctl.playBar.Signature)))
    vertical.append(at(4, y + 10, VERTICAL_WIDTH - 8, 52, control("QFrame", ctl.playBar.Signature)))
    return horizontal, (x + 164, HEIGHT), vertical, (VERTICAL_WIDTH, y + 74)


def layouts():
    horizontal, horizontal_size, vertical, vertical_size = places()
    write_fixed(dlg.PlayBar, "Play", horizontal_size, horizontal)
    write_fixed(dlg.PlayBarVertical, "Play", vertical_size, vertical)
