#!/usr/bin/python3
"""Writes the sequencer's dialog templates from their layouts (layouts/), for the build.

  make_dialogs.py OUTPUT_DIR   writes "<number>.ui" of every layout into OUTPUT_DIR
  make_dialogs.py --list       prints the template numbers it writes, one a line

The build runs it (resources/CMakeLists.txt) whenever a layout changes, and the bundle rOstra
takes the templates from the build tree.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "layouts"))
import editing  # noqa: E402
import layout  # noqa: E402
import settings  # noqa: E402
import song_dialogs  # noqa: E402


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    layout.OUTPUT = None if sys.argv[1] == "--list" else sys.argv[1]
    for module in (settings, editing, song_dialogs):
        module.layouts()
    if layout.OUTPUT is None:
        print("\n".join(str(n) for n in sorted(layout.WRITTEN)))


if __name__ == "__main__":
    main()
