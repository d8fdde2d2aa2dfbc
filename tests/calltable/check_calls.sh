#!/usr/bin/env bash
# Every call the product makes to a Windows function that the call table holds goes through the
# table (win::Name), so a test that swaps the entry sees it. The few calls that stay direct are
# the ones vcl/win/WinApi.h names, for the reasons it gives.
#   check_calls.sh SOURCE_DIR
set -euo pipefail
root=${1:?usage: check_calls.sh SOURCE_DIR}
cd "$root"
table=vcl/win/WinApi.h
names=$(sed -n 's/^ *std::function<.*> \([A-Za-z_0-9]*\) *=.*/\1/p' "$table" | paste -sd'|')
[ -n "$names" ] || { echo "no functions found in $table" >&2; exit 1; }
# The handle closers run from owners' destructors, which may run while statics (the table among
# them) are being destroyed; the demo is an example of a user's program, not the product.
direct='^(vcl/win/WinApi\.h|vcl/win/Handles\.h|apps/demo/)'
found=$(git ls-files -- vcl tray balloon iconlist utils design package apps tools 2>/dev/null |
  grep -E '\.(cpp|h)$' | grep -vE "$direct" |
  xargs grep -nE "(^|[^A-Za-z_0-9:])::($names)\(" /dev/null | grep -vE ':[0-9]+:\s*//' || true)
if [ -n "$found" ]; then
  echo "Windows calls that go around the call table ($table):"
  echo "$found"
  exit 1
fi
echo "every call to a function of the table goes through it ($(tr '|' '\n' <<<"$names" | wc -l) functions)"
