#!/usr/bin/env bash
# Installs what is missing and builds the release configuration into build/. Warnings stop the
# build only when VELOTTA_WERROR=ON (CI sets it).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELOTTA_WERROR="${VELOTTA_WERROR:-OFF}"
cmake --build "$top/build"
