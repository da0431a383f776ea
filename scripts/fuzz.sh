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

export LSAN_OPTIONS="suppressions=$top/fuzz/lsan.supp"
"$build/fuzz/fuzz_seeds" "$build/seeds" > /dev/null
targets=(smf native older lyricimport lyrictext bank wave profile markup codec busframe)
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
