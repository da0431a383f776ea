#!/usr/bin/python3
"""Writes the templates of the sequencer's settings sheets and small dialogs into rOstra/dialogs.

Run once after changing a layout below; the .ui files are kept in the repository. Each template
is a grid: a row is a list of cells, a cell one control (or a group holding its own grid). Every
control carries its number in the dynamic property "ctrlId".
"""
import os
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
DIALOGS = os.path.join(HERE, "rOstra", "dialogs")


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
    os.makedirs(DIALOGS, exist_ok=True)
    with open(os.path.join(DIALOGS, "%d.ui" % number), "w") as f:
        f.write("\n".join(w.lines) + "\n")


def declare_widget(number, cls):
    """Declares a custom control class of a written template, which the controls' factory
    makes by name."""
    path = os.path.join(DIALOGS, "%d.ui" % number)
    with open(path) as f:
        text = f.read()
    text = text.replace("</ui>\n", " <customwidgets>\n  <customwidget>\n   <class>%s"
                        "</class>\n   <extends>QWidget</extends>\n   <header>Controls/"
                        "%s.h</header>\n  </customwidget>\n </customwidgets>\n</ui>\n"
                        % (cls, cls))
    with open(path, "w") as f:
        f.write(text)


def click_rows(port, key_edit, key_spin, channel, velocity, duration):
    return [[label("Port:"), combo(port, span=3)],
            [label("Key:"), edit(key_edit), spin(key_spin)],
            [label("Channel:"), spin(channel)],
            [label("Velocity:"), spin(velocity)],
            [label("Duration (ticks):"), spin(duration)]]


def main():
    write(913, "Timer", [
        [group(None, "Play timer", [
            [radio(1250, "Standard timer")],
            [radio(1251, "Precise timer")],
            [radio(1252, "Precise timer with the 32-bit engine (from the next start)")]],
            span=2)],
        [label("Timer delay (ms):"), spin(1131)],
        [stretch()]])

    channels = [[label("Channel %d:" % (i + 1)), spin(1800 + i),
                 label("Channel %d:" % (i + 9)), spin(1808 + i)] for i in range(8)]
    write(218, "Record Channels", [
        [check(1354, "Record each channel into the track given here", span=4)],
        [group(None, "Tracks", channels, span=4)],
        [button(1228, "&Fill from channel 1"), stretch()]])

    write(157, "MIDI Out", [
        [label("Devices:"), label("Ports of the song:")],
        [listbox(1121), listbox(1122)],
        [button(1114, "&Add"), button(1115, "&Remove")],
        [stretch(), button(1116, "Remove a&ll")],
        [stretch(), button(1226, "Make &first")],
        [check(1225, "The selected port's device &retriggers notes", span=2)]])

    write(158, "MIDI In", [
        [label("Devices:"), label("Ports of the song:")],
        [listbox(1119), listbox(1120)],
        [button(1114, "&Add"), button(1115, "&Remove")],
        [stretch(), button(1116, "Remove a&ll")]])

    write(911, "Metronome", [
        [check(1232, "Click &always"), check(1238, "Click while &recording")],
        [check(1249, "A&ccent the first beat", span=2)],
        [group(2001, "Beat", click_rows(1255, 1250, 1251, 1134, 1135, 1279)),
         group(2002, "Accent", click_rows(1246, 1241, 1242, 1131, 1132, 1133))],
        [label("Count-in before recording (measures):"), spin(1377)],
        [button(1229, "&Test"), stretch()]])

    write(923, "Synchronisation", [
        [check(1354, "&Send MIDI clock")],
        [group(None, "Clock source", [
            [radio(1352, "&Internal clock")],
            [radio(1353, "&Follow external MIDI clock")]])],
        [label("Clock output port:"), combo(1255)],
        [stretch()]])

    write(912, "Options", [
        [check(1256, "&Send the controller state when the position moves", span=2)],
        [label("Undo levels:"), spin(1132)],
        [label("Autosave every (minutes, 0 off):"), spin(1341)],
        [label("Frame rate:"),
         combo(1376, ["24 frames", "25 frames", "30 frames drop", "30 frames"])],
        [stretch()]])

    write(183, "Timebase", [
        [static(1200)],
        [static(1201)],
        [listbox(1202)]], buttons=True, size=(340, 360))

    write(212, "MIDI Echo", [
        [group(None, "Echo", [
            [radio(1349, "Follow the &active track")],
            [radio(1350, "&Fixed")],
            [radio(1351, "&Off")]], span=2)],
        [label("Channel:"), spin(1134)],
        [label("Key offset:"), spin(1250)],
        [label("Velocity offset:"), spin(1135)],
        [label("Port:"), combo(1255)]], buttons=True, size=(340, 0))

    write(141, "SoundFont Banks", [
        [listbox(1008, span=2)],
        [button(1061, "&Load bank file..."), button(1066, "Lin&k bank file...")],
        [button(1064, "&Clear"), button(1062, "&Export...")],
        [label("Synth mode:"),
         combo(1009, ["Leave the card as it is", "Mode 0", "Mode 1", "Mode 2"])]],
        buttons=True, size=(460, 420))


if __name__ == "__main__":
    main()
