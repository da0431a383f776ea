#!/usr/bin/env bash
# Installs what is missing and builds the release configuration into build/: the programs, their
# libraries, plug-ins and bundles. VELOTTA_TESTS=ON adds the test programs (scripts/screens.sh
# draws some screens with them), VELOTTA_BENCH=ON the benchmarks. Warnings stop the build only
# when VELOTTA_WERROR=ON (CI sets it). The release build compiles in batches of sources, about
# three times faster from scratch, so that CI builds what a user's first start builds;
# VELOTTA_UNITY=OFF compiles one object per source.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELOTTA_TESTS="${VELOTTA_TESTS:-OFF}" -DVELOTTA_BENCH="${VELOTTA_BENCH:-OFF}" \
    -DVELOTTA_WERROR="${VELOTTA_WERROR:-OFF}" -DVELOTTA_UNITY="${VELOTTA_UNITY:-ON}"
cmake --build "$top/build"
# The programs' desktop entries and icons for the user's desktop menu (a home that cannot take
# them leaves the build as it is).
cmake --install "$top/build" --component desktop --prefix "$HOME/.local" >/dev/null ||
    echo "build-release: the desktop entries were not installed in $HOME/.local" >&2
