#!/usr/bin/env bash
# The call check itself, on a small tree of its own: each line below is planted in a product file
# and must pass or fail the check as its first word says. The Windows functions it knows come from
# the system's import libraries; the planted table holds two of them.
set -uo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check_calls.py"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/vcl/win" "$tree/tray"
cat >"$tree/vcl/win/WinCalls.def" <<'H'
// the planted table
LUMIVOR_WIN_CALL(GetClassNameA, int(HWND, LPSTR, int))
LUMIVOR_WIN_STAND_IN(GetClientRect,
                     BOOL(HWND, LPRECT), ClientRectStandIn)
H
functions="$tree/functions"
python3 "$check" --list-functions >"$functions" || exit 1
check() { python3 "$check" --functions "$functions" "$@"; }
plant() {
  printf '%s\n' "$1" >"$tree/tray/Planted.cpp"
  (cd "$tree" && rm -rf .git && git init -q && git add -A) || exit 1
}
cases=(
  'pass|void f() { win::GetClassNameA(w, b, 1); }'
  'fail|void f() { GetClassNameA(w, b, 1); }'
  'fail|void f() { ::GetClassNameA(w, b, 1); }'
  'fail|bool f() { return GetClassNameA(w, b, 1) > 0; }'
  'fail|void f() { if (x) g(); else GetClassNameA(w, b, 1); }'
  'pass|void f() { record.GetClassNameA(w, b, 1); p->GetClassNameA(w, b, 1); }'
  'fail|namespace win { void f() { GetClassNameA(w, b, 1); } }'
  'fail|namespace win { } void f() { GetClassNameA(w, b, 1); }'
  'pass|// GetClassNameA(w, b, 1);'
  'pass|/* ::GetClassNameA(w, b, 1); */'
  'pass|const char* s = "GetClassNameA(w, b, 1)";'
  'pass|int GetClassNameA(int Which);'
  'pass|void T::f() { TForm::GetClassNameA(w, b, 1); }'
  'pass|struct T { RECT GetClientRect() const; void f() { RECT r = GetClientRect(); } };'
  'fail|struct T { RECT GetClientRect() const; void f() { RECT r; GetClientRect(w, &r); } };'
  'fail|struct T { int GetClassNameA(HWND, LPSTR, int); void f() { GetClassNameA(w, b, 1); } };'
  # Windows functions the table does not hold
  'fail|void f() { if (IsWindow(h)) g(); }'
  'fail|void f() { ::AppendMenuA(m, MF_STRING, 1, "Exit"); }'
  'fail|void f() { SaveDC(dc); }'
  'pass|struct T { bool IsWindow() const; void f() { if (IsWindow()) g(); } };'
  'fail|struct T { bool IsWindow() const; void f() { if (IsWindow(h)) g(); } };'
  # closers and computations that stay direct
  'pass|void f() { ::DestroyIcon(i); ::CloseHandle(h); }'
  'pass|int f() { return ::MulDiv(a, 96, 72); }'
)
status=0
for c in "${cases[@]}"; do
  want=${c%%|*} line=${c#*|}
  plant "$line"
  if check "$tree" >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then echo "expected $want, got $got: $line"; status=1; fi
done
# --fix rewrites the calls of table functions, keeps the rest, and still refuses a call it cannot fix.
plant 'void f() { ::GetClassNameA(w, b, 1); GetClassNameA(w, b, 2); x.GetClassNameA(w, b, 3); }'
check --fix "$tree" >/dev/null 2>&1 || { echo "--fix left a refused call"; status=1; }
want='void f() { win::GetClassNameA(w, b, 1); win::GetClassNameA(w, b, 2); x.GetClassNameA(w, b, 3); }'
[ "$(cat "$tree/tray/Planted.cpp")" = "$want" ] || { echo "--fix wrote: $(cat "$tree/tray/Planted.cpp")"; status=1; }
plant 'void f() { GetClassNameA(w, b, 1); IsWindow(w); }'
if check --fix "$tree" >/dev/null 2>&1; then echo "--fix passed a call of a function not in the table"; status=1; fi
grep -q 'win::GetClassNameA(w, b, 1); IsWindow(w);' "$tree/tray/Planted.cpp" || { echo "--fix wrote: $(cat "$tree/tray/Planted.cpp")"; status=1; }
[ $status -eq 0 ] && echo "the call check tells ${#cases[@]} planted lines apart, and --fix mends what it can"
exit $status
