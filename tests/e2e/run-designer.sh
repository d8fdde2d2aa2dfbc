#!/usr/bin/env bash
# Runs the designer in Wine's virtual desktop (./run designer) on a form file.
#   run-designer.sh BINDIR [FORM.txt]   (default: a copy of the demo's form, in build/windows)
# Waits until it has opened the form and saves a screenshot beside BINDIR (build/windows/designer.png).
# On the user's display it then keeps running until the desktop is closed; in the run's own Xvfb
# (LUMIVOR_DEMO_HEADLESS=1) it stops after the screenshot.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
bin=${1:?usage: run-designer.sh BINDIR [FORM.txt]}
e2e_init run-designer "$bin"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
form=${2:-}
if [ -z "$form" ]; then
  # The demo's own form stays as it is in the repository: the designer edits a copy.
  form=$(dirname "$E2E_BIN")/MainForm.txt
  [ -f "$form" ] || cp "$root/apps/demo/MainForm.txt" "$form"
fi
LOG=$E2E_WORK/designer.log
e2e_start designer.exe --log "$(e2e_winpath "$LOG")" "$(e2e_winpath "$form")"
e2e_wait_log "$LOG" '^started$' "$E2E_START_WAIT" >/dev/null
e2e_desktop
e2e_wait_log "$LOG" '^opened ' 5 >/dev/null
# Selected, so the inspector shows the tray component's properties.
read -r tx ty <<<"$(e2e_wait_log "$LOG" '^component Tray1 ' | awk '{ print $3, $4 }')"
e2e_click "$tx" "$ty"
e2e_wait_log "$LOG" '^selected Tray1$' 5 >/dev/null
sleep 0.5
shot=$(e2e_screenshot designer)
out=$(dirname "$E2E_BIN")/designer.png
convert "$shot" -crop "${E2E_DESKTOP_W}x$E2E_DESKTOP_H+$E2E_DX+$E2E_DY" +repage "$out" || e2e_fail "cannot write $out"
echo "screenshot: $out"
echo "form file: $form"

if [ "${LUMIVOR_DEMO_HEADLESS:-0}" = 1 ]; then exit 0; fi
echo "running on $DISPLAY; close the program (or press Ctrl-C) to end"
while xdotool search --name "^$E2E_DESKTOP_NAME - Wine desktop\$" >/dev/null 2>&1; do sleep 1; done
