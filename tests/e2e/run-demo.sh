#!/usr/bin/env bash
# Runs the demo tray application in Wine's virtual desktop (./run demo), showing a balloon tip beside
# its icon: the shell's own, or with --drawn the component's drawn one.
#   run-demo.sh BINDIR [--drawn]
# Waits until its tray icon and the balloon are painted and saves a screenshot beside BINDIR
# (build/windows/demo.png).
# On the user's display it then keeps running until the desktop is closed; in the run's own Xvfb
# (LUMIVOR_DEMO_HEADLESS=1) it stops after the screenshot.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
bin=${1:?usage: run-demo.sh BINDIR [--drawn]}
shift
e2e_init demo "$bin"

exe=$E2E_BIN/demo.exe args=(--balloon "$@")
if [ ! -f "$exe" ]; then
  echo "demo.exe is not built yet (no $exe): showing the tray probe instead." >&2
  exe=$E2E_BIN/probe.exe
  args=(--tip "Lumivor probe (demo.exe not built yet)" --cycle 2060C0,40A0FF --interval 700 --timeout 86400)
fi
e2e_start "$exe" "${args[@]}"
e2e_desktop

# Painted: the taskbar is drawn (its plain white in slot 1) and slot 0 no longer shows that white.
# Before the desktop's first paint the whole screen is black.
read -r ix iy iw ih <<<"$(e2e_slot_icon 0)"
read -r jx jy jw jh <<<"$(e2e_slot_icon 1)"
e2e_poll 30 'shot=$(e2e_screenshot tray); [ "$(e2e_region_share "$shot" $jx $jy $jw $jh FFFFFF)" -ge 99 ] &&
  [ "$(e2e_region_share "$shot" $ix $iy $iw $ih FFFFFF)" -lt 50 ]' ||
  e2e_fail "no tray icon painted in slot 0 within 30s"
# The balloon (white, just above the icon) comes a moment later.
[ "$exe" = "$E2E_BIN/demo.exe" ] &&
  { e2e_poll 15 'shot=$(e2e_screenshot tray); [ "$(e2e_region_share "$shot" 640 540 120 20 FFFFFF)" -ge 50 ]' ||
    echo "no balloon seen above the icon" >&2; }
out=$(dirname "$E2E_BIN")/demo.png
convert "$shot" -crop "${E2E_DESKTOP_W}x$E2E_DESKTOP_H+$E2E_DX+$E2E_DY" +repage "$out" || e2e_fail "cannot write $out"
echo "screenshot: $out"

if [ "${LUMIVOR_DEMO_HEADLESS:-0}" = 1 ]; then exit 0; fi
echo "running on $DISPLAY; close the program (or press Ctrl-C) to end"
while xdotool search --name "^$E2E_DESKTOP_NAME - Wine desktop\$" >/dev/null 2>&1; do sleep 1; done
