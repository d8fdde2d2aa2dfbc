#!/usr/bin/env bash
# The design-time editors in Wine's desktop, as a designer opens them (editors.exe): the icon list
# editor loads two icon files through the real open-file dialog, whose file name is typed; one icon
# is dragged onto the other's slot; an icon of several images shows its 32-pixel image in its slot; a
# drag released in the strip's margin leaves the strip still; an icon dropped on the empty slot after
# the last moves to the end; OK writes the list back in the new order. Then the about box shows its
# texts and closes on Enter. Checked in the program's log and in screenshot pixels.
#   test_editors.sh BINDIR   (BINDIR holds editors.exe and wininfo.exe)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init editors "${1:?usage: test_editors.sh BINDIR}"

LOG=$E2E_WORK/editors.log
ICONS=$(cd "$(dirname "${BASH_SOURCE[0]}")/../data/icons" && pwd)
# The fixtures tell themselves apart by the size of their file image: red 198 bytes, blue 318.
RED_FILE=$ICONS/icon16_1bpp.ico RED_SIZE=198 RED=FF0000
BLUE_FILE=$ICONS/icon16_4bpp.ico BLUE_SIZE=318 BLUE=0000FF
# Images of 48, 32 and 16 pixels, in that order: maroon, navy, lime.
MULTI_FILE=$ICONS/multi48.ico MULTI_SIZE=11502 NAVY=000080 MAROON=800000

rect() { e2e_wait_log "$LOG" "^rect $1 " 5 | awk '{ print $3, $4, $5, $6 }'; }
center() { local l t w h; read -r l t w h <<<"$(rect "$1")"; echo "$((l + w / 2)) $((t + h / 2))"; }
# The 16x16 icon an image slot shows at its top-left, inside its 1-px black frame.
icon_area() { local l t w h; read -r l t w h <<<"$(rect "$1")"; echo "$((l + 2)) $((t + 2)) 12 12"; }
# The whole 32x32 slot inside the frame of a 32-pixel image.
slot_area() { local l t w h; read -r l t w h <<<"$(rect "$1")"; echo "$((l + 2)) $((t + 2)) $((w - 4)) $((h - 4))"; }
# The strip of a slot's panel left of its image, which shows the highlight of the selected slot.
highlight_area() { local l t w h; read -r l t w h <<<"$(rect "$1")"; echo "$((l - 3)) $t 2 $h"; }
# Presses at one point and moves to the other in steps, past the drag threshold; drop releases.
drag_to() { # X0 Y0 X1 Y1
  local step
  e2e_move "$1" "$2"
  xdotool mousedown 1 || e2e_fail "xdotool mousedown failed"
  for step in 1 2 3 4 5 6 7 8; do
    e2e_move $(($1 + ($3 - $1) * step / 8)) $(($2 + ($4 - $2) * step / 8))
    sleep 0.05
  done
}
drop() { xdotool mouseup 1 || e2e_fail "xdotool mouseup failed"; }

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

# --- an icon of 48, 32 and 16 pixels, loaded after the selected slot 0, shows its whole 32-pixel
# image in the 32-pixel slot
load "$MULTI_FILE" "$BLUE_SIZE $MULTI_SIZE $RED_SIZE"
e2e_wait_region 05-multi $(slot_area iImage1) $NAVY 90
shot=$(e2e_screenshot 05-multi)
[ "$(e2e_region_share "$shot" $(slot_area iImage1) $MAROON)" -eq 0 ] || e2e_fail "slot 1 shows part of the 48-pixel image"
e2e_log "a 48/32/16 icon shows its 32-pixel image in slot 1"

# --- a drag released in the strip's right margin, after it scrolled there: the strip stays still,
# and a click on a slot keeps its selection
HILITE=$(e2e_pixel "$shot" $(highlight_area iImage1 | awk '{ print $1, $2 + 16 }'))
read -r pl pt pw ph <<<"$(rect pHolder)"
read -r x0 y0 <<<"$(center iImage0)"
m=$(e2e_log_mark "$LOG")
drag_to "$x0" "$y0" $((pl + pw - 4)) $((pt + ph / 2))
e2e_wait_log "$LOG" '^selected 3$' 5 "$m" >/dev/null  # at the end, the empty slot after the last icon
e2e_wait_region 06-margin-drag $(highlight_area iImage3) "$HILITE" 90
drop
sleep 0.3
m=$(e2e_log_mark "$LOG")
e2e_click "$x0" "$y0"
e2e_wait_log "$LOG" '^selected 0$' 5 "$m" >/dev/null
e2e_wait_region 07-clicked-after-margin-drag $(highlight_area iImage0) "$HILITE" 90
sleep 1.2
[ -z "$(e2e_log_lines "$LOG" "$m" '^selected [1-9]')" ] || e2e_fail "the strip went on scrolling after the drag: $(e2e_log_lines "$LOG" "$m" '^selected ' | tr '\n' ' ')"
shot=$(e2e_screenshot 07-a-second-later)
[ "$(e2e_region_share "$shot" $(highlight_area iImage0) "$HILITE")" -ge 90 ] || e2e_fail "slot 0 lost the highlight: see $shot"
[ "$(e2e_region_share "$shot" $(highlight_area iImage3) "$HILITE")" -le 10 ] || e2e_fail "slot 3 is highlighted again: see $shot"
e2e_log "a drag released in the margin ends the scrolling; a click stays put"

# --- the blue icon dropped on the empty slot after the last icon moves to the end
m=$(e2e_log_mark "$LOG")
read -r x3 y3 <<<"$(center iImage3)"
drag_to "$x0" "$y0" "$x3" "$y3"
e2e_screenshot 08-drag-to-end >/dev/null
drop
e2e_wait_log "$LOG" "^working $MULTI_SIZE $RED_SIZE $BLUE_SIZE " 5 "$m" >/dev/null
e2e_wait_log "$LOG" '^selected 2$' 5 "$m" >/dev/null  # the moved icon stays selected
[ -z "$(grep '^error' "$LOG")" ] || e2e_fail "an error was reported: $(grep '^error' "$LOG")"
e2e_wait_region 09-moved-to-end $(slot_area iImage0) $NAVY 90
e2e_wait_region 09-moved-to-end $(icon_area iImage1) $RED 80
e2e_wait_region 09-moved-to-end $(icon_area iImage2) $BLUE 80
e2e_log "dropped on the empty slot: multi, red, blue"

# --- OK writes the working list into the component's own list and tells the designer
read -r x y <<<"$(center bOk)"
e2e_click "$x" "$y"
[ "$(e2e_wait_log "$LOG" '^icons [0-9(]')" = "icons $MULTI_SIZE $RED_SIZE $BLUE_SIZE" ] || e2e_fail "the component's list is not multi, red, blue: $(grep '^icons ' "$LOG")"
e2e_wait_log "$LOG" '^designer modified$' 5 >/dev/null
[ "$(e2e_wait_log "$LOG" '^icons value ')" = "icons value (TZolvaIconList)" ] || e2e_fail "the inspector text after OK is wrong"
e2e_log "OK: the component holds multi, red, blue; the designer was told"

# --- the about box: its texts, filled in; Enter closes it through its default button
e2e_wait_log "$LOG" '^shown about$' 10 >/dev/null
want="about caption About Lumivor 1.3
about name Lumivor
about version Version 1.3"
got=$(grep -E '^about (caption|name|version) ' "$LOG")
[ "$got" = "$want" ] || e2e_fail "the about box shows:"$'\n'"$got"
[ "$(e2e_wait_log "$LOG" '^about value ')" = "about value Version 1.3" ] || e2e_fail "the About property's inspector text is wrong"
read -r al at aw ah <<<"$(rect about)"
# The picture to compare with is taken once the box is on screen in its face colour, not just shown.
face=$(e2e_wait_log "$LOG" '^about face ' 5 | awk '{ print $3 }')
e2e_wait_region 10-about "$al" "$at" "$aw" "$ah" "$face" 75
before=$E2E_ART/10-about.png
e2e_key_until Return "$LOG" '^about closed$'
e2e_wait_log "$LOG" '^done$' 5 >/dev/null
e2e_wait_changed 11-about-closed "$before" "$al" "$at" "$aw" "$ah" $((aw * ah / 4)) ||
  e2e_fail "the about box's area did not change after Enter"
e2e_log "about box: texts filled in, closed by Enter"
e2e_pass
