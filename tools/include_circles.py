#!/usr/bin/env python3
"""Lists the circles between the product's units, and its source files without a header of their
own name; fails on either, but for the ones allowed below.

A unit is a header and the source file of the same name (vcl/win/Forms.h and vcl/win/Forms.cpp);
a source file without a header of its own name is a unit by itself. Unit A uses unit B when a file
of A includes B's header, or when A's source calls into a class that B's header defines (a use
that reaches B through another header still ties A to B). A circle is a set of units each of which
reaches every other through such uses; a lower layer that needs a higher one makes one.

    tools/include_circles.py [ROOT]    prints every circle with the uses inside it and every source
                                       file without its header; exit status 1 if one is not
                                       allowed, 0 otherwise
"""
import os
import re
import sys

# The folders of the product (programs, tests, tools and benchmarks are outside it).
PRODUCT_FOLDERS = ("vcl", "tray", "balloon", "iconlist", "utils", "design", "package", "apps")
# The one circle that stays, and why: the class registry (Classes) keeps each class's published
# property table, whose entries are TypInfo's, and TypInfo reads and writes properties of TObject
# and TComponent. They are one layer split in two files for length.
ALLOWED = [{"vcl/Classes", "vcl/TypInfo"}]
# Circles not broken yet, each exactly as it stands: the check fails on one that grows or changes,
# as on any new one. The controls: TControl and TWinControl use each other (a control's parent is
# a window control), and both feed the dragging and the pointer tracking, which call back the
# controls they track. The forms: the application shows, closes and routes dialog keys to its
# forms, which ask the application for its window, its main form and its message loop.
STILL_TO_BREAK = [
    {"vcl/win/Controls", "vcl/win/DragDrop", "vcl/win/PointerTracking", "vcl/win/WinControl"},
    {"vcl/win/Application", "vcl/win/Forms"},
]
# Source files without a header of their own name that may stay so: a program's or a library's
# entry file, and the platform halves of one header (SafeFile.h's).
NO_HEADER_OF_THEIR_OWN = {
    "apps/demo/demo.cpp": "the demo's entry point",
    "apps/designer/designer.cpp": "the designer's entry point",
    "apps/designer/samples/SamplePackage.cpp": "the sample package's entry points",
    "package/Entry.cpp": "the package's entry points",
    "vcl/host/SafeFileHost.cpp": "SafeFile.h's host half",
    "vcl/win/SafeFileWin32.cpp": "SafeFile.h's Windows half",
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"(.*)$', re.M)
# A header that hands an include on to the code that includes it ("IWYU pragma: export", as
# include-what-you-use writes it) does not use that header itself.
EXPORTED = "IWYU pragma: export"
CLASS_DEFINITION = re.compile(r"^(?:class|struct)\s+(?:\w+\s+)?([A-Z]\w+)\b[^;{]*(?:\{|:)", re.M)
# A use of a class in a source file: a call or name qualified by it (TWinControl::FindControl), an
# object made of it, or a cast or test to it. A class only named in a declaration or pointed to is
# not one: a forward declaration serves that.
CLASS_USE = re.compile(r"(?:\bnew\s+|_cast<\s*|\b(?:Is|As)<\s*)([A-Z]\w+)|\b([A-Z]\w+)\s*(?:::|\(|\{)")
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def product_files(root):
    for folder in PRODUCT_FOLDERS:
        for base, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/")


def unit_of(path):
    return path.rsplit(".", 1)[0]


def read_units(root):
    """Maps each unit to its files' text, without comments and string literals."""
    units = {}
    for path in product_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            text = f.read()
        units.setdefault(unit_of(path), {})[path] = text
    return units


def class_owners(units):
    """Maps each class name to the unit whose header defines it (a name defined twice is left out)."""
    owners, twice = {}, set()
    for unit, files in units.items():
        header = files.get(unit + ".h")
        if header is None:
            continue
        for name in CLASS_DEFINITION.findall(COMMENT_OR_TEXT.sub("", header)):
            if owners.get(name, unit) != unit:
                twice.add(name)
            owners[name] = unit
    return {name: unit for name, unit in owners.items() if name not in twice}


def uses(units):
    """Maps each unit to {used unit: the first reason found}."""
    owners = class_owners(units)
    graph = {unit: {} for unit in units}
    for unit, files in units.items():
        for path, text in sorted(files.items()):
            for included, rest in INCLUDE.findall(text):
                if EXPORTED in rest:
                    continue
                target = unit_of(included)
                if target in units and target != unit and included == target + ".h":
                    graph[unit].setdefault(target, path + " includes " + included)
        for path, text in sorted(files.items()):
            if not path.endswith(".cpp"):
                continue
            for match in CLASS_USE.finditer(COMMENT_OR_TEXT.sub("", text)):
                name = match.group(1) or match.group(2)
                target = owners.get(name)
                if target and target != unit:
                    graph[unit].setdefault(target, path + " uses " + name)
    return graph


def circles(graph):
    """The strongly connected sets of more than one unit (Tarjan's algorithm, without recursion)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = len(index)
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph[nxt]))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                members = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    members.add(member)
                    if member == node:
                        break
                if len(members) > 1:
                    found.append(members)
    return sorted(found, key=lambda members: sorted(members))


def units_without_header(units):
    """The source files that have no header of their own name and are not excepted."""
    return sorted(path for unit, files in units.items() for path in files
                  if path.endswith(".cpp") and unit + ".h" not in files and path not in NO_HEADER_OF_THEIR_OWN)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    units = read_units(root)
    graph = uses(units)
    failed = False
    for members in circles(graph):
        kind = "allowed circle" if members in ALLOWED else "circle still to break" if members in STILL_TO_BREAK else "circle"
        failed |= kind == "circle"
        print(kind + ": " + " <-> ".join(sorted(members)))
        for unit in sorted(members):
            for target, reason in sorted(graph[unit].items()):
                if target in members:
                    print("    " + reason)
    for path in units_without_header(units):
        failed = True
        print("no header of its own: " + path)
    print("units and circles: " + ("FAILED" if failed else "ok"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
