#!/usr/bin/env bash
# The keyboard in the design-time dialogs, typed with xdotool in Wine's desktop (editors.exe). The
# icon list editor comes up with the keyboard on its strip, which shows a dotted focus frame;
# Alt+L, and L alone, open the real file chooser; Left, End, Right, Home move the selection and
# Delete deletes the selected icon; Tab and Shift+Tab go through OK and Cancel, which show the
# focus; Enter is OK. The about box comes up with the focus on OK, and Esc closes it although it
# has no cancel button. Each dialog hands the keyboard back to the designer's window it came up
# over. Checked in the program's log and in screenshot pixels.
#   test_keyboard.sh BINDIR   (BINDIR holds editors.exe and wininfo.exe)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init keyboard "${1:?usage: test_keyboard.sh BINDIR}"

LOG=$E2E_WORK/editors.log
ICONS=$(cd "$(dirname "${BASH_SOURCE[0]}")/../data/icons" && pwd)
# The fixtures tell themselves apart by the size of their file image: red 198 bytes, blue 318.
RED_FILE=$ICONS/icon16_1bpp.ico RED_SIZE=198
BLUE_FILE=$ICONS/icon16_4bpp.ico BLUE_SIZE=318 BLUE=0000FF

rect() { e2e_wait_log "$LOG" "^rect $1 " 5 | awk '{ print $3, $4, $5, $6 }'; }
icon_area() { local l t w h; read -r l t w h <<<"$(rect "$1")"; echo "$((l + 2)) $((t + 2)) 12 12"; }

# KEY until a line after the mark matches: the first keys to a window Wine has just shown may be lost.
key() { # KEY REGEX
  local m; m=$(e2e_log_mark "$LOG")
  e2e_key_until "$1" "$LOG" "$2" "$m"
}
# KEY until the open-file dialog is up, then FILE through it; returns once the list holds LIST.
load_with() { # KEY FILE LIST
  local m try; m=$(e2e_log_mark "$LOG")
  for try in 1 2 3; do
    xdotool key "$1" || e2e_fail "xdotool key failed"
    e2e_poll 3 '[ -n "$(e2e_visible_window "#32770" 0)" ]' && break
    e2e_log "$1 #$try has not opened the file chooser yet"
  done
  e2e_open_file "$2"
  e2e_wait_log "$LOG" "^working $3 " 10 "$m" >/dev/null
  e2e_wait_log "$LOG" '^focus pHolder$' 5 "$m" >/dev/null || e2e_fail "the strip did not get the keyboard back after the chooser"
}
# The colour of a slot panel's face beside its image, where the selection shows.
slot_face() { # SHOT SLOT
  local l t w h; read -r l t w h <<<"$(rect "iImage$2")"
  e2e_pixel "$1" $((l - 2)) $((t + h / 2))
}
# Percent of the row 3 pixels inside the strip's top edge that have the strip's plain face colour:
# the dotted focus frame runs there, so it is near 50 while the strip has the focus.
strip_row_plain() { # SHOT
  local face; face=$(e2e_pixel "$1" $((SL + 5)) $((ST + 6)))
  e2e_region_share "$1" $((SL + 3)) $((ST + 3)) $((SW - 6)) 1 "$face"
}

e2e_start editors.exe --log "$(e2e_winpath "$LOG")"
e2e_wait_log "$LOG" '^shown icons$' 20 >/dev/null
e2e_desktop
e2e_wait_log "$LOG" '^focus pHolder$' 10 >/dev/null || e2e_fail "the editor does not start with the keyboard on its strip"
read -r SL ST SW SH <<<"$(rect pHolder)"
shot=$(e2e_screenshot 01-strip-focused)
share=$(strip_row_plain "$shot")
[ "$share" -lt 80 ] || e2e_fail "no focus frame on the strip: $share% of its top row is plain"
e2e_log "the strip has the keyboard and shows its focus frame ($share% of the row plain)"

# --- Alt+L and then L alone open the chooser; each file lands after the selection
load_with alt+l "$RED_FILE" "$RED_SIZE"
load_with l "$BLUE_FILE" "$RED_SIZE $BLUE_SIZE"
e2e_log "Alt+L and L loaded red and blue"

# --- the strip's keys
key Left '^selected 0 top 0$'
shot=$(e2e_screenshot 02-left)
sel=$(slot_face "$shot" 0) other=$(slot_face "$shot" 1)
e2e_color_near "$sel" "$other" 8 && e2e_fail "after Left slot 0 does not show the selection ($sel beside $other)"
key End '^selected 1 top 0$'
key Right '^selected 2 top 0$'
key Home '^selected 0 top 0$'
shot=$(e2e_screenshot 03-home)
[ "$(slot_face "$shot" 0)" = "$sel" ] || e2e_fail "after Home slot 0 is not selected again"
e2e_log "Left, End, Right, Home move the selection; the selected slot shows it"
key Delete "^working $BLUE_SIZE selected 0$"
e2e_wait_region 04-deleted $(icon_area iImage0) $BLUE 80
e2e_log "Delete deleted the selected red icon"

# --- Tab and Shift+Tab through OK and Cancel, with the focus shown
# The focus moves at once; its frame is on the screen when Wine has drawn the controls again.
key Tab '^focus bOk$'
e2e_poll 5 'onOk=$(e2e_screenshot 05-focus-ok); share=$(strip_row_plain "$onOk"); [ "$share" -ge 95 ]' ||
  e2e_fail "the strip still shows a focus frame after Tab: $share% plain"
key Tab '^focus bCancel$'
read -r ol ot ow oh <<<"$(rect bOk)"
read -r cl ct cw ch <<<"$(rect bCancel)"
e2e_wait_changed 06-focus-cancel "$onOk" "$ol" "$ot" "$ow" "$oh" 0 5 || e2e_fail "OK looks the same with and without the focus"
e2e_wait_changed 06-focus-cancel "$onOk" "$cl" "$ct" "$cw" "$ch" 0 5 || e2e_fail "Cancel looks the same with and without the focus"
key Tab '^focus pHolder$'
key shift+Tab '^focus bCancel$'
key shift+Tab '^focus bOk$'
e2e_log "Tab: strip, OK, Cancel, strip; Shift+Tab back; the buttons show the focus"
key Return "^icons $BLUE_SIZE\$"
e2e_wait_log "$LOG" '^designer modified$' 5 >/dev/null
[ "$(e2e_wait_log "$LOG" '^foreground ' 5)" = "foreground host" ] || e2e_fail "the editor did not hand the keyboard back to the designer's window"
e2e_log "Enter on OK wrote the list back; the designer's window has the keyboard again"

# --- the about box: the focus on OK, Esc closes it
e2e_wait_log "$LOG" '^shown about$' 10 >/dev/null
e2e_wait_log "$LOG" '^focus bOK$' 10 >/dev/null || e2e_fail "the about box does not start with the focus on OK"
read -r al at aw ah <<<"$(rect about)"
# The picture to compare with is taken once the box is on screen in its face colour, not just shown.
face=$(e2e_wait_log "$LOG" '^about face ' 5 | awk '{ print $3 }')
e2e_wait_region 07-about "$al" "$at" "$aw" "$ah" "$face" 75
before=$E2E_ART/07-about.png
key Escape '^about closed$'
e2e_wait_log "$LOG" '^done$' 5 >/dev/null
[ "$(grep '^foreground ' "$LOG" | tail -1)" = "foreground host" ] || e2e_fail "the about box did not hand the keyboard back to the designer's window"
e2e_wait_changed 08-about-closed "$before" "$al" "$at" "$aw" "$ah" $((aw * ah / 4)) ||
  e2e_fail "the about box's area did not change after Esc"
e2e_log "about box: the focus on OK, closed by Esc"
e2e_pass
