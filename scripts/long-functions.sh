#!/usr/bin/env bash
# Lists the C++ functions longer than a limit, longest first, as "<lines> <file>:<line> <name>"
# (a test case shows as its macro, TEST or TEST_F), from the end lines universal-ctags finds.
# Usage: scripts/long-functions.sh [--limit LINES] [FOLDER...]; default 80 lines in sequencer/.
# Ends with 1 when a function is over the limit.
set -euo pipefail
cd "$(dirname "$0")/.."
limit=80
if [ "${1:-}" = "--limit" ]; then
    limit=$2
    shift 2
fi
[ $# -gt 0 ] || set -- sequencer
long=$(ctags-universal -R --languages=C++ --langmap=C++:+.h --kinds-C++=f --fields=+ne -x \
    --_xformat='%{end} %n %F %N' "$@" |
    awk -v limit="$limit" '{ lines = $1 - $2 + 1; if (lines > limit) print lines, $3 ":" $2, $4 }' |
    sort -k1,1nr -k2,2)
if [ -n "$long" ]; then
    echo "$long"
    exit 1
fi
