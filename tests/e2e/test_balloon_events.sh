#!/usr/bin/env bash
# Balloon events, HideBalloon and the version-4 callbacks, in the demo on Wine's desktop.
# The shell's path: Wine's tray takes NIM_SETVERSION and then sends a selection after a left release
# and a context-menu message after a right one; it shows a balloon with an icon of its own and ends it
# on HideBalloon. Wine 8 sends no balloon news (NIN_BALLOON*): the stand-in sends it (probe.exe --notify,
# as a shell sends its callback), and the demo lists the events. Its tray takes no keyboard either: the
# keyboard's selection and context menu come from the same stand-in.
# The drawn path (--drawn): shown, clicked (a real click on it closes it: click, then close by the
# user), hidden by HideBalloon, timed out; the balloon with its own icon shows that icon.
#   test_balloon_events.sh BINDIR   (BINDIR holds demo.exe, probe.exe and wininfo.exe)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init balloon_events "${1:?usage: test_balloon_events.sh BINDIR}"

LOG=$E2E_WORK/demo.log DRAWNLOG=$E2E_WORK/drawn.log
TITLE="Lumivor demo"
RED=FF0000 # the demo's first animation frame, its own-icon balloon's icon

form_button() { # CAPTION: the centre of the main form's visible button with that caption
  local line l t w h
  line=$(e2e_windows | awk -v c=" $1" '$1 == "child" && $5 == 1 && $6 ~ /^TButton\./ && substr($0, length($0) - length(c) + 1) == c' | head -1)
  [ -n "$line" ] || e2e_fail "no button '$1' on the main form"
  read -r l t w h <<<"$(e2e_rect "$line")"
  echo "$((l + w / 2)) $((t + h / 2))"
}
press() { # CAPTION LOGFILE: clicks the form's button and waits for the demo to note it
  local m x y; m=$(e2e_log_mark "$2")
  read -r x y <<<"$(form_button "$1")"
  e2e_click "$x" "$y"
  e2e_wait_log "$2" "^button ${1//&/}\$" 5 "$m" >/dev/null
}
drawn_balloon() { # the visible drawn balloon's line in Wine's window list
  e2e_windows | awk '$1 == "top" && $5 == 1 && $6 ~ /^THintWindow\./' | head -1
}
wait_drawn_balloon() {
  local line=""
  e2e_poll 10 'line=$(drawn_balloon); [ -n "$line" ]' || e2e_fail "no drawn balloon on screen"
  echo "$line"
}
# The event lines after MARK, in order, joined by "; ".
events_since() { e2e_log_lines "$1" "$2" '^On' | paste -sd ';' | sed 's/;/; /g'; }

# --- the shell's path with version-4 callbacks
e2e_start demo.exe --log "$(e2e_winpath "$LOG")" --version4
e2e_wait_log "$LOG" '^started$' "$E2E_START_WAIT" >/dev/null
e2e_wait_log "$LOG" '^version 4$' 1 >/dev/null || e2e_fail "Wine's tray refused NIM_SETVERSION"
TRAYWND=$(e2e_wait_log "$LOG" '^tray window ' 1 | awk '{ print $3 }')
e2e_desktop
read -r cx cy <<<"$(e2e_slot_center 0)"
e2e_wait_region 01-icon $((cx - 4)) $((cy - 4)) 8 8 FF80C0 80 >/dev/null

# A left click: the release gives no click of its own; the selection after it does, at the shell's
# point, which lies on the icon.
m=$(e2e_log_mark "$LOG")
e2e_click_slot 0 1
line=$(e2e_wait_log "$LOG" '^OnClick mbLeft' 5 "$m")
read -r _ _ _ pt <<<"$line"
IFS=, read -r px py <<<"$pt"
e2e_in_slot 0 "$px" "$py" || e2e_fail "the selection's point $px,$py is not on the icon"
sleep 0.5
got=$(events_since "$LOG" "$m" | sed 's/ mb[A-Za-z]* \[[^]]*\] [-0-9]*,[-0-9]*//g')
[ "$got" = "OnMouseDown; OnMouseUp; OnClick" ] || e2e_fail "a left click with version-4 callbacks gave: $got"
e2e_log "left click: $got, the selection at $px,$py"

# A right click: the context-menu message pops the menu up at the shell's point.
m=$(e2e_log_mark "$LOG")
e2e_click_slot 0 3
e2e_wait_window '#32768' >/dev/null
shot=$(e2e_screenshot 02-version4-context-menu)
xdotool key Escape
e2e_wait_no_window '#32768'
[ -z "$(e2e_log_lines "$LOG" "$m" '^OnClick')" ] || e2e_fail "the right click went to OnClick, not to the menu"
e2e_log "right click: the menu popped up (see $shot)"

# The keyboard, from the stand-in: a selection is a click without a button's flag, at the point it
# gives; the menu key's context menu opens there, and the keyboard chooses its first item.
m=$(e2e_log_mark "$LOG")
wine "$E2E_BIN/probe.exe" --notify "$TRAYWND" 0x401 700 560 >>"$E2E_ART/wine.out" 2>&1 ||
  e2e_fail "the stand-in could not send the keyboard selection"
e2e_wait_log "$LOG" '^OnClick mbLeft \[\] 700,560$' 5 "$m" >/dev/null
m=$(e2e_log_mark "$LOG")
wine "$E2E_BIN/probe.exe" --notify "$TRAYWND" 0x7B 500 300 >>"$E2E_ART/wine.out" 2>&1 ||
  e2e_fail "the stand-in could not send the context menu"
menu=$(e2e_wait_window '#32768')
read -r ml mt _ _ <<<"$(e2e_rect "$menu")"
[ "$ml" -ge 495 ] && [ "$ml" -le 505 ] && [ "$mt" -ge 295 ] && [ "$mt" -le 305 ] ||
  e2e_fail "the keyboard's context menu opened at $ml,$mt, not at 500,300"
shot=$(e2e_screenshot 03-keyboard-context-menu)
sleep 0.5
xdotool key Down Return
e2e_wait_log "$LOG" '^menu Show$' 5 "$m" >/dev/null
e2e_log "keyboard: selection at the stand-in's point, the context menu at $ml,$mt, its first item chosen by keys"

# A balloon with the demo's red frame as its icon, then HideBalloon ends it. Wine draws the balloon
# without the icon: its shell does not pass a balloon's own icon on to the tray.
press "&Own icon balloon" "$LOG"
balloon=$(e2e_wait_window tooltips_class32 0x40 15)
shot=$(e2e_screenshot 04-native-own-icon-balloon)
e2e_log "the shell's balloon with an icon of its own: $(e2e_rect "$balloon") (see $shot)"
[ -z "$(e2e_log_lines "$LOG" 0 '^OnBalloon')" ] || e2e_fail "balloon events without the shell's news: $(e2e_log_lines "$LOG" 0 '^OnBalloon')"
# The news Wine does not send comes from the stand-in: shown, then HideBalloon ends it.
m=$(e2e_log_mark "$LOG")
notify() { wine "$E2E_BIN/probe.exe" --notify "$TRAYWND" "$1" 0 0 >>"$E2E_ART/wine.out" 2>&1 || e2e_fail "the stand-in could not send $1"; }
notify 0x402 # NIN_BALLOONSHOW
e2e_wait_log "$LOG" '^OnBalloonShow$' 5 "$m" >/dev/null
press "Hi&de balloon" "$LOG"
e2e_wait_no_window tooltips_class32 0x40 5
e2e_wait_log "$LOG" '^OnBalloonClose hidden$' 5 "$m" >/dev/null
notify 0x403 # the shell's hide that follows is not a second close
e2e_log "HideBalloon ended the shell's balloon"
# A click on the balloon, and one left to time out, as the stand-in reports them.
for news in "0x405 OnBalloonClick; OnBalloonClose closed by the user" "0x404 OnBalloonClose timed out"; do
  read -r code want <<<"$news"
  m=$(e2e_log_mark "$LOG")
  press "&Info balloon" "$LOG"
  notify 0x402
  e2e_wait_log "$LOG" '^OnBalloonShow$' 5 "$m" >/dev/null
  notify "$code"
  e2e_wait_log "$LOG" "^${want##*; }\$" 5 "$m" >/dev/null
  sleep 0.3
  got=$(events_since "$LOG" "$m")
  [ "$got" = "OnBalloonShow; $want" ] || e2e_fail "the shell's balloon news $code gave: $got"
  e2e_log "the shell's balloon, news $code: $got"
done
shot=$(e2e_screenshot 04b-native-balloon-events)
[ "$(e2e_log_lines "$LOG" 0 '^OnBalloonClose' | wc -l)" -eq 3 ] || e2e_fail "not three closes: $(e2e_log_lines "$LOG" 0 '^OnBalloonClose')"

# --- the drawn path
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
e2e_start demo.exe --log "$(e2e_winpath "$DRAWNLOG")" --drawn
e2e_wait_log "$DRAWNLOG" '^started$' "$E2E_START_WAIT" >/dev/null
e2e_desktop

# Shown, then a real click on it: gone at once, click then close by the user.
m=$(e2e_log_mark "$DRAWNLOG")
press "&Info balloon" "$DRAWNLOG"
read -r bl bt bw bh <<<"$(e2e_rect "$(wait_drawn_balloon)")"
e2e_wait_log "$DRAWNLOG" '^OnBalloonShow$' 5 "$m" >/dev/null
shot=$(e2e_screenshot 05-drawn-balloon)
e2e_click $((bl + bw / 2)) $((bt + 20))
e2e_wait_log "$DRAWNLOG" '^OnBalloonClose' 5 "$m" >/dev/null
got=$(events_since "$DRAWNLOG" "$m")
[ "$got" = "OnBalloonShow; OnBalloonClick; OnBalloonClose closed by the user" ] || e2e_fail "a click on the drawn balloon gave: $got"
[ -z "$(drawn_balloon)" ] || e2e_fail "the drawn balloon is still on screen after the click"
e2e_log "drawn balloon at $bl,$bt ${bw}x$bh: $got"

# Its own icon, drawn at (10, 10); then HideBalloon.
m=$(e2e_log_mark "$DRAWNLOG")
press "&Own icon balloon" "$DRAWNLOG"
read -r bl bt bw bh <<<"$(e2e_rect "$(wait_drawn_balloon)")"
e2e_wait_log "$DRAWNLOG" '^OnBalloonShow$' 5 "$m" >/dev/null
e2e_poll 5 'shot=$(e2e_screenshot 06-drawn-own-icon-balloon); [ "$(e2e_region_share "$shot" $((bl + 12)) $((bt + 12)) 12 12 $RED)" -ge 80 ]' ||
  e2e_fail "the drawn balloon does not show its red icon at (10, 10): see $shot"
press "Hi&de balloon" "$DRAWNLOG"
e2e_wait_log "$DRAWNLOG" '^OnBalloonClose hidden$' 5 "$m" >/dev/null
e2e_poll 5 '[ -z "$(drawn_balloon)" ]' || e2e_fail "the drawn balloon is still on screen after HideBalloon"
e2e_log "own-icon balloon drawn with its icon, ended by HideBalloon"

# Left alone, its time runs out (the demo's balloons stay ten seconds).
m=$(e2e_log_mark "$DRAWNLOG")
press "&Warning balloon" "$DRAWNLOG"
e2e_wait_log "$DRAWNLOG" '^OnBalloonShow$' 5 "$m" >/dev/null
e2e_wait_log "$DRAWNLOG" '^OnBalloonClose timed out$' 20 "$m" >/dev/null
e2e_log "the warning balloon timed out"
e2e_pass
