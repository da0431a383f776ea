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
    write(dlg.GotoPosition, "Go To Position", [
        position("Position (measure:beat:tick):", ctl.gotoPosition.GotoPosition, ctl.gotoPosition.GotoMeasure),
        [check(ctl.gotoPosition.SendControls, "&Send the controller state", span=3)]], buttons=True, size=(340, 0))
    write(dlg.FromThru, "From / Thru", [
        position("&From:", ctl.fromThru.From),
        position("&Thru:", ctl.fromThru.Thru)], buttons=True, size=(300, 0))
    write(dlg.RecordRegion, "Record Region", [
        [group(None, "Record mode", [
            [radio(ctl.recordRegion.ModeFirst, "&Real time")],
            [radio(1252, "&Step input")],
            [radio(1253, "&Loop")]], span=3)],
        [check(ctl.recordRegion.Replace, "Re&place what is there", span=3)],
        [check(ctl.recordRegion.RegionOn, "Record only &inside the region", span=3)],
        position("S&tart:", ctl.recordRegion.Start, ctl.recordRegion.StartMeasure),
        position("&End:", ctl.recordRegion.End, ctl.recordRegion.EndMeasure)], buttons=True, size=(340, 0))

    # Ramps, randomise and thin out.
    write(dlg.ControllerRamp, "Controller Ramp", [
        [label("&Track:"), combo(ctl.controllerRamp.Track, span=2)],
        [label("&Channel:"), combo(ctl.controllerRamp.Channel, ["%d" % (i + 1) for i in range(16)], span=2)],
        [radio(ctl.controllerRamp.ControllerRadio, "C&ontroller"), combo(ctl.controllerRamp.Controller), label("", 1)],
        [radio(ctl.controllerRamp.WheelRadio, "&Pitch wheel")],
        [label("Step:"), edit_spin(ctl.controllerRamp.Step, ctl.controllerRamp.StepSpin)],
        [label("&Start value:"), edit_spin(ctl.controllerRamp.Start, ctl.controllerRamp.StartSpin)],
        [label("&End value:"), edit_spin(ctl.controllerRamp.End, ctl.controllerRamp.EndSpin)],
        position("&From:", ctl.controllerRamp.From, ctl.controllerRamp.FromSpin),
        position("T&hru:", ctl.controllerRamp.Thru, ctl.controllerRamp.ThruSpin)], buttons=True, size=(420, 0))
    write(dlg.TempoRamp, "Tempo Ramp", [
        position("&From:", ctl.tempoRamp.TempoFrom, ctl.tempoRamp.TempoFromSpin),
        position("&Thru:", ctl.tempoRamp.TempoThru, ctl.tempoRamp.TempoThruSpin),
        [label("&Start tempo:"), edit_spin(ctl.tempoRamp.TempoStart, ctl.tempoRamp.TempoStartSpin)],
        [label("&End tempo:"), edit_spin(ctl.tempoRamp.TempoEnd, ctl.tempoRamp.TempoEndSpin)],
        [label("Ste&p:"), edit_spin(ctl.tempoRamp.TempoStep, ctl.tempoRamp.TempoStepSpin)]], buttons=True, size=(360, 0))
    write(dlg.Randomize, "Randomize", [
        [check(1363, "&Time (ticks):"), edit_spin(1131, 1111)],
        [check(1364, "&Velocity:"), edit_spin(1132, 1112)],
        [check(1365, "&Length (ticks):"), edit_spin(1133, 1113)]], buttons=True,
        size=(340, 0))
    write(dlg.ThinOut, "Thin Out", [
        [radio(ctl.thinOut.ThinControllerRadio, "C&ontroller"), combo(ctl.thinOut.ThinController, span=2)],
        [radio(ctl.thinOut.ThinWheelRadio, "&Pitch wheel")],
        [group(None, "Remove", [
            [radio(ctl.thinOut.ByCount, "Every &n-th event:"), edit_spin(ctl.thinOut.Count, ctl.thinOut.CountSpin)],
            [radio(ctl.thinOut.ByThreshold, "Values closer than the &threshold:"), edit_spin(ctl.thinOut.Threshold, ctl.thinOut.ThresholdSpin)]],
            span=3)]], buttons=True, size=(420, 0))

    # Copy, cut and paste.
    range_rows = lambda enable, select_id, set_id: [
        [check(enable, "Set the &range here", span=3)],
        position("&From:", 1017) + [button(select_id, "Se&lect...")],
        position("T&hru:", 1018) + [button(set_id, "S&et")]]
    write(dlg.Copy, "Copy", [
        [group(None, "Copy", [
            [check(1000, "&Events")], [check(1001, "T&empos")], [check(1002, "&Meters")],
            [check(1003, "&Keys")]], span=3)]] + range_rows(1024, 1004, 1025),
        buttons=True, size=(360, 0))
    write(dlg.Cut, "Cut", [
        [group(None, "Take", [
            [check(1008, "&Events")], [check(1009, "T&empos")], [check(1010, "&Meters")],
            [check(1011, "&Keys")]], span=3)],
        [check(ctl.cut.CloseGap, "&Close the gap", span=3)],
        [check(ctl.cut.Whole, "&Whole measures", span=3)]] + range_rows(1026, 1019, 1020),
        buttons=True, size=(360, 0))
    write(dlg.Paste, "Paste", [
        position("&Position:", ctl.paste.Position),
        [label("&Repeat:"), edit_spin(ctl.paste.Repeat, ctl.paste.RepeatSpin)],
        [label("&Interval:"), edit(ctl.paste.Interval), check(ctl.paste.IntervalWhole, "&Whole measures")],
        [label("&Track:"), edit_spin(ctl.paste.Target, ctl.paste.TargetSpin)],
        [group(None, "Mode", [
            [radio(ctl.paste.Mix, "&Mix")], [radio(ctl.paste.Replace, "Re&place")], [radio(ctl.paste.Insert, "I&nsert")]]),
         group(None, "Also paste", [
             [check(ctl.paste.PasteTempo, "T&empos")], [check(ctl.paste.PasteMeter, "M&eters")], [check(ctl.paste.PasteKey, "&Keys")]],
             span=2)]], buttons=True, size=(380, 0))

    # Tempo, meter and key tables.
    write(dlg.TempoEntry, "Tempo", [
        position("&Position:", ctl.tempoEntry.TempoPosition, ctl.tempoEntry.TempoMeasure),
        [label("&Tempo:"), edit_spin(ctl.tempoEntry.Tempo, ctl.tempoEntry.TempoSpin)]], buttons=True, size=(320, 0))
    write(dlg.TempoList, "Tempo List", [
        [listbox(1209, span=3)],
        [button(ctl.tableList.Add, "&Add..."), button(ctl.tableList.Change, "&Change..."), button(ctl.tableList.Delete, "&Delete")]],
        buttons=True, size=(360, 360))
    denominators = ["1", "2", "4", "8", "16", "32", "64"]
    keys = ["7 Flats (C-Flat)", "6 Flats (G-Flat)", "5 Flats (D-Flat)", "4 Flats (A-Flat)",
            "3 Flats (E-Flat)", "2 Flats (B-Flat)", "1 Flat (F)", "C", "1 Sharp (G)",
            "2 Sharps (D)", "3 Sharps (A)", "4 Sharps (E)", "5 Sharps (B)",
            "6 Sharps (F-Sharp)", "7 Sharps (C-Sharp)"]
    write(dlg.MeterKeyEntry, "Meter and Key", [
        [check(ctl.meterKeyEntry.MeterOn, "&Meter", span=3)],
        [("QLabel", 1333, {"text": "Measure:"}, 1), edit_spin(ctl.meterKeyEntry.MeterMeasure, ctl.meterKeyEntry.MeterMeasureSpin)],
        [("QLabel", 1220, {"text": "Beats:"}, 1), edit_spin(ctl.meterKeyEntry.Numerator, ctl.meterKeyEntry.NumeratorSpin)],
        [("QLabel", 1221, {"text": "Note value:"}, 1), combo(ctl.meterKeyEntry.Denominator, denominators, span=2)],
        [check(ctl.meterKeyEntry.KeyOn, "&Key", span=3)],
        [("QLabel", 1334, {"text": "Measure:"}, 1), edit_spin(ctl.meterKeyEntry.KeyMeasure, ctl.meterKeyEntry.KeyMeasureSpin)],
        [("QLabel", 1222, {"text": "Key:"}, 1), combo(ctl.meterKeyEntry.Key, keys, span=2)]], buttons=True,
        size=(340, 0))
    write(dlg.MeterKeyList, "Meters and Keys", [
        [label("Meters:"), label("Keys:")],
        [listbox(ctl.meterKeyList.MeterList), listbox(ctl.meterKeyList.KeyList)],
        [button(ctl.tableList.Add, "&Add..."), button(ctl.tableList.Change, "&Change...")],
        [button(ctl.tableList.Delete, "&Delete"), stretch()]], buttons=True, size=(460, 360))

    # Selections.
    scope = group(None, "Scope", [
        [radio(1072, "&From/Thru range")], [radio(1073, "Selected e&vents")],
        [radio(1074, "&All events")]])
    write(dlg.SelectEvents, "Select Events", [
        [group(None, "Notes", [
            [check(ctl.selectEvents.Notes, "&Notes", span=2)],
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
         scope, check(ctl.selectEvents.Other, "&Other events")],
        [button(ctl.selectEvents.All, "A&ll"), button(ctl.selectEvents.Clear, "Cl&ear")]], buttons=True, size=(980, 0))
    add_region_widget(909)
    write(dlg.BeatSelect, "Select by Beat", [
        [group(None, "Position", [
            [check(1062, "&Beat"), check(1061, "&Tick")],
            [region(1059), region(1060)]], span=1),
         group(None, "Kinds", [
             [check(ctl.beatSelect.Syllables, "&Syllables"), check(1068, "&Line breaks")],
             [check(1070, "&Prepare-line events"), check(1072, "&Display commands")],
             [check(1076, "Si&nger events"), check(1056, "&MCI commands")],
             [check(1052, "&Wave events"), check(1055, "S&ystem exclusive")],
             [check(1053, "File te&xt events"), check(1054, "File ly&ric events")],
             [check(1063, "All &other events")],
             [check(1071, "Syllable length from"), edit_spin(1048, 1051)],
             [label("to"), edit_spin(1050, 1049)]], span=2)],
        [group(None, "Scope", [
            [radio(ctl.beatSelect.BeatScope, "&From/Thru range")], [radio(1081, "Selected e&vents")],
            [radio(1082, "&All events")]]),
         button(ctl.beatSelect.BeatAll, "A&ll"), button(ctl.beatSelect.BeatClear, "Cl&ear")]], buttons=True, size=(640, 0))
    add_region_widget(910)

    # Input filter pages.
    channels = [[check(1700 + row * 4 + col, "Channel %d" % (row * 4 + col + 1))
                 for col in range(4)] for row in range(4)]
    write(dlg.FilterChannels, "Channels", channels + [[stretch()]])
    write(dlg.FilterKinds, "Kinds", [
        [check(ctl.eventFilter.FirstKind, "&Notes")], [check(1312, "&Polyphonic aftertouch")],
        [check(1313, "&Control change")], [check(1314, "P&rogram change")],
        [check(1315, "C&hannel pressure")], [check(1316, "Pitch &wheel")], [stretch()]])
