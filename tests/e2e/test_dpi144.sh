#!/usr/bin/env bash
# The programs at 150 % (a Wine prefix of 144 DPI): the icon list editor and the about box as a
# designer opens them, the demo, and the designer, each in screenshots kept for people to look at.
# The dialogs are read from form files of 96 DPI: their controls stand at 1.5 times their stored
# bounds. A form the designer saved at 96 DPI, opened and saved unchanged at 144, keeps every byte;
# the tiles of its non-visual components and the menu items dialog, which the designer lays out in
# code, are 1.5 times the sizes the designer gives them at 96 DPI.
#   test_dpi144.sh BINDIR   (BINDIR holds editors.exe, demo.exe, designer.exe, lumivor.dll and wininfo.exe)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/dpi_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/designer_lib.sh"
e2e_init dpi144 "${1:?usage: test_dpi144.sh BINDIR}"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# "rect NAME LEFT TOP WIDTH HEIGHT" of the log, as "WIDTH HEIGHT".
size_of() { e2e_wait_log "$1" "^rect $2 " 10 | awk '{ print $5, $6 }'; }
# The bounds a form file gives a control: "WIDTH HEIGHT" of `object NAME:` in FILE.
stored_size() {
  tr -d '\r' <"$1" | awk -v name="$2" '$1 == "object" && $2 == name ":" { on = 1; next }
    on && $1 == "Width" { w = $3 } on && $1 == "Height" { print w, $3; exit }'
}
# Whether a size is 1.5 times the stored one (or the one at 96 DPI), as MulDiv rounds it.
expect_scaled() { # WHAT "W H" "STORED_W STORED_H" [FROM]
  local w h sw sh from=${4:-stored}
  read -r w h <<<"$2"
  read -r sw sh <<<"$3"
  [ "$w" = $(((sw * 3 + 1) / 2)) ] && [ "$h" = $(((sh * 3 + 1) / 2)) ] ||
    e2e_fail "$1 is $w x $h at 144 DPI, $from $sw x $sh: not 1.5 times"
  e2e_log "$1: $sw x $sh $from, $w x $h at 144 DPI"
}

# "X Y" of the last log line "component NAME X Y": where its palette image is now.
component_at() { grep -E "^component $1 " "$LOG" | tail -1 | awk '{ print $3, $4 }'; }
# "WIDTH HEIGHT" of the window that a click on the palette image of component NAME reaches (its
# tile), as Wine has it.
tile_size() { # NAME
  local x y list hwnd
  read -r x y <<<"$(component_at "$1")"
  list=$(e2e_windows "$x" "$y")
  hwnd=$(awk '$1 == "at" { print $2 }' <<<"$list")
  awk -v h="$hwnd" '$1 == "child" && $2 == h { print $11 - $9, $12 - $10; exit }' <<<"$list"
}
# The menu items dialog of PopupMenu1, opened from the inspector's Items row; its controls' sizes
# go to FILE as "NAME WIDTH HEIGHT", and the screenshot SHOT is taken while it shows.
MENU_CONTROLS="cbItems eCaption chDefault bAdd bDown bOk bCancel"
menu_items_dialog() { # FILE SHOT
  local m x y c
  m=$(e2e_log_mark "$LOG")
  e2e_click $(component_at PopupMenu1)
  e2e_wait_log "$LOG" '^selected PopupMenu1$' 5 "$m" >/dev/null
  e2e_wait_log "$LOG" '^layout$' 5 "$m" >/dev/null
  read -r x y <<<"$(at row Items "$m")"
  m=$(e2e_log_mark "$LOG")
  e2e_click "$x" "$y"
  e2e_click $(at dialog Items "$m")
  e2e_wait_log "$LOG" '^shown TMenuItemsDialog$' 10 "$m" >/dev/null
  : >"$1"
  for c in $MENU_CONTROLS; do
    echo "$c $(e2e_wait_log "$LOG" "^rect $c " 5 "$m" | awk '{ print $5, $6 }')" >>"$1"
  done
  sleep 1
  e2e_screenshot "$2" >/dev/null
  e2e_key_until Escape "$LOG" '^dialog closed$' "$m"
}

# --- the designer at 96 DPI saves the demo's form: the form file of 96 DPI that is opened at 144
# below; its tiles and the menu items dialog at 96 DPI are what they are measured against there
LOG=$E2E_WORK/designer96.log FORM=$E2E_WORK/MainForm.txt
cp "$root/apps/demo/MainForm.txt" "$FORM"
e2e_start designer.exe --log "$(e2e_winpath "$LOG")" "$(e2e_winpath "$FORM")"
e2e_wait_log "$LOG" '^started$' "$E2E_START_WAIT" >/dev/null
e2e_desktop
wait_title "Lumivor designer - MainForm.txt"
m=$(e2e_log_mark "$LOG")
xdotool key ctrl+s || e2e_fail "xdotool key failed"
e2e_wait_log "$LOG" '^saved ' 10 "$m" >/dev/null
cp "$FORM" "$E2E_WORK/saved96.txt"
tile96=$(tile_size Tray1)
[ -n "$tile96" ] || e2e_fail "no tile window under Tray1's palette image at 96 DPI"
menu_items_dialog "$E2E_WORK/menu96.txt" 00-menu-items-96
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null

dpi_share_prefix 144 "$E2E_WORK/prefix144"

# --- the icon list editor and the about box, read from their form files of 96 DPI
LOG=$E2E_WORK/editors.log
e2e_start editors.exe --log "$(e2e_winpath "$LOG")"
e2e_wait_log "$LOG" '^shown icons$' 30 >/dev/null
e2e_desktop
EDIT=$root/design/ZolvaIconListEdit.txt
for c in bLoad bCancel pHolder iImage0; do
  expect_scaled "$c" "$(size_of "$LOG" "$c")" "$(stored_size "$EDIT" "$c")"
done
# An icon of 48, 32 and 16 pixels (maroon, navy, lime) loaded through the open-file dialog: the
# slot of 48 pixels shows its 48-pixel image, whole.
MULTI_FILE=$root/tests/data/icons/multi48.ico MULTI_SIZE=11502 MAROON=800000
read -r l t w h <<<"$(e2e_wait_log "$LOG" "^rect bLoad " 5 | awk '{ print $3, $4, $5, $6 }')"
m=$(e2e_log_mark "$LOG")
e2e_click $((l + w / 2)) $((t + h / 2))
e2e_open_file "$MULTI_FILE"
e2e_wait_log "$LOG" "^working $MULTI_SIZE " 10 "$m" >/dev/null
read -r l t w h <<<"$(e2e_wait_log "$LOG" "^rect iImage0 " 5 | awk '{ print $3, $4, $5, $6 }')"
e2e_wait_region 01-icon-list-editor $((l + 2)) $((t + 2)) $((w - 4)) $((h - 4)) $MAROON 60
e2e_log "slot 0 shows the 48-pixel image at 144 DPI"
xdotool key Escape || e2e_fail "xdotool key failed"
e2e_wait_log "$LOG" '^shown about$' 20 >/dev/null
expect_scaled "about box bOK" "$(size_of "$LOG" bOK)" "$(stored_size "$root/design/ZolvaAbout.txt" bOK)"
sleep 1
e2e_screenshot 02-about-box >/dev/null
xdotool key Return || e2e_fail "xdotool key failed"
e2e_wait_log "$LOG" '^done$' 20 >/dev/null

# --- the demo: its main form, read from its form file of 96 DPI, with buttons of 1.5 times their size
LOG=$E2E_WORK/demo.log
e2e_start demo.exe --log "$(e2e_winpath "$LOG")"
e2e_wait_log "$LOG" '^started$' "$E2E_START_WAIT" >/dev/null
button=""
e2e_poll 10 'button=$(e2e_windows | awk '"'"'$1 == "child" && $5 == 1 && / &Start animation$/ { print $11 - $9, $12 - $10; exit }'"'"'); [ -n "$button" ]' ||
  e2e_fail "the demo's Start animation button is not on screen"
expect_scaled "the demo's bStartAnimation" "$button" "$(stored_size "$root/apps/demo/MainForm.txt" bStartAnimation)"
sleep 1
e2e_screenshot 03-demo >/dev/null
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null

# --- the designer: the form shows as it runs at 144 DPI and is saved in the units it was read in
LOG=$E2E_WORK/designer144.log
e2e_start designer.exe --log "$(e2e_winpath "$LOG")" "$(e2e_winpath "$FORM")"
e2e_wait_log "$LOG" '^started$' "$E2E_START_WAIT" >/dev/null
e2e_desktop
wait_title "Lumivor designer - MainForm.txt"
button=""
e2e_poll 10 'button=$(e2e_windows | awk '"'"'$1 == "child" && $5 == 1 && / &Start animation$/ { print $11 - $9, $12 - $10; exit }'"'"'); [ -n "$button" ]' ||
  e2e_fail "the form under design shows no Start animation button"
expect_scaled "bStartAnimation under design" "$button" "$(stored_size "$root/apps/demo/MainForm.txt" bStartAnimation)"
sleep 1
e2e_screenshot 04-designer >/dev/null
m=$(e2e_log_mark "$LOG")
xdotool key ctrl+s || e2e_fail "xdotool key failed"
e2e_wait_log "$LOG" '^saved ' 10 "$m" >/dev/null
cmp -s "$FORM" "$E2E_WORK/saved96.txt" ||
  e2e_fail "saved at 144 DPI the form differs from the one saved at 96: $(diff "$E2E_WORK/saved96.txt" "$FORM" | head -20)"
e2e_log "the form saved at 144 DPI is byte for byte the one saved at 96"
# A selected control's marks at 1.5 times their sizes at 96 DPI (a grab handle of 5 pixels, a
# frame of 1 free pixel and 2 lines), measured in a screenshot from the control's window.
# run_of PNG X Y DX DY: how many pixels from X, Y on (stepping DX, DY) have the colour at X, Y.
run_of() {
  local c n=0 want
  want=$(e2e_pixel "$1" "$2" "$3")
  while c=$(e2e_pixel "$1" $(($2 + n * $4)) $(($3 + n * $5))); [ "$c" = "$want" ] && [ $n -lt 40 ]; do n=$((n + 1)); done
  echo "$n"
}
read -r l t r b <<<"$(e2e_windows | awk '$1 == "child" && $5 == 1 && / &Start animation$/ { print $9, $10, $11, $12; exit }')"
m=$(e2e_log_mark "$LOG")
e2e_click $(((l + r) / 2)) $(((t + b) / 2))
e2e_wait_log "$LOG" '^selected bStartAnimation$' 5 "$m" >/dev/null
mid=$(((l + r) / 2)) quarter=$((l + (r - l) / 4)) face=""
e2e_poll 5 'shot=$(e2e_screenshot 06-selected-control); face=$(e2e_pixel "$shot" "$quarter" $((t + 2)));
  [ "$(e2e_pixel "$shot" "$quarter" $((t - 3)))" != "$face" ]' || e2e_fail "no selection frame over bStartAnimation"
# The bottom handle straddles the edge: on the control's last row it is its full width.
left=$(run_of "$shot" "$mid" $((b - 1)) -1 0) right=$(run_of "$shot" "$mid" $((b - 1)) 1 0)
[ $((left + right - 1)) = 8 ] || e2e_fail "the bottom grab handle is $((left + right - 1)) pixels wide at 144 DPI, not 8 (5 at 96)"
# Two columns side by side: a dot of the grid on the free face may break the run in one of them.
frame=""
for x in "$quarter" $((quarter + 1)); do
  free=$(run_of "$shot" "$x" $((t - 1)) 0 -1)
  frame="$free $(run_of "$shot" "$x" $((t - 1 - free)) 0 -1)"
  [ "$frame" = "2 3" ] && break
done
[ "$frame" = "2 3" ] ||
  e2e_fail "above the control the frame leaves free and is thick: $frame pixels at 144 DPI, not 2 and 3 (1 and 2 at 96)"
e2e_log "the selected control's grab handle is 8 pixels wide, its frame 2 pixels out and 3 thick"
# The non-visual components' tiles and the menu items dialog at 1.5 times their size at 96 DPI.
for c in Tray1 PopupMenu1; do
  expect_scaled "the tile of $c" "$(tile_size "$c")" "$tile96" "at 96 DPI"
done
menu_items_dialog "$E2E_WORK/menu144.txt" 05-menu-items-dialog
while read -r c w h; do
  [ "$c" = cbItems ] && continue  # a combo box's height is the system's, from its font
  expect_scaled "the menu items dialog's $c" "$(awk -v c="$c" '$1 == c { print $2, $3 }' "$E2E_WORK/menu144.txt")" "$w $h" "at 96 DPI"
done <"$E2E_WORK/menu96.txt"

e2e_pass
