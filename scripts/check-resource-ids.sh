#!/usr/bin/env bash
# Checks that the programs name their commands, templates, controls, strings and pictures from
# their bundles' id tables (the *.ids files, made into headers by the build) instead of bare
# numbers: no id constant defined in a source, no number handed to a call that takes an id, no
# number in a command map or a menu's command list. Names the lines and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# The folders whose code takes every id from a table.
folders=(lyricdisplay lyricsettings plugins/pitch)
number='(0x[0-9A-Fa-f]+|[0-9]+)[uU]?'
# An id constant or enumerator of the resource prefixes, given a number.
defined="\b(ID[A-Z]?|IDC|IDS|IDD|IDM|IDI|IDB|IDR|IDP)_[A-Z0-9_]+ *= *$number\b"
# A call that takes an id, with a number for it.
calls='(GetDlgItem(As)?|FindDlgItem(As)?|GetDlgItemText|SetDlgItemText|GetDlgItemInt|GetDlgItemNumber|CheckDlgButton|IsDlgButtonChecked|EnableDlgItem|LoadString|LoadMenu|LoadBitmap|LoadCursor|LoadIcon|LoadDialog|DialogTitle|TemplateDialog|Action|HasAction|Execute|Query|WatchControl|SetHelpContext|String|Press|Choose|Item|Swatch)'
passed="\b$calls(<[^>]*>)?\((&?[a-z_][A-Za-z0-9_]*, *)?$number *[,)]"
# A command map's entry: {first, last, handler} with numbers.
mapped="^ *\{ *$number *, *$number *, *&"
if git grep -nE -e "$defined" -e "$passed" -e "$mapped" -- "${folders[@]/%/\/*.cpp}" \
    "${folders[@]/%/\/*.h}"; then
    echo "bare resource numbers: name them in the bundle's id table (*.ids) and use the name" >&2
    exit 1
fi
