#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# every library instrumented) into build-fuzz/ and runs each for MINUTES minutes (default 10),
# JOBS at a time (default 3): all of them, or the TARGETs named.
#
#   scripts/fuzz.sh [MINUTES [TARGET...]] Corpora grow in build-fuzz/corpus/<target>/, crashes land in
# build-fuzz/findings/<target>/; a summary of executions and findings closes the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-10}
shift || true
jobs=${JOBS:-3}
"$top/scripts/install-deps.sh"
build="$top/build-fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVELOTTA_SANITIZE=address,undefined,fuzzer-no-link -DVELOTTA_TESTS=OFF -DVELOTTA_BENCH=OFF
if [ $# -eq 0 ]; then
    cmake --build "$build" --target fuzzers
else
    cmake --build "$build" --target fuzz_seeds "${@/%/_fuzz}"
fi

"$build/fuzz/fuzz_seeds" "$build/seeds" > /dev/null
# Pictures for the display's decoders, made by ImageMagick and netpbm.
make_picture_seeds() {
    local seeds="$build/seeds" source="$build/seeds/picture.ppm"
    mkdir -p "$seeds/bmp" "$seeds/pcx" "$seeds/gif"
    convert -size 37x23 plasma:fractal -seed 1 "$source" 2>/dev/null ||
        convert -size 37x23 gradient:red-blue "$source"
    local bits colours
    for bits in 1 4 8 24; do
        colours=$((bits < 24 ? 1 << bits : 65536))
        pnmquant "$colours" "$source" 2>/dev/null | ppmtobmp -bpp=$bits > "$seeds/bmp/b$bits.bmp" 2>/dev/null
        pnmquant "$colours" "$source" 2>/dev/null | ppmtobmp -os2 -bpp=$bits > "$seeds/bmp/os2-$bits.bmp" 2>/dev/null
    done
    convert "$source" -colors 256 -compress RLE BMP3:"$seeds/bmp/rle8.bmp"
    convert "$source" -colors 16 "$seeds/pcx/p4.pcx"
    convert "$source" -colors 256 "$seeds/pcx/p8.pcx"
    ppmtopcx -24bit "$source" > "$seeds/pcx/p24.pcx" 2>/dev/null
    convert "$source" -colors 256 "$seeds/gif/plain.gif"
    convert "$source" -colors 256 -interlace GIF "$seeds/gif/interlaced.gif"
}
make_picture_seeds
# A display settings file with a key of every kind, and a run of records of a song's start.
make_display_seeds() {
    local seeds="$build/seeds"
    mkdir -p "$seeds/displayconfig" "$seeds/displayrecords"
    printf '%s\n' '[Words]' 'x=10' 'y=20' 'cx=640' 'cy=480' 'Display=0' 'ProgressDuration=20' \
        'Lyric_x=5' 'Lyric_y=300' 'Lyric_cx=600' 'Lyric_cy=400' 'LineNum=2' \
        '[WordsLyrics (Default)]' 'Weight=700' 'Outline=1' 'Color1=65535' \
        '[LyricPosition]' 'Factor_S1=1.0' 'Factor_L2=0.18' \
        '[Image]' 'Type=1' 'Skip_x=3' 'Count=2' 'Dir1=/tmp' 'Dir2=@' 'File1=iList001.dat' \
        '[Avi/Flc]' 'Count=1' 'Dir1=/' '[Config]' 'FixedFrame=1' \
        > "$seeds/displayconfig/config.ini"
    # Title, lyric text, a line break of "Hello", a queue, a rectangle, play start and stop.
    printf '\x00\x00\x05\x00Song!\x00\x01\x0b\x00Hello world\x00\x02\x18\x00%b%b\x00\x09\x34\x00%b\x00\x0b\x10\x00%b\x01\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00' \
        '\xff\xff\xff\xff\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00' \
        '\x11\x00\x00\x00\x00\x00\x05\x00' \
        '\x07\x00\x00\x00Next song\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
        '\x0a\x00\x00\x00\x14\x00\x00\x00\x8a\x02\x00\x00\xfc\x01\x00\x00' \
        > "$seeds/displayrecords/song"
}
make_display_seeds
targets=(smf native older lyricimport lyrictext bank wave profile seqsettings markup codec busframe bmp
    pcx gif displayconfig displayrecords)
[ $# -eq 0 ] || targets=("$@")
run_one() {
    local name=$1
    local corpus="$build/corpus/$name" findings="$build/findings/$name"
    mkdir -p "$corpus" "$findings"
    local seeds=()
    [ -d "$build/seeds/$name" ] && seeds=("$build/seeds/$name")
    # The display's targets draw text: what the system's font library keeps is not their leak.
    (cd "$findings" && LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        "$build/fuzz/${name}_fuzz" -max_total_time=$((minutes * 60)) \
        -rss_limit_mb=3072 -timeout=30 -print_final_stats=1 "$corpus" "${seeds[@]}" \
        > "$build/fuzz-$name.log" 2>&1) || true
}
export -f run_one
export build minutes top
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

status=0
for name in "${targets[@]}"; do
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$name.log" |
        grep -o '[0-9]*$' || echo "?")
    found=$(find "$build/findings/$name" -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' | wc -l)
    echo "$name: $runs executions, $found findings"
    [ "$found" -eq 0 ] || status=1
done
exit $status
