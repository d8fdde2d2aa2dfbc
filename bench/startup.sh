#!/usr/bin/env bash
# Start-up to the icon on the tray, a program with one TLumivor against a bare Win32 one, in a Wine
# desktop of their own (the tray needs a shell): bench/startup/launch.cpp does the timing.
#   startup.sh WINDOWS_BIN HOST_BIN
set -euo pipefail
bin=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
(cd "$root" && cmake --build --preset windows --target startup_launch >/dev/null)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
(cd "$bin" && wine explorer /desktop=startup,800x600 startup_launch.exe "$(winepath -w "$out")" 15) >/dev/null 2>&1 || true
# explorer hands the program to the desktop and may return first: wait for the result, bounded.
for _ in $(seq 600); do [ -s "$out" ] && grep -q '^start-up' "$out" && break; sleep 0.2; done
grep -q '^start-up: wall' "$out" || { cat "$out" >&2; echo "start-up: no result" >&2; exit 1; }
cat "$out"
