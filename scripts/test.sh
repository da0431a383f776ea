#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test. Warnings stop the build only when
# VELOTTA_WERROR=ON (CI sets it); VELOTTA_UNITY=ON (CI sets it too) compiles in batches of
# sources.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
build="$top/build-test"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELOTTA_SANITIZE=address,undefined \
    -DVELOTTA_WERROR="${VELOTTA_WERROR:-OFF}" -DVELOTTA_UNITY="${VELOTTA_UNITY:-OFF}"
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
