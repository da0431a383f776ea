#!/usr/bin/python3
"""Writes rtonegrab/dialogs/101.ui, the recognition dialog, from its layout in dialog units
(1 unit = 1.75 pixels across, 1.7 pixels down, for an 8-point DejaVu Sans)."""

from xml.sax.saxutils import escape

# id, class, text, x, y, width, height (dialog units), extra properties
CONTROLS = [
    (1007, "CHrkOscillo", "", 8, 8, 110, 40, {}),
    (1000, "CHrkWave", "", 122, 8, 100, 40, {}),
    (0, "QLabel", "Key :", 8, 51, 26, 9, {}),
    (1010, "QLabel", "C5", 34, 51, 30, 9, {}),
    (0, "QLabel", "Frequency(Hz) :", 126, 51, 60, 9, {}),
    (1009, "QLabel", "0", 186, 51, 36, 9, {}),
    (0, "QLabel", "Range :", 8, 62, 40, 8, {}),
    (1013, "QRadioButton", "", 7, 71, 96, 8, {"toolTip": "1024 points, 1378 Hz", "bar": True}),
    (1014, "QRadioButton", "", 57, 64, 166, 8, {"toolTip": "1024 points, 2756 Hz", "bar": True}),
    (1015, "QRadioButton", "", 106, 71, 117, 8, {"toolTip": "512 points, 2756 Hz", "bar": True}),
    (1011, "QFrame", "", 7, 79, 216, 33, {"frame": True}),
    (0, "QLabel", "Current Recognitions/Sec :", 8, 115, 98, 9, {}),
    (1008, "QLabel", "0", 106, 115, 40, 9, {}),
    (0, "QGroupBox", "Detector", 7, 125, 110, 38, {}),
    (0, "QLabel", "Harmony", 12, 136, 34, 9, {}),
    (1001, "QRadioButton", "1", 48, 135, 20, 10, {}),
    (1006, "QRadioButton", "2", 70, 135, 20, 10, {}),
    (1012, "QRadioButton", "3", 92, 135, 20, 10, {}),
    (0, "QLabel", "Velocity", 12, 151, 40, 9, {}),
    (1021, "QComboBox", "", 61, 149, 52, 12, {}),
    (0, "QLabel", "Frequency", 126, 136, 46, 9, {}),
    (1004, "QComboBox", "", 174, 134, 40, 12, {}),
    (0, "QLabel", "Hz", 216, 136, 10, 9, {}),
    (0, "QLabel", "Sample Size", 126, 150, 46, 9, {}),
    (1005, "QComboBox", "", 174, 148, 40, 12, {}),
    (0, "QLabel", "Bit", 216, 150, 12, 9, {}),
    (0, "QLabel", "Track", 7, 170, 22, 9, {}),
    (1016, "QComboBox", "", 30, 168, 120, 12, {}),
    (0, "QLabel", "Channel", 160, 170, 32, 9, {}),
    (1018, "QComboBox", "", 192, 168, 31, 12, {}),
    (0, "QLabel", "Position", 7, 184, 34, 9, {}),
    (1019, "QLabel", "0:0:000 ", 42, 183, 50, 9, {"sunken": True}),
    (1020, "QScrollBar", "", 95, 183, 126, 9, {}),
    (3, "QPushButton", "&Start", 7, 197, 32, 14, {"default": True}),
    (1017, "QPushButton", "", 41, 197, 17, 14, {"checkable": True, "toolTip": "MIDI Sync"}),
    (6, "QPushButton", "&Clear", 60, 197, 40, 14, {}),
    (1, "QPushButton", "OK", 104, 197, 36, 14, {}),
    (2, "QPushButton", "Cancel", 144, 197, 36, 14, {}),
    (7, "QPushButton", "&Help", 184, 197, 36, 14, {}),
]


def px(x, y, w, h):
    return round(x * 1.75), round(y * 1.7), round(w * 1.75), round(h * 1.7)


def prop(name, body, stdset=True):
    attr = '' if stdset else ' stdset="0"'
    return f'   <property name="{name}"{attr}>{body}</property>\n'


def widget(index, control):
    ident, cls, text, x, y, w, h, extra = control
    X, Y, W, H = px(x, y, w, h)
    out = f'  <widget class="{cls}" name="c{index}">\n'
    out += prop("geometry", f"<rect><x>{X}</x><y>{Y}</y><width>{W}</width><height>{H}</height></rect>")
    if ident:
        out += prop("ctrlId", f"<number>{ident}</number>", stdset=False)
    if text:
        key = "title" if cls == "QGroupBox" else "text"
        out += prop(key, f"<string>{escape(text)}</string>")
    if cls == "QScrollBar":
        out += prop("orientation", "<enum>Qt::Horizontal</enum>")
    if extra.get("frame"):
        out += prop("frameShape", "<enum>QFrame::Box</enum>")
        out += prop("frameShadow", "<enum>QFrame::Sunken</enum>")
    if extra.get("sunken"):
        out += prop("frameShape", "<enum>QFrame::Panel</enum>")
        out += prop("frameShadow", "<enum>QFrame::Sunken</enum>")
    if extra.get("default"):
        out += prop("default", "<bool>true</bool>")
    if extra.get("checkable"):
        out += prop("checkable", "<bool>true</bool>")
    if extra.get("bar"):
        # A range button is a thin bar over the keys it listens to.
        out += prop("styleSheet", "<string>QRadioButton::indicator { width: %dpx; height: 5px; "
                    "border: 1px solid gray; background: white; } "
                    "QRadioButton::indicator:checked { background: #2050c0; }</string>" % (W - 2))
    if "toolTip" in extra:
        out += prop("toolTip", f"<string>{escape(extra['toolTip'])}</string>")
    out += "  </widget>\n"
    return out


def main():
    W, H = px(0, 0, 230, 218)[2:]
    body = "".join(widget(i, c) for i, c in enumerate(CONTROLS))
    text = f'''<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>KeyRecognition</class>
 <widget class="QWidget" name="KeyRecognition">
  <property name="geometry"><rect><x>0</x><y>0</y><width>{W}</width><height>{H}</height></rect></property>
  <property name="windowTitle"><string>Key Recognition</string></property>
  <property name="font"><font><pointsize>8</pointsize></font></property>
{body} </widget>
 <customwidgets>
  <customwidget><class>CHrkOscillo</class><extends>QWidget</extends><header>CHrkOscillo.h</header></customwidget>
  <customwidget><class>CHrkWave</class><extends>QWidget</extends><header>CHrkWave.h</header></customwidget>
 </customwidgets>
</ui>
'''
    with open("rtonegrab/dialogs/101.ui", "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
