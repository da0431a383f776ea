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
    write(dlg.Timer, "Timer", [
        [group(None, "Play timer", [
            [radio(ctl.timer.KindFirst, "Standard timer")],
            [radio(1251, "Precise timer")],
            [radio(1252, "Precise timer with the 32-bit engine (from the next start)")]],
            span=2)],
        [label("Timer delay (ms):"), spin(ctl.timer.Delay)],
        [stretch()]])

    channels = [[label("Channel %d:" % (i + 1)), spin(1800 + i),
                 label("Channel %d:" % (i + 9)), spin(1808 + i)] for i in range(8)]
    write(dlg.RecordChannels, "Record Channels", [
        [check(ctl.channelTable.UseTable, "Record each channel into the track given here", span=4)],
        [group(None, "Tracks", channels, span=4)],
        [button(ctl.channelTable.Fill, "&Fill from channel 1"), stretch()]])

    # Wide enough that each list shows a device's state and whole name.
    write(dlg.MidiOut, "MIDI Out", [
        [label("Devices:"), label("Ports of the song:")],
        [listbox(ctl.device.OutDevices), listbox(ctl.device.OutPorts)],
        [button(ctl.device.Add, "&Add"), button(ctl.device.Remove, "&Remove")],
        [stretch(), button(ctl.device.RemoveAll, "Remove a&ll")],
        [stretch(), button(ctl.device.First, "Make &first")],
        [check(ctl.device.Retrigger, "The selected port's device &retriggers notes", span=2)]],
        size=(660, 320))

    write(dlg.MidiIn, "MIDI In", [
        [label("Devices:"), label("Ports of the song:")],
        [listbox(ctl.device.InDevices), listbox(ctl.device.InPorts)],
        [button(ctl.device.Add, "&Add"), button(ctl.device.Remove, "&Remove")],
        [stretch(), button(ctl.device.RemoveAll, "Remove a&ll")]], size=(660, 320))

    write(dlg.Metronome, "Metronome", [
        [check(ctl.metronome.Always, "Click &always"), check(ctl.metronome.WhileRecording, "Click while &recording")],
        [check(ctl.metronome.Accent, "A&ccent the first beat", span=2)],
        [group(ctl.metronome.BeatGroup, "Beat", click_rows(1255, 1250, 1251, 1134, 1135, 1279)),
         group(ctl.metronome.AccentGroup, "Accent", click_rows(1246, 1241, 1242, 1131, 1132, 1133))],
        [label("Count-in before recording (measures):"), spin(ctl.metronome.CountIn)],
        [button(ctl.metronome.Test, "&Test"), stretch()]])

    write(dlg.Sync, "Synchronisation", [
        [check(ctl.songSetting.SendClock, "&Send MIDI clock")],
        [group(None, "Clock source", [
            [radio(ctl.songSetting.InternalClock, "&Internal clock")],
            [radio(ctl.songSetting.ExternalClock, "&Follow external MIDI clock")]])],
        [label("Clock output port:"), combo(ctl.songSetting.ClockPort)],
        [stretch()]])

    write(dlg.Options, "Options", [
        [check(ctl.songSetting.SendControls, "&Send the controller state when the position moves", span=2)],
        [label("Undo levels:"), spin(ctl.songSetting.UndoLevels)],
        [label("Autosave every (minutes, 0 off):"), spin(ctl.songSetting.Autosave)],
        [label("Frame rate:"),
         combo(ctl.songSetting.FrameRate, ["24 frames", "25 frames", "30 frames drop", "30 frames"])],
        [stretch()]])

    write(dlg.Timebase, "Timebase", [
        [static(ctl.timebase.SongTimebase)],
        [static(ctl.timebase.NewTimebase)],
        [listbox(ctl.timebase.Timebases)]], buttons=True, size=(340, 360))

    write(dlg.Echo, "MIDI Echo", [
        [group(None, "Echo", [
            [radio(ctl.echo.ModeFirst, "Follow the &active track")],
            [radio(1350, "&Fixed")],
            [radio(1351, "&Off")]], span=2)],
        [label("Channel:"), spin(ctl.echo.Channel)],
        [label("Key offset:"), spin(ctl.echo.Key)],
        [label("Velocity offset:"), spin(ctl.echo.Velocity)],
        [label("Port:"), combo(ctl.echo.Port)]], buttons=True, size=(340, 0))

    write(dlg.Soundfont, "SoundFont Banks", [
        [listbox(ctl.soundfont.Banks, span=2)],
        [button(ctl.soundfont.LoadHeld, "&Load bank file..."), button(ctl.soundfont.LoadLinked, "Lin&k bank file...")],
        [button(ctl.soundfont.Clear, "&Clear"), button(ctl.soundfont.Export, "&Export...")],
        [label("Synth mode:"),
         combo(ctl.soundfont.SynthMode, ["Leave the card as it is", "General MIDI (mode 0)", "Extended (mode 1)",
                      "Compatibility (mode 2)"])]],
        buttons=True, size=(460, 420))
