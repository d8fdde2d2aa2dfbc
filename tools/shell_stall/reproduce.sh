#!/bin/bash
# Runs the tray steps that were reported to stall Shell_NotifyIconA for minutes under Wine's tray
# without a desktop, each in a fresh Wine prefix on a plain X display of its own (Xvfb, no window
# manager, no "explorer /desktop"): the component's steps with the drawn balloon hidden and timed
# out (stall_component.exe), then the same shell calls without the component, with and without a
# pop-up (stall_plain.exe). Not part of ./run test: a stalled run takes up to LIMIT seconds.
#
#   tools/shell_stall/reproduce.sh [32|64|both] [LIMIT]      (after ./run build; LIMIT 1200 s)
#
# Each run prints its steps with milliseconds since its start; a step that ends a shell call (an icon
# added, deleted, or a component freed) more than 5 s after the step before it is reported as a stall. While a run is still going after 30 s, the backtraces of every
# thread of every Wine process in its prefix (winedbg "bt all") go to its folder's backtrace.txt.
# The logs (WINEDEBUG=+timestamp,+systray) stay in the folder the script names at the end; the
# prefixes are removed.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
arches=${1:-both} limit=${2:-1200}
[ "$arches" = both ] && arches="32 64"
out=$(mktemp -d /tmp/shell-stall.XXXXXX)
status=0

free_display() {
  local n=140
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  echo "$n"
}

# run_case NAME ARCH PROGRAM [ARGS]: one program in a prefix and on a display of its own.
run_case() {
  local name=$1 arch=$2 program=$3 dir="$out/$1-$2" n loader xvfb pid waited=0
  shift 3
  mkdir -p "$dir"
  if [ "$arch" = 64 ]; then loader=/usr/lib/wine/wine64; else loader=wine; fi
  n=$(free_display)
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  (
    export DISPLAY=":$n" WINEPREFIX="$dir/prefix" WINEARCH="win$arch"
    [ "$arch" = 32 ] && export WINEARCH=win32
    WINEDEBUG=-all "$loader" wineboot --init >/dev/null 2>&1
    wineserver -w
    WINEDEBUG=+timestamp,+systray timeout "$limit" "$loader" "$program" "$@" >"$dir/steps.txt" 2>"$dir/wine.log"
    echo "exit $?" >>"$dir/steps.txt"
  ) &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    waited=$((waited + 1))
    if [ "$waited" = 30 ]; then
      DISPLAY=":$n" WINEPREFIX="$dir/prefix" WINEDEBUG=-all "$loader" winedbg --command "bt all" >"$dir/backtrace.txt" 2>&1
    fi
  done
  WINEPREFIX="$dir/prefix" wineserver -k 2>/dev/null
  WINEPREFIX="$dir/prefix" wineserver -w 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$dir/prefix"  # a fresh prefix is a few hundred megabytes; the logs stay
  echo "== $name, $arch-bit ($program $*)"
  sed 's/^/   /' "$dir/steps.txt"
  if ! awk '/ ms /{ if ($0 ~ /added|freed|deleted/ && $1 - last > 5000) bad = 1; last = $1 } END { exit bad }' "$dir/steps.txt"; then
    echo "   STALL: a shell call took more than 5 s (see $dir)"
    status=1
  fi
  grep -q '^exit 0$' "$dir/steps.txt" || status=1
}

for arch in $arches; do
  bin="$root/build/windows/bin"
  [ "$arch" = 64 ] && bin="$root/build/windows64/bin"
  run_case component-hidden "$arch" "$bin/stall_component.exe"
  run_case component-timed-out "$arch" "$bin/stall_component.exe" --timeout
  run_case component-not-pumped "$arch" "$bin/stall_component.exe" --nopump
  run_case plain "$arch" "$bin/stall_plain.exe"
  run_case plain-no-popup "$arch" "$bin/stall_plain.exe" --no-popup
done
echo "logs: $out"
exit "$status"
