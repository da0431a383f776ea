#!/usr/bin/python3
"""Reads a bundle's id table and writes its C++ header, for the build.

  make_ids.py HEADER TABLE...   writes the header HEADER of the tables of one program's bundles
                                (only when its text changes)
  make_ids.py --check TABLE...  checks tables, naming every fault

A table line is "<kind> <name> <number>"; "#" starts a comment line. A name may be scoped with
dots ("quantize.After"): the scope becomes a namespace inside the kind's (ctl::quantize::After).
Within a kind, a name stands once and a number once per scope. The header "<name>Ids.h" holds
the namespace <name> with one namespace per kind, one constant per name and in each namespace
kAll, its numbers in table order; a using-directive lets the program's code write cmd::FileOpen.
The tables of one program's several bundles make one header, so a name stands once among them.
make_dialogs.py reads the same table, so the layouts name their controls as the code does.
"""
import os
import re
import sys

# The kinds of ids and the C++ type of each: commands, dialog templates, controls of a template,
# strings, help contexts, pictures, cursors, icons and menus.
KINDS = {
    "cmd": "UINT",
    "dlg": "UINT",
    "ctl": "int",
    "str": "UINT",
    "help": "DWORD",
    "bitmap": "UINT",
    "cursor": "UINT",
    "icon": "UINT",
    "menu": "UINT",
}

LINE = re.compile(r"^(\w+)\s+([A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)*)\s+(\d+)\s*$")


class TableError(Exception):
    pass


class Scope:
    """The names of one kind, or of one scope inside it, as attributes: ids.ctl.quantize.After."""

    def __init__(self):
        self._entries = []  # (name, number) in table order
        self._scopes = {}

    def scope(self, name):
        return self._scopes.setdefault(name, Scope())

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        for entry, number in self._entries:
            if entry == name:
                return number
        if name in self._scopes:
            return self._scopes[name]
        raise AttributeError("no id named %s" % name)


class Table:
    def __init__(self, path):
        self.path = path
        self.kinds = {}  # kind -> Scope, in table order

    def __getattr__(self, kind):
        if kind.startswith("_") or kind not in KINDS:
            raise AttributeError(kind)
        return self.kinds.setdefault(kind, Scope())


def load(path):
    """The table at path; raises TableError naming every fault."""
    table = Table(path)
    faults = []
    names = set()
    numbers = {}
    with open(path) as source:
        for count, line in enumerate(source, 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            where = "%s:%d" % (path, count)
            match = LINE.match(line.strip())
            if not match:
                faults.append('%s: not "<kind> <name> <number>": %s' % (where, line.strip()))
                continue
            kind, name, number = match.group(1), match.group(2), int(match.group(3))
            if kind not in KINDS:
                faults.append("%s: unknown kind %s" % (where, kind))
                continue
            if (kind, name) in names:
                faults.append("%s: %s %s twice" % (where, kind, name))
                continue
            names.add((kind, name))
            *path_, leaf = name.split(".")
            scope_key = (kind, tuple(path_))
            other = numbers.setdefault(scope_key, {}).get(number)
            if other is not None:
                faults.append("%s: %s %s has the number %d of %s" % (where, kind, name, number,
                                                                     other))
                continue
            numbers[scope_key][number] = name
            scope = getattr(table, kind)
            for part in path_:
                if any(entry == part for entry, _ in scope._entries):
                    faults.append("%s: %s is both a name and a scope" % (where, part))
                scope = scope.scope(part)
            if leaf in scope._scopes:
                faults.append("%s: %s is both a name and a scope" % (where, leaf))
            scope._entries.append((leaf, number))
    if faults:
        raise TableError("\n".join(faults))
    return table


def header(tables, sources, namespace):
    """The header of the tables (loaded from sources) in the namespace; raises TableError when
    two of them give one name."""
    faults = []
    seen = {}
    for table in tables:
        for kind, name in sorted(names_of(table)):
            if (kind, name) in seen:
                faults.append("%s: %s %s is also in %s" % (table.path, kind, name,
                                                           seen[(kind, name)]))
            seen.setdefault((kind, name), table.path)
    if faults:
        raise TableError("\n".join(faults))
    lines = ["#pragma once",
             "// Made by the build from the id tables below: change them, not this file."]
    lines += ["//   %s" % source for source in sources]
    lines += ["",
             "#include <records/WinTypes.h>",
             "",
             "namespace %s {" % namespace]

    def put(scope, namespace, kind):
        if scope._entries:
            lines.append("")
            lines.append("namespace %s {" % namespace)
            for name, number in scope._entries:
                lines.append("inline constexpr %s %s = %d;" % (KINDS[kind], name, number))
            lines.append("inline constexpr %s kAll[] = {%s};"
                         % (KINDS[kind], ", ".join(name for name, _ in scope._entries)))
            lines.append("} // namespace %s" % namespace)
        for name, inner in scope._scopes.items():
            put(inner, namespace + "::" + name, kind)

    for table in tables:
        for kind, scope in table.kinds.items():
            put(scope, kind, kind)
    lines += ["", "} // namespace %s" % namespace, "", "using namespace %s;" % namespace]
    return "\n".join(lines) + "\n"


def names_of(table):
    """Every (kind, dotted name) of the table."""
    def walk(scope, prefix):
        for name, _ in scope._entries:
            yield prefix + name
        for name, inner in scope._scopes.items():
            yield from walk(inner, prefix + name + ".")
    return [(kind, name) for kind, scope in table.kinds.items() for name in walk(scope, "")]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    try:
        if sys.argv[1] == "--check":
            faults = []
            for path in sys.argv[2:]:
                try:
                    load(path)
                except TableError as error:
                    faults.append(str(error))
            if faults:
                sys.exit("\n".join(faults))
            return
        out, paths = sys.argv[1], sys.argv[2:]
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        name = os.path.basename(out)
        if not name.endswith("Ids.h"):
            sys.exit("%s: a header's name is <name>Ids.h" % out)
        text = header([load(path) for path in paths],
                      [os.path.relpath(path, root) for path in paths], name[:-len("Ids.h")])
    except (OSError, TableError) as error:
        sys.exit(str(error))
    if os.path.exists(out):
        with open(out) as old:
            if old.read() == text:
                return
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "w") as new:
        new.write(text)


if __name__ == "__main__":
    main()
