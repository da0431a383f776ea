#!/usr/bin/env bash
# Checks that every tracked C and C++ file is laid out as .clang-format says; names the files
# that are not and fails. Fix them with: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.cc' '*.c')
clang-format --dry-run --Werror "${files[@]}"
