#!/usr/bin/env python3
"""Every call the product makes to a Windows function that the call table holds goes through the table
(vcl/win/WinApi.h), so a test that swaps the entry sees it. A call counts however it is written:
win::Name( is the table's; ::Name( and a plain Name( outside namespace win reach the real function and
fail the check. Member calls (x.Name(, p->Name(), other qualifications (TForm::Name() and declarations
(a type before the name) are not calls of the global function. The exceptions are the files that
WinApi.h names: the table itself, the handle closers of vcl/win/Handles.h and the demo.
    check_calls.py SOURCE_DIR"""
import re
import subprocess
import sys

TABLE = "vcl/win/WinApi.h"
FOLDERS = ["vcl", "tray", "balloon", "iconlist", "utils", "design", "package", "apps", "tools"]
DIRECT = re.compile(r"^(vcl/win/WinApi\.(h|cpp)|vcl/win/Handles\.h|apps/demo/)")
# Words after which a name in parentheses is still a call, not a declaration.
CALL_KEYWORDS = {"return", "else", "do", "case", "throw", "co_return", "co_await", "not", "and", "or"}


def table_arities(root):
    """Each table function's name and how many arguments it takes, from its std::function entry."""
    text = open(f"{root}/{TABLE}", encoding="utf-8").read()
    arities = {}
    for m in re.finditer(r"std::function<[^(]*\((.*?)\)>\s*([A-Za-z_0-9]+)\s*=", text, re.S):
        args = m.group(1).strip()
        arities[m.group(2)] = 0 if args in ("", "void") else args.count(",") + 1
    return arities


def argument_count(code, open_paren):
    """The number of arguments of the call whose '(' is at open_paren."""
    depth, commas, i = 0, 0, open_paren
    while i < len(code):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                inner = code[open_paren + 1 : i].strip()
                return 0 if not inner else commas + 1
        elif c == "," and depth == 1:
            commas += 1
        i += 1
    return -1


def blank(match):
    """The text of a comment or literal as spaces, its newlines kept, so line numbers stay."""
    return re.sub(r"[^\n]", " ", match.group(0))


def code_only(text):
    pattern = r'//[^\n]*|/\*.*?\*/|R"([^(]*)\(.*?\)\1"|"(\\.|[^"\\\n])*"|\'(\\.|[^\'\\\n])*\''
    return re.sub(pattern, blank, text, flags=re.S)


def win_ranges(code):
    """Where the code is inside a namespace win { ... } block: unqualified names there are the table's."""
    ranges = []
    for m in re.finditer(r"\bnamespace\s+win\s*\{", code):
        depth, i = 1, m.end()
        while i < len(code) and depth:
            depth += {"{": 1, "}": -1}.get(code[i], 0)
            i += 1
        ranges.append((m.end(), i))
    return ranges


def member_declarations(code, arities):
    """Table names that a class of ours declares as members: name -> the argument counts declared."""
    found = {}
    for m in re.finditer(r"[A-Za-z_0-9>&*]\s+([A-Za-z_][A-Za-z_0-9]*)\s*\(", code):
        name = m.group(1)
        word = re.search(r"([A-Za-z_][A-Za-z_0-9]*)\s*[&*]*\s*$", code[: m.start(1)])
        if name in arities and word and word.group(1) not in CALL_KEYWORDS:
            found.setdefault(name, set()).add(argument_count(code, m.end() - 1))
    return found


def violations(code, arities, members):
    inside = win_ranges(code)
    for m in re.finditer(r"\b([A-Za-z_][A-Za-z_0-9]*)\s*\(", code):
        name = m.group(1)
        if name not in arities:
            continue
        before = code[: m.start()].rstrip()
        if before.endswith("win::") and not re.search(r"[A-Za-z_0-9]win::$", before):
            continue
        if before.endswith("::"):
            qualifier = re.search(r"([A-Za-z_0-9>]*)::$", before).group(1)
            if qualifier:  # TClass::Name or std::Name: not the global function
                continue
            yield m.start()
            continue
        if before.endswith(".") or before.endswith("->"):
            continue
        word = re.search(r"([A-Za-z_][A-Za-z_0-9]*)$", before)
        if word and word.group(1) not in CALL_KEYWORDS:
            continue  # a declaration: a type names it
        if before.endswith("&") or before.endswith("*"):
            prev = before.rstrip("&* ")
            if re.search(r"[A-Za-z_0-9>]$", prev) and not re.search(r"\b(return|=)\s*$", prev):
                continue  # a declaration returning a pointer or a reference
        if any(a <= m.start() < b for a, b in inside):
            continue
        # A member of ours under the same name, called with its own number of arguments and not
        # the Windows function's, is that member (TControl::GetClientRect() beside ::GetClientRect).
        count = argument_count(code, m.end() - 1)
        if count in members.get(name, set()) and count != arities[name]:
            continue
        yield m.start()


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    arities = table_arities(root)
    if not arities:
        print(f"no functions found in {TABLE}", file=sys.stderr)
        return 1
    files = subprocess.run(["git", "ls-files", "--", *FOLDERS], cwd=root, capture_output=True, text=True,
                           check=True).stdout.split()
    sources = {}
    for path in files:
        if re.search(r"\.(cpp|h)$", path) and not DIRECT.search(path):
            text = open(f"{root}/{path}", encoding="utf-8", errors="replace").read()
            sources[path] = (text, code_only(text))
    members = {}
    for _, code in sources.values():
        for name, counts in member_declarations(code, arities).items():
            members.setdefault(name, set()).update(counts)
    found = []
    for path, (text, code) in sources.items():
        lines = text.split("\n")
        for at in violations(code, arities, members):
            line = code.count("\n", 0, at)
            found.append(f"{path}:{line + 1}: {lines[line].strip()}")
    if found:
        print(f"Windows calls that go around the call table ({TABLE}):")
        print("\n".join(found))
        return 1
    print(f"every call to a function of the table goes through it ({len(arities)} functions)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
