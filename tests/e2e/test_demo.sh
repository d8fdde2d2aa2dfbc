#!/usr/bin/env bash
# The demo application on the real tray of Wine's desktop: clicks, the context menu and its default
# item, the icon animation, hiding the application, the tip, and Exit; checked in the demo's event log,
# in Wine's window list and in screenshot pixels.
#   test_demo.sh BINDIR   (BINDIR holds demo.exe, probe.exe and wininfo.exe)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init demo "${1:?usage: test_demo.sh BINDIR}"

LOG=$E2E_WORK/demo.log KEEPER=$E2E_WORK/keeper.log
WINLOG=$(e2e_winpath "$LOG")
TITLE="Lumivor demo" TIP="Lumivor demo" # the hint's short part, before the "|"
PINK=FF80C0 RED=FF0000 BLUE=0000FF TEAL=008080 GREEN=00C000 WHITE=FFFFFF
# The menu's positions: Show (default), Start animation, Stop animation, Hide application, Show
# application, a separator, Exit. The demo logs each one's place once the menu is on screen.
SHOW=0 START=1 STOP=2 HIDE=3 SHOWAPP=4 SEPARATOR=5 EXIT=6 POSITIONS=7
read -r cx cy <<<"$(e2e_slot_center 0)"
read -r ix iy _ _ <<<"$(e2e_slot_icon 0)"

# The demo's icons have a black 1-px frame: their colour is judged inside it.
wait_icon() { e2e_wait_region "$1" $((ix + 2)) $((iy + 2)) 12 12 "$2" 90; }
# The event lines after MARK (not the menu's item places), their first words joined by spaces
# ("OnMouseDown OnClick OnMouseUp").
events_since() { e2e_log_lines "$LOG" "$1" '^[^m]|^menu ' | awk '{ printf "%s%s", sep, $1; sep = " " }'; }
form_visible() { # the main form's visibility flag in Wine's window list
  e2e_windows | awk -v t=" $TITLE" '$1 == "top" && $6 ~ /^TForm\./ && substr($0, length($0) - length(t) + 1) == t { print $5 }'
}
open_menu() { # right click: the popup is open while the click is still being handled
  local m; m=$(e2e_log_mark "$LOG")
  e2e_click_slot 0 3
  e2e_wait_log "$LOG" 'OnMouseDown mbRight' 5 "$m" >/dev/null
  e2e_wait_window '#32768'
}
choose() { # POSITION EXPECTED_LOG_REGEX
  local m menu x y; m=$(e2e_log_mark "$LOG")
  menu=$(open_menu)
  read -r x y <<<"$(e2e_menu_item "$LOG" "$m" "$1")"
  # The icon's tip can still lie over the lowest items for a moment after the pointer left it.
  e2e_move "$x" "$y"
  e2e_wait_window_at "$x" "$y" '#32768'
  e2e_click "$x" "$y"
  e2e_wait_log "$LOG" "$2" 5 "$m" >/dev/null
  e2e_wait_log "$LOG" 'OnMouseUp mbRight' 5 "$m" >/dev/null
}
button_drawn() { # NAME: the taskbar button is shown in the window list and drawn, its title in black
  local name=$1 button shot bl bt bw bh
  button=$(e2e_wait_taskbar_button "$TITLE" shown)
  read -r bl bt bw bh <<<"$(e2e_rect "$button")"
  e2e_poll 5 'shot=$(e2e_screenshot "$name"); [ "$(e2e_region_share "$shot" $((bl + 2)) $((bt + 2)) $((bw - 4)) $((bh - 4)) 000000)" -ge 2 ]' ||
    e2e_fail "the taskbar button at $bl,$bt is in the window list but not drawn"
  [ "$(form_visible)" = 1 ] || e2e_fail "the taskbar button is back but the main form is not visible"
  echo "$bl $bt $bw $bh"
}
hidden() { # NAME BUTTON_RECT: no taskbar button, the taskbar bare where it was, the main form hidden
  local bl bt bw bh; read -r bl bt bw bh <<<"$2"
  e2e_wait_taskbar_button "$TITLE" hidden
  e2e_wait_region "$1" $((bl + 2)) $((bt + 2)) $((bw - 4)) $((bh - 4)) $WHITE 99
  [ "$(form_visible)" = 0 ] || e2e_fail "the application is hidden but its main form is still visible"
}

# --- the demo starts with its pink icon in the rightmost slot, its main form and taskbar button
e2e_start demo.exe --log "$WINLOG"
e2e_wait_log "$LOG" '^started$' "$E2E_START_WAIT" >/dev/null
TRAYWND=$(e2e_wait_log "$LOG" '^tray window ' 1 | awk '{ print $3 }')
e2e_desktop
wait_icon 01-icon $PINK
brect=$(button_drawn 02-started)
e2e_log "demo started: icon in slot 0, taskbar button at $brect"
# The main form's caption buttons are glyphs of the Marlett font; without it they show letters.
face=$(e2e_font_face Marlett)
[ "$face" = Marlett ] || e2e_fail "Wine has no Marlett font (it gives $face): the caption buttons show letters"

# --- the main form's buttons start and stop the animation; the form shows the state and the events
form_button() { # CAPTION: the centre of the main form's visible button with that caption
  local line
  line=$(e2e_windows | awk -v c=" $1" '$1 == "child" && $5 == 1 && $6 ~ /^TButton\./ && substr($0, length($0) - length(c) + 1) == c' | head -1)
  [ -n "$line" ] || e2e_fail "no button '$1' on the main form"
  read -r l t w h <<<"$(e2e_rect "$line")"
  echo "$((l + w / 2)) $((t + h / 2))"
}
form_rect() { e2e_rect "$(e2e_windows | awk -v t=" $TITLE" '$1 == "top" && $6 ~ /^TForm\./ && substr($0, length($0) - length(t) + 1) == t' | head -1)"; }
press_button() { # CAPTION EXPECTED_LOG_LINE
  local m x y; m=$(e2e_log_mark "$LOG")
  read -r x y <<<"$(form_button "$1")"
  e2e_click "$x" "$y"
  e2e_wait_log "$LOG" "$2" 5 "$m" >/dev/null
}
read -r fl ft fw fh <<<"$(form_rect)"
form_before=$(e2e_screenshot 02a-form)
press_button '&Start animation' '^button Start animation$'
wait_icon 02b-button-frame-red $RED
wait_icon 02c-button-frame-blue $BLUE
# The state line and the event list are drawn anew: the form's face changed.
e2e_poll 3 'shot=$(e2e_screenshot 02d-form-animating); [ "$(e2e_region_diff "$form_before" "$shot" $fl $ft $fw $fh)" -gt 200 ]' ||
  e2e_fail "the main form shows nothing new after Start animation"
press_button 'S&top animation' '^button Stop animation$'
wait_icon 02e-button-stopped $PINK
e2e_log "form buttons: animation started and stopped, the form shows it"

# --- left click: pressed, clicked at the click point, released
m=$(e2e_log_mark "$LOG")
e2e_click_slot 0 1
e2e_wait_log "$LOG" 'OnMouseUp mbLeft' 5 "$m" >/dev/null
got=$(e2e_log_lines "$LOG" "$m" .)
want="OnMouseDown mbLeft [ssLeft] $cx,$cy
OnClick mbLeft [ssLeft] $cx,$cy
OnMouseUp mbLeft [ssLeft] $cx,$cy"
[ "$got" = "$want" ] || e2e_fail "left click at $cx,$cy gave:"$'\n'"$got"
e2e_log "left click: $(events_since "$m")"

# --- right click opens the menu at the cursor, its first item "Show" bold as the default
before=$(e2e_screenshot 03-before-menu)
m=$(e2e_log_mark "$LOG")
menu=$(open_menu)
read -r ml mt mw mh <<<"$(e2e_rect "$menu")"
[ "$ml" -le "$cx" ] && [ $((ml + mw)) -ge "$cx" ] && [ $((mt + mh)) -le $((E2E_DESKTOP_H - E2E_TASKBAR_H)) ] &&
  [ $((mt + mh)) -ge $((E2E_DESKTOP_H - E2E_TASKBAR_H - 12)) ] || e2e_fail "menu at $ml,$mt ${mw}x$mh is not by the cursor at $cx,$cy"
# Its rows, as the menu itself places them: stacked without gaps inside the menu window, equally far
# from its top and bottom edges, the separator the one thin row.
declare -a IL IT IW IH
for p in $(seq 0 $((POSITIONS - 1))); do
  read -r IL[p] IT[p] IW[p] IH[p] <<<"$(e2e_menu_item_rect "$LOG" "$m" $p)"
  [ "${IL[p]}" -ge "$ml" ] && [ $((IL[p] + IW[p])) -le $((ml + mw)) ] || e2e_fail "menu row $p lies outside the menu"
  [ "$p" -eq 0 ] || [ "${IT[p]}" -eq $((IT[p - 1] + IH[p - 1])) ] || e2e_fail "menu row $p does not follow row $((p - 1))"
  [ "$p" -eq "$SEPARATOR" ] || [ "${IH[p]}" -eq "${IH[0]}" ] || e2e_fail "menu row $p is ${IH[p]} px high, row 0 ${IH[0]}"
done
last=$((POSITIONS - 1))
[ $((IT[0] - mt)) -gt 0 ] && [ $((IT[0] - mt)) -eq $((mt + mh - IT[last] - IH[last])) ] ||
  e2e_fail "menu rows from ${IT[0]} to $((IT[last] + IH[last])) are not centred in the menu at $mt, $mh px high"
[ "${IH[SEPARATOR]}" -lt "${IH[0]}" ] || e2e_fail "the separator is not thinner than the items"
shot=$(e2e_screenshot 04-menu)
diff=$(e2e_region_diff "$before" "$shot" $ml $mt $mw $mh)
[ "$diff" -gt $((mw * mh / 2)) ] || e2e_fail "the menu's area barely changed on screen ($diff pixels)"
# Item 4 reads "Show application": its first word in the regular weight starts where item 0's text
# does. Over that word the two rows are the same unless item 0 is drawn bold, as the default item is.
rx=${IL[SHOW]} r0=${IT[SHOW]} rw=${IW[SHOW]} rh=${IH[SHOW]} r4=${IT[SHOWAPP]}
read -r _ tx <<<"$(e2e_ink_width "$shot" $rx $r4 $rw $rh)"
boldw=$(e2e_text_width menubold Show)
ww=$((boldw + 2))
convert "$shot" -crop "${ww}x$rh+$((E2E_DX + rx + ${tx#+}))+$((E2E_DY + r0))" +repage "$E2E_WORK/row0.png" &&
  convert "$shot" -crop "${ww}x$rh+$((E2E_DX + rx + ${tx#+}))+$((E2E_DY + r4))" +repage "$E2E_WORK/row4.png" || e2e_fail "cannot crop the menu rows"
bold=$(compare -metric AE "$E2E_WORK/row0.png" "$E2E_WORK/row4.png" null: 2>&1)
[ "$((${bold%.*}))" -ge 20 ] || e2e_fail "item 0 is not drawn bold: its word differs from item 4's \"Show\" in $bold pixels"
read -r w0 _ <<<"$(e2e_ink_width "$shot" $rx $r0 $rw $rh)"
[ "$w0" -le $((boldw + 2)) ] || e2e_fail "item 0's text is $w0 px wide, more than the word \"Show\" ($boldw px in bold)"
[ -z "$(e2e_log_lines "$LOG" "$m" 'OnClick')" ] || e2e_fail "the right click that opened the menu also gave OnClick"
e2e_log "menu at $ml,$mt ${mw}x$mh, item 0 bold ($bold pixels unlike the regular \"Show\")"

# --- a click elsewhere closes it: the window goes, nothing is chosen, no click event
e2e_click 400 450 1
e2e_wait_no_window '#32768'
e2e_wait_log "$LOG" 'OnMouseUp mbRight' 5 "$m" >/dev/null
[ "$(events_since "$m")" = "OnMouseDown OnMouseUp" ] || e2e_fail "the dismissed menu gave: $(e2e_log_lines "$LOG" "$m" .)"
e2e_poll 5 'shot=$(e2e_screenshot 05-menu-closed); [ "$(e2e_region_diff "$before" "$shot" $ml $mt $mw $mh)" -lt 20 ]' ||
  e2e_fail "the menu's area did not return to what it was"
e2e_log "menu closed by a click elsewhere, nothing chosen"

# --- Start animation: the icon runs through its three frames; Stop animation: back to the pink icon
choose $START '^menu Start animation$'
wait_icon 06-frame-red $RED
wait_icon 07-frame-blue $BLUE
wait_icon 08-frame-teal $TEAL
wait_icon 09-frame-red-again $RED
e2e_log "animation: red, blue, teal, red"

# --- the shell loses the icon, as a restarting shell does, and tells the top-level windows that the
# taskbar is new ("TaskbarCreated"): the icon comes back, still animating
e2e_run probe.exe --delete-icon "$TRAYWND"
e2e_wait_region 09a-icon-lost $(e2e_slot_icon 0) $WHITE 99
e2e_run probe.exe --taskbar-created
wait_icon 09b-back-blue $BLUE
wait_icon 09c-back-teal $TEAL
wait_icon 09d-back-red $RED
e2e_log "icon removed behind the demo's back, back after TaskbarCreated and still animating"
choose $STOP '^menu Stop animation$'
wait_icon 10-stopped $PINK
# Stopped for good: for a second (over two frame intervals) every screenshot still shows the pink icon.
if e2e_poll 1 'shot=$(e2e_screenshot 11-still-stopped); [ "$(e2e_region_share "$shot" $((ix + 2)) $((iy + 2)) 12 12 $PINK)" -lt 90 ]'; then
  e2e_fail "the icon changed after the animation was stopped: see $shot"
fi
e2e_log "animation stopped on the pink icon"

# --- Hide application takes the button and the form away; a double click runs the default "Show"
choose $HIDE '^menu Hide application$'
hidden 12-hidden "$brect"
m=$(e2e_log_mark "$LOG")
e2e_double_click_slot 0 1
e2e_wait_log "$LOG" '^menu Show$' 5 "$m" >/dev/null
e2e_poll 5 '[ "$(e2e_log_lines "$LOG" "$m" OnMouseUp | wc -l)" -eq 2 ]' ||
  e2e_fail "double click gave:"$'\n'"$(e2e_log_lines "$LOG" "$m" .)"
[ "$(events_since "$m")" = "OnMouseDown OnClick OnMouseUp menu OnMouseDown OnMouseUp" ] &&
  [ -n "$(e2e_log_lines "$LOG" "$m" "^OnMouseDown mbLeft \[ssDouble\] $cx,$cy\$")" ] ||
  e2e_fail "double click gave:"$'\n'"$(e2e_log_lines "$LOG" "$m" .)"
brect=$(button_drawn 13-shown-by-double-click)
e2e_log "double click: $(events_since "$m"); the application is back"

# --- and once more, brought back by "Show application"
choose $HIDE '^menu Hide application$'
hidden 14-hidden-again "$brect"
choose $SHOWAPP '^menu Show application$'
brect=$(button_drawn 15-shown-by-menu)
e2e_log "hidden and shown from the menu, taskbar button followed"

# --- hovering shows the hint's short part as the tip, just above the icon
e2e_move 400 450
read -r tl tt tw th shot <<<"$(e2e_hover_tip 0 16-before-tip 17-tip)"
read -r inkw _ <<<"$(e2e_ink_width "$shot" $((tl + 2)) $((tt + 2)) $((tw - 4)) $((th - 4)))"
want=$(e2e_text_width status "$TIP")
# A word's ink is a little narrower than its advance (side bearings; a face's hinting at small sizes
# differs by up to a tenth); the whole hint would be three times as wide.
[ "${inkw:-0}" -ge $((want * 85 / 100)) ] && [ "${inkw:-0}" -le $((want + 4)) ] ||
  e2e_fail "the tip's text is ${inkw:-no} px wide, \"$TIP\" is $want px (the whole hint would be $(e2e_text_width status 'Lumivor demo|Right-click the icon for its menu') px)"
e2e_move 400 450
e2e_wait_no_window tooltips_class32
e2e_log "tip at $tl,$tt ${tw}x$th, text $inkw px wide as \"$TIP\" ($want px)"

# --- a balloon button: the shell shows its balloon beside the icon (Wine's shell draws them itself)
press_button '&Info balloon' '^button Info balloon$'
balloon=$(e2e_wait_window tooltips_class32 0x40 10)
read -r bl bt bw bh <<<"$(e2e_rect "$balloon")"
[ $((bt + bh)) -le $((E2E_DESKTOP_H - E2E_TASKBAR_H)) ] && [ "$bl" -le "$cx" ] && [ $((bl + bw)) -ge $((cx - 40)) ] ||
  e2e_fail "the balloon at $bl,$bt ${bw}x$bh is not by the icon at $cx,$cy"
e2e_screenshot 17a-balloon >/dev/null
e2e_log "Info balloon at $bl,$bt ${bw}x$bh"

# --- Exit ends the program and takes its icon away. A second program keeps the desktop (and its tray)
# alive; its icon, left of the demo's, moves into slot 0. (Explorer also drops the icons of a program
# that dies: that the icon goes is checked here, that the component deletes it is for the unit tests.)
e2e_start probe.exe --log "$(e2e_winpath "$KEEPER")" --color $GREEN --tip keeper --timeout 60
e2e_wait_log "$KEEPER" "ADD ok $GREEN" 10 >/dev/null
e2e_wait_slot_color 18-keeper 1 $GREEN
demo_running() {
  local c
  for c in /proc/[0-9]*/cmdline; do
    [[ $(tr '\0' '\n' <"$c" 2>/dev/null | head -1) == *demo.exe ]] && grep -qaF -- "$WINLOG" "$c" 2>/dev/null && return 0
  done
  return 1
}
demo_running || e2e_fail "cannot find the demo's process"
choose $EXIT '^menu Exit$'
e2e_poll 10 '! demo_running' || e2e_fail "the demo is still running after Exit"
e2e_wait_slot_color 19-exited 0 $GREEN
e2e_wait_region 20-slot1-empty $(e2e_slot_icon 1) $WHITE 99
[ -z "$(e2e_windows | awk -v t=" $TITLE" '$1 == "top" && substr($0, length($0) - length(t) + 1) == t')" ] ||
  e2e_fail "windows titled '$TITLE' are left after Exit"
e2e_log "Exit: process gone, its icon gone from the tray"
e2e_pass
