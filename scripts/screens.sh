#!/usr/bin/env bash
# Runs the real programs under Xvfb and saves one picture per named screen in build/screens/.
#
#   scripts/screens.sh [--build DIR] [SCREEN...]   the named screens (all when none is named)
#   scripts/screens.sh --smoke [--build DIR]       the start-up check: Velotta starts, opens the
#                                                   demo song, shows its window and ends with 0
#   scripts/screens.sh --check NAME [--build DIR]  one of the checks of the running program
#                                                   ("check_<name>" below); ends with 77 (skipped)
#                                                   when Xvfb or xdotool is missing
#
# The build directory is build/ by default, made with scripts/build-release.sh and its tests when
# it has no program or tests yet. The songs the screens open (the demo song, the score and
# controller songs) and the pictures of windows that the programs do not open on their own are
# made by the project's test programs in a screens run: VELOTTA_SCREENS_DIR names a folder of
# this script's own, where the cases that write them put them (an ordinary test run writes
# nothing). Every picture comes from a run of its own, so none depends on another's order. Each
# screen is one function "screen_<name>" (dashes become underscores) listed in SCREENS; a
# program's issue adds its own there.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
smoke=0
check=""
names=()
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --smoke) smoke=1; shift ;;
    --check) check=$2; shift 2 ;;
    *) names+=("$1"); shift ;;
    esac
done
SCREENS=(start song-open music-font display-idle display-mid-wipe display-picture display-video
    display-info-pane display-controller song-window)
out="$top/build/screens"
bin="$build/bin"

work=$(mktemp -d)
songs="$work/songs"
demo="$songs/demo.mid"
xvfb_pid=""
# Every start of Velotta is a first start: an empty "Config.ini" in the program folder, so that no
# picture depends on what an earlier one saved. The file there before is put back at the end.
config="$bin/Config.ini"
[ -e "$config" ] && cp "$config" "$work/Config.ini.kept"
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    if [ -e "$work/Config.ini.kept" ]; then cp "$work/Config.ini.kept" "$config"; else rm -f "$config"; fi
    rm -rf "$work"
}
trap cleanup EXIT

# An X server of its own on a free display.
start_xvfb() {
    mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    local display
    read -r display <"$work/display"
    export DISPLAY=":$display"
}

# Runs the cases of a test program in a screens run that writes into the folder; stops the
# script with their output when they fail.
run_tests() { # program filter what folder
    local log="$work/run-$1-${2//[^A-Za-z0-9]/_}.log"
    mkdir -p "$4"
    VELOTTA_SCREENS_DIR="$4" QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 "$build/tests/$1" \
        --gtest_filter="$2" >"$log" 2>&1 || {
        cat "$log" >&2
        echo "screens: the test that $3 failed" >&2
        exit 1
    }
}

# Writes a song into $songs once per run of this script.
write_song() { # program filter what file
    [ -e "$songs/$4" ] || run_tests "$1" "$2" "$3" "$songs"
}

# The demo song, written by the engine in the shell's tests.
write_demo_song() {
    write_song sequencer_tests 'DemoSong.*' 'writes the demo song' demo.mid
}

# Starts Velotta with the arguments as on a first start; its process id in $velotta_pid. The MIDI
# device sheet that a first start opens is answered with OK (the software synthesizer it
# proposes) unless the caller says "keep-sheet" first.
start_velotta() {
    local answer=1
    [ "${1:-}" = keep-sheet ] && { answer=0; shift; }
    : >"$config"
    mkdir -p "$work/runtime"
    chmod 700 "$work/runtime"
    # A sanitizer build checks our leaks, not those of the X11 platform's system libraries.
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        "$bin/Velotta" /nologo "$@" >"$work/velotta.log" 2>&1 &
    velotta_pid=$!
    case "${1:-}" in /p | /pt) return ;; esac
    [ "$answer" = 1 ] && accept_devices
    return 0
}

# OK on the MIDI device sheet.
accept_devices() {
    local sheet
    sheet=$(window_of 'MIDI Devices')
    xdotool windowfocus --sync "$sheet" 2>/dev/null || true
    xdotool key --window "$sheet" Return
}

# The id of the first visible window whose title holds the text (waits up to 60 s).
window_of() {
    timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -n 1
}

# Ends Velotta as the end of a session does and returns its exit code.
stop_velotta() {
    kill -TERM "$velotta_pid"
    local code=0
    wait "$velotta_pid" || code=$?
    return $code
}

capture() { # window-id name
    sleep 1
    import -window "$1" "$out/$2.png"
    echo "screens: $out/$2.png"
}

# A first start: the song window behind the MIDI device sheet, which proposes the software
# synthesizer.
screen_start() {
    start_velotta keep-sheet
    window_of 'MIDI Devices' >/dev/null
    capture root start
    accept_devices
    # The program takes its end signal once its start-up, which the sheet is part of, is over.
    local tries=0
    while xdotool search --onlyvisible --name 'MIDI Devices' >/dev/null 2>&1 && [ $tries -lt 100 ]; do
        sleep 0.2
        tries=$((tries + 1))
    done
    sleep 1
    stop_velotta
}

screen_song_open() {
    start_velotta "$demo"
    capture "$(window_of 'demo.mid - Velotta')" song-open
    stop_velotta
}

# A song with its track window and an edit window opened from the Window menu, captured.
edit_window_picture() { # song title name
    start_velotta "$1"
    local window
    window=$(window_of "$2 - Velotta")
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" alt+w
    sleep 0.5
    xdotool key --window "$window" e
    capture "$window" "$3"
    stop_velotta
}
screen_song_window() { edit_window_picture "$demo" demo.mid song-window; }

screen_music_font() {
    test_picture sequencer_tests 'MusicFontTest.SheetOfAllCodes' "the music font's sheet" music-font
}

# The lyric display, with a karaoke song that the engine's driver plays to it (until Velotta
# plays songs itself). Prints "registered", "playing" and "stopped" as it goes.
start_karaoke() { # idle-ms [driver options...]
    local idle=$1
    shift
    mkdir -p "$work/runtime"
    chmod 700 "$work/runtime"
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        "$bin/karaoke_driver" --idle-ms "$idle" "$@" >"$work/karaoke.log" 2>&1 &
    karaoke_pid=$!
}

wait_for_karaoke() { # word
    for _ in $(seq 1 1200); do
        grep -q "$1" "$work/karaoke.log" && return 0
        sleep 0.05
    done
    cat "$work/karaoke.log" >&2
    echo "screens: the karaoke driver never said $1" >&2
    exit 1
}

screen_display_idle() {
    start_karaoke 5000
    wait_for_karaoke registered
    capture "$(window_of 'Tuno32')" display-idle
    wait "$karaoke_pid" || true
}

# The second line half sung, the next line shown above it.
screen_display_mid_wipe() {
    start_karaoke 500
    wait_for_karaoke playing
    local window
    window=$(window_of 'Tuno32')
    sleep 3.5 # capture waits one more second
    capture "$window" display-mid-wipe
    wait "$karaoke_pid" || true
}

# A picture background (drawn by ImageMagick, read by the display's own BMP reader) under the
# second line half sung. The display's settings file is swapped for one that names the picture
# and put back afterwards.
screen_display_picture() {
    local config="$bin/config.ini" kept="$work/config.ini.kept"
    [ -e "$config" ] && cp "$config" "$kept"
    convert -size 800x600 -seed 7 plasma:navy-orange -blur 0x3 BMP3:"$work/picture.bmp"
    printf '[Image]\nDefaultFile=%s\n' "$work/picture.bmp" >"$config"
    start_karaoke 500
    wait_for_karaoke playing
    local window
    window=$(window_of 'Tuno32')
    sleep 3.5 # capture waits one more second
    capture "$window" display-picture
    wait "$karaoke_pid" || true
    if [ -e "$kept" ]; then cp "$kept" "$config"; else rm -f "$config"; fi
}

# The settings sheets and small dialogs, one picture per page, drawn by the test that opens each
# through its entry function (the one the song window's commands call, shell/SettingsDialogs.h).
SCREENS+=(settings-program settings-record settings-midi-out settings-midi-in settings-metronome
          settings-sync settings-options settings-timebase settings-echo settings-soundfont)
# A picture a test program draws in a screens run of its own.
test_picture() { # program filter what name
    local folder="$work/pictures-$4"
    rm -rf "$folder"
    run_tests "$1" "$2" "draws $3" "$folder"
    [ -e "$folder/$4.png" ] || { echo "screens: the test that draws $3 made no $4.png" >&2; exit 1; }
    cp "$folder/$4.png" "$out/$4.png"
    echo "screens: $out/$4.png"
}
settings_picture() { test_picture sequencer_tests 'SettingsScreens.*' 'the settings sheets' "$1"; }
screen_settings_program() { settings_picture settings-program; }
screen_settings_record() { settings_picture settings-record; }
screen_settings_midi_out() { settings_picture settings-midi-out; }
screen_settings_midi_in() { settings_picture settings-midi-in; }
screen_settings_metronome() { settings_picture settings-metronome; }
screen_settings_sync() { settings_picture settings-sync; }
screen_settings_options() { settings_picture settings-options; }
screen_settings_timebase() { settings_picture settings-timebase; }
screen_settings_echo() { settings_picture settings-echo; }
screen_settings_soundfont() { settings_picture settings-soundfont; }

# The editing dialogs over a real song (a MIDI file the test writes and reads back), one picture
# each, drawn by the test that opens each through the editing-dialogs service the program
# installs.
SCREENS+=(dialog-goto-position dialog-from-thru dialog-record-region dialog-controller-ramp
          dialog-tempo-ramp dialog-randomize dialog-thin-out dialog-copy dialog-cut dialog-paste
          dialog-tempo-entry dialog-tempo-list dialog-meter-key-entry dialog-meter-key-list
          dialog-select-events dialog-beat-select dialog-event-filter)
dialog_picture() { test_picture dialog_tests 'DialogScreens.*' 'the editing dialogs' "$1"; }
screen_dialog_goto_position() { dialog_picture dialog-goto-position; }
screen_dialog_from_thru() { dialog_picture dialog-from-thru; }
screen_dialog_record_region() { dialog_picture dialog-record-region; }
screen_dialog_controller_ramp() { dialog_picture dialog-controller-ramp; }
screen_dialog_tempo_ramp() { dialog_picture dialog-tempo-ramp; }
screen_dialog_randomize() { dialog_picture dialog-randomize; }
screen_dialog_thin_out() { dialog_picture dialog-thin-out; }
screen_dialog_copy() { dialog_picture dialog-copy; }
screen_dialog_cut() { dialog_picture dialog-cut; }
screen_dialog_paste() { dialog_picture dialog-paste; }
screen_dialog_tempo_entry() { dialog_picture dialog-tempo-entry; }
screen_dialog_tempo_list() { dialog_picture dialog-tempo-list; }
screen_dialog_meter_key_entry() { dialog_picture dialog-meter-key-entry; }
screen_dialog_meter_key_list() { dialog_picture dialog-meter-key-list; }
screen_dialog_select_events() { dialog_picture dialog-select-events; }
screen_dialog_beat_select() { dialog_picture dialog-beat-select; }
screen_dialog_event_filter() { dialog_picture dialog-event-filter; }

# The editing dialogs of the song window, one picture each, drawn by the dialogs' test (their
# song window commands open them through the same classes).
SCREENS+=(dialog-song-info dialog-text-entry dialog-sync-wait dialog-picture dialog-shift-time
          dialog-change-channel dialog-velocity dialog-groove-quantize sheet-remap-values
          dialog-nrpn)
edit_dialog_picture() { test_picture dialog_tests 'SongDialogScreens.*' 'the editing dialogs' "$1"; }
screen_dialog_song_info() { edit_dialog_picture dialog-song-info; }
screen_dialog_text_entry() { edit_dialog_picture dialog-text-entry; }
screen_dialog_sync_wait() { edit_dialog_picture dialog-sync-wait; }
screen_dialog_picture() { edit_dialog_picture dialog-picture; }
screen_dialog_shift_time() { edit_dialog_picture dialog-shift-time; }
screen_dialog_change_channel() { edit_dialog_picture dialog-change-channel; }
screen_dialog_velocity() { edit_dialog_picture dialog-velocity; }
screen_dialog_groove_quantize() { edit_dialog_picture dialog-groove-quantize; }
screen_sheet_remap_values() { edit_dialog_picture sheet-remap-values; }
screen_dialog_nrpn() { edit_dialog_picture dialog-nrpn; }

# The view settings sheet of an edit window over a real song, one picture per page, drawn by the
# dialogs' test that opens it from the edit tool bar.
SCREENS+=(view-settings-staff view-settings-roll view-settings-controller)
view_settings_picture() { test_picture dialog_tests 'ViewSettingScreens.*' 'the view settings' "$1"; }
screen_view_settings_staff() { view_settings_picture view-settings-staff; }
screen_view_settings_roll() { view_settings_picture view-settings-roll; }
screen_view_settings_controller() { view_settings_picture view-settings-controller; }

# The piano roll of the demo song, opened from the Window menu.
SCREENS+=(piano-roll quantize-dialog note-edit-dialog)
screen_piano_roll() {
    start_velotta "$demo"
    local window
    window=$(window_of 'demo.mid - Velotta')
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" alt+w
    sleep 0.5
    # "P" also marks the play tool bar's item: the first press selects, Return opens.
    xdotool key --window "$window" p Return
    sleep 1
    # A new note dragged in an empty row of the third measure, below the song's notes that the
    # roll opens on; its info tip at the pointer.
    xdotool mousemove --window "$window" 700 505 mousedown 1
    sleep 0.3
    xdotool mousemove --window "$window" 730 500 mousemove --window "$window" 760 495
    capture "$window" piano-roll
    # Escape drops the new note, so the song ends unchanged and closes without a question.
    xdotool key --window "$window" Escape
    xdotool mouseup 1
    decline_saving
    stop_velotta
}
editor_picture() { test_picture editor_tests 'EditorScreens.*' "the editors' dialogs" "$1"; }
screen_quantize_dialog() { editor_picture quantize-dialog; }
screen_note_edit_dialog() { editor_picture note-edit-dialog; }

# The help window over the song window, opened from Help > Contents: the manual's contents page.
SCREENS+=(help-window)
screen_help_window() {
    start_velotta "$demo"
    local window
    window=$(window_of 'demo.mid - Velotta')
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" alt+h
    sleep 0.5
    xdotool key --window "$window" c
    capture "$(window_of 'Velotta - Help')" help-window
    stop_velotta
}

# The display's settings for one screen: the config.ini beside the program is set aside and
# replaced by the given lines until restore_display_config puts it back.
display_config() { # lines...
    if [ -f "$bin/config.ini" ]; then cp "$bin/config.ini" "$work/config.ini.saved"; fi
    printf '%s\n' "$@" >"$bin/config.ini"
}

restore_display_config() {
    # The display writes its settings as it ends: let it end first (up to 10 s).
    for _ in $(seq 1 200); do
        xdotool search --onlyvisible --name 'Tuno32' >/dev/null 2>&1 || break
        sleep 0.05
    done
    if [ -f "$work/config.ini.saved" ]; then
        mv "$work/config.ini.saved" "$bin/config.ini"
    else
        rm -f "$bin/config.ini"
    fi
}

# The lyrics' style changed while a song plays: the default lyrics' face, slant and colours are
# changed in the settings file the display wrote at start, and the display is told as the
# settings sheet's Apply tells it.
SCREENS+=(display-style-change)
screen_display_style_change() {
    display_config "[Words]" "Display=0"
    start_karaoke 500 --style-notice-ms 1500
    wait_for_karaoke playing
    local window
    window=$(window_of 'Tuno32')
    sed -i -e '/^\[WordsLyrics (Default)\]/,/^\[/{s/^Font=.*/Font=DejaVu Sans/;s/^Weight=.*/Weight=400/' \
        -e 's/^Italic=.*/Italic=1/;s/^Color1=.*/Color1=16776960/;s/^Color3=.*/Color3=255/}' \
        "$bin/config.ini"
    wait_for_karaoke "style changed"
    sleep 1.5 # capture waits one more second
    capture "$window" display-style-change
    wait "$karaoke_pid" || true
    restore_display_config
}

# An MPEG background: a moving test picture made by GStreamer, played behind the lyrics.
screen_display_video() {
    gst-launch-1.0 -q videotestsrc num-buffers=900 pattern=smpte horizontal-speed=2 \
        ! video/x-raw,width=320,height=240,framerate=30/1 ! jpegenc ! avimux \
        ! filesink location="$work/clip.avi"
    display_config "[Words]" "Display=2" "[Mpeg]" "Check=1" "File=$work/clip.avi"
    start_karaoke 500
    wait_for_karaoke playing
    local window
    window=$(window_of 'Tuno32')
    sleep 3.5
    capture "$window" display-video
    wait "$karaoke_pid" || true
    restore_display_config
}

# The lyric page of the song in the info pane, between the title and the words.
screen_display_info_pane() {
    start_karaoke 500 --lyric-page
    wait_for_karaoke playing
    local window
    window=$(window_of 'Tuno32')
    sleep 2.5
    capture "$window" display-info-pane
    wait "$karaoke_pid" || true
}

# The controller window over the display, opened where the pointer is (a window of its own, so
# the screen is cut from the whole X screen at the display's place).
screen_display_controller() {
    gst-launch-1.0 -q videotestsrc num-buffers=30 ! video/x-raw,width=320,height=240 ! jpegenc \
        ! avimux ! filesink location="$work/clip.avi"
    display_config "[Words]" "x=100" "y=100" "cx=640" "cy=480" "Display=2" \
        "[Mpeg]" "Check=1" "File=$work/clip.avi"
    xdotool mousemove 600 360
    start_karaoke 3000 --controller
    wait_for_karaoke registered
    local window
    window=$(window_of 'Tuno32')
    window_of 'Lyric Window Controller' >/dev/null
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/display-controller.png"
    echo "screens: $out/display-controller.png"
    wait "$karaoke_pid" || true
    restore_display_config
}

# The display inside the window of a video host, another program (video-embed mode): the frame
# over the host's picture at the place the host asks for, the song numbers and the title above
# it, the words below, all as the host places them; the second line half sung.
SCREENS+=(display-embedded)
screen_display_embedded() {
    start_karaoke 2500
    wait_for_karaoke registered
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        "$bin/video_host" --embed 2 --seconds 30 >"$work/host.log" 2>&1 </dev/null &
    local host_pid=$!
    for _ in $(seq 1 600); do
        grep -q embedded "$work/host.log" && break
        sleep 0.05
    done
    grep -q embedded "$work/host.log" || { cat "$work/host.log" >&2; exit 1; }
    wait_for_karaoke playing
    local window
    window=$(window_of 'Video host')
    sleep 3.5 # capture waits one more second
    capture "$window" display-embedded
    kill "$host_pid" 2>/dev/null || true
    wait "$host_pid" || true
    wait "$karaoke_pid" || true
}

# The centre of a face of the tool-bar bundle in the top of a window's picture, as "x y".
find_face() { # window-id face
    import -window "$1" "$work/window.png"
    convert "$work/window.png" -crop 1280x240+0+0 +repage "$work/top.png"
    local found
    found=$(compare -metric AE -subimage-search "$work/top.png" \
        "$top/resources/rToolBar/bitmaps/$2.png" null: 2>&1 |
        sed -n 's/.*@ \([0-9]*\),\([0-9]*\).*/\1 \2/p' || true)
    [ -n "$found" ] || { echo "screens: no $2 on the window" >&2; exit 1; }
    # shellcheck disable=SC2086
    set -- $found
    echo "$(($1 + 12)) $(($2 + 12))"
}

click_face() { # window-id face
    local place
    place=$(find_face "$1" "$2")
    # shellcheck disable=SC2086
    xdotool mousemove --window "$1" $place click 1
}

# The demo song playing from the play tool bar: its time display moves while the notes go to
# the software synthesizer; then the stop button ends it.
screen_play_bar_playing() {
    start_velotta "$demo"
    local window
    window=$(window_of 'demo.mid - Velotta')
    sleep 1
    click_face "$window" TB_PLAYU
    sleep 2
    import -window "$window" "$work/playing-1.png"
    capture "$window" play-bar-playing
    if compare -metric AE "$work/playing-1.png" "$out/play-bar-playing.png" null: 2>/dev/null; then
        echo "screens: the play tool bar's time does not move" >&2
        exit 1
    fi
    click_face "$window" TB_STOPU
    find_face "$window" TB_PLAYU >/dev/null # stopped: the play face again
    stop_velotta
}
SCREENS+=(play-bar-playing)

# The demo song's track window as a first start opens it: every column of the track list beside
# the measure grid, the first track selected by a click on its row header, the song playing so
# that the level meters follow its notes.
screen_track_window() {
    start_velotta "$demo"
    local window
    window=$(window_of 'demo.mid - Velotta')
    sleep 1
    xdotool mousemove --window "$window" 123 140 click 1
    sleep 0.5
    click_face "$window" TB_PLAYU
    sleep 1.5
    capture "$window" track-window
    click_face "$window" TB_STOPU
    stop_velotta
}
SCREENS+=(track-window)

# The lyric display's settings sheet: the test that opens it draws its pages once.
SCREENS+=(settings-font-page settings-folder-page)
tunoset_picture() {
    test_picture Tunoset_tests 'SettingsScreens.*' "the lyric display's settings" "$1"
}
screen_settings_font_page() { tunoset_picture settings-font-page; }
screen_settings_folder_page() { tunoset_picture settings-folder-page; }

# The event list, the wave slots dialog and the system-exclusive window, drawn by the grid
# tests with the demo song's tracks.
SCREENS+=(event-list wave-slots sysex-view)
grid_picture() { test_picture grid_tests 'GridScreens.*' 'the grid windows' "$1"; }
screen_event_list() { grid_picture event-list; }
screen_wave_slots() { grid_picture wave-slots; }
screen_sysex_view() { grid_picture sysex-view; }

# The score: a real song with lyrics (written by the score's tests) printed by Velotta's
# print-to form to a PDF file, its pages as pictures; the same MIDI file engraved by musescore3 beside them; and the
# song's edit window with its score pane.
SCREENS+=(score-page-1 score-page-2 score-reference score-view lyric-strip)
score_song="$songs/score.mid"
score_native="$songs/score.ze4" # the same song with its lyric track, as the program keeps it
write_score_song() {
    write_song score_tests 'ScorePrinting.ScoreSongIsWrittenAndReadsBack' 'writes the score song' \
        score.ze4
}
score_page() { # page
    write_score_song
    if [ ! -e "$work/score.pdf" ]; then
        start_velotta /pt "$score_native" "$work/score.pdf"
        wait "$velotta_pid" || { cat "$work/velotta.log" >&2; exit 1; }
    fi
    pdftoppm -png -r 80 -f "$1" -l "$1" -singlefile "$work/score.pdf" "$out/score-page-$1"
    echo "screens: $out/score-page-$1.png"
}
screen_score_page_1() { score_page 1; }
screen_score_page_2() { score_page 2; }
screen_score_reference() {
    write_score_song
    command -v mscore3 >/dev/null || { apt-get update && apt-get install -y musescore3; } >/dev/null
    (cd "$work" && QT_QPA_PLATFORM=xcb timeout 300 mscore3 -r 80 -o reference.png "$score_song") \
        >"$work/mscore.log" 2>&1 || { cat "$work/mscore.log" >&2; exit 1; }
    cp "$work/reference-1.png" "$out/score-reference.png"
    echo "screens: $out/score-reference.png"
}
# The score pane with a lyric strip under its first staff, drawn by the score's tests.
screen_lyric_strip() {
    write_score_song
    start_velotta "$score_native"
    local window
    window=$(window_of 'score.ze4 - Velotta')
    open_edit_window "$window"
    xdotool mousemove --window "$window" 973 114 click 1 # the edit window's maximise button
    capture "$window" lyric-strip
    stop_velotta
}
screen_score_view() {
    write_score_song
    edit_window_picture "$score_song" score.mid score-view
}

# The lyric text dialog over a verse, drawn by the score's tests.
SCREENS+=(lyric-text-dialog)
screen_lyric_text_dialog() {
    test_picture score_tests 'LyricTextDialog.LyricScreen' 'the lyric text dialog' lyric-text-dialog
}

# Makes a song window as large as the screen and opens its edit window (Window, Edit).
open_edit_window() { # window-id
    xdotool windowsize "$1" 1280 780
    sleep 1
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    xdotool key --window "$1" alt+w
    sleep 0.5
    xdotool key --window "$1" e
    sleep 1.5
}

# The print preview of the score song, asked for from its edit window: the preview dialog over
# the song window, whose bars are hidden and menus disabled while it shows.
SCREENS+=(print-preview)
screen_print_preview() {
    write_score_song
    start_velotta "$score_native"
    local window preview
    window=$(window_of 'score.ze4 - Velotta')
    open_edit_window "$window"
    xdotool key --window "$window" alt+f
    sleep 0.5
    xdotool key --window "$window" v
    preview=$(window_of 'Print Preview')
    xdotool windowmove "$preview" 300 20
    xdotool windowsize "$preview" 960 760
    sleep 2
    import -window root "$out/print-preview.png"
    echo "screens: $out/print-preview.png"
    xdotool key --window "$preview" Escape 2>/dev/null || true # the dialog goes with the key
    sleep 1
    stop_velotta
}

# The controller graph of a song with a volume swell and pitch bends (written by the controller
# tests): its edit window shows the volume, then the wheel; the two pictures one above the other.
SCREENS+=(controller-graph step-input)
screen_controller_graph() {
    write_song controller_tests 'ControllerSong.*' 'writes the controller song' controllers.mid
    start_velotta "$songs/controllers.mid"
    local window
    window=$(window_of 'controllers.mid - Velotta')
    # A window of the screen's size, its edit window maximised: the places below follow.
    open_edit_window "$window"
    xdotool mousemove --window "$window" 973 114 click 1 # the edit window's maximise button
    sleep 1
    # The controller pane taller: the handle between it and the piano roll up.
    xdotool mousemove --window "$window" 940 612 mousedown 1 mousemove --window "$window" 940 500 \
        mousemove --window "$window" 940 400 mouseup 1
    sleep 0.5
    choose_in_combo() { # x text
        xdotool mousemove --window "$window" "$1" 93 click 1
        sleep 0.5
        xdotool type --delay 50 "$2"
        xdotool key Return
        sleep 0.8
    }
    choose_in_combo 1075 7 # volume
    import -window "$window" -crop 641x345+575+400 +repage "$work/volume.png"
    choose_in_combo 915 W # the wheel
    import -window "$window" -crop 641x345+575+400 +repage "$work/wheel.png"
    convert "$work/volume.png" "$work/wheel.png" -append "$out/controller-graph.png"
    echo "screens: $out/controller-graph.png"
    stop_velotta
}

# The step input dialog after a chord and a rest, drawn by the test that enters them.
screen_step_input() { test_picture controller_tests 'StepInputScreen.*' 'step input' step-input; }

# The pitch plug-in's recognition dialog after it heard a sung melody: its wave and pitch trace,
# drawn by the plug-in's melody test.
SCREENS+=(pitch-dialog)
screen_pitch_dialog() {
    test_picture tonegrab_tests 'Melody.*' 'the recognition dialog' pitch-dialog
}

# Checks of the running program: each drives Velotta as a user would and fails the script (with
# the program's output) when it does not go as a user expects.

# Fails the check with the program's output and the reason.
check_failed() { # reason
    cat "$work/velotta.log" >&2
    echo "check: $1" >&2
    exit 1
}

# Waits until the song window $window shows the song of that title (up to 60 s).
expect_song() { # title
    local shown=""
    for _ in $(seq 1 240); do
        kill -0 "$velotta_pid" 2>/dev/null || check_failed "Velotta ended"
        shown=$(xdotool getwindowname "$window" 2>/dev/null) || true
        [ "$shown" = "$1 - Velotta" ] && return 0
        sleep 0.25
    done
    check_failed "the song window never showed $1 (it shows $shown)"
}

# A command from the song window's menus: the window takes the focus, Alt and the menu's key
# open the menu, then the item's keys.
menu_command() { # window-id menu-key item-keys...
    local window=$1 menu=$2
    shift 2
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" "alt+$menu"
    sleep 0.4
    xdotool key --window "$window" "$@"
    sleep 0.5
}

# Every kind of edit window from the Window menu: edit window, event list, piano roll, score,
# controller graph and system exclusive ("P" and "S" also mark a bar's item: Return opens).
open_every_edit_window() { # window-id
    local keys
    for keys in e v "p Return" "s Return" c x; do
        # shellcheck disable=SC2086
        menu_command "$1" w $keys
    done
}

# Presses the key in each window over the song window $window that xdotool finds by the search
# options, until none is left; false when none came within the seconds.
answer_questions() { # key seconds search-options...
    local key=$1 seconds=$2 answered=0 question
    shift 2
    for _ in $(seq 1 $((seconds * 4))); do
        question=$(xdotool search --onlyvisible "$@" 2>/dev/null | grep -v -x "$window" |
            head -n 1) || true
        if [ -n "$question" ]; then
            xdotool key --window "$question" "$key" 2>/dev/null && answered=1
        elif [ "$answered" = 1 ]; then
            return 0
        fi
        sleep 0.25
    done
    [ "$answered" = 1 ]
}

# Says No when the program asks whether to save the song first (the edit windows opened over a
# new song leave it marked as changed).
decline_saving() { answer_questions n 3 --name '^Velotta$' || true; }

# Drops the file on the song window $window at the left of its status bar, as a file manager
# does; the drop runs in the background (its process id in $drop_pid), since the program may ask
# about the song it replaces before it takes the file.
drop_file() { # file
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$window")"
    "$build/tests/xdnd_drop" "$window" 20 $((HEIGHT - 6)) "$1" >>"$work/drop.log" 2>&1 &
    drop_pid=$!
}

# The song replaced under every kind of open edit window by File > New, File > Open, a recent
# file and a file dropped on the window; the program lives on and ends cleanly.
check_song_replaced() {
    local other="$work/other.mid" window
    cp "$demo" "$other"
    start_velotta "$demo"
    window=$(window_of 'demo.mid - Velotta')
    expect_song demo.mid

    open_every_edit_window "$window"
    menu_command "$window" f n
    expect_song Untitled

    open_every_edit_window "$window"
    menu_command "$window" f o
    decline_saving
    local chooser
    chooser=$(timeout 60 xdotool search --sync --onlyvisible --name '^Open$' | head -n 1) ||
        check_failed "File > Open showed no file chooser"
    sleep 1
    xdotool type --window "$chooser" "$other"
    # Return until the chooser goes: on a busy machine the list of completions that the typing
    # opens may still be up and take the first one.
    for _ in 1 2 3 4 5; do
        xdotool key --window "$chooser" Return 2>/dev/null || break
        sleep 2
        xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || break
    done
    expect_song other.mid

    # The recent files: other.mid first, demo.mid (opened at the start) second.
    open_every_edit_window "$window"
    menu_command "$window" f 2
    decline_saving
    expect_song demo.mid

    open_every_edit_window "$window"
    drop_file "$other"
    decline_saving
    wait "$drop_pid" || { cat "$work/drop.log" >&2; check_failed "the window did not take the drop"; }
    expect_song other.mid

    stop_velotta || check_failed "Velotta ended with $?"
}

# The X server goes away under a modified song: the song is kept as at a session's end (a copy
# beside it, named on standard error) and the program ends as a lost display ends it (exit code
# 1), without a crash or a sanitizer's report.
check_display_lost() {
    local song="$work/lost.mid" window
    cp "$demo" "$song"
    start_velotta "$song"
    window=$(window_of 'lost.mid - Velotta')
    # The first track chosen by a click on its row header, Delete and OK in the dialog that asks
    # what goes: its events go.
    local tries=0
    until xdotool mousemove --window "$window" 123 140 click 1 && sleep 0.5 &&
        xdotool key --window "$window" Delete && answer_questions Return 5 --class '^Velotta$'; do
        tries=$((tries + 1))
        [ "$tries" -lt 4 ] || check_failed "Delete in the track list asked nothing"
    done
    sleep 0.5
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    local code=0
    wait "$velotta_pid" || code=$?
    [ "$code" = 1 ] || check_failed "Velotta ended with $code after the display went"
    if grep -q -E 'Sanitizer|runtime error|double free|corruption' "$work/velotta.log"; then
        check_failed "Velotta did not end cleanly after the display went"
    fi
    local rescued
    rescued=$(sed -n 's/^Velotta: the changes to lost\.mid were saved to //p' "$work/velotta.log")
    [ -n "$rescued" ] && [ -s "$rescued" ] || check_failed "no copy of the modified song was kept"
}

if [ -n "$check" ] && ! { command -v Xvfb && command -v xdotool; } >/dev/null; then
    echo "check: no Xvfb or xdotool" >&2
    exit 77
fi
if [ ! -x "$bin/Velotta" ] || [ ! -x "$build/tests/sequencer_tests" ]; then
    VELOTTA_TESTS=ON "$top/scripts/build-release.sh"
fi
if [ "$check" = song-replaced ] && [ ! -x "$build/tests/xdnd_drop" ]; then
    echo "check: no xdnd_drop in $build/tests" >&2
    exit 77
fi
write_demo_song
start_xvfb

if [ -n "$check" ]; then
    "check_${check//-/_}"
    exit 0
fi

if [ "$smoke" = 1 ]; then
    start_velotta "$demo"
    if ! window_of 'demo.mid - Velotta' >/dev/null; then
        cat "$work/velotta.log" >&2
        echo "smoke: no window with the demo song" >&2
        exit 1
    fi
    code=0
    stop_velotta || code=$?
    [ "$code" = 0 ] || { cat "$work/velotta.log" >&2; echo "smoke: exit code $code" >&2; }
    exit "$code"
fi

mkdir -p "$out"
[ ${#names[@]} -gt 0 ] || names=("${SCREENS[@]}")
for name in "${names[@]}"; do
    "screen_${name//-/_}"
done

