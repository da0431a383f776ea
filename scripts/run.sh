#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the sequencer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build-release.sh"
if [ -x "$top/build/bin/Velotta" ]; then
    exec "$top/build/bin/Velotta" "$@"
fi
echo "The sequencer program is not built yet; the libraries and tests are in $top/build."
