#!/usr/bin/python3
"""Writes the dialog and bar templates of one resource bundle from its layouts, for the build.

  make_dialogs.py [--ids TABLE] OUTPUT_DIR LAYOUT.py...  writes "<number>.ui" of every layout
                                                        into OUTPUT_DIR
  make_dialogs.py [--ids TABLE] --list LAYOUT.py...      prints the template numbers it writes,
                                                        one a line
  make_dialogs.py --check STAMP FILE.ui...               checks templates kept by hand, then
                                                        touches STAMP

Each LAYOUT.py holds a function layouts() that writes its templates in the layout language
(layouts/layout.py). With the bundle's id table (make_ids.py), a layout names its templates and
controls as the code does: its namespace holds the table's kinds (dlg.Quantize,
ctl.quantize.After, cmd.FileOpen, help.Quantize). The build runs this whenever a layout changes (velotta_templates in
cmake/Velotta.cmake), and the bundle takes the templates from the build tree.
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "layouts"))
import layout  # noqa: E402
import make_ids  # noqa: E402


def check(path):
    """The faults of a kept template: not Qt Designer XML, a control number that is not a
    number or that two controls carry, a top level with neither a layout nor a size."""
    try:
        root = ElementTree.parse(path).getroot()
    except ElementTree.ParseError as error:
        return ["%s: %s" % (path, error)]
    top = root.find("widget")
    if root.tag != "ui" or top is None:
        return ["%s: no <ui> with a top-level <widget>" % path]
    faults = []
    if top.find("layout") is None and top.find("property[@name='geometry']") is None:
        faults.append("%s: the top level has neither a layout nor a geometry" % path)
    seen = set()
    for number in top.iter("property"):
        if number.get("name") != "ctrlId":
            continue
        value = number.findtext("number", "")
        if not value.isdigit():
            faults.append("%s: control number %r" % (path, value))
        elif value in seen:
            faults.append("%s: control number %s twice" % (path, value))
        seen.add(value)
    return faults


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    if sys.argv[1] == "--check":
        faults = [fault for path in sys.argv[3:] for fault in check(path)]
        if faults:
            sys.exit("\n".join(faults))
        with open(sys.argv[2], "w"):
            pass
        return
    arguments = sys.argv[1:]
    kinds = {}
    if arguments[0] == "--ids":
        try:
            table = make_ids.load(arguments[1])
        except (OSError, make_ids.TableError) as error:
            sys.exit(str(error))
        kinds = {kind: getattr(table, kind) for kind in ("cmd", "dlg", "ctl", "help")}
        arguments = arguments[2:]
    layout.OUTPUT = None if arguments[0] == "--list" else arguments[0]
    for path in arguments[1:]:
        sys.path.insert(1, os.path.dirname(os.path.abspath(path)))
        # Each layout file runs in a namespace of its own and names its templates in layouts().
        namespace = dict(kinds, __name__=os.path.splitext(os.path.basename(path))[0],
                         __file__=path)
        with open(path) as source:
            exec(compile(source.read(), path, "exec"), namespace)
        namespace["layouts"]()
    twice = {n for n in layout.WRITTEN if layout.WRITTEN.count(n) > 1}
    if twice:
        sys.exit("templates written twice: %s" % sorted(twice))
    if layout.OUTPUT is None:
        print("\n".join(str(n) for n in sorted(layout.WRITTEN)))


if __name__ == "__main__":
    main()
