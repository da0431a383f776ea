"""The recognition dialog, drawn to measure in dialog units."""
from layout import DIALOG_UNITS, at, button, combo, control, label, radio, with_props, write_fixed

SUNKEN = {"frameShape": "enum:QFrame::Panel", "frameShadow": "enum:QFrame::Sunken"}


def text(ctrl, value):
    return control("QLabel", ctrl, value)


def range_bar(ctrl, tip, width):
    """A range button: a thin bar over the keys it listens to."""
    return with_props(
        radio(ctrl, ""), toolTip="string:" + tip,
        styleSheet="string:QRadioButton::indicator { width: %dpx; height: 5px; "
        "border: 1px solid gray; background: white; } "
        "QRadioButton::indicator:checked { background: #2050c0; }" % (round(width * 1.75) - 2))


def layouts():
    write_fixed(dlg.KeyRecognition, "Key Recognition", (230, 218), [
        at(8, 8, 110, 40, control("CHrkOscillo", ctl.recognition.Oscillo)),
        at(122, 8, 100, 40, control("CHrkWave", ctl.recognition.Wave)),
        at(8, 51, 26, 9, label("Key :")),
        at(34, 51, 30, 9, text(ctl.recognition.Key, "C5")),
        at(126, 51, 60, 9, label("Frequency(Hz) :")),
        at(186, 51, 36, 9, text(ctl.recognition.Frequency, "0")),
        at(8, 62, 40, 8, label("Range :")),
        at(7, 71, 96, 8, range_bar(ctl.recognition.Range0, "1024 points, 1378 Hz", 96)),
        at(57, 64, 166, 8, range_bar(ctl.recognition.Range1, "1024 points, 2756 Hz", 166)),
        at(106, 71, 117, 8, range_bar(ctl.recognition.Range2, "512 points, 2756 Hz", 117)),
        at(7, 79, 216, 33, with_props(control("QFrame", ctl.recognition.Keyboard),
                                      frameShape="enum:QFrame::Box",
                                      frameShadow="enum:QFrame::Sunken")),
        at(8, 115, 98, 9, label("Current Recognitions/Sec :")),
        at(106, 115, 40, 9, text(ctl.recognition.RateText, "0")),
        at(7, 125, 110, 38, control("QGroupBox", None, "Detector")),
        at(12, 136, 34, 9, label("Harmony")),
        at(48, 135, 20, 10, radio(ctl.recognition.Harmony1, "1")),
        at(70, 135, 20, 10, radio(ctl.recognition.Harmony2, "2")),
        at(92, 135, 20, 10, radio(ctl.recognition.Harmony3, "3")),
        at(12, 151, 40, 9, label("Velocity")),
        at(61, 149, 52, 12, combo(ctl.recognition.Velocity)),
        at(126, 136, 46, 9, label("Frequency")),
        at(174, 134, 40, 12, combo(ctl.recognition.Rate)),
        at(216, 136, 10, 9, label("Hz")),
        at(126, 150, 46, 9, label("Sample Size")),
        at(174, 148, 40, 12, combo(ctl.recognition.Size)),
        at(216, 150, 12, 9, label("Bit")),
        at(7, 170, 22, 9, label("Track")),
        at(30, 168, 120, 12, combo(ctl.recognition.Track)),
        at(160, 170, 32, 9, label("Channel")),
        at(192, 168, 31, 12, combo(ctl.recognition.Channel)),
        at(7, 184, 34, 9, label("Position")),
        at(42, 183, 50, 9, with_props(text(ctl.recognition.Position, "0:0:000 "), **SUNKEN)),
        at(95, 183, 126, 9, with_props(control("QScrollBar", ctl.recognition.Scroll),
                                       orientation="enum:Qt::Horizontal")),
        at(7, 197, 32, 14, with_props(button(ctl.recognition.Start, "&Start"),
                                      default="bool:true")),
        at(41, 197, 17, 14, with_props(button(ctl.recognition.MidiSync, ""), checkable="bool:true",
                                       toolTip="string:MIDI Sync")),
        at(60, 197, 40, 14, button(ctl.recognition.Clear, "&Clear")),
        at(104, 197, 36, 14, button(ctl.recognition.Ok, "OK")),
        at(144, 197, 36, 14, button(ctl.recognition.Cancel, "Cancel")),
        at(184, 197, 36, 14, button(ctl.recognition.Help, "&Help")),
    ], units=DIALOG_UNITS)
