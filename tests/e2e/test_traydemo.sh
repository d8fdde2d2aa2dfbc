#!/usr/bin/env bash
# The example tray program (examples/traydemo) on the real tray of Wine's desktop: a window shown
# from the menu is active and takes the keyboard, as one shown by a left click is; closing and
# minimising the window keep the program in the tray; the job animates the icon and ends with a
# balloon; the menu closes on a click elsewhere, and its Exit ends the program. Checked in Wine's
# window list and in screenshot pixels.
#   test_traydemo.sh BINDIR   (BINDIR holds traydemo.exe and wininfo.exe)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init traydemo "${1:?usage: test_traydemo.sh BINDIR}"

TITLE="Lumivor example"
BLUE=2060E0  # idle.ico; the job's frames are orange, yellow and red
# The menu: Show window (default), Start job, Exit; no separators, so the items share its height.
SHOW=0 START=1 EXIT=2 ITEMS=3
read -r ix iy _ _ <<<"$(e2e_slot_icon 0)"

# The icons have a black 1-px frame: their colour is judged inside it.
wait_icon() { e2e_wait_region "$1" $((ix + 2)) $((iy + 2)) 12 12 "$2" 90; }
window_line() {
  e2e_windows | awk -v t=" $TITLE" '$1 == "top" && $6 ~ /^TForm\./ && substr($0, length($0) - length(t) + 1) == t' | head -1
}
window_visible() { [ "$(window_line | awk '{ print $5 }')" = 1 ]; }
# The window is the foreground window, so the keyboard goes to it.
window_in_front() {
  local fg; fg=$(e2e_foreground)
  [[ "$fg" == *" $TITLE" ]] && [[ "$(awk '{ print $6 }' <<<"$fg")" == TForm.* ]]
}
wait_shown_in_front() { # WHAT
  e2e_poll 5 'window_visible && window_in_front' ||
    e2e_fail "after $1 the window is not shown in front: foreground is '$(e2e_foreground)'"
}
wait_hidden_in_tray() { # WHAT NAME
  e2e_poll 5 '! window_visible' || e2e_fail "after $1 the window is still visible"
  e2e_wait_taskbar_button "$TITLE" hidden
  e2e_running traydemo.exe || e2e_fail "after $1 the program ended"
  wait_icon "$2" $BLUE
}
# The caption's colour right of its text, left of the buttons: active and inactive captions differ.
caption_colour() { # NAME
  local l t w h buttons mx my shot
  read -r l t w h <<<"$(e2e_rect "$(window_line)")"
  buttons=$(e2e_caption_buttons $((l + w / 2)) $((t + h / 2)))
  read -r mx my <<<"$(awk '$1 == "minimize" { print $2, $3 }' <<<"$buttons")"
  [ -n "$mx" ] || e2e_fail "the window has no minimise button: $buttons"
  shot=$(e2e_screenshot "$1")
  e2e_pixel "$shot" $((mx - 30)) "$my"
}
caption_button() { # close|minimize: its centre
  local l t w h
  read -r l t w h <<<"$(e2e_rect "$(window_line)")"
  e2e_caption_buttons $((l + w / 2)) $((t + h / 2)) | awk -v b="$1" '$1 == b { print $2, $3 }'
}
choose() { # POSITION: right-click the icon, click the item
  local menu l t w h x y
  e2e_click_slot 0 3
  menu=$(e2e_wait_window '#32768')
  read -r l t w h <<<"$(e2e_rect "$menu")"
  x=$((l + w / 2)) y=$((t + 3 + (h - 6) * (2 * $1 + 1) / (2 * ITEMS)))
  # The icon's tip can still lie over the lowest items for a moment after the pointer left it.
  e2e_move "$x" "$y"
  e2e_wait_window_at "$x" "$y" '#32768'
  e2e_click "$x" "$y"
  e2e_wait_no_window '#32768'
}

# --- the program starts in the tray: its blue icon, no window, no taskbar button
e2e_start traydemo.exe
e2e_desktop
wait_icon 01-started $BLUE
window_visible && e2e_fail "the window is shown at start; the program starts in the tray"

# --- a left click shows the window, active
e2e_click_slot 0
wait_shown_in_front "a left click"
ACTIVE=$(caption_colour 02-left-click)
e2e_log "active caption colour $ACTIVE"

# --- its close button hides it to the tray; the program keeps running
read -r x y <<<"$(caption_button close)"
e2e_click "$x" "$y"
wait_hidden_in_tray "the close button" 03-closed

# --- "Show window" from the menu: the window comes up active, like the left click's, and the
# keyboard reaches it (Alt+S is its Start job button: the icon animates, then a balloon says done)
choose $SHOW
wait_shown_in_front "the menu's Show window"
colour=$(caption_colour 04-menu-show)
e2e_color_near "$colour" "$ACTIVE" || e2e_fail "the caption is $colour after the menu, not the active $ACTIVE"
xdotool key alt+s || e2e_fail "xdotool key failed"
e2e_poll 5 'shot=$(e2e_screenshot 05-job); [ "$(e2e_region_share "$shot" $((ix + 2)) $((iy + 2)) 12 12 $BLUE)" -lt 10 ]' ||
  e2e_fail "the icon did not animate after Alt+S on the window"
e2e_wait_window tooltips_class32 0x40 15 >/dev/null  # the balloon, once the job is done
wait_icon 06-balloon $BLUE

# --- the minimise button hides it to the tray as well
read -r x y <<<"$(caption_button minimize)"
e2e_click "$x" "$y"
wait_hidden_in_tray "the minimise button" 07-minimized

# --- the menu still closes on a click elsewhere
e2e_click_slot 0 3
e2e_wait_window '#32768' >/dev/null
e2e_click 400 100
e2e_wait_no_window '#32768'

# --- the menu's Exit ends the program
choose $EXIT
e2e_poll 10 '! e2e_running traydemo.exe' || e2e_fail "Exit did not end the program"
e2e_pass
