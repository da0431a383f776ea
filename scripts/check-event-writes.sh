#!/usr/bin/env bash
# Checks that no code outside the engine and the sequencer's edit layer (sequencer/edits/) writes
# song events through a pointer the engine hands out: a non-const event pointer or reference
# taken from GetEvents, GetEvent, TickToEvent or GetCurrentPlayEvent, or a field assigned
# through one of those calls. Such writes bypass the busy byte and the undo records; names the
# lines and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
accessor='(GetEvents?|TickToEvent|GetCurrentPlayEvent)\('
taken="(^|[^t] |\()(tagEVENT|auto) *[*&] *[A-Za-z_][A-Za-z0-9_]* *=[^=]*$accessor"
assigned="$accessor[^;]*[])](\.|->)[a-z][A-Za-z0-9_]* *([-+*/|&^]?=[^=]|\+\+|--)"
if git grep -nE -e "$taken" -e "$assigned" -- . ':!engine' ':!sequencer/edits'; then
    echo "song events written outside the edit layer (use sequencer/edits/ or the track's mutators)" >&2
    exit 1
fi
