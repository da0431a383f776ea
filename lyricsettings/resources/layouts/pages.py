"""The settings' font page (300) and folder page (136), drawn to measure in dialog units."""
from layout import DIALOG_UNITS, at, button, check, combo, control, label, radio, write_fixed


def font_page():
    # The face boxes are wide enough for a face that is not installed beside the face drawn
    # instead.
    placed = [at(66, 6, 150, 9, label("Face")), at(220, 6, 56, 9, label("Style")),
              at(280, 6, 110, 9, label("Unsung / outline / sung / outline"))]
    for row, name in enumerate(["Lyrics (Default)", "Lyrics (Male)", "Lyrics (Female)"]):
        y = 18 + row * 18
        placed += [at(6, y + 2, 58, 9, label(name)),
                   at(66, y, 150, 13, combo(1037 + row)),
                   at(220, y, 56, 13, combo((1034, 1044, 1045)[row]))]
        placed += [at(280 + j * 27, y - 1, 25, 15, control("QPushButton", 1000 + 4 * row + j))
                   for j in range(4)]
    return placed + [
        at(6, 72, 58, 13, combo(1035)),
        at(66, 72, 150, 13, combo(1040)),
        at(220, 72, 56, 13, combo(1046)),
        at(280, 71, 25, 15, control("QPushButton", 1014)),
        at(307, 71, 25, 15, control("QPushButton", 1015)),
        at(280, 92, 110, 10, check(1012, "Default colours")),
        at(6, 92, 210, 10, control("QLabel", 1027)),
        at(220, 92, 56, 10, check(1013, "Outline")),
        at(6, 106, 384, 40, control("QPushButton", 1021)),
        at(6, 152, 160, 62, control("QGroupBox", None, "Background pictures")),
        at(12, 163, 70, 10, radio(1023, "In order")),
        at(12, 175, 70, 10, radio(1024, "At random")),
        at(12, 187, 70, 10, radio(1025, "One picture")),
        at(86, 163, 76, 10, check(1017, "Change pictures")),
        at(86, 175, 76, 10, check(1018, "Fixed size")),
        at(172, 156, 150, 10, check(1016, "Wipe by character")),
        at(172, 170, 150, 10, check(1019, "Overlay")),
        at(172, 184, 150, 10, check(1020, "Play MPEG video")),
    ]


def folder_page():
    return [
        at(6, 6, 70, 10, radio(1035, "Pictures")),
        at(80, 6, 80, 10, radio(1036, "AVI/FLC clips")),
        at(164, 6, 80, 10, radio(1037, "MPEG clips")),
        at(6, 20, 324, 18, control("QLabel", 1034)),
        at(6, 42, 160, 150, control("QTreeView", 1029)),
        at(6, 196, 160, 10, control("QLabel", 1039)),
        at(172, 90, 40, 14, control("QPushButton", 1032, "Add >>")),
        at(172, 110, 40, 14, control("QPushButton", 1038, "<< Remove")),
        at(218, 42, 112, 150, control("QListWidget", 1030)),
        at(218, 196, 112, 12, control("QLineEdit", 1033)),
    ]


def layouts():
    write_fixed(300, "Font", (396, 220), font_page(), units=DIALOG_UNITS)
    write_fixed(136, "Folders", (336, 220), folder_page(), units=DIALOG_UNITS)
