#!/usr/bin/env bash
# Builds the test programs of the engine, the back end, the platform layer and the sequencer (the
# track window's with every kind of song edit made while the song plays on the real timer, the
# editors', the score's, the controller graph's, the dialogs', the shell's, the lock keys') with
# ThreadSanitizer in a build folder of their own (only those targets) and runs them, each case in
# a process of its own. scripts/tsan.supp holds the suppressions for libraries built without the
# sanitizer; the cases the sanitizer itself cannot run are left out by name below, each with its
# reason. The lyric display's programs are not here yet: their video cases meet GStreamer's
# plug-ins, whose own locks the sanitizer cannot see, and one pane case holds its text for a
# second of real time, which the sanitizer's slowness outlasts.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-tsan"
# -O1: under the sanitizer the tests run about three times faster than at -O0 (the file readers'
# damage tests above all) for 8% more compile time, and the reports keep their lines.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELOTTA_SANITIZE=thread \
    -DCMAKE_CXX_FLAGS_DEBUG=-O1 -DCMAKE_C_FLAGS_DEBUG=-O1 -DVELOTTA_WERROR="${VELOTTA_WERROR:-OFF}" \
    -DVELOTTA_UNITY="${VELOTTA_UNITY:-OFF}"
programs=(seqcore_tests midiout_tests platform_tests grid_tests editor_tests score_tests
          controller_tests dialog_tests sequencer_tests lockkeys_x11_tests)
cmake --build "$build" --target "${programs[@]}"
export QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96
export TSAN_OPTIONS="suppressions=$top/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1"
# Left out, as the sanitizer cannot run them:
# - the real program's smoke test and checks (Velotta under Xvfb): the suites above start the
#   program themselves;
# - StartUpTest.ASecondInstanceRaisesTheFirstAndExits and
#   StartUpTest.ASecondCopyHandsItsSongToTheFirstAndPrintsItself: each forks the real program
#   from a process whose threads run, which the sanitizer does not follow;
# - StartUpTest.TheEndTellsARunningLyricDisplayThatTheEngineClosed: glibc frees the thread-local
#   storage of a finished thread behind the sanitizer, which then reports the next thread that
#   reuses the block.
# Placeholders stand for the programs of folders this build leaves out (controls, markup, the
# pitch plug-in, the lyric display and its settings).
excluded='_NOT_BUILT$|^VelottaSmoke$|^VelottaCheck-'
excluded+='|^StartUpTest\.ASecondInstanceRaisesTheFirstAndExits$'
excluded+='|^StartUpTest\.ASecondCopyHandsItsSongToTheFirstAndPrintsItself$'
excluded+='|^StartUpTest\.TheEndTellsARunningLyricDisplayThatTheEngineClosed$'
# One run over the folders, so that the cases of all programs share the cores to the end.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -E "$excluded"
