"""The settings' font page and folder page, drawn to measure in dialog units."""
from layout import DIALOG_UNITS, at, button, check, combo, control, label, radio, write_fixed


def font_page():
    # The face boxes are wide enough for a face that is not installed beside the face drawn
    # instead.
    placed = [at(66, 6, 150, 9, label("Face")), at(220, 6, 56, 9, label("Style")),
              at(280, 6, 110, 9, label("Unsung / outline / sung / outline"))]
    for row, name in enumerate(["Lyrics (Default)", "Lyrics (Male)", "Lyrics (Female)"]):
        y = 18 + row * 18
        placed += [at(6, y + 2, 58, 9, label(name)),
                   at(66, y, 150, 13, combo((ctl.font.Face1, ctl.font.Face2, ctl.font.Face3)[row])),
                   at(220, y, 56, 13, combo((ctl.font.Style1, ctl.font.Style2, ctl.font.Style3)[row]))]
        placed += [at(280 + j * 27, y - 1, 25, 15, control("QPushButton", ctl.font.Colours + 4 * row + j))
                   for j in range(4)]
    return placed + [
        at(6, 72, 58, 13, combo(ctl.font.Row3Kind)),
        at(66, 72, 150, 13, combo(ctl.font.Face4)),
        at(220, 72, 56, 13, combo(ctl.font.Style4)),
        at(280, 71, 25, 15, control("QPushButton", ctl.font.Row3Colour1)),
        at(307, 71, 25, 15, control("QPushButton", ctl.font.Row3Colour2)),
        at(280, 92, 110, 10, check(ctl.font.DefaultColours, "Default colours")),
        at(6, 92, 210, 10, control("QLabel", ctl.font.Label)),
        at(220, 92, 56, 10, check(ctl.font.Outline, "Outline")),
        at(6, 106, 384, 40, control("QPushButton", ctl.font.Preview)),
        at(6, 152, 160, 62, control("QGroupBox", None, "Background pictures")),
        at(12, 163, 70, 10, radio(ctl.font.InOrder, "In order")),
        at(12, 175, 70, 10, radio(ctl.font.AtRandom, "At random")),
        at(12, 187, 70, 10, radio(ctl.font.OnePicture, "One picture")),
        at(86, 163, 76, 10, check(ctl.font.Change, "Change pictures")),
        at(86, 175, 76, 10, check(ctl.font.IsFix, "Fixed size")),
        at(172, 156, 150, 10, check(ctl.font.ByChar, "Wipe by character")),
        at(172, 170, 150, 10, check(ctl.font.Overlay, "Overlay")),
        at(172, 184, 150, 10, check(ctl.font.Mpeg, "Play MPEG video")),
    ]


def folder_page():
    return [
        at(6, 6, 70, 10, radio(ctl.folders.Pictures, "Pictures")),
        at(80, 6, 80, 10, radio(ctl.folders.AviFlc, "AVI/FLC clips")),
        at(164, 6, 80, 10, radio(ctl.folders.Mpeg, "MPEG clips")),
        at(6, 20, 324, 18, control("QLabel", ctl.folders.Hint)),
        at(6, 42, 160, 150, control("QTreeView", ctl.folders.Tree)),
        at(6, 196, 160, 10, control("QLabel", ctl.folders.TreePath)),
        at(172, 90, 40, 14, control("QPushButton", ctl.folders.Add, "Add >>")),
        at(172, 110, 40, 14, control("QPushButton", ctl.folders.Remove, "<< Remove")),
        at(218, 42, 112, 150, control("QListWidget", ctl.folders.List)),
        at(218, 196, 112, 12, control("QLineEdit", ctl.folders.Typed)),
    ]


def layouts():
    write_fixed(dlg.Font, "Font", (396, 220), font_page(), units=DIALOG_UNITS)
    write_fixed(dlg.Folders, "Folders", (336, 220), folder_page(), units=DIALOG_UNITS)
