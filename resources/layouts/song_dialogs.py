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
    write(dlg.SongInfo, "Song Information",
          [[label(t), edit(ctl.songInfo.Text0 + i, span=3)] for i, t in enumerate(texts)] +
          [[label("Key words:"), edit(ctl.songInfo.KeyWords, span=3)],
           [label("Comments:"), text_box(1007, span=3)]],
          buttons=True, size=(460, 400))

    write(dlg.TextEntry, "Text", [
        [static(ctl.textEntry.Prompt, span=3)],
        [edit(ctl.textEntry.Text, span=3)],
        ok_cancel()])

    write(dlg.SyncWait, "Waiting for Sync", [
        [label("Waiting for Start or Continue from the external clock...", span=3)],
        [label(""), label(""), button(2, "Cancel")]])

    write(dlg.About, "About", [
        [frame(1380, span=3)],
        [label(""), label(""), button(1, "OK")]], size=(360, 280))

    write(dlg.ShiftTime, "Shift Time", [
        [radio(ctl.shiftTime.Scale, "&Scale"), spin(ctl.shiftTime.Percentage), static(ctl.shiftTime.PercentSign)],
        [radio(ctl.shiftTime.Shift, "S&hift"), spin(ctl.shiftTime.Offset), combo(ctl.shiftTime.Unit, ["Measures", "Ticks", "Seconds"])]],
        buttons=True)

    write(dlg.ChangeChannel, "Change Channel", [
        [label("&Channel:"), spin(ctl.changeChannel.Channel)]], buttons=True)

    write(dlg.Velocity, "Velocity", [
        [group(1001, "", [
            [check(ctl.velocity.VelocityOn, "&Velocity"), radio(ctl.velocity.Ramp, "&Ramp"), radio(ctl.velocity.Amount, "&Amount")],
            [static(ctl.velocity.StartLabel), spin(ctl.velocity.Start), radio(ctl.velocity.ValueOrPlus, "Velocity value")],
            [static(ctl.velocity.EndLabel), spin(ctl.velocity.End), radio(ctl.velocity.PercentOrMinus, "Percentage")]], span=3)],
        [group(1254, "", [
            [check(ctl.velocity.KeyOn, "&Key"), spin(ctl.velocity.KeyAmount), radio(ctl.velocity.KeyUp, "Up"), radio(ctl.velocity.KeyDown, "Down")]],
            span=3)],
        [group(1255, "", [
            [check(ctl.velocity.LengthOn, "&Length"), spin(ctl.velocity.Length), label("%")]], span=3)]],
        buttons=True)

    write(dlg.Nrpn, "NRPN", [
        [label("Definition:"), combo(ctl.nrpnDefine.Definitions, span=2), button(ctl.nrpnDefine.NewDefinition, "&New"), button(ctl.nrpnDefine.DeleteDefinition, "De&lete")],
        [radio(ctl.nrpnDefine.List0, "List &1"), radio(ctl.nrpnDefine.List1, "List &2"), check(ctl.nrpnDefine.MsbGiven, "&MSB"),
         check(ctl.nrpnDefine.LsbGiven, "&LSB"), check(ctl.nrpnDefine.N14bit, "&14 bit")],
        [listbox(ctl.nrpnDefine.Parameters, span=3), listbox(ctl.nrpnDefine.MsbList), listbox(ctl.nrpnDefine.LsbList)],
        [button(ctl.nrpnDefine.AddParameter, "&Add"), button(ctl.nrpnDefine.DeleteParameter, "&Remove"), label("Value:"), spin(ctl.nrpnDefine.Value),
         slider(1302)],
        [label("Data MSB:"), spin(ctl.nrpnDefine.DataMsb), label("Data LSB:"), spin(ctl.nrpnDefine.DataLsb), label("")],
        [check(ctl.nrpnDefine.TestNote, "&Test note"), spin(ctl.nrpnDefine.TestKey), edit(ctl.nrpnDefine.KeyName), label("Velocity:"), spin(ctl.nrpnDefine.Velocity)],
        [label("Channel:"), spin(ctl.nrpnDefine.Channel), check(ctl.nrpnDefine.Repeat, "R&epeat"), label("Interval:"), spin(ctl.nrpnDefine.Interval)],
        [label("Track:"), combo(ctl.nrpnDefine.Track), label("Position:"), edit(ctl.nrpnDefine.Position), spin(ctl.nrpnDefine.MeasureSpin)],
        [button(ctl.nrpnDefine.Insert, "&Insert"), label(""), label(""), label(""), button(2, "Close")],
        [button(ctl.Help, "&Help")]], size=(560, 480))

    percentages = []
    for title, check_id, edit_id, slide_id in (("Position", 1265, 1131, 1268),
                                               ("Length", 1266, 1279, 1269),
                                               ("Velocity", 1267, 1135, 1270)):
        percentages.append([check(check_id, title), spin(edit_id, span=2), slider(slide_id, span=2)])
    percentages.append([label("Window:"), spin(ctl.nrpnDefine.DataMsb, span=2), slider(1273, span=2)])
    notes = ["Whole", "Half", "Quarter", "Quarter triplet", "8th", "8th triplet", "16th",
             "16th triplet", "32nd"]
    write(dlg.Groove, "Groove Quantize", [
        [group(1288, "Groove", [
            [radio(ctl.grooveQuantize.Clipboard, "&Clipboard"), radio(ctl.grooveQuantize.File, "&File"), button(ctl.grooveQuantize.Load, "&Load..."),
             button(ctl.grooveQuantize.Save, "&Save..."), static(ctl.grooveQuantize.FileName)]], span=5)],
        [group(1287, "Strength (%)", percentages, span=5)],
        [group(1286, "Grid", [[radio(ctl.grooveQuantize.GridNote0 + r * 3 + c, notes[r * 3 + c]) for c in range(3)]
                              for r in range(3)], span=5)],
        [group(1285, "Outside the window", [
            [radio(ctl.grooveQuantize.Outside0, "&Leave"), radio(1297, "&Grid quantize"),
             radio(1298, "&No window")]], span=5)],
        [button(ctl.grooveQuantize.Listen, "Li&sten"), label(""), label(""), button(1, "OK"), button(2, "Cancel")],
        [button(ctl.Help, "&Help")]], size=(520, 460))

    write(dlg.LyricText, "Lyric Text", [
        [button(ctl.lyricText.Load, "&Load..."), button(ctl.lyricText.Spread, "&Syllables"), button(ctl.lyricText.OneSyllable, "&One Syllable"),
         button(2, "Cancel"), button(ctl.Help, "&Help")],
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
    write(dlg.StaffSet, "Score", [
        [label("Tracks the score shows:"), label("Staff of the track:", span=3)],
        [listbox(ctl.staffSet.Shown), listbox(ctl.staffSet.Track, span=3)],
        [label(""), label("Staff:"), combo(ctl.staffSet.Kind, ["Treble", "Bass", "Grand staff"], span=2)],
        [label(""), label("Split key:"), edit(ctl.staffSet.SplitKey), spin(ctl.staffSet.SplitSpin)]], size=(460, 320))
    write(dlg.RollSet, "Piano Roll", [
        [group(None, "Note colours", [
            [cell for c in range(4) for cell in (label("Channel %d" % (r * 4 + c + 1)),
                                                 swatch(1199 + r * 4 + c))]
            for r in range(4)], span=2)],
        [check(ctl.rollSet.CurrentSticks, "Velocity sticks on the &current track's notes", span=2)],
        [check(ctl.rollSet.BackgroundSticks, "Velocity sticks on the &background tracks' notes", span=2)],
        [check(ctl.rollSet.InfoTip, "Show &info tips while dragging", span=2)],
        [check(ctl.rollSet.Snap, "&Snap to the grid", span=2)]], size=(460, 320))
    declare_widget(902, "CZelMetaBtn")
    write(dlg.ControllerSet, "Controller", [
        [group(None, "Controllers", [
            [listbox(ctl.controllerSet.Controllers, span=2)],
            [radio(ctl.controllerSet.Use, "&Draw it"), radio(ctl.controllerSet.DoNotUse, "Do &not draw it")],
            [label("Colour:"), swatch(1207)]]),
         group(None, "Colours", [
             [listbox(ctl.controllerSet.Colors, span=2)],
             [label("Colour:"), swatch(1196)]])],
        [check(ctl.controllerSet.BackgroundColor, "Paint the &background in its colour", span=2)],
        [check(ctl.controllerSet.InfoTip, "Show the balloon &tip while drawing", span=2)],
        [check(ctl.controllerSet.TipTransparent, "T&ransparent balloon tip", span=2)]], size=(520, 360))
    declare_widget(903, "CZelMetaBtn")
