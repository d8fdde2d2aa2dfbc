#!/usr/bin/env bash
# A settings window built in the designer from an empty form, as a user builds one: a panel sized
# with its grab handle, a label, an edit box and a check box dropped into it, OK and Cancel on the
# form, a tray component and a popup menu; captions typed in the object inspector; the edit box
# sized and moved with the keyboard; the check box copied and pasted as a second one and dragged
# below the first with the mouse; the drag undone and redone; saved with Ctrl+S while the
# inspector's value editor has the keyboard. Then the demo runs the saved form with --form: its
# window shows the controls where they were designed. Positions come from the designer's log.
#   test_designer_build.sh BINDIR   (BINDIR holds designer.exe, lumivor.dll, lumivorsamples.dll, demo.exe and wininfo.exe)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/designer_lib.sh"
e2e_init designer_build "${1:?usage: test_designer_build.sh BINDIR}"

LOG=$E2E_ART/designer.log DEMOLOG=$E2E_WORK/demo.log FORM=$E2E_WORK/Settings.txt
printf 'object MainForm: TMainForm\r\n  Left = 240\r\n  Top = 150\r\n  ClientWidth = 360\r\n  ClientHeight = 200\r\n  Caption = '"'"'Settings'"'"'\r\nend\r\n' >"$FORM"

e2e_start designer.exe --log "$(e2e_winpath "$LOG")" "$(e2e_winpath "$FORM")"
e2e_wait_log "$LOG" '^started$' "$E2E_START_WAIT" >/dev/null
e2e_desktop
e2e_wait_log "$LOG" '^opened ' 5 >/dev/null
wait_title "Lumivor designer - Settings.txt"

# control NAME [MARK]: "LEFT TOP WIDTH HEIGHT" on screen, as last logged after MARK.
control() {
  e2e_wait_log "$LOG" "^control $1 " 5 "${2:-0}" >/dev/null
  e2e_log_lines "$LOG" "${2:-0}" "^control $1 " | tail -1 | awk '{ print $3, $4, $5, $6 }'
}
# The form's client origin on screen.
read -r ox oy <<<"$(grep '^origin ' "$LOG" | tail -1 | awk '{ print $2, $3 }')"  # the opened form's
page() { # PAGE: shows the palette page
  local m; m=$(e2e_log_mark "$LOG")
  e2e_click $(at tab "$1")
  e2e_wait_log "$LOG" '^layout$' 5 "$m" >/dev/null
}
drop() { # CLASS NAME X Y: the class chosen on the palette, the form clicked at X,Y of its client area
  local m x y; m=$(e2e_log_mark "$LOG")
  read -r x y <<<"$(at palette "$1")"
  e2e_click "$x" "$y"
  e2e_wait_log "$LOG" "^chosen $1\$" 5 "$m" >/dev/null
  e2e_click $((ox + $3)) $((oy + $4))
  e2e_wait_log "$LOG" "^selected $2\$" 5 "$m" >/dev/null
  SEL=$m # the inspector's rows for it are logged after this mark
}
pick() { # NAME: a click on the control's middle selects it (or it stays selected)
  local m l t w h last
  last=$(grep -n '^selected ' "$LOG" | tail -1)
  if [ "${last#*:}" = "selected $1" ]; then SEL=$((${last%%:*} - 1)); return; fi
  m=$(e2e_log_mark "$LOG")
  read -r l t w h <<<"$(control "$1")"
  e2e_click $((l + w / 2)) $((t + h / 2))
  e2e_wait_log "$LOG" "^selected $1\$" 5 "$m" >/dev/null
  SEL=$m
}
caption() { # NAME TEXT: typed into the Caption row
  local m; pick "$1"; m=$(e2e_log_mark "$LOG")
  e2e_click $(at row Caption "$SEL")
  e2e_wait_log "$LOG" '^editor Caption edit$' 5 "$m" >/dev/null
  xdotool type --delay 20 "$2" && xdotool key Return || e2e_fail "xdotool could not type"
  e2e_wait_log "$LOG" "^row Caption [0-9]+ [0-9]+ $2\$" 5 "$m" >/dev/null || e2e_fail "$1's caption is not '$2'"
}
keys() { # KEY COUNT: pressed on the form, each waited for
  local i m
  for ((i = 0; i < $2; ++i)); do
    m=$(e2e_log_mark "$LOG")
    xdotool key "$1" || e2e_fail "xdotool key failed"
    e2e_wait_log "$LOG" '^modified$' 5 "$m" >/dev/null
  done
}

# --- the controls from the Standard page; a panel sized by its bottom-right grab handle
page Standard
drop TPanel Panel1 8 8
read -r pl pt pw ph <<<"$(control Panel1)"
m=$(e2e_log_mark "$LOG")
xdotool mousemove $((pl + pw)) $((pt + ph)) mousedown 1 mousemove $((pl + pw + 60)) $((pt + ph + 40)) \
  mousemove $((ox + 345)) $((oy + 139)) mouseup 1 || e2e_fail "xdotool drag failed"
e2e_wait_log "$LOG" '^modified$' 5 "$m" >/dev/null
read -r pl pt pw ph <<<"$(control Panel1 "$m")"
[ "$pw $ph" = "336 128" ] || e2e_fail "the panel dragged by its handle to 345,139 is ${pw}x$ph, not 336x128 (to the grid)"
e2e_screenshot 01-panel-sized >/dev/null
drop TLabel Label1 20 20
drop TEdit Edit1 100 20
drop TCheckBox CheckBox1 20 52
# the form's free face selects the form: the buttons go onto it
m=$(e2e_log_mark "$LOG"); e2e_click $((ox + 350)) $((oy + 190)); e2e_wait_log "$LOG" '^selected MainForm$' 5 "$m" >/dev/null
drop TButton Button1 192 160
drop TButton Button2 272 160
drop TPopupMenu PopupMenu1 60 160
page Zolva
drop TLumivor Lumivor1 120 160
m=$(e2e_log_mark "$LOG")
e2e_click $(at row PopupMenu "$SEL")
e2e_wait_log "$LOG" '^editor PopupMenu list$' 5 "$m" >/dev/null
xdotool key Down || e2e_fail "xdotool key failed"
e2e_wait_log "$LOG" '^row PopupMenu [0-9]+ [0-9]+ PopupMenu1$' 5 "$m" >/dev/null || e2e_fail "the tray's menu is not PopupMenu1"
for c in "Label1 Name:" "CheckBox1 Start with Windows" "Button1 OK" "Button2 Cancel"; do caption ${c%% *} "${c#* }"; done
e2e_log "built: a panel with a label, an edit box and a check box, OK and Cancel, a tray component with its menu"

# --- the keyboard: the edit box 16 px wider, 3 px lower
pick Edit1
read -r el et ew eh <<<"$(control Edit1)"
m=$(e2e_log_mark "$LOG")
keys shift+Right 16
keys ctrl+Down 3
read -r el2 et2 ew2 eh2 <<<"$(control Edit1 "$m")"
[ "$el2 $et2 $ew2" = "$el $((et + 3)) $((ew + 16))" ] || e2e_fail "Edit1 after the keys: $el2 $et2 $ew2, not $el $((et + 3)) $((ew + 16))"

# --- a copy pasted: the check box again, in the same panel, dragged below the first one
pick CheckBox1
m=$(e2e_log_mark "$LOG")
xdotool key ctrl+c ctrl+v || e2e_fail "xdotool key failed"
e2e_wait_log "$LOG" '^selected CheckBox2$' 5 "$m" >/dev/null || e2e_fail "the pasted check box is not CheckBox2"
read -r cl ct cw ch <<<"$(control CheckBox1)"
m=$(e2e_log_mark "$LOG")
xdotool mousemove $((cl + cw / 2)) $((ct + ch / 2)) mousedown 1 mousemove $((cl + cw / 2)) $((ct + ch / 2 + 12)) \
  mousemove $((cl + cw / 2)) $((ct + ch / 2 + 30)) mouseup 1 || e2e_fail "xdotool drag failed"
e2e_wait_log "$LOG" '^modified$' 5 "$m" >/dev/null
read -r dl dt _ _ <<<"$(control CheckBox2 "$m")"
[ "$dl" = "$cl" ] && [ $((dt - ct)) -ge 24 ] && [ $((dt - ct)) -le 32 ] || e2e_fail "CheckBox2 dragged to $dl,$dt from $cl,$ct"
m=$(e2e_log_mark "$LOG"); xdotool key ctrl+z; e2e_wait_log "$LOG" '^undone$' 5 "$m" >/dev/null
read -r ul ut _ _ <<<"$(control CheckBox2 "$m")"
[ "$ul $ut" = "$cl $ct" ] || e2e_fail "the drag undone leaves CheckBox2 at $ul,$ut, not $cl,$ct"
m=$(e2e_log_mark "$LOG"); xdotool key ctrl+y; e2e_wait_log "$LOG" '^redone$' 5 "$m" >/dev/null
read -r rl rt _ _ <<<"$(control CheckBox2 "$m")"
[ "$rl $rt" = "$dl $dt" ] || e2e_fail "the drag redone puts CheckBox2 at $rl,$rt, not $dl,$dt"
caption CheckBox2 "Show balloons"
e2e_log "CheckBox1 copied, pasted as CheckBox2 and dragged to $dl,$dt; undone and redone"

# --- saved with Ctrl+S while the inspector's value editor has the keyboard
m=$(e2e_log_mark "$LOG")
e2e_click $(at row Hint "$SEL")
e2e_wait_log "$LOG" '^editor Hint edit$' 5 "$m" >/dev/null
wait_title "Lumivor designer - Settings.txt *"
xdotool key ctrl+s || e2e_fail "xdotool key failed"
e2e_wait_log "$LOG" '^saved ' 5 "$m" >/dev/null || e2e_fail "Ctrl+S in the inspector's edit box did not save"
wait_title "Lumivor designer - Settings.txt"
designed=$(e2e_screenshot 02-designed)
for n in Panel1 Label1 Edit1 CheckBox1 CheckBox2 Button1 Button2; do read -r "${n}_at" <<<"$(control $n)"; done
grep -q "object Lumivor1: TLumivor" "$FORM" && grep -q "PopupMenu = PopupMenu1" "$FORM" && grep -q "      Caption = 'Show balloons'" "$FORM" ||
  e2e_fail "the saved form lacks what was built: $(tr -d '\r' <"$FORM")"
e2e_log "saved: $(grep -c '^ *object ' "$FORM") objects"

# --- the demo runs the saved form: its window where the designed one is, each control at the same
# place on screen and of the same size as in the designer
e2e_start demo.exe --log "$(e2e_winpath "$DEMOLOG")" --form "$(e2e_winpath "$FORM")"
e2e_wait_log "$DEMOLOG" '^started$' "$E2E_START_WAIT" >/dev/null
designer_pid=$(e2e_windows | awk '$1 == "top" && / Lumivor designer - / { print $3; exit }')
# rects PID: "TITLE|LEFT TOP WIDTH HEIGHT" of each titled child window of that process's visible Settings form
rects() {
  awk -v pid="$2" '$1 == "top" { on = ($3 == pid && $5 == 1 && / Settings$/) }
    on && $1 == "child" && $3 == pid { t = $0; for (i = 0; i < 12; ++i) sub(/^[^ ]+ /, "", t); if (t != "") print t "|" $9, $10, $11 - $9, $12 - $10 }' <<<"$1" | sort
}
other_pid() { awk -v d="$designer_pid" '$1 == "top" && $5 == 1 && $3 != d && / Settings$/ { print $3; exit }' <<<"$1"; }
all="" demo_pid=""
e2e_poll 10 'all=$(e2e_windows); demo_pid=$(other_pid "$all"); [ -n "$demo_pid" ] && rects "$all" "$demo_pid" | grep -q "^OK|"' ||
  e2e_fail "the demo shows no Settings window with an OK button (designer $designer_pid, demo ${demo_pid:-none})"
e2e_screenshot 03-demo >/dev/null
demo=$(rects "$all" "$demo_pid") designed=$(rects "$all" "$designer_pid")
[ "$(wc -l <<<"$demo")" -ge 5 ] && [ "$demo" = "$designed" ] ||
  e2e_fail "the demo's controls differ from the designed ones:"$'\n'"$demo"$'\n'"designed:"$'\n'"$designed"
e2e_log "the demo's window shows $(wc -l <<<"$demo") controls where they were designed: $(tr '\n' ';' <<<"$demo")"
e2e_pass
