#!/usr/bin/python3
"""Writes rTuncfg/dialogs/300.ui (the font page) and 136.ui (the folder page) from their layouts
in dialog units (1 unit = 1.75 pixels across, 1.7 pixels down, for an 8-point DejaVu Sans)."""

import os
import sys
from xml.sax.saxutils import escape

# The dialog units and control writer of the plug-in's dialog.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "plugins", "pitch", "resources"))
from make_dialog import px, widget  # noqa: E402

# id, class, text, x, y, width, height (dialog units), extra properties
# The face boxes are wide enough for a face that is not installed beside the face drawn instead.
FONT_PAGE = [(0, "QLabel", "Face", 66, 6, 150, 9), (0, "QLabel", "Style", 220, 6, 56, 9),
             (0, "QLabel", "Unsung / outline / sung / outline", 280, 6, 110, 9)]
for row, name in enumerate(["Lyrics (Default)", "Lyrics (Male)", "Lyrics (Female)"]):
    y = 18 + row * 18
    FONT_PAGE += [(0, "QLabel", name, 6, y + 2, 58, 9),
                  (1037 + row, "QComboBox", "", 66, y, 150, 13),
                  ((1034, 1044, 1045)[row], "QComboBox", "", 220, y, 56, 13)]
    FONT_PAGE += [(1000 + 4 * row + j, "QPushButton", "", 280 + j * 27, y - 1, 25, 15)
                  for j in range(4)]
FONT_PAGE += [
    (1035, "QComboBox", "", 6, 72, 58, 13),
    (1040, "QComboBox", "", 66, 72, 150, 13),
    (1046, "QComboBox", "", 220, 72, 56, 13),
    (1014, "QPushButton", "", 280, 71, 25, 15),
    (1015, "QPushButton", "", 307, 71, 25, 15),
    (1012, "QCheckBox", "Default colours", 280, 92, 110, 10),
    (1027, "QLabel", "", 6, 92, 210, 10),
    (1013, "QCheckBox", "Outline", 220, 92, 56, 10),
    (1021, "QPushButton", "", 6, 106, 384, 40),
    (0, "QGroupBox", "Background pictures", 6, 152, 160, 62),
    (1023, "QRadioButton", "In order", 12, 163, 70, 10),
    (1024, "QRadioButton", "At random", 12, 175, 70, 10),
    (1025, "QRadioButton", "One picture", 12, 187, 70, 10),
    (1017, "QCheckBox", "Change pictures", 86, 163, 76, 10),
    (1018, "QCheckBox", "Fixed size", 86, 175, 76, 10),
    (1016, "QCheckBox", "Wipe by character", 172, 156, 150, 10),
    (1019, "QCheckBox", "Overlay", 172, 170, 150, 10),
    (1020, "QCheckBox", "Play MPEG video", 172, 184, 150, 10),
]

FOLDER_PAGE = [
    (1035, "QRadioButton", "Pictures", 6, 6, 70, 10),
    (1036, "QRadioButton", "AVI/FLC clips", 80, 6, 80, 10),
    (1037, "QRadioButton", "MPEG clips", 164, 6, 80, 10),
    (1034, "QLabel", "", 6, 20, 324, 18),
    (1029, "QTreeView", "", 6, 42, 160, 150),
    (1039, "QLabel", "", 6, 196, 160, 10),
    (1032, "QPushButton", "Add >>", 172, 90, 40, 14),
    (1038, "QPushButton", "<< Remove", 172, 110, 40, 14),
    (1030, "QListWidget", "", 218, 42, 112, 150),
    (1033, "QLineEdit", "", 218, 196, 112, 12),
]


def write(number, title, size, controls):
    W, H = px(0, 0, *size)[2:]
    body = "".join(widget(i, c + ({},)) for i, c in enumerate(controls))
    text = f'''<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Page{number}</class>
 <widget class="QWidget" name="Page{number}">
  <property name="geometry"><rect><x>0</x><y>0</y><width>{W}</width><height>{H}</height></rect></property>
  <property name="windowTitle"><string>{escape(title)}</string></property>
  <property name="font"><font><pointsize>8</pointsize></font></property>
{body} </widget>
</ui>
'''
    with open(f"rTuncfg/dialogs/{number}.ui", "w") as f:
        f.write(text)


write(300, "Font", (396, 220), FONT_PAGE)
write(136, "Folders", (336, 220), FOLDER_PAGE)
