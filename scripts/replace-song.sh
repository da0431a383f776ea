#!/usr/bin/env bash
# The song of a window replaced while a child window shows it, in the real program under Xvfb:
# for every kind of child window of the Window menu, File > New, File > Open and a recent file
# each replace the song; the program must live on and end with 0. (A dropped file replaces it the
# same way; the test programs drop files, which no X tool here can.)
#
#   scripts/replace-song.sh [--build DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    *) echo "replace-song: unknown argument $1" >&2; exit 2 ;;
    esac
done

work=$(mktemp -d)
xvfb_pid=""
velotta_pid=""
cleanup() {
    [ -n "$velotta_pid" ] && kill -KILL "$velotta_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
read -r display <"$work/display"
export DISPLAY=":$display"
mkdir -p "$work/runtime" "$work/songs"
chmod 700 "$work/runtime"

# Two songs of two tracks: two notes on channels 1 and 2, from the given key.
song() { # key
    local first second
    printf -v first '\\%03o' "$1"
    printf -v second '\\%03o' "$(($1 + 2))"
    printf 'MThd\0\0\0\6\0\1\0\3\0\140MTrk\0\0\0\4\0\377\57\0'
    for channel in '\220' '\221'; do
        printf "MTrk\\0\\0\\0\\24\\0$channel$first\\144\\140$channel$first\\0"
        printf "\\0$channel$second\\144\\140$channel$second\\0\\0\\377\\57\\0"
    done
}
song 60 >"$work/songs/first.mid"
song 64 >"$work/songs/second.mid"

run() { # way window-key
    XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        "$build/bin/Velotta" /nologo "$work/songs/first.mid" >"$work/velotta.log" 2>&1 &
    velotta_pid=$!
    local window
    window=$(timeout 60 xdotool search --sync --onlyvisible --name 'first.mid - Velotta' |
        head -n 1)
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" alt+w
    sleep 0.5
    xdotool key --window "$window" "$2"
    sleep 1
    case "$1" in
    new) xdotool key --window "$window" ctrl+n ;;
    open)
        xdotool key --window "$window" ctrl+o
        sleep 1.5
        xdotool type --delay 20 "$work/songs/second.mid"
        xdotool key Return
        ;;
    recent)
        # The song opened at the start is the File menu's last item.
        xdotool key --window "$window" alt+f
        sleep 0.5
        xdotool key --window "$window" Up Return
        ;;
    esac
    sleep 2
    if ! kill -0 "$velotta_pid" 2>/dev/null; then
        local code=0
        wait "$velotta_pid" || code=$?
        cat "$work/velotta.log" >&2
        echo "replace-song: $1 with window key $2 ended the program ($code)" >&2
        exit 1
    fi
    kill -TERM "$velotta_pid"
    local code=0
    wait "$velotta_pid" || code=$?
    velotta_pid=""
    if [ "$code" -ne 0 ]; then
        cat "$work/velotta.log" >&2
        echo "replace-song: $1 with window key $2 ended with $code" >&2
        exit 1
    fi
    echo "replace-song: $1 under the window of key $2: the program lived on"
}

# Edit window, event list, piano roll, score, controller, system exclusive.
for way in new open recent; do
    for key in e v p s c x; do
        run "$way" "$key"
    done
done
