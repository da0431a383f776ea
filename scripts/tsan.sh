#!/usr/bin/env bash
# Builds the engine, back-end and platform tests and the track window's test program (the grids,
# the event list, and every kind of song edit made while the song plays on the real timer) with
# ThreadSanitizer in a build folder of their own (only those targets) and runs them.
# The sequencer's other test programs and the lyric display's are left out for CI's time: built
# under the sanitizer they add about 24 CPU minutes of compiling alone, 12 minutes on CI's two
# cores. scripts/tsan.supp holds the suppressions for libraries built without the sanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-tsan"
# -O1: under the sanitizer the tests run about three times faster than at -O0 (the file readers'
# damage tests above all) for 8% more compile time, and the reports keep their lines.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELOTTA_SANITIZE=thread \
    -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_C_FLAGS_DEBUG=-O1 -DVELOTTA_WERROR="${VELOTTA_WERROR:-OFF}" \
    -DVELOTTA_UNITY="${VELOTTA_UNITY:-OFF}"
cmake --build "$build" --target seqcore_tests midiout_tests platform_tests grid_tests
export QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96
export TSAN_OPTIONS="suppressions=$top/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1"
# Each folder's tests only: the other folders' programs were not built here. Of the sequencer's
# folder only the track window's program was built (the others register a placeholder each),
# and its smoke test and checks start the real program, which the other suites run.
for dir in platform midiout engine; do
    ctest --test-dir "$build/$dir" --output-on-failure -j "$(nproc)"
done
ctest --test-dir "$build/sequencer" --output-on-failure -j "$(nproc)" -E '_NOT_BUILT$|^VelottaSmoke$|^VelottaCheck-'
