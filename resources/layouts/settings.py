"""Layouts of the settings sheets' pages and the small settings dialogs."""
from layout import (button, check, combo, edit, group, label, listbox, radio, spin, static,
                    stretch, write)


def click_rows(port, key_edit, key_spin, channel, velocity, duration):
    return [[label("Port:"), combo(port, span=3)],
            [label("Key:"), edit(key_edit), spin(key_spin)],
            [label("Channel:"), spin(channel)],
            [label("Velocity:"), spin(velocity)],
            [label("Duration (ticks):"), spin(duration)]]


def layouts():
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

    # Wide enough that each list shows a device's state and whole name.
    write(157, "MIDI Out", [
        [label("Devices:"), label("Ports of the song:")],
        [listbox(1121), listbox(1122)],
        [button(1114, "&Add"), button(1115, "&Remove")],
        [stretch(), button(1116, "Remove a&ll")],
        [stretch(), button(1226, "Make &first")],
        [check(1225, "The selected port's device &retriggers notes", span=2)]],
        size=(660, 320))

    write(158, "MIDI In", [
        [label("Devices:"), label("Ports of the song:")],
        [listbox(1119), listbox(1120)],
        [button(1114, "&Add"), button(1115, "&Remove")],
        [stretch(), button(1116, "Remove a&ll")]], size=(660, 320))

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
         combo(1009, ["Leave the card as it is", "General MIDI (mode 0)", "Extended (mode 1)",
                      "Compatibility (mode 2)"])]],
        buttons=True, size=(460, 420))
