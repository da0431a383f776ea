#!/bin/sh
# Times midicsv and python3-mido on the 1,350,000-event file that smf_bench loads, for a
# comparison with smf_bench's load and save times (smf_bench's LoadSmfProcess times midicsv
# itself beside the engine's whole-process load).
# Usage: bench/smf_tools_time.sh <build folder>
set -e
build=${1:-build}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
file="$folder/million.mid"
SMF_BENCH_FILE="$file" "$build/bench/smf_bench" --benchmark_filter='^LoadSmf/'
echo "file: $(stat -c %s "$file") bytes"
/usr/bin/python3 - "$file" <<'PY'
import subprocess, sys, time
import mido
path = sys.argv[1]
start = time.perf_counter()
subprocess.run(['midicsv', path], stdout=subprocess.DEVNULL, check=True)
print('midicsv: %.3f s' % (time.perf_counter() - start))
start = time.perf_counter()
mid = mido.MidiFile(path)
print('mido load: %.3f s (%d messages)' % (time.perf_counter() - start, sum(len(t) for t in mid.tracks)))
start = time.perf_counter()
mid.save(path + '.mido')
print('mido save: %.3f s' % (time.perf_counter() - start))
PY
