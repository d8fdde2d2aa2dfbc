# Harness for tests that drive Wine's real tray: source it from a bash test script.
#
#   source lib.sh; e2e_init NAME BINDIR; e2e_start prog.exe ARGS...; ...; e2e_pass
#
# Coordinates given to and printed by these functions are Wine desktop coordinates (what the program
# sees from GetCursorPos); the functions add the desktop window's place on the X screen themselves.
# Every wait is a bounded poll on a condition (a log line, a pixel, a window); a wait that runs out
# fails the test with a message and a screenshot kept beside the others.

set -uo pipefail

E2E_DESKTOP_NAME=shell
E2E_DESKTOP_W=800
E2E_DESKTOP_H=600
E2E_TASKBAR_H=20 # Shell_TrayWnd along the bottom edge
E2E_SLOT_W=20    # tray icon slots from the right end, the first icon added is rightmost
E2E_ICON=16      # icon drawn 2 px inside its slot
E2E_TOLERANCE=${E2E_TOLERANCE:-24} # per channel, for colour comparisons
E2E_WAIT=${E2E_WAIT:-10}           # default seconds for a wait
E2E_START_WAIT=${E2E_START_WAIT:-60} # seconds a program may take to log "started": a first start under a loaded suite

E2E_NAME="" E2E_BIN="" E2E_WORK="" E2E_ART=""
E2E_DX=0 E2E_DY=0
E2E_XVFB_PID="" E2E_PIDS=() E2E_SHOTS=0

e2e_log() { echo "[$E2E_NAME $(date +%T.%2N)] $*" >&2; }

# Fails the test, also from inside $(...): the test's own shell is told to stop.
e2e_fail() {
  echo "FAIL [$E2E_NAME]: $*" >&2
  if [ -n "${DISPLAY:-}" ] && [ -n "$E2E_ART" ]; then
    import -window root "$E2E_ART/failure.png" 2>/dev/null && echo "  screenshot: $E2E_ART/failure.png" >&2
  fi
  [ "$BASHPID" != "$$" ] && kill -TERM $$
  exit 1
}

e2e_need() {
  local t
  for t in "$@"; do command -v "$t" >/dev/null || e2e_fail "missing tool: $t"; done
}

# e2e_init NAME BINDIR: artifacts under $LUMIVOR_E2E_ARTIFACTS/NAME (default build/windows/e2e-artifacts),
# a display (the run's DISPLAY, or an Xvfb of our own), a fresh desktop, cleanup on exit.
source "$(dirname "${BASH_SOURCE[0]}")/../support/wine_session.sh"

e2e_init() {
  E2E_NAME=$1
  E2E_BIN=$(cd "$2" && pwd) || e2e_fail "no such directory: $2"
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  : "${WINEPREFIX:=$root/build/wineprefix}" "${WINEARCH:=win32}" "${WINEDEBUG:=-all}"
  : "${WINEDLLOVERRIDES:=mscoree,mshtml=}"
  export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES
  E2E_ART=${LUMIVOR_E2E_ARTIFACTS:-$root/build/windows/e2e-artifacts}/$E2E_NAME
  rm -rf "$E2E_ART" && mkdir -p "$E2E_ART" || e2e_fail "cannot make $E2E_ART"
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/lumivor-e2e.XXXXXX") || e2e_fail "no temp dir"
  trap e2e_cleanup EXIT
  trap 'exit 1' TERM INT
  e2e_need wine wineserver xdotool xwininfo import convert compare
  # The prefix is made once by the run, before any test: a test that had to make it fails.
  [ -f "$WINEPREFIX/system.reg" ] || e2e_fail "no Wine prefix at $WINEPREFIX (./run test makes it)"
  [ -x "$E2E_BIN/wininfo.exe" ] || e2e_fail "wininfo.exe missing in $E2E_BIN"
  if [ -z "${DISPLAY:-}" ]; then e2e_start_xvfb; fi
  xwininfo -root >/dev/null 2>&1 || e2e_fail "display $DISPLAY does not answer"
  # The desktop is shared and its slots count from the right: start from a desktop of our own.
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
}

e2e_start_xvfb() {
  e2e_need Xvfb
  local n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  E2E_XVFB_PID=$!
  export DISPLAY=":$n"
  e2e_poll 5 '[ -e "/tmp/.X11-unix/X'"$n"'" ]' || e2e_fail "Xvfb :$n did not start"
  e2e_log "own Xvfb on $DISPLAY"
}

e2e_cleanup() {
  local rc=$?
  wineserver -k 2>/dev/null
  local p
  for p in "${E2E_PIDS[@]}"; do kill "$p" 2>/dev/null; done
  # Under the suite, the tests after this one find Wine's background programs running again,
  # detached from their output.
  if [ "${LUMIVOR_WINE_SESSION:-}" = 1 ]; then wineserver -w 2>/dev/null; wine_session_start; fi
  [ -n "$E2E_XVFB_PID" ] && kill "$E2E_XVFB_PID" 2>/dev/null
  [ -n "$E2E_WORK" ] && rm -rf "$E2E_WORK"
  exit $rc
}

e2e_pass() { e2e_log "PASS (screenshots in $E2E_ART)"; exit 0; }

# e2e_poll SECONDS 'shell condition': true as soon as the condition holds, false when time runs out.
# The condition is evaluated here: it sees the caller's locals, not the caller's "$1".
e2e_poll() {
  local _end=$((${EPOCHREALTIME/./} + ${1%.*} * 1000000)) _cond=$2
  while :; do
    eval "$_cond" && return 0
    [ "${EPOCHREALTIME/./}" -ge $_end ] && { eval "$_cond"; return; }
    sleep 0.05
  done
}

# A Unix path as the Windows path Wine maps it to (drive Z: is the Unix root).
e2e_winpath() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }

# e2e_start EXE ARGS...: start a program of BINDIR (or a path) in the shared virtual desktop. The
# first start creates the desktop; later ones join it.
e2e_start() {
  local exe=$1; shift
  [ -f "$exe" ] || exe=$E2E_BIN/$exe
  [ -f "$exe" ] || e2e_fail "no program $exe"
  wine explorer "/desktop=$E2E_DESKTOP_NAME,${E2E_DESKTOP_W}x$E2E_DESKTOP_H" "$exe" "$@" \
    >>"$E2E_ART/wine.out" 2>&1 &
  E2E_PIDS+=($!)
  e2e_log "started $(basename "$exe") $*"
}

# e2e_running NAME: true while a process whose command line holds NAME runs in this test's Wine
# prefix. Other suites on the machine run the same programs in prefixes of their own.
e2e_running() {
  local p
  for p in $(pgrep -f "$1"); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

# e2e_desktop: find the desktop's X window and its place on the X screen (E2E_DX, E2E_DY).
e2e_desktop() {
  local win=""
  e2e_poll "$E2E_WAIT" 'win=$(xdotool search --name "^$E2E_DESKTOP_NAME - Wine desktop\$" 2>/dev/null | head -1); [ -n "$win" ]' ||
    e2e_fail "no X window for Wine desktop '$E2E_DESKTOP_NAME'"
  local info
  info=$(xwininfo -id "$win") || e2e_fail "xwininfo failed for desktop window $win"
  E2E_DX=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  E2E_DY=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  local w h
  w=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
  h=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
  [ "$w" = "$E2E_DESKTOP_W" ] && [ "$h" = "$E2E_DESKTOP_H" ] ||
    e2e_fail "desktop window is ${w}x$h, expected ${E2E_DESKTOP_W}x$E2E_DESKTOP_H"
  e2e_log "desktop X window $win at +$E2E_DX+$E2E_DY"
}

# Tray slot N (0 = rightmost). e2e_slot_center N prints "X Y"; e2e_slot_icon N prints "X Y W H"
# of the 16x16 icon inside the slot.
e2e_slot_center() {
  echo "$((E2E_DESKTOP_W - E2E_SLOT_W * $1 - E2E_SLOT_W / 2)) $((E2E_DESKTOP_H - E2E_TASKBAR_H / 2))"
}
e2e_slot_icon() {
  local border=$(((E2E_SLOT_W - E2E_ICON) / 2))
  echo "$((E2E_DESKTOP_W - E2E_SLOT_W * ($1 + 1) + border)) $((E2E_DESKTOP_H - E2E_TASKBAR_H + border)) $E2E_ICON $E2E_ICON"
}
# e2e_in_slot N X Y: is the desktop point inside slot N?
e2e_in_slot() {
  local left=$((E2E_DESKTOP_W - E2E_SLOT_W * ($1 + 1)))
  [ "$2" -ge "$left" ] && [ "$2" -lt $((left + E2E_SLOT_W)) ] &&
    [ "$3" -ge $((E2E_DESKTOP_H - E2E_TASKBAR_H)) ] && [ "$3" -lt "$E2E_DESKTOP_H" ]
}

# Mouse, in desktop coordinates. Wine forwards clicks asynchronously: wait on the program's log after.
e2e_move() { xdotool mousemove "$((E2E_DX + $1))" "$((E2E_DY + $2))" || e2e_fail "xdotool mousemove failed"; }
e2e_click() { e2e_move "$1" "$2"; xdotool click "${3:-1}" || e2e_fail "xdotool click failed"; }
e2e_double_click() {
  e2e_move "$1" "$2"
  # 80 ms apart: well inside the double-click time, and both clicks reach the tray.
  xdotool click --repeat 2 --delay 80 "${3:-1}" || e2e_fail "xdotool click failed"
}
e2e_click_slot() { local p; p=$(e2e_slot_center "$1"); e2e_click $p "${2:-1}"; }
e2e_double_click_slot() { local p; p=$(e2e_slot_center "$1"); e2e_double_click $p "${2:-1}"; }
e2e_hover_slot() {
  # Two moves, so that the tray sees a motion over the icon even if the pointer was already there.
  local x y; read -r x y <<<"$(e2e_slot_center "$1")"
  e2e_move $((x - 2)) $((y - 2)); e2e_move "$x" "$y"
}

# Logs. e2e_log_mark FILE prints the current line count; e2e_wait_log FILE REGEX [SECONDS] [MARK]
# waits for a line matching the extended regex after line MARK and prints the first one.
e2e_log_mark() { if [ -f "$1" ]; then wc -l <"$1"; else echo 0; fi; }
e2e_wait_log() {
  local file=$1 re=$2 secs=${3:-$E2E_WAIT} mark=${4:-0} line=""
  if e2e_poll "$secs" 'line=$(tail -n +$((mark + 1)) "$file" 2>/dev/null | grep -E -m1 -- "$re")'; then
    echo "$line"; return 0
  fi
  echo "--- $file after line $mark:" >&2; tail -n +$((mark + 1)) "$file" 2>/dev/null | tail -20 >&2
  e2e_fail "no line /$re/ in $(basename "$file") within ${secs}s"
}
# e2e_log_lines FILE MARK REGEX: the matching lines after MARK (may be none).
e2e_log_lines() { tail -n +$(($2 + 1)) "$1" 2>/dev/null | grep -E -- "$3"; }
# e2e_key_until KEY FILE REGEX [MARK]: presses KEY until FILE has a line matching REGEX after MARK.
# Wine may still be handing a window it has just shown the keyboard focus: a key that comes too
# early is lost, so the key is pressed again, three times at most.
e2e_key_until() {
  local key=$1 file=$2 re=$3 mark=${4:-0} try
  for try in 1 2 3; do
    xdotool key "$key" || e2e_fail "xdotool key failed"
    e2e_poll 2 '[ -n "$(e2e_log_lines "$file" "$mark" "$re")" ]' && return 0
    e2e_log "$key #$try did not arrive yet"
  done
  e2e_wait_log "$file" "$re" 5 "$mark" >/dev/null
}

# Screenshots. e2e_screenshot NAME saves ARTIFACTS/NAME.png of the whole X screen and prints it.
e2e_screenshot() {
  local f="$E2E_ART/$1.png"
  import -window root "$f" 2>/dev/null || e2e_fail "screenshot failed"
  echo "$f"
}
# e2e_pixel PNG X Y prints the colour at the desktop point as RRGGBB.
e2e_pixel() {
  convert "$1" -crop "1x1+$((E2E_DX + $2))+$((E2E_DY + $3))" -depth 8 txt:- 2>/dev/null |
    awk 'NR == 2 { for (i = 1; i <= NF; i++) if ($i ~ /^#/) { print substr($i, 2, 6); exit } }'
}
# e2e_color_near C1 C2 [TOL]: RRGGBB colours within TOL per channel.
e2e_color_near() {
  local a=$1 b=$2 tol=${3:-$E2E_TOLERANCE} i d
  [ ${#a} -eq 6 ] && [ ${#b} -eq 6 ] || return 1
  for i in 0 2 4; do
    d=$((16#${a:$i:2} - 16#${b:$i:2}))
    [ ${d#-} -le "$tol" ] || return 1
  done
}
# e2e_region_share PNG X Y W H COLOR: percent of the region's pixels near COLOR (within the tolerance
# in every channel, as e2e_color_near). Measured on the difference from a plane of COLOR, so pixels
# that already were black or white count for what they are.
e2e_region_share() {
  local tol; tol=$(awk "BEGIN { print $E2E_TOLERANCE * 100 / 255 }")
  convert "$1" -crop "${4}x${5}+$((E2E_DX + $2))+$((E2E_DY + $3))" +repage -alpha off \
    \( +clone -fill "#$6" -colorize 100 \) -compose difference -composite -separate \
    -evaluate-sequence max -threshold "$tol%" -format '%[fx:100*(1-mean)]' info: 2>/dev/null |
    awk '{ printf "%d\n", $1 + 0.5 }'
}
# e2e_ink_width PNG X Y W H prints "WIDTH +LEFT": the width of the dark text in a region of a
# screenshot and where it starts in the region.
e2e_ink_width() {
  convert "$1" -crop "${4}x${5}+$((E2E_DX + $2))+$((E2E_DY + $3))" +repage -colorspace gray -threshold 50% \
    -trim -format '%w %X' info: 2>/dev/null
}
# e2e_region_diff PNG1 PNG2 X Y W H: number of pixels that differ (beyond the tolerance) in the region.
e2e_region_diff() {
  local g="${5}x${6}+$((E2E_DX + $3))+$((E2E_DY + $4))" fuzz=$((E2E_TOLERANCE * 100 / 255))
  local a="$E2E_WORK/diff-a.png" b="$E2E_WORK/diff-b.png" n
  convert "$1" -crop "$g" +repage "$a" && convert "$2" -crop "$g" +repage "$b" || e2e_fail "cannot crop $g"
  # compare prints the count on stderr and exits 1 when the images differ.
  n=$(compare -metric AE -fuzz "$fuzz%" "$a" "$b" null: 2>&1)
  [[ $n =~ ^[0-9.e+]+$ ]] || e2e_fail "compare failed: $n"
  printf '%.0f\n' "$n"
}
# e2e_wait_changed NAME BEFORE X Y W H PIXELS [SECONDS]: screenshots until more than PIXELS of the
# region differ from the screenshot BEFORE (what lay under a closed window is drawn by its own
# program, later under load); keeps the last as ARTIFACTS/NAME.png. False when time runs out.
e2e_wait_changed() {
  local name=$1 before=$2 x=$3 y=$4 w=$5 h=$6 min=$7 secs=${8:-$E2E_WAIT} f n=0
  e2e_poll "$secs" 'f=$(e2e_screenshot "$name"); n=$(e2e_region_diff "$before" "$f" $x $y $w $h); [ "$n" -gt "$min" ]' && return 0
  e2e_log "region ${w}x$h+$x+$y: $n pixels differ from $(basename "$before") after ${secs}s (wanted more than $min): see $f"
  return 1
}
# e2e_wait_region NAME X Y W H COLOR [PERCENT] [SECONDS]: screenshots until at least PERCENT (default
# 90) of the region is COLOR; keeps the last as ARTIFACTS/NAME.png.
e2e_wait_region() {
  local name=$1 x=$2 y=$3 w=$4 h=$5 color=$6 pct=${7:-90} secs=${8:-$E2E_WAIT} f share=0
  if e2e_poll "$secs" 'f=$(e2e_screenshot "$name"); share=$(e2e_region_share "$f" $x $y $w $h $color); [ "$share" -ge "$pct" ]'; then
    return 0
  fi
  e2e_fail "region ${w}x$h+$x+$y is $share% #$color after ${secs}s (wanted $pct%): see $f"
}
e2e_wait_slot_color() { # NAME SLOT COLOR [SECONDS]
  e2e_wait_region "$1" $(e2e_slot_icon "$2") "$3" 90 "${4:-$E2E_WAIT}"
}

# Windows, as Wine sees them (wininfo.exe runs inside the desktop). e2e_windows [X Y] prints lines
#   top|task HWND PID ID VISIBLE CLASS STYLE EXSTYLE LEFT TOP RIGHT BOTTOM TITLE
# and, given a point, "at HWND CLASS" for the window a click there would reach.
e2e_windows() {
  # Called inside $(...) the counter does not advance for the caller: a list left by an earlier call
  # under the same name must not pass for this one's.
  local out="$E2E_WORK/windows.$((E2E_SHOTS += 1)).txt"
  rm -f "$out"
  wine explorer "/desktop=$E2E_DESKTOP_NAME,${E2E_DESKTOP_W}x$E2E_DESKTOP_H" "$E2E_BIN/wininfo.exe" \
    "$(e2e_winpath "$out")" "$@" >>"$E2E_ART/wine.out" 2>&1
  e2e_poll 5 '[ -f "$out" ]' || e2e_fail "wininfo.exe wrote no window list"
  cat "$out"
}
# e2e_visible_window CLASS [STYLEBITS]: visible top-level windows of CLASS with all STYLEBITS set.
e2e_visible_window() {
  local bits=$((${2:-0})) kind hwnd pid id vis cls style rest
  while read -r kind hwnd pid id vis cls style rest; do
    [ "$kind" = top ] && [ "$vis" = 1 ] && [ "$cls" = "$1" ] && (((style & bits) == bits)) &&
      echo "$kind $hwnd $pid $id $vis $cls $style $rest"
  done < <(e2e_windows)
  return 0
}
# e2e_wait_window CLASS [STYLEBITS] [SECONDS]: waits until one is visible and prints it.
e2e_wait_window() {
  local cls=$1 bits=${2:-0} secs=${3:-$E2E_WAIT} line=""
  e2e_poll "$secs" 'line=$(e2e_visible_window "$cls" "$bits" | head -1); [ -n "$line" ]' ||
    e2e_fail "no visible $cls window (style bits $bits) within ${secs}s"
  echo "$line"
}
# e2e_wait_no_window CLASS [STYLEBITS] [SECONDS]
e2e_wait_no_window() {
  local cls=$1 bits=${2:-0} secs=${3:-$E2E_WAIT}
  e2e_poll "$secs" '[ -z "$(e2e_visible_window "$cls" "$bits")" ]' ||
    e2e_fail "a $cls window (style bits $bits) is still visible after ${secs}s"
}
# e2e_open_file PATH: types PATH into the open-file dialog and presses Enter; returns when the
# dialog is gone. The dialog puts the focus into its file name box only once it is shown, so the
# first keys may be lost: while it stays, the name is typed again over what the box got.
e2e_open_file() {
  local name try
  name=$(e2e_winpath "$1")
  e2e_wait_window '#32770' 0 10 >/dev/null
  for try in 1 2 3 4; do
    sleep 0.5
    xdotool key ctrl+a && xdotool type --delay 15 "$name" && xdotool key Return || e2e_fail "xdotool could not type"
    e2e_poll 3 '[ -z "$(e2e_visible_window "#32770" 0)" ]' && return 0
    e2e_log "the open-file dialog is still up after try $try"
  done
  e2e_fail "the open-file dialog did not take $name"
}
# e2e_window_at X Y: the class of the window that a click at the point would reach.
e2e_window_at() { e2e_windows "$1" "$2" | awk '$1 == "at" { print $3 }'; }
# e2e_wait_window_at X Y CLASS [SECONDS]: e.g. a tooltip that still covers a menu item moves away.
e2e_wait_window_at() {
  local x=$1 y=$2 want=$3 cls=""
  e2e_poll "${4:-$E2E_WAIT}" 'cls=$(e2e_window_at $x $y); [ "$cls" = "$want" ]' ||
    e2e_fail "at $x,$y the window is '$cls', not $want"
}
# e2e_foreground: the window list's line of the foreground window ("fg HWND PID ... TITLE").
e2e_foreground() { e2e_windows | awk '$1 == "fg"' | head -1; }
# e2e_caption_buttons X Y: "close X Y", "maximize X Y", "minimize X Y", the centres of the caption
# buttons of the top-level window at X Y, found by its own hit test.
e2e_caption_buttons() {
  local out="$E2E_WORK/caption.$BASHPID.txt"
  rm -f "$out"
  e2e_run wininfo.exe "$(e2e_winpath "$out")" --caption "$1" "$2"
  e2e_poll 5 '[ -f "$out" ]' || e2e_fail "wininfo.exe found no window at $1,$2"
  cat "$out"
}
# e2e_rect LINE: "LEFT TOP WIDTH HEIGHT" of a window line.
e2e_rect() { awk '{ print $9, $10, $11 - $9, $12 - $10 }' <<<"$1"; }

# Taskbar buttons: Wine's explorer keeps one child button of Shell_TrayWnd per top-level window, its
# control id being that window's handle, shown while the window is. e2e_taskbar_button TITLE prints
# the visible button's line for the top-level window titled TITLE (nothing if it has none).
e2e_taskbar_button() {
  local list kind hwnd pid id vis cls style exstyle l t r b title
  local -A want=()
  list=$(e2e_windows)
  while read -r kind hwnd pid id vis cls style exstyle l t r b title; do
    [ "$kind" = top ] && [ "$title" = "$1" ] && want[$((16#$hwnd))]=1
  done <<<"$list"
  while read -r kind hwnd pid id vis cls style rest; do
    [ "$kind" = task ] && [ "$vis" = 1 ] && [ -n "${want[$((16#$id))]:-}" ] &&
      echo "$kind $hwnd $pid $id $vis $cls $style $rest"
  done <<<"$list"
  return 0
}
# e2e_wait_taskbar_button TITLE shown|hidden [SECONDS]: prints the button's line when shown.
e2e_wait_taskbar_button() {
  local title=$1 state=$2 secs=${3:-$E2E_WAIT} line=""
  if [ "$state" = shown ]; then
    e2e_poll "$secs" 'line=$(e2e_taskbar_button "$title"); [ -n "$line" ]' ||
      e2e_fail "no taskbar button for '$title' within ${secs}s"
    echo "$line"
  else
    e2e_poll "$secs" 'line=$(e2e_taskbar_button "$title"); [ -z "$line" ]' ||
      e2e_fail "taskbar button for '$title' still shown after ${secs}s"
  fi
}

# Popup menus: the program that opens one logs "menuitem POSITION LEFT TOP RIGHT BOTTOM" per item as
# GetMenuItemRect gives it (positions count separators too), so no font's metrics are assumed here.
# e2e_menu_item_rect LOG MARK POSITION prints "LEFT TOP WIDTH HEIGHT" from the first such line after
# MARK; e2e_menu_item LOG MARK POSITION prints the item's centre.
e2e_menu_item_rect() {
  local line
  line=$(e2e_wait_log "$1" "menuitem $3 " 5 "$2") || exit 1
  awk '{ print $(NF-3), $(NF-2), $(NF-1) - $(NF-3), $NF - $(NF-2) }' <<<"$line"
}
e2e_menu_item() {
  local l t w h
  read -r l t w h <<<"$(e2e_menu_item_rect "$@")"
  echo "$((l + w / 2)) $((t + h / 2))"
}

# e2e_run EXE ARGS...: runs a program of BINDIR inside the desktop. Explorer returns once it has
# started the program in the running desktop, maybe before the program ends: wait on its effect.
e2e_run() {
  wine explorer "/desktop=$E2E_DESKTOP_NAME,${E2E_DESKTOP_W}x$E2E_DESKTOP_H" "$E2E_BIN/$1" "${@:2}" >>"$E2E_ART/wine.out" 2>&1
}

# e2e_text_width menu|menubold|status TEXT: the text's width in pixels in the system font that Wine
# draws menus (menubold: their default item) or tooltips with, measured by Wine itself.
e2e_text_width() {
  local out="$E2E_WORK/text.$BASHPID.txt"
  rm -f "$out"
  e2e_run wininfo.exe "$(e2e_winpath "$out")" --text "$1" "$2"
  e2e_poll 5 '[ -s "$out" ]' || e2e_fail "wininfo.exe could not measure '$2' in the $1 font"
  awk '{ print $1 }' "$out"
}
# e2e_font_face NAME: the face Wine uses when a program asks for the font NAME.
e2e_font_face() {
  local out="$E2E_WORK/face.$BASHPID.txt"
  rm -f "$out"
  e2e_run wininfo.exe "$(e2e_winpath "$out")" --face "$1"
  e2e_poll 5 '[ -s "$out" ]' || e2e_fail "wininfo.exe could not select a font for '$1'"
  cat "$out"
}

# Rests the pointer on slot N until the icon's tip shows, checks that it is a plain tooltip (not a
# balloon) just above the icon whose area changed on screen, and prints "LEFT TOP WIDTH HEIGHT SHOT"
# (SHOT: the screenshot named AFTER, taken with the tip shown).
e2e_hover_tip() {
  local n=$1 before_name=$2 after_name=$3 cx before tip style tl tt tw th shot
  cx=$(e2e_slot_center "$n" | awk '{ print $1 }')
  e2e_wait_no_window tooltips_class32
  before=$(e2e_screenshot "$before_name")
  e2e_hover_slot "$n"
  tip=$(e2e_wait_window tooltips_class32)
  style=$(awk '{ print $7 }' <<<"$tip")
  (((style & 0x40) == 0)) || e2e_fail "the hover tip has the balloon style: $tip"
  read -r tl tt tw th <<<"$(e2e_rect "$tip")"
  [ $((tt + th)) -le $((E2E_DESKTOP_H - E2E_TASKBAR_H)) ] && [ $((tt + th)) -ge $((E2E_DESKTOP_H - E2E_TASKBAR_H - 30)) ] &&
    [ $((tl + tw)) -ge $((cx - 20)) ] && [ "$tl" -le "$cx" ] || e2e_fail "tip at $tl,$tt ${tw}x$th is not by the icon"
  e2e_poll 2 'shot=$(e2e_screenshot "$after_name"); [ "$(e2e_region_diff "$before" "$shot" $tl $tt $tw $th)" -gt $((tw * th / 2)) ]' ||
    e2e_fail "the tip's area did not change on screen"
  echo "$tl $tt $tw $th $shot"
}

# dpi_prefix DPI DIR: makes WINEPREFIX the Wine prefix DIR, whose screen has DPI logical pixels an
# inch (LogPixels under HKCU\Control Panel\Desktop): a copy of the run's prefix ($WINEPREFIX, else
# build/wineprefix) made the first time and kept for later runs. Call it before e2e_init, which
# starts the new wine server that reads the setting.
dpi_prefix() {
  local dpi=$1 dir=$2 root src
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  src=${WINEPREFIX:-$root/build/wineprefix}
  (
    flock 9 || exit 1 # tests that run side by side make it once
    [ -f "$dir/lumivor-dpi-$dpi" ] && exit 0
    [ -f "$src/system.reg" ] || exit 1
    rm -rf "$dir.new" && cp -a "$src" "$dir.new" || exit 1
    WINEPREFIX="$dir.new" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
      >/dev/null 2>&1 || exit 1
    WINEPREFIX="$dir.new" wineserver -w # the registry is saved when the server ends
    grep -qi '"LogPixels"=dword:0*'"$(printf '%x' "$dpi")" "$dir.new/user.reg" || exit 1
    touch "$dir.new/lumivor-dpi-$dpi" && rm -rf "$dir" && mv "$dir.new" "$dir"
  ) 9>"$dir.lock" || { echo "dpi_prefix: cannot make a prefix at $dpi DPI in $dir from $src" >&2; return 1; }
  export WINEPREFIX=$dir
  # The run's kept Wine session is its own prefix's: none is started again for this one at the end.
  unset LUMIVOR_WINE_SESSION
}
