#!/usr/bin/env python3
"""Every call the product makes to a Windows function goes through the call table (vcl/win/WinApi.h,
its list in vcl/win/WinCalls.def), so a test that swaps the entry sees it. Which names are Windows
functions comes from the MinGW-w64 import libraries (what user32, gdi32, kernel32, ... export), so a
direct call fails the check whether or not the table holds the function yet.

A call counts however it is written: win::Name( is the table's; ::Name( and a plain Name( reach the
real function and fail the check, inside namespace win too (one form everywhere). Member calls
(x.Name(, p->Name(), other qualifications (TForm::Name() and declarations (a type before the name) are
not calls of the global function. The exceptions are those WinApi.h names: the files of the table
itself, of the handle closers (vcl/win/Handles.h) and of the demo; and the functions of DIRECT_FUNCTIONS
unless the table holds them.
    check_calls.py [--fix] [--functions FILE] SOURCE_DIR
    check_calls.py --list-functions
--fix rewrites each refused call of a function the table holds to win::Name( and lists the rest.
--list-functions prints the Windows functions as "Name argument-count" lines, which --functions FILE
reads instead of asking the libraries again (the check's own test runs the check many times)."""
import os
import re
import subprocess
import sys
import tempfile

TABLE = "vcl/win/WinCalls.def"
FOLDERS = ["vcl", "tray", "balloon", "iconlist", "utils", "design", "package", "apps", "tools"]
DIRECT = re.compile(r"^(vcl/win/WinApi\.(h|cpp)|vcl/win/Handles\.h|apps/demo/)")
# Windows functions that may be called directly, as WinApi.h says: closers, which run from owners'
# destructors (some while statics, the table among them, are destroyed); computations that ask and
# change nothing; and a call made per pixel.
DIRECT_FUNCTIONS = {"CloseHandle", "DeleteDC", "DestroyCursor", "DestroyIcon", "DestroyMenu",
                    "UnregisterClassA", "CharNextA", "CharUpperA", "EqualRect", "InflateRect",
                    "IntersectRect", "MulDiv", "UnionRect", "SetPixel"}
# Words after which a name in parentheses is still a call, not a declaration.
CALL_KEYWORDS = {"return", "else", "do", "case", "throw", "co_return", "co_await", "not", "and", "or"}
# The system libraries whose exports are the Windows functions the product may call.
LIBRARIES = ["user32", "gdi32", "kernel32", "shell32", "comctl32", "comdlg32", "version", "shcore",
             "advapi32", "msimg32", "ole32", "oleaut32", "uxtheme", "dwmapi", "winmm", "imm32", "shlwapi"]
SYSROOTS = [("/usr/i686-w64-mingw32/lib", "i686-w64-mingw32-nm"),
            ("/usr/x86_64-w64-mingw32/lib", "x86_64-w64-mingw32-nm")]
# An exported function in nm's listing: "T _Name@8" (32-bit, stdcall), "T _Name" or "T Name".
EXPORT = re.compile(r"^[0-9a-fA-F]*\s+T\s+_?([A-Za-z][A-Za-z_0-9]*)(?:@(\d+))?$", re.M)


def split_arguments(code, open_paren):
    """The top-level arguments of the call or macro whose '(' is at open_paren, and its end."""
    depth, start, parts, i = 0, open_paren + 1, [], open_paren
    while i < len(code):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                parts.append(code[start:i].strip())
                return (parts if parts != [""] else []), i
        elif c == "," and depth == 1:
            parts.append(code[start:i].strip())
            start = i + 1
        i += 1
    return None, len(code)


def argument_count(code, open_paren):
    """The number of arguments of the call whose '(' is at open_paren (-1 when it does not close)."""
    parts, _ = split_arguments(code, open_paren)
    return -1 if parts is None else len(parts)


def table_arities(root):
    """Each table function's name and how many arguments it takes, from its entry of the list."""
    code = code_only(open(f"{root}/{TABLE}", encoding="utf-8").read())
    arities = {}
    for m in re.finditer(r"\bLUMIVOR_WIN_(CALL|STAND_IN)\s*\(", code):
        parts, _ = split_arguments(code, m.end() - 1)
        if not parts or len(parts) != (2 if m.group(1) == "CALL" else 3) or "(" not in parts[1]:
            continue
        signature = parts[1]
        args, _ = split_arguments(signature, signature.index("("))
        arities[parts[0]] = 0 if args in ([], ["void"]) else len(args or [])
    return arities


def windows_functions():
    """Name -> estimated argument count (a stdcall's bytes / 4, -1 unknown) of every exported function."""
    jobs = []
    for folder, nm in SYSROOTS:
        archives = [a for a in (f"{folder}/lib{name}.a" for name in LIBRARIES) if os.path.exists(a)]
        if archives:
            try:
                jobs.append(subprocess.Popen([nm, "-g", *archives], stdout=subprocess.PIPE,
                                             stderr=subprocess.DEVNULL, text=True))
            except OSError:
                pass
    names = {}
    for job in jobs:
        out, _ = job.communicate()
        for m in EXPORT.finditer(out):
            count = int(m.group(2)) // 4 if m.group(2) else -1
            if names.get(m.group(1), -1) < 0:
                names[m.group(1)] = count
    return names


def blank(match):
    """The text of a comment or literal as spaces, its newlines kept, so offsets and lines stay."""
    return re.sub(r"[^\n]", " ", match.group(0))


def code_only(text):
    pattern = r'//[^\n]*|/\*.*?\*/|R"([^(]*)\(.*?\)\1"|"(\\.|[^"\\\n])*"|\'(\\.|[^\'\\\n])*\''
    return re.sub(pattern, blank, text, flags=re.S)


def member_declarations(code, arities):
    """Windows names that a class of ours declares as members: name -> the argument counts declared."""
    found = {}
    for m in re.finditer(r"[A-Za-z_0-9>&*]\s+([A-Za-z_][A-Za-z_0-9]*)\s*\(", code):
        name = m.group(1)
        word = re.search(r"([A-Za-z_][A-Za-z_0-9]*)\s*[&*]*\s*$", code[: m.start(1)])
        if name in arities and word and word.group(1) not in CALL_KEYWORDS:
            found.setdefault(name, set()).add(argument_count(code, m.end() - 1))
    return found


def is_declaration(before):
    """Whether the text before a name makes it a declaration (a type names it) rather than a call."""
    word = re.search(r"([A-Za-z_][A-Za-z_0-9]*)$", before)
    if word and word.group(1) not in CALL_KEYWORDS:
        return True
    if before.endswith("&") or before.endswith("*"):
        prev = before.rstrip("&* ")
        return bool(re.search(r"[A-Za-z_0-9>]$", prev)) and not re.search(r"\b(return|=)\s*$", prev)
    return False


def violations(code, arities, members):
    """The offsets of the calls in code that reach a Windows function around the table."""
    for m in re.finditer(r"\b([A-Za-z_][A-Za-z_0-9]*)\s*\(", code):
        name = m.group(1)
        if name not in arities:
            continue
        before = code[: m.start()].rstrip()
        if before.endswith("win::") and not re.search(r"[A-Za-z_0-9]win::$", before):
            continue
        if before.endswith("::"):
            qualifier = re.search(r"([A-Za-z_0-9>]*)::$", before).group(1)
            if not qualifier:
                yield m.start()
            continue  # else TClass::Name or std::Name: not the global function
        if before.endswith(".") or before.endswith("->") or is_declaration(before):
            continue
        # A member of ours under the same name, called with its own number of arguments and not
        # the Windows function's, is that member (TControl::GetClientRect() beside ::GetClientRect).
        count = argument_count(code, m.end() - 1)
        if count in members.get(name, set()) and count != arities[name]:
            continue
        yield m.start()


def rewrite(path, text, code, offsets):
    """The file with each call at offsets written win::Name(, replaced in one step."""
    for at in sorted(offsets, reverse=True):
        start = at - 2 if code[at - 2 : at] == "::" else at
        text = text[:start] + "win::" + text[at:]
    folder = os.path.dirname(path)
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".fix-")
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="") as out:
            out.write(text)
        os.chmod(temporary, os.stat(path).st_mode & 0o7777)  # the file keeps its permissions
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def product_sources(root):
    files = subprocess.run(["git", "ls-files", "--", *FOLDERS], cwd=root, capture_output=True, text=True,
                           check=True).stdout.split()
    sources = {}
    for path in files:
        if re.search(r"\.(cpp|h)$", path) and not DIRECT.search(path):
            text = open(f"{root}/{path}", encoding="utf-8", errors="replace").read()
            sources[path] = (text, code_only(text))
    return sources


def read_functions(path):
    with open(path, encoding="utf-8") as listing:
        return {name: int(count) for name, count in (line.split() for line in listing if line.strip())}


def main(argv):
    if argv == ["--list-functions"]:
        print("\n".join(f"{name} {count}" for name, count in sorted(windows_functions().items())))
        return 0
    fix = "--fix" in argv
    args = [a for a in argv if a != "--fix"]
    listing = None
    if "--functions" in args:
        at = args.index("--functions")
        listing = args[at + 1]
        del args[at : at + 2]
    root = args[0] if args else "."
    table = table_arities(root)
    if not table:
        print(f"no functions found in {TABLE}", file=sys.stderr)
        return 1
    functions = read_functions(listing) if listing else windows_functions()
    arities = {name: count for name, count in functions.items() if name not in DIRECT_FUNCTIONS}
    if len(arities) < 1000:
        print("the Windows functions were not found: the check needs MinGW-w64's import libraries "
              "and nm (./run setup installs them)", file=sys.stderr)
        return 1
    arities.update(table)
    sources = product_sources(root)
    members = {}
    for _, code in sources.values():
        for name, counts in member_declarations(code, arities).items():
            members.setdefault(name, set()).update(counts)
    found, fixed = [], 0
    for path, (text, code) in sources.items():
        lines = text.split("\n")
        offsets = list(violations(code, arities, members))
        fixable = [at for at in offsets if re.match(r"[A-Za-z_0-9]+", code[at:]).group(0) in table]
        if fix and fixable:
            rewrite(f"{root}/{path}", text, code, fixable)
            fixed += len(fixable)
            offsets = [at for at in offsets if at not in fixable]
        for at in offsets:
            line = code.count("\n", 0, at)
            name = re.match(r"[A-Za-z_0-9]+", code[at:]).group(0)
            why = "write win::" if name in table else "not in the table:"
            found.append(f"{path}:{line + 1}: {why} {name}: {lines[line].strip()}")
    if fix:
        print(f"{fixed} calls rewritten to win::Name(")
    if found:
        print(f"Windows calls that go around the call table ({TABLE}):")
        print("\n".join(found))
        return 1
    print(f"every Windows call goes through the call table ({len(table)} functions)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
