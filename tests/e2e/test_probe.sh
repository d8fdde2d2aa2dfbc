#!/usr/bin/env bash
# The rig itself, proven on probe.exe: real clicks on the real tray of Wine's desktop, checked in the
# probe's log, in Wine's window list and in screenshot pixels.
#   test_probe.sh BINDIR   (BINDIR holds probe.exe and wininfo.exe)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init probe "${1:?usage: test_probe.sh BINDIR}"

A=$E2E_WORK/a.log B=$E2E_WORK/b.log
GREEN=00C000 TITLE="Lumivor probe" TIP="Lumivor probe tip"
WHITE=FFFFFF # the taskbar's background

# The lines of LOG after MARK that report buttons (motion left out), as "NAME NAME ...".
buttons_since() { e2e_log_lines "$1" "$2" 'WM_[LRM]BUTTON' | awk '{ printf "%s%s", sep, $2; sep = " " }'; }
# Every button line after MARK must carry a cursor position inside tray slot N.
positions_in_slot() {
  local n x y
  while read -r _ n x y; do
    e2e_in_slot "$3" "$x" "$y" || e2e_fail "$n at $x,$y is outside tray slot $3"
  done < <(e2e_log_lines "$1" "$2" 'WM_[LRM]BUTTON')
}
open_menu() { # LOG SLOT: right click, prints the menu window's line
  local m; m=$(e2e_log_mark "$1")
  e2e_click_slot "$2" 3
  e2e_wait_log "$1" 'MENU open' 5 "$m" >/dev/null
  e2e_wait_window '#32768'
}
choose() { # LOG SLOT POSITION EXPECTED_LOG_REGEX (positions count the separator)
  local m menu; m=$(e2e_log_mark "$1")
  menu=$(open_menu "$1" "$2")
  local x y; read -r x y <<<"$(e2e_menu_item "$1" "$m" "$3")"
  # The icon's tip can still lie over the lowest items for a moment after the pointer left it.
  e2e_move "$x" "$y"
  e2e_wait_window_at "$x" "$y" '#32768'
  e2e_click "$x" "$y"
  e2e_wait_log "$1" "$4" 5 "$m" >/dev/null
}

# --- one icon, painted in its colour in the rightmost slot
e2e_start probe.exe --log "$(e2e_winpath "$A")" --color $GREEN --tip "$TIP" --timeout 90
e2e_wait_log "$A" "ADD ok $GREEN" 20 >/dev/null
e2e_desktop
e2e_wait_slot_color 01-icon 0 $GREEN
e2e_log "icon painted in slot 0"

# --- the main window has a taskbar button, drawn on the taskbar
button=$(e2e_wait_taskbar_button "$TITLE" shown)
read -r bl bt bw bh <<<"$(e2e_rect "$button")"
[ "$bw" -gt 20 ] && [ "$bh" -eq "$E2E_TASKBAR_H" ] || e2e_fail "odd taskbar button: $button"
shot=$(e2e_screenshot 02-taskbar-button)
[ "$(e2e_region_share "$shot" $((bl + 2)) $((bt + 2)) $((bw - 4)) $((bh - 4)) $WHITE)" -lt 50 ] ||
  e2e_fail "the taskbar button at $bl,$bt is not drawn (region is taskbar white)"

# --- left click: down and up, at a cursor position inside the slot
m=$(e2e_log_mark "$A")
e2e_click_slot 0 1
e2e_wait_log "$A" WM_LBUTTONUP 5 "$m" >/dev/null
[ "$(buttons_since "$A" "$m")" = "WM_LBUTTONDOWN WM_LBUTTONUP" ] ||
  e2e_fail "left click gave: $(buttons_since "$A" "$m")"
positions_in_slot "$A" "$m" 0
e2e_log "left click: $(buttons_since "$A" "$m")"

# --- right click opens the menu where the cursor is; a click elsewhere closes it
before=$(e2e_screenshot 03-before-menu)
m=$(e2e_log_mark "$A")
menu=$(open_menu "$A" 0)
[ "$(buttons_since "$A" "$m")" = "WM_RBUTTONDOWN WM_RBUTTONUP" ] ||
  e2e_fail "right click gave: $(buttons_since "$A" "$m")"
positions_in_slot "$A" "$m" 0
read -r ml mt mw mh <<<"$(e2e_rect "$menu")"
read -r cx cy <<<"$(e2e_slot_center 0)"
[ $((ml + mw)) -ge $((cx - 2)) ] && [ $((ml + mw)) -le $((cx + 2)) ] && [ $((mt + mh)) -le $((E2E_DESKTOP_H - E2E_TASKBAR_H)) ] ||
  e2e_fail "menu at $ml,$mt ${mw}x$mh is not beside the cursor at $cx,$cy"
shot=$(e2e_screenshot 04-menu)
diff=$(e2e_region_diff "$before" "$shot" $ml $mt $mw $mh)
[ "$diff" -gt $((mw * mh / 2)) ] || e2e_fail "the menu's area barely changed on screen ($diff pixels)"
m=$(e2e_log_mark "$A")
e2e_click 400 300 1
e2e_wait_log "$A" 'MENU 0 none' 5 "$m" >/dev/null
e2e_wait_no_window '#32768'
e2e_poll 5 'shot=$(e2e_screenshot 05-menu-closed); [ "$(e2e_region_diff "$before" "$shot" $ml $mt $mw $mh)" -lt 20 ]' ||
  e2e_fail "the menu's area did not return to what it was"
e2e_log "menu: opened at $ml,$mt ${mw}x$mh, closed by a click elsewhere"

# --- choosing an item is logged
choose "$A" 0 2 'MENU 3 hello'
e2e_log "menu item chosen"

# --- hiding the main window takes its taskbar button away; showing brings it back
choose "$A" 0 0 'MAIN hidden'
e2e_wait_taskbar_button "$TITLE" hidden
e2e_wait_region 06-button-hidden $((bl + 2)) $((bt + 2)) $((bw - 4)) $((bh - 4)) $WHITE 99
choose "$A" 0 1 'MAIN visible'
button=$(e2e_wait_taskbar_button "$TITLE" shown)
read -r bl bt bw bh <<<"$(e2e_rect "$button")"
e2e_poll 5 'shot=$(e2e_screenshot 07-button-shown); [ "$(e2e_region_share "$shot" $((bl + 2)) $((bt + 2)) $((bw - 4)) $((bh - 4)) $WHITE)" -lt 50 ]' ||
  e2e_fail "the taskbar button is back in the window list but not drawn"
e2e_log "main window hidden and shown, taskbar button followed"

# --- double click: down, up, double-click, up
m=$(e2e_log_mark "$A")
e2e_double_click_slot 0 1
e2e_wait_log "$A" 'WM_LBUTTONDBLCLK' 5 "$m" >/dev/null
e2e_poll 5 '[ "$(buttons_since "$A" "$m")" = "WM_LBUTTONDOWN WM_LBUTTONUP WM_LBUTTONDBLCLK WM_LBUTTONUP" ]' ||
  e2e_fail "double click gave: $(buttons_since "$A" "$m")"
positions_in_slot "$A" "$m" 0
e2e_log "double click: $(buttons_since "$A" "$m")"

# --- hovering shows the tip: a plain tooltip (not the balloon style) just above the icon
e2e_move 400 300
read -r tl tt tw th shot <<<"$(e2e_hover_tip 0 08-before-tip 09-tip)"
# The tip's text is drawn in it: dark pixels on the light tooltip background.
[ "$(e2e_region_share "$shot" $((tl + 3)) $((tt + 3)) $((tw - 6)) $((th - 6)) 000000)" -ge 3 ] ||
  e2e_fail "no text in the tip"
e2e_move 400 300
e2e_wait_no_window tooltips_class32
e2e_log "tip shown at $tl,$tt ${tw}x$th and gone when the mouse left"

# --- a second icon goes left of the first; its colour cycles through NIM_MODIFY
LONGTIP="Lumivor probe, the second icon, cycling its colours"
e2e_start probe.exe --log "$(e2e_winpath "$B")" --tip "$LONGTIP" --cycle FF0000,0000FF,FFFF00 --interval 400 --timeout 60
e2e_wait_log "$B" 'ADD ok FF0000' 10 >/dev/null
e2e_wait_slot_color 10-cycle-red 1 FF0000
e2e_wait_slot_color 11-cycle-blue 1 0000FF
e2e_wait_slot_color 12-cycle-yellow 1 FFFF00
e2e_wait_slot_color 13-cycle-red-again 1 FF0000
shot=$(e2e_screenshot 14-two-icons)
[ "$(e2e_region_share "$shot" $(e2e_slot_icon 0) $GREEN)" -ge 90 ] || e2e_fail "the first icon left slot 0"
e2e_wait_log "$B" 'ICON FFFF00 ok' 1 >/dev/null
e2e_log "cycle seen in slot 1: red, blue, yellow, red"

# --- each icon has its own tip: the much longer text gives a much wider tooltip, by slot 1
e2e_hover_slot 1
tip2=$(e2e_wait_window tooltips_class32)
read -r tl2 tt2 tw2 th2 <<<"$(e2e_rect "$tip2")"
[ "$tw2" -gt $((tw * 2)) ] || e2e_fail "tip of slot 1 is ${tw2} px wide, the shorter one of slot 0 was $tw"
e2e_screenshot 14b-second-tip >/dev/null
e2e_move 400 300
e2e_wait_no_window tooltips_class32
e2e_log "second tip ${tw2} px wide against ${tw} px"

# --- Quit removes the icon; the other one moves into its slot
choose "$A" 0 4 'MENU 9 quit'
e2e_wait_log "$A" '^[0-9]+ EXIT$' 5 >/dev/null
e2e_wait_slot_color 15-shifted 0 FFFF00
e2e_wait_region 16-slot1-empty $(e2e_slot_icon 1) $WHITE 99
choose "$B" 0 4 'MENU 9 quit'
e2e_wait_log "$B" '^[0-9]+ EXIT$' 5 >/dev/null
e2e_wait_region 17-tray-empty $(e2e_slot_icon 0) $WHITE 99
e2e_pass
