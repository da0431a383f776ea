#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# every library instrumented) into build-fuzz/ and runs each for MINUTES minutes (default 10),
# JOBS at a time (default 3). Corpora grow in build-fuzz/corpus/<target>/, crashes land in
# build-fuzz/findings/<target>/; a summary of executions and findings closes the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-10}
jobs=${JOBS:-3}
"$top/scripts/install-deps.sh"
build="$top/build-fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVELOTTA_SANITIZE=address,undefined,fuzzer-no-link -DVELOTTA_TESTS=OFF -DVELOTTA_BENCH=OFF
cmake --build "$build" --target fuzzers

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
targets=(smf native older lyricimport lyrictext bank wave profile seqsettings markup codec busframe bmp pcx
    gif)
run_one() {
    local name=$1
    local corpus="$build/corpus/$name" findings="$build/findings/$name"
    mkdir -p "$corpus" "$findings"
    local seeds=()
    [ -d "$build/seeds/$name" ] && seeds=("$build/seeds/$name")
    (cd "$findings" && "$build/fuzz/${name}_fuzz" -max_total_time=$((minutes * 60)) \
        -rss_limit_mb=3072 -timeout=30 -print_final_stats=1 "$corpus" "${seeds[@]}" \
        > "$build/fuzz-$name.log" 2>&1) || true
}
export -f run_one
export build minutes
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
