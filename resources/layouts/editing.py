"""Layouts of the editing dialogs: positions, ramps, randomise, thin out, copy/cut/paste,
tempo/meter/key tables, selections and the input filter."""
from layout import (button, check, combo, declare_widget, edit, edit_spin, group, label, listbox,
                    radio, stretch, write)


def region(ctrl, span=1):
    return ("CZelRegion", ctrl, {}, span)


def position(text, edit_id, spin_id=None):
    return [label(text), edit(edit_id) if spin_id is None else edit_spin(edit_id, spin_id)]


def add_region_widget(number):
    declare_widget(number, "CZelRegion")


def layouts():
    # Position entry.
    write(208, "Go To Position", [
        position("Position (measure:beat:tick):", 1229, 1231),
        [check(1336, "&Send the controller state", span=3)]], buttons=True, size=(340, 0))
    write(195, "From / Thru", [
        position("&From:", 1131),
        position("&Thru:", 1258)], buttons=True, size=(300, 0))
    write(191, "Record Region", [
        [group(None, "Record mode", [
            [radio(1251, "&Real time")],
            [radio(1252, "&Step input")],
            [radio(1253, "&Loop")]], span=3)],
        [check(1261, "Re&place what is there", span=3)],
        [check(1262, "Record only &inside the region", span=3)],
        position("S&tart:", 1257, 1258),
        position("&End:", 1259, 1260)], buttons=True, size=(340, 0))

    # Ramps, randomise and thin out.
    write(211, "Controller Ramp", [
        [label("&Track:"), combo(1351, span=2)],
        [label("&Channel:"), combo(1345, ["%d" % (i + 1) for i in range(16)], span=2)],
        [radio(1347, "C&ontroller"), combo(1350), label("", 1)],
        [radio(1346, "&Pitch wheel")],
        [label("Step:"), edit_spin(1348, 1075)],
        [label("&Start value:"), edit_spin(1133, 1113)],
        [label("&End value:"), edit_spin(1134, 1114)],
        position("&From:", 1131, 1111),
        position("T&hru:", 1132, 1112)], buttons=True, size=(420, 0))
    write(922, "Tempo Ramp", [
        position("&From:", 1355, 1360),
        position("&Thru:", 1356, 1361),
        [label("&Start tempo:"), edit_spin(1353, 1358)],
        [label("&End tempo:"), edit_spin(1354, 1359)],
        [label("Ste&p:"), edit_spin(1357, 1362)]], buttons=True, size=(360, 0))
    write(213, "Randomize", [
        [check(1363, "&Time (ticks):"), edit_spin(1131, 1111)],
        [check(1364, "&Velocity:"), edit_spin(1132, 1112)],
        [check(1365, "&Length (ticks):"), edit_spin(1133, 1113)]], buttons=True,
        size=(340, 0))
    write(214, "Thin Out", [
        [radio(1367, "C&ontroller"), combo(1370, span=2)],
        [radio(1366, "&Pitch wheel")],
        [group(None, "Remove", [
            [radio(1368, "Every &n-th event:"), edit_spin(1131, 1111)],
            [radio(1369, "Values closer than the &threshold:"), edit_spin(1371, 1075)]],
            span=3)]], buttons=True, size=(420, 0))

    # Copy, cut and paste.
    range_rows = lambda enable, select_id, set_id: [
        [check(enable, "Set the &range here", span=3)],
        position("&From:", 1017) + [button(select_id, "Se&lect...")],
        position("T&hru:", 1018) + [button(set_id, "S&et")]]
    write(102, "Copy", [
        [group(None, "Copy", [
            [check(1000, "&Events")], [check(1001, "T&empos")], [check(1002, "&Meters")],
            [check(1003, "&Keys")]], span=3)]] + range_rows(1024, 1004, 1025),
        buttons=True, size=(360, 0))
    write(907, "Cut", [
        [group(None, "Take", [
            [check(1008, "&Events")], [check(1009, "T&empos")], [check(1010, "&Meters")],
            [check(1011, "&Keys")]], span=3)],
        [check(1007, "&Close the gap", span=3)],
        [check(1012, "&Whole measures", span=3)]] + range_rows(1026, 1019, 1020),
        buttons=True, size=(360, 0))
    write(104, "Paste", [
        position("&Position:", 1005),
        [label("&Repeat:"), edit_spin(1006, 1345)],
        [label("&Interval:"), edit(1015), check(1017, "&Whole measures")],
        [label("&Track:"), edit_spin(1016, 1346)],
        [group(None, "Mode", [
            [radio(1013, "&Mix")], [radio(1012, "Re&place")], [radio(1014, "I&nsert")]]),
         group(None, "Also paste", [
             [check(1020, "T&empos")], [check(1021, "M&eters")], [check(1022, "&Keys")]],
             span=2)]], buttons=True, size=(380, 0))

    # Tempo, meter and key tables.
    write(904, "Tempo", [
        position("&Position:", 1208, 1207),
        [label("&Tempo:"), edit_spin(1204, 1206)]], buttons=True, size=(320, 0))
    write(187, "Tempo List", [
        [listbox(1209, span=3)],
        [button(3, "&Add..."), button(5, "&Change..."), button(4, "&Delete")]],
        buttons=True, size=(360, 360))
    denominators = ["1", "2", "4", "8", "16", "32", "64"]
    keys = ["7 Flats (C-Flat)", "6 Flats (G-Flat)", "5 Flats (D-Flat)", "4 Flats (A-Flat)",
            "3 Flats (E-Flat)", "2 Flats (B-Flat)", "1 Flat (F)", "C", "1 Sharp (G)",
            "2 Sharps (D)", "3 Sharps (A)", "4 Sharps (E)", "5 Sharps (B)",
            "6 Sharps (F-Sharp)", "7 Sharps (C-Sharp)"]
    write(905, "Meter and Key", [
        [check(1331, "&Meter", span=3)],
        [("QLabel", 1333, {"text": "Measure:"}, 1), edit_spin(1214, 1215)],
        [("QLabel", 1220, {"text": "Beats:"}, 1), edit_spin(1216, 1217)],
        [("QLabel", 1221, {"text": "Note value:"}, 1), combo(1218, denominators, span=2)],
        [check(1332, "&Key", span=3)],
        [("QLabel", 1334, {"text": "Measure:"}, 1), edit_spin(1219, 1224)],
        [("QLabel", 1222, {"text": "Key:"}, 1), combo(1223, keys, span=2)]], buttons=True,
        size=(340, 0))
    write(906, "Meters and Keys", [
        [label("Meters:"), label("Keys:")],
        [listbox(1213), listbox(1214)],
        [button(3, "&Add..."), button(5, "&Change...")],
        [button(4, "&Delete"), stretch()]], buttons=True, size=(460, 360))

    # Selections.
    scope = group(None, "Scope", [
        [radio(1072, "&From/Thru range")], [radio(1073, "Selected e&vents")],
        [radio(1074, "&All events")]])
    write(909, "Select Events", [
        [group(None, "Notes", [
            [check(1016, "&Notes", span=2)],
            [check(1017, "Key"), check(1018, "Velocity")],
            [region(1000), region(1001)],
            [check(1019, "Length from"), edit_spin(1036, 1037)],
            [label("to"), edit_spin(1041, 1042)]]),
         group(None, "Aftertouch", [
             [check(1020, "&Polyphonic aftertouch", span=2)],
             [check(1021, "Key"), check(1022, "Pressure")],
             [region(1003), region(1004)]]),
         group(None, "Controllers", [
             [check(1023, "&Control change", span=2)],
             [check(1024, "Number"), check(1025, "Value")],
             [region(1005), region(1006)]]),
         group(None, "Program and bank", [
             [check(1026, "P&rogram and bank", span=3)],
             [check(1034, "Bank"), check(1027, "Fine"), check(1028, "Program")],
             [region(1012), region(1007), region(1008)]])],
        [group(None, "Other conditions", [
            [check(1029, "Channel pressure"), check(1030, "Pitch wheel"), check(1031, "C&hannel"),
             check(1032, "&Beat"), check(1033, "&Tick")],
            [region(1009), region(1011), region(1013), region(1014), region(1015)]], span=2),
         scope, check(1035, "&Other events")],
        [button(4, "A&ll"), button(3, "Cl&ear")]], buttons=True, size=(980, 0))
    add_region_widget(909)
    write(910, "Select by Beat", [
        [group(None, "Position", [
            [check(1062, "&Beat"), check(1061, "&Tick")],
            [region(1059), region(1060)]], span=1),
         group(None, "Kinds", [
             [check(1066, "&Syllables"), check(1068, "&Line breaks")],
             [check(1070, "&Prepare-line events"), check(1072, "&Display commands")],
             [check(1076, "Si&nger events"), check(1056, "&MCI commands")],
             [check(1052, "&Wave events"), check(1055, "S&ystem exclusive")],
             [check(1053, "File te&xt events"), check(1054, "File ly&ric events")],
             [check(1063, "All &other events")],
             [check(1071, "Syllable length from"), edit_spin(1048, 1051)],
             [label("to"), edit_spin(1050, 1049)]], span=2)],
        [group(None, "Scope", [
            [radio(1080, "&From/Thru range")], [radio(1081, "Selected e&vents")],
            [radio(1082, "&All events")]]),
         button(1073, "A&ll"), button(1074, "Cl&ear")]], buttons=True, size=(640, 0))
    add_region_widget(910)

    # Input filter pages.
    channels = [[check(1700 + row * 4 + col, "Channel %d" % (row * 4 + col + 1))
                 for col in range(4)] for row in range(4)]
    write(215, "Channels", channels + [[stretch()]])
    write(216, "Kinds", [
        [check(1311, "&Notes")], [check(1312, "&Polyphonic aftertouch")],
        [check(1313, "&Control change")], [check(1314, "P&rogram change")],
        [check(1315, "C&hannel pressure")], [check(1316, "Pitch &wheel")], [stretch()]])
