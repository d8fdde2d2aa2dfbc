#!/usr/bin/env bash
# The taskbar's theme on Wine's tray: the demo shows a dark icon while the user's setting says the
# taskbar is light, and a light one once the setting says dark and the system's "ImmersiveColorSet"
# change is broadcast, as Windows does when the user switches.
#   test_theme.sh BINDIR   (BINDIR holds demo.exe, probe.exe and wininfo.exe)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init theme "${1:?usage: test_theme.sh BINDIR}"

KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
DARK_ICON=202060 LIGHT_ICON=FFE080  # the demo's icons for a light and for a dark taskbar
set_theme() { wine reg add "$KEY" /v SystemUsesLightTheme /t REG_DWORD /d "$1" /f >>"$E2E_ART/wine.out" 2>&1; }
# The setting is the prefix's: the tests after this one must find it as it was (absent).
trap 'rc=$?; wine reg delete "$KEY" /v SystemUsesLightTheme /f >/dev/null 2>&1; (exit $rc); e2e_cleanup' EXIT

LOG=$E2E_WORK/demo.log
set_theme 1
e2e_start demo.exe --log "$(e2e_winpath "$LOG")"
e2e_wait_log "$LOG" 'taskbar light' 20 >/dev/null
e2e_wait_log "$LOG" '^started' 20 >/dev/null
e2e_wait_slot_color light-taskbar 0 $DARK_ICON

mark=$(e2e_log_mark "$LOG")
set_theme 0
e2e_run probe.exe --setting-change ImmersiveColorSet || e2e_fail "probe.exe could not broadcast the change"
e2e_wait_log "$LOG" 'taskbar dark' 10 "$mark" >/dev/null
e2e_wait_slot_color dark-taskbar 0 $LIGHT_ICON

# The same theme again, and another setting's change, change nothing: the broadcast is sent and
# answered in order, so the next switch's line is the only one after them.
mark=$(e2e_log_mark "$LOG")
e2e_run probe.exe --setting-change ImmersiveColorSet
e2e_run probe.exe --setting-change Environment
set_theme 1
e2e_run probe.exe --setting-change ImmersiveColorSet
e2e_wait_log "$LOG" 'taskbar light' 10 "$mark" >/dev/null
e2e_wait_slot_color light-again 0 $DARK_ICON
[ "$(e2e_log_lines "$LOG" "$mark" 'taskbar' | wc -l)" -eq 1 ] || e2e_fail "a change without a new theme was reported"
e2e_pass
