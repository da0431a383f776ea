"""The layout language of the sequencer's dialog templates, and its writer of Qt Designer files.

Each template is a grid: a row is a list of cells, a cell one control (or a group holding its
own grid). Every control carries its number in the dynamic property "ctrlId". write() puts
"<number>.ui" into OUTPUT, the folder make_dialogs.py names; with OUTPUT None it only records the
numbers in WRITTEN.
"""
import os
from xml.sax.saxutils import escape

OUTPUT = None
WRITTEN = []


def label(text, span=1):
    return ("QLabel", None, {"text": text}, span)


def spin(ctrl, span=1):
    return ("QSpinBox", ctrl, {}, span)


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
            for cell in row:
                kind, ctrl, props, span = cell
                if kind == "stretch":
                    self.put(depth + 1, '<item row="%d" column="%d">' % (r, c))
                    self.put(depth + 2, '<spacer name="%s">' % self.name("Qspacer"))
                    self.prop(depth + 3, "orientation", "Qt::Vertical", "enum")
                    self.put(depth + 2, '</spacer>')
                    self.put(depth + 1, '</item>')
                    c += span
                    continue
                self.put(depth + 1, '<item row="%d" column="%d" colspan="%d">' % (r, c, span))
                self.widget(depth + 2, kind, ctrl, props)
                self.put(depth + 1, '</item>')
                c += span
        self.put(depth, '</layout>')

    def widget(self, depth, kind, ctrl, props):
        self.put(depth, '<widget class="%s" name="%s">' % (kind, self.name("Q" + kind)))
        if ctrl is not None:
            self.prop(depth + 1, "ctrlId", ctrl, "number", stdset=False)
        for key in ("text", "title"):
            if key in props:
                self.prop(depth + 1, key, escape(props[key]))
        if props.get("default"):
            self.prop(depth + 1, "default", "true", "bool")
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
    WRITTEN.append(number)
    if OUTPUT is None:
        return
    os.makedirs(OUTPUT, exist_ok=True)
    with open(os.path.join(OUTPUT, "%d.ui" % number), "w") as f:
        f.write("\n".join(w.lines) + "\n")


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


