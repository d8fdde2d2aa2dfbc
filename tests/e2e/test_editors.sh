#!/usr/bin/env bash
# The design-time editors in Wine's desktop, as a designer opens them (editors.exe): the icon list
# editor loads two icon files through the real open-file dialog, whose file name is typed; one icon
# is dragged onto the other's slot; OK writes the list back in the new order. Then the about box
# shows its texts and closes on Enter. Checked in the program's log and in screenshot pixels.
#   test_editors.sh BINDIR   (BINDIR holds editors.exe and wininfo.exe)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init editors "${1:?usage: test_editors.sh BINDIR}"

LOG=$E2E_WORK/editors.log
ICONS=$(cd "$(dirname "${BASH_SOURCE[0]}")/../data/icons" && pwd)
# The fixtures tell themselves apart by the size of their file image: red 198 bytes, blue 318.
RED_FILE=$ICONS/icon16_1bpp.ico RED_SIZE=198 RED=FF0000
BLUE_FILE=$ICONS/icon16_4bpp.ico BLUE_SIZE=318 BLUE=0000FF

rect() { e2e_wait_log "$LOG" "^rect $1 " 5 | awk '{ print $3, $4, $5, $6 }'; }
center() { local l t w h; read -r l t w h <<<"$(rect "$1")"; echo "$((l + w / 2)) $((t + h / 2))"; }
# The 16x16 icon an image slot shows at its top-left, inside its 1-px black frame.
icon_area() { local l t w h; read -r l t w h <<<"$(rect "$1")"; echo "$((l + 2)) $((t + 2)) 12 12"; }

# Load one file: click Load, type the file's Windows path into the open-file dialog, press Enter.
load() { # FILE EXPECTED_WORKING_LIST
  local m x y; m=$(e2e_log_mark "$LOG")
  read -r x y <<<"$(center bLoad)"
  e2e_click "$x" "$y"
  e2e_open_file "$1"
  e2e_wait_log "$LOG" "^working $2 " 10 "$m" >/dev/null
}

# --- the icon list editor opens on the component's empty list
e2e_start editors.exe --log "$(e2e_winpath "$LOG")"
e2e_wait_log "$LOG" '^shown icons$' 20 >/dev/null
e2e_desktop
[ "$(e2e_wait_log "$LOG" '^icons editor ')" = "icons editor (None)" ] || e2e_fail "the inspector text of an empty list is not (None)"
[ "$(e2e_wait_log "$LOG" '^dialog ')" = "dialog Tray1.Icons" ] || e2e_fail "the dialog is not titled after the component and property"
e2e_screenshot 01-editor-empty >/dev/null

# --- two files through the real open-file dialog; each lands after the selection
load "$RED_FILE" "$RED_SIZE"
load "$BLUE_FILE" "$RED_SIZE $BLUE_SIZE"
e2e_wait_region 02-loaded $(icon_area iImage0) $RED 80
e2e_wait_region 02-loaded $(icon_area iImage1) $BLUE 80
e2e_log "loaded red into slot 0, blue into slot 1"

# --- drag the blue icon of slot 1 onto slot 0: the two swap, the selection follows the drop
m=$(e2e_log_mark "$LOG")
read -r x0 y0 <<<"$(center iImage0)"
read -r x1 y1 <<<"$(center iImage1)"
e2e_move "$x1" "$y1"
xdotool mousedown 1 || e2e_fail "xdotool mousedown failed"
for step in 1 2 3 4 5 6 7 8; do # past the 5-pixel threshold, then over slot 0
  e2e_move $((x1 + (x0 - x1) * step / 8)) "$y1"
  sleep 0.05
done
e2e_screenshot 03-dragging >/dev/null
xdotool mouseup 1 || e2e_fail "xdotool mouseup failed"
e2e_wait_log "$LOG" "^working $BLUE_SIZE $RED_SIZE selected 0$" 5 "$m" >/dev/null
e2e_wait_region 04-swapped $(icon_area iImage0) $BLUE 80
e2e_wait_region 04-swapped $(icon_area iImage1) $RED 80
e2e_log "dragged slot 1 onto slot 0: blue, red"

# --- OK writes the working list into the component's own list and tells the designer
read -r x y <<<"$(center bOk)"
e2e_click "$x" "$y"
[ "$(e2e_wait_log "$LOG" '^icons [0-9(]')" = "icons $BLUE_SIZE $RED_SIZE" ] || e2e_fail "the component's list is not blue, red: $(grep '^icons ' "$LOG")"
e2e_wait_log "$LOG" '^designer modified$' 5 >/dev/null
[ "$(e2e_wait_log "$LOG" '^icons value ')" = "icons value (TZolvaIconList)" ] || e2e_fail "the inspector text after OK is wrong"
e2e_log "OK: the component holds blue, red; the designer was told"

# --- the about box: its texts, filled in; Enter closes it through its default button
e2e_wait_log "$LOG" '^shown about$' 10 >/dev/null
want="about caption About Lumivor 1.3
about name Lumivor
about version Version 1.3"
got=$(grep -E '^about (caption|name|version) ' "$LOG")
[ "$got" = "$want" ] || e2e_fail "the about box shows:"$'\n'"$got"
[ "$(e2e_wait_log "$LOG" '^about value ')" = "about value Version 1.3" ] || e2e_fail "the About property's inspector text is wrong"
read -r al at aw ah <<<"$(rect about)"
before=$(e2e_screenshot 05-about)
e2e_key_until Return "$LOG" '^about closed$'
e2e_wait_log "$LOG" '^done$' 5 >/dev/null
shot=$(e2e_screenshot 06-about-closed)
[ "$(e2e_region_diff "$before" "$shot" "$al" "$at" "$aw" "$ah")" -gt $((aw * ah / 4)) ] || e2e_fail "the about box's area did not change after Enter"
e2e_log "about box: texts filled in, closed by Enter"
e2e_pass
