"""Layouts of the song-information, text-entry, sync-wait, picture, time, channel, velocity,
NRPN, groove and lyric text dialogs, the remapping sheet's pages and the view settings' pages."""
from layout import (button, check, combo, declare_widget, edit, group, label, listbox, radio,
                    spin, static, write)


def text_box(ctrl, span=1):
    return ("QPlainTextEdit", ctrl, {}, span)


def slider(ctrl, span=1):
    return ("QSlider", ctrl, {}, span)


def frame(ctrl, span=1):
    return ("QFrame", ctrl, {}, span)


def region(ctrl, span=1):
    return ("CZelRegion", ctrl, {}, span)


def remap_page(number, title, pairs):
    """A page of source and target bars side by side, each pair under its check box."""
    checks, bars, names = [], [], []
    for check_id, text, source, target in pairs:
        checks += [check(check_id, text, span=2 if target else 1)]
        bars += [region(source)] + ([region(target)] if target else [])
        names += [label("Source")] + ([label("Target")] if target else [])
    write(number, title, [checks, bars, names], size=(300, 300))


def swatch(ctrl, span=1):
    return ("CZelMetaBtn", ctrl, {}, span)


def ok_cancel():
    return [label(""), button(1, "OK"), button(2, "Cancel")]


def layouts():
    texts = ["Title:", "Lyric by:", "Composed by:", "Sung by:", "MIDI by:", "Lyric sync by:",
             "Description:"]
    write(101, "Song Information",
          [[label(t), edit(1000 + i, span=3)] for i, t in enumerate(texts)] +
          [[label("Key words:"), edit(1008, span=3)],
           [label("Comments:"), text_box(1007, span=3)]],
          buttons=True, size=(460, 400))

    write(202, "Text", [
        [static(1317, span=3)],
        [edit(1131, span=3)],
        ok_cancel()])

    write(219, "Waiting for Sync", [
        [label("Waiting for Start or Continue from the external clock...", span=3)],
        [label(""), label(""), button(2, "Cancel")]])

    write(100, "About", [
        [frame(1380, span=3)],
        [label(""), label(""), button(1, "OK")]], size=(360, 280))

    write(197, "Shift Time", [
        [radio(1260, "&Scale"), spin(1132), static(1262)],
        [radio(1261, "S&hift"), spin(1131), combo(1259, ["Measures", "Ticks", "Seconds"])]],
        buttons=True)

    write(222, "Change Channel", [
        [label("&Channel:"), spin(1134)]], buttons=True)

    write(105, "Velocity", [
        [group(1001, "", [
            [check(1097, "&Velocity"), radio(1044, "&Ramp"), radio(1048, "&Amount")],
            [static(1252), spin(1033), radio(1038, "Velocity value")],
            [static(1253), spin(1035), radio(1037, "Percentage")]], span=3)],
        [group(1254, "", [
            [check(1041, "&Key"), spin(1029), radio(1031, "Up"), radio(1032, "Down")]],
            span=3)],
        [group(1255, "", [
            [check(1042, "&Length"), spin(1109), label("%")]], span=3)]],
        buttons=True)

    write(201, "NRPN", [
        [label("Definition:"), combo(1297, span=2), button(1301, "&New"), button(1305, "De&lete")],
        [radio(1312, "List &1"), radio(1313, "List &2"), check(1318, "&MSB"),
         check(1319, "&LSB"), check(1303, "&14 bit")],
        [listbox(1300, span=3), listbox(1298), listbox(1299)],
        [button(1304, "&Add"), button(1307, "&Remove"), label("Value:"), spin(1131),
         slider(1302)],
        [label("Data MSB:"), spin(1133), label("Data LSB:"), spin(1132), label("")],
        [check(1311, "&Test note"), spin(1115), edit(1309), label("Velocity:"), spin(1310)],
        [label("Channel:"), spin(1134), check(1329, "R&epeat"), label("Interval:"), spin(1279)],
        [label("Track:"), combo(1250), label("Position:"), edit(1229), spin(1231)],
        [button(1306, "&Insert"), label(""), label(""), label(""), button(2, "Close")],
        [button(1227, "&Help")]], size=(560, 480))

    percentages = []
    for title, check_id, edit_id, slide_id in (("Position", 1265, 1131, 1268),
                                               ("Length", 1266, 1279, 1269),
                                               ("Velocity", 1267, 1135, 1270)):
        percentages.append([check(check_id, title), spin(edit_id, span=2), slider(slide_id, span=2)])
    percentages.append([label("Window:"), spin(1133, span=2), slider(1273, span=2)])
    notes = ["Whole", "Half", "Quarter", "Quarter triplet", "8th", "8th triplet", "16th",
             "16th triplet", "32nd"]
    write(200, "Groove Quantize", [
        [group(1288, "Groove", [
            [radio(1289, "&Clipboard"), radio(1291, "&File"), button(1294, "&Load..."),
             button(1299, "&Save..."), static(1295)]], span=5)],
        [group(1287, "Strength (%)", percentages, span=5)],
        [group(1286, "Grid", [[radio(1600 + r * 3 + c, notes[r * 3 + c]) for c in range(3)]
                              for r in range(3)], span=5)],
        [group(1285, "Outside the window", [
            [radio(1296, "&Leave"), radio(1297, "&Grid quantize"),
             radio(1298, "&No window")]], span=5)],
        [button(1272, "Li&sten"), label(""), label(""), button(1, "OK"), button(2, "Cancel")],
        [button(1227, "&Help")]], size=(520, 460))

    write(161, "Lyric Text", [
        [button(1060, "&Load..."), button(1063, "&Syllables"), button(1065, "&One Syllable"),
         button(2, "Cancel"), button(1227, "&Help")],
        [text_box(1046, span=5)]], size=(440, 260))

    write(921, "Options", [
        [radio(1072, "&From/Thru range")],
        [radio(1073, "&Selected events")],
        [radio(1074, "&All events")]])
    remap_page(207, "Channel/Time", [(1327, "&Channel", 1013, 1016), (1328, "&Beat", 1014, None),
                                     (1329, "&Tick", 1015, None)])
    write(206, "Note", [
        [check(1017, "&Key", span=2), check(1018, "&Velocity", span=2)],
        [region(1000), region(1002), region(1001), region(1003)],
        [label("Source"), label("Target"), label("Source"), label("Target")],
        [check(1019, "&Length", span=4)],
        [label("Source:"), spin(1036), label("to"), spin(1041)],
        [label("Target:"), spin(1038), label("to"), spin(1043)]], size=(300, 360))
    remap_page(915, "Controller", [(1024, "&Number", 1005, 1007), (1025, "&Value", 1006, 1008)])
    remap_page(916, "Pitch Wheel", [(1325, "&Pitch wheel", 1011, 1012)])
    remap_page(920, "Program", [(1323, "&Bank", 1324, 1325), (1322, "Bank &fine", 1321, 1326),
                                (1028, "&Program", 1008, 1009)])
    remap_page(918, "Channel Pressure", [(1326, "&Pressure", 1009, 1010)])
    remap_page(917, "Key Pressure", [(1021, "&Key", 1003, 1005), (1022, "&Pressure", 1004, 1006)])

    # The view settings pages: score, piano roll, controller graph.
    write(135, "Score", [
        [label("Tracks the score shows:"), label("Staff of the track:", span=3)],
        [listbox(1089), listbox(1066, span=3)],
        [label(""), label("Staff:"), combo(1065, ["Treble", "Bass", "Grand staff"], span=2)],
        [label(""), label("Split key:"), edit(1131), spin(1075)]], size=(460, 320))
    write(902, "Piano Roll", [
        [group(None, "Note colours", [
            [cell for c in range(4) for cell in (label("Channel %d" % (r * 4 + c + 1)),
                                                 swatch(1199 + r * 4 + c))]
            for r in range(4)], span=2)],
        [check(1179, "Velocity sticks on the &current track's notes", span=2)],
        [check(1180, "Velocity sticks on the &background tracks' notes", span=2)],
        [check(1198, "Show &info tips while dragging", span=2)],
        [check(1186, "&Snap to the grid", span=2)]], size=(460, 320))
    declare_widget(902, "CZelMetaBtn")
    write(903, "Controller", [
        [group(None, "Controllers", [
            [listbox(1187, span=2)],
            [radio(1188, "&Draw it"), radio(1189, "Do &not draw it")],
            [label("Colour:"), swatch(1207)]]),
         group(None, "Colours", [
             [listbox(1194, span=2)],
             [label("Colour:"), swatch(1196)]])],
        [check(1199, "Paint the &background in its colour", span=2)],
        [check(1198, "Show the balloon &tip while drawing", span=2)],
        [check(1209, "T&ransparent balloon tip", span=2)]], size=(520, 360))
    declare_widget(903, "CZelMetaBtn")
