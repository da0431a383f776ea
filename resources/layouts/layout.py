"""The layout language of the programs' dialog and bar templates, and its writer of Qt Designer
files.

A template is a grid (write): a row is a list of cells, a cell one control (or a group holding
its own grid). A bar or a dialog drawn to measure is a fixed-size surface (write_fixed) with each
control at(x, y, width, height), in pixels or in the dialog units it names. Every control carries
its number in the dynamic property "ctrlId". Both put "<number>.ui" into OUTPUT, the folder
make_dialogs.py names; with OUTPUT None they only record the numbers in WRITTEN.
"""
import os
from xml.sax.saxutils import escape

OUTPUT = None
WRITTEN = []


def label(text, span=1):
    return ("QLabel", None, {"text": text}, span)


def spin(ctrl, span=1):
    return ("QSpinBox", ctrl, {}, span)


def edit_spin(edit_ctrl, spin_ctrl, span=1):
    """One field for one value: an edit with its spin as buddy, the spin's arrows against the
    edit's right side stepping the value the edit shows."""
    return ("pair", None, {"edit": edit_ctrl, "spin": spin_ctrl}, span)


def edit(ctrl, span=1):
    return ("QLineEdit", ctrl, {}, span)


def check(ctrl, text, span=1):
    return ("QCheckBox", ctrl, {"text": text}, span)


def radio(ctrl, text, span=1):
    return ("QRadioButton", ctrl, {"text": text}, span)


def combo(ctrl, items=(), span=1):
    return ("QComboBox", ctrl, {"items": items}, span)


def listbox(ctrl, span=1):
    return ("QListWidget", ctrl, {}, span)


def button(ctrl, text, span=1):
    return ("QPushButton", ctrl, {"text": text}, span)


def static(ctrl, span=1):
    return ("QLabel", ctrl, {"text": ""}, span)


def group(ctrl, title, rows, span=1):
    return ("QGroupBox", ctrl, {"title": title, "rows": rows}, span)


def stretch():
    return ("stretch", None, {}, 1)


def control(cls, ctrl=None, text=None, span=1):
    """A control of any class, a custom one of the controls' factory among them."""
    return (cls, ctrl, {} if text is None else {"title" if cls == "QGroupBox" else "text": text},
            span)


def with_props(cell, **properties):
    """A cell with further properties, each "<kind>:<value>" ("enum:QFrame::Panel",
    "bool:true", "string:all")."""
    kind, ctrl, props, span = cell
    return (kind, ctrl, dict(props, extra=dict(props.get("extra", {}), **properties)), span)


def at(x, y, width, height, cell):
    """A cell at a fixed place of a write_fixed template."""
    return (x, y, width, height, cell)


# Dialog units of the templates drawn to measure: 1 unit is 1.75 pixels across and 1.7 down, for
# an 8-point DejaVu Sans.
DIALOG_UNITS = (1.75, 1.7, 8)
PIXELS = (1, 1, None)


# What a label's mnemonic cannot move the focus to: other labels, buttons with mnemonics of their
# own, frames and gaps.
NOT_BUDDIES = ("QLabel", "QGroupBox", "QPushButton", "QCheckBox", "QRadioButton", "stretch")
# The width of a buddy spin: its arrows alone.
SPIN_ARROWS = 18


class Writer:
    def __init__(self):
        self.lines = []
        self.count = 0

    def name(self, kind):
        self.count += 1
        return "%s%d" % (kind[1:].lower(), self.count)

    def put(self, depth, text):
        self.lines.append(" " * depth + text)

    def prop(self, depth, name, value, kind="string", stdset=True):
        extra = "" if stdset else ' stdset="0"'
        self.put(depth, '<property name="%s"%s><%s>%s</%s></property>'
                 % (name, extra, kind, value, kind))

    def margins(self, depth):
        for side in ("left", "top", "right", "bottom"):
            self.prop(depth, side + "Margin", 9, "number")

    def grid(self, depth, rows, margins=False):
        self.put(depth, '<layout class="QGridLayout" name="%s">' % self.name("Qgrid"))
        if margins:
            self.margins(depth + 1)
        for r, row in enumerate(rows):
            c = 0
            names = [self.name("Q" + ("QLineEdit" if cell[0] == "pair" else cell[0]))
                     for cell in row]
            for i, cell in enumerate(row):
                kind, ctrl, props, span = cell
                if kind == "QLabel" and ctrl is None and "&" in props["text"]:
                    props = self.buddy(props, row[i + 1:i + 2], names[i + 1:i + 2])
                if kind == "pair":
                    self.put(depth + 1, '<item row="%d" column="%d" colspan="%d">' % (r, c, span))
                    self.pair(depth + 2, props, names[i])
                    self.put(depth + 1, '</item>')
                    c += span
                    continue
                if kind == "stretch":
                    self.put(depth + 1, '<item row="%d" column="%d">' % (r, c))
                    self.put(depth + 2, '<spacer name="%s">' % self.name("Qspacer"))
                    self.prop(depth + 3, "orientation", "Qt::Vertical", "enum")
                    self.put(depth + 2, '</spacer>')
                    self.put(depth + 1, '</item>')
                    c += span
                    continue
                self.put(depth + 1, '<item row="%d" column="%d" colspan="%d">' % (r, c, span))
                self.widget(depth + 2, kind, ctrl, props, name=names[i])
                self.put(depth + 1, '</item>')
                c += span
        self.put(depth, '</layout>')

    @staticmethod
    def buddy(props, following, names):
        """A label's mnemonic moves the focus to the field after it; a label with no field after
        it shows no mnemonic."""
        if following and following[0][0] not in NOT_BUDDIES:
            return dict(props, buddy=names[0])
        return dict(props, text=props["text"].replace("&", ""))

    def pair(self, depth, props, edit_name):
        self.put(depth, '<layout class="QHBoxLayout" name="%s">' % self.name("Qpair"))
        self.prop(depth + 1, "spacing", 0, "number")
        self.put(depth + 1, '<item>')
        self.widget(depth + 2, "QLineEdit", props["edit"], {}, name=edit_name)
        self.put(depth + 1, '</item>')
        self.put(depth + 1, '<item>')
        self.widget(depth + 2, "QSpinBox", props["spin"], {"extra": {
            "maximumSize": "size:<width>%d</width><height>16777215</height>" % SPIN_ARROWS,
            "buttonSymbols": "enum:QAbstractSpinBox::UpDownArrows",
            "focusPolicy": "enum:Qt::NoFocus"}})
        self.put(depth + 1, '</item>')
        self.put(depth, '</layout>')

    def widget(self, depth, kind, ctrl, props, geometry=None, name=None):
        if name is None:
            name = self.name("Q" + kind)
        self.put(depth, '<widget class="%s" name="%s">' % (kind, name))
        if geometry is not None:
            self.prop(depth + 1, "geometry", geometry, "rect")
        if ctrl is not None:
            self.prop(depth + 1, "ctrlId", ctrl, "number", stdset=False)
        for key in ("text", "title"):
            if key in props:
                self.prop(depth + 1, key, escape(props[key]))
        if props.get("default"):
            self.prop(depth + 1, "default", "true", "bool")
        if "buddy" in props:
            self.prop(depth + 1, "buddy", props["buddy"], "cstring")
        for prop_name, value in props.get("extra", {}).items():
            prop_kind, text = value.split(":", 1)
            self.prop(depth + 1, prop_name, escape(text) if prop_kind == "string" else text,
                      prop_kind)
        for item in props.get("items", ()):
            self.put(depth + 1, '<item><property name="text"><string>%s</string></property>'
                                '</item>' % escape(item))
        if "rows" in props:
            self.grid(depth + 1, props["rows"])
        self.put(depth, '</widget>')


def write(number, title, rows, buttons=False, size=None):
    w = Writer()
    w.put(0, '<?xml version="1.0" encoding="UTF-8"?>')
    w.put(0, '<ui version="4.0">')
    w.put(1, '<class>Dialog%d</class>' % number)
    w.put(1, '<widget class="QWidget" name="Dialog%d">' % number)
    w.prop(2, "windowTitle", escape(title))
    if size is not None:
        w.put(2, '<property name="minimumSize"><size><width>%d</width><height>%d</height>'
                 '</size></property>' % size)
    if not buttons:
        w.grid(2, rows, margins=True)
    else:
        # The content over a row of Help, a gap, OK (the default button) and Cancel.
        w.put(2, '<layout class="QVBoxLayout" name="%s">' % w.name("Qcolumn"))
        w.margins(3)
        w.put(3, '<item>')
        w.grid(4, rows)
        w.put(3, '</item>')
        w.put(3, '<item>')
        w.put(4, '<layout class="QHBoxLayout" name="%s">' % w.name("Qbuttons"))
        for cell in (button(1227, "&Help"), None, button(1, "OK"), button(2, "Cancel")):
            w.put(5, '<item>')
            if cell is None:
                w.put(6, '<spacer name="%s">' % w.name("Qspacer"))
                w.prop(7, "orientation", "Qt::Horizontal", "enum")
                w.put(6, '</spacer>')
            else:
                kind, ctrl, props, _ = cell
                if ctrl == 1:
                    props = dict(props, default=True)
                w.widget(6, kind, ctrl, props)
            w.put(5, '</item>')
        w.put(4, '</layout>')
        w.put(3, '</item>')
        w.put(2, '</layout>')
    w.put(1, '</widget>')
    w.put(0, '</ui>')
    save(number, w.lines)


def write_fixed(number, title, size, placed, units=PIXELS):
    """A surface of size (width, height) with each control at its place, both in units."""
    across, down, points = units

    def rect(x, y, width, height):
        return ('<x>%d</x><y>%d</y><width>%d</width><height>%d</height>'
                % (round(x * across), round(y * down), round(width * across),
                   round(height * down)))

    w = Writer()
    w.put(0, '<?xml version="1.0" encoding="UTF-8"?>')
    w.put(0, '<ui version="4.0">')
    w.put(1, '<class>Dialog%d</class>' % number)
    w.put(1, '<widget class="QWidget" name="Dialog%d">' % number)
    w.prop(2, "geometry", rect(0, 0, *size), "rect")
    w.prop(2, "windowTitle", escape(title))
    if points is not None:
        w.put(2, '<property name="font"><font><pointsize>%d</pointsize></font></property>'
              % points)
    for x, y, width, height, (kind, ctrl, props, _) in placed:
        w.widget(2, kind, ctrl, props, rect(x, y, width, height))
    w.put(1, '</widget>')
    w.put(0, '</ui>')
    save(number, w.lines)


def save(number, lines):
    WRITTEN.append(number)
    if OUTPUT is None:
        return
    os.makedirs(OUTPUT, exist_ok=True)
    with open(os.path.join(OUTPUT, "%d.ui" % number), "w") as f:
        f.write("\n".join(lines) + "\n")


def declare_widget(number, cls):
    """Declares a custom control class of a written template, which the controls' factory
    makes by name."""
    if OUTPUT is None:
        return
    path = os.path.join(OUTPUT, "%d.ui" % number)
    with open(path) as f:
        text = f.read()
    text = text.replace("</ui>\n", " <customwidgets>\n  <customwidget>\n   <class>%s"
                        "</class>\n   <extends>QWidget</extends>\n   <header>Controls/"
                        "%s.h</header>\n  </customwidget>\n </customwidgets>\n</ui>\n"
                        % (cls, cls))
    with open(path, "w") as f:
        f.write(text)


