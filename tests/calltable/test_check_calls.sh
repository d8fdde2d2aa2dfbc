#!/usr/bin/env bash
# The call check itself, on a small tree of its own: each line below is planted in a product file
# and must pass or fail the check as its first word says.
set -uo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check_calls.py"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/vcl/win" "$tree/tray"
cat >"$tree/vcl/win/WinApi.h" <<'H'
struct TWin32Calls {
    std::function<int(HWND, LPSTR, int)> GetClassNameA = ::GetClassNameA;
    std::function<BOOL(HWND, LPRECT)> GetClientRect = ::GetClientRect;
};
H
cases=(
  'pass|void f() { win::GetClassNameA(w, b, 1); }'
  'fail|void f() { GetClassNameA(w, b, 1); }'
  'fail|void f() { ::GetClassNameA(w, b, 1); }'
  'fail|bool f() { return GetClassNameA(w, b, 1) > 0; }'
  'fail|void f() { if (x) g(); else GetClassNameA(w, b, 1); }'
  'pass|void f() { record.GetClassNameA(w, b, 1); p->GetClassNameA(w, b, 1); }'
  'pass|namespace win { void f() { GetClassNameA(w, b, 1); } }'
  'fail|namespace win { } void f() { GetClassNameA(w, b, 1); }'
  'pass|// GetClassNameA(w, b, 1);'
  'pass|/* ::GetClassNameA(w, b, 1); */'
  'pass|const char* s = "GetClassNameA(w, b, 1)";'
  'pass|int GetClassNameA(int Which);'
  'pass|void T::f() { TForm::GetClassNameA(w, b, 1); }'
  'pass|struct T { RECT GetClientRect() const; void f() { RECT r = GetClientRect(); } };'
  'fail|struct T { RECT GetClientRect() const; void f() { RECT r; GetClientRect(w, &r); } };'
)
status=0
for c in "${cases[@]}"; do
  want=${c%%|*} line=${c#*|}
  printf '%s\n' "$line" >"$tree/tray/Planted.cpp"
  (cd "$tree" && rm -rf .git && git init -q && git add -A) || exit 1
  if python3 "$check" "$tree" >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then echo "expected $want, got $got: $line"; status=1; fi
done
[ $status -eq 0 ] && echo "the call check tells ${#cases[@]} planted lines apart"
exit $status
