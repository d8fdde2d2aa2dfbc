#!/usr/bin/env bash
# Balloon tips on Wine's desktop. The shell's own: the demo with --balloon asks for one with a title, a
# text and the warning icon, and the shell shows it by the icon. The component's drawn one, of each icon
# kind: balloon_show.exe shows them at known points; the outline with its tail, the frame, the icon, the
# bold title and the text are checked in screenshot pixels against what the program measured. Then
# balloons with no text, with a long unbroken word, and by each corner of the work area: on screen,
# their tails' tips on their points.
#   test_balloon.sh BINDIR   (BINDIR holds demo.exe, balloon_show.exe and wininfo.exe)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init balloon "${1:?usage: test_balloon.sh BINDIR}"

LOG=$E2E_WORK/demo.log SHOWLOG=$E2E_WORK/show.log
TITLE="Lumivor demo" TEXT="The tray icon has something to say" # apps/demo/demo.cpp
BLACK=000000 ORANGE=F57900 # Wine draws its warning icon in orange
read -r cx cy <<<"$(e2e_slot_center 0)"

# The dark pixels of a region: "WIDTH HEIGHT LEFT TOP" of their bounding box in desktop coordinates,
# "0 0 0 0" when there are none.
ink_box() {
  convert "$1" -crop "${4}x${5}+$((E2E_DX + $2))+$((E2E_DY + $3))" +repage -colorspace gray -threshold 50% \
    -bordercolor white -border 1 -trim -format '%w %h %X %Y %[fx:minima.r]' info: 2>/dev/null |
    awk -v x="$2" -v y="$3" '{ if ($5 > 0.5) { print 0, 0, 0, 0; exit } gsub(/\+/, "", $3); gsub(/\+/, "", $4); print $1, $2, $3 + x - 1, $4 + y - 1 }'
}
# The runs of rows of a region that hold dark pixels: one "TOP BOTTOM" line each (bottom exclusive);
# runs apart by two rows or less are one (a line's descenders).
ink_rows() {
  convert "$1" -crop "${4}x${5}+$((E2E_DX + $2))+$((E2E_DY + $3))" +repage -colorspace gray -threshold 50% \
    -scale "1x$5!" -depth 8 txt:- 2>/dev/null |
    awk -v y0="$3" -F'[,: ]+' 'NR > 1 { ink = ($0 !~ /#FFFFFF/); row = $2 + y0
      if (ink) { if (!on) { if (n && row - bottom <= 2) n--; else top = row } on = 1; bottom = row + 1 }
      else if (on) { tops[n] = top; bottoms[n] = bottom; n++; on = 0 } }
      END { if (on) { tops[n] = top; bottoms[n] = bottom; n++ } for (i = 0; i < n; i++) print tops[i], bottoms[i] }'
}
pixel_is() { # PNG X Y RRGGBB WHAT
  local got; got=$(e2e_pixel "$1" "$2" "$3")
  e2e_color_near "$got" "$4" || e2e_fail "$5: pixel $2,$3 is #$got, not #$4"
}
same_pixels() { # PNG X1 Y1 X2 Y2 WHAT
  local a b; a=$(e2e_pixel "$1" "$2" "$3"); b=$(e2e_pixel "$1" "$4" "$5")
  e2e_color_near "$a" "$b" 8 || e2e_fail "$6: pixel $2,$3 is #$a, but the desktop beside it (#$b)"
}

# --- the shell's balloon, asked for by the demo
e2e_start demo.exe --log "$(e2e_winpath "$LOG")" --balloon
e2e_desktop
e2e_wait_log "$LOG" '^balloon native$' 15 >/dev/null
balloon=$(e2e_wait_window tooltips_class32 0x40 15)
read -r bl bt bw bh <<<"$(e2e_rect "$balloon")"
e2e_log "shell balloon at $bl,$bt ${bw}x$bh"
# By the icon: just above the taskbar, reaching over the icon's column, inside the desktop.
[ $((bt + bh)) -le $((E2E_DESKTOP_H - E2E_TASKBAR_H)) ] && [ $((bt + bh)) -ge $((E2E_DESKTOP_H - E2E_TASKBAR_H - 20)) ] &&
  [ "$bl" -le "$cx" ] && [ $((bl + bw)) -ge "$cx" ] && [ $((bl + bw)) -le "$E2E_DESKTOP_W" ] ||
  e2e_fail "the balloon at $bl,$bt ${bw}x$bh is not by the icon at $cx,$cy"
# Its text: a line of the title beside the icon, then the body text, as wide as Wine measures them in
# its tooltip font (the title in bold: the menus' default-item font is that face and size in bold).
# Ink is a little narrower than the advance that Wine measures (side bearings, hinting at small sizes).
near() { [ "$1" -ge $(($2 * 85 / 100)) ] && [ "$1" -le $(($2 + 4)) ]; }
inner() { echo $((bl + 8)) $((bt + 4)) $((bw - 16)) $((bh - 22)); }
e2e_poll 5 'shot=$(e2e_screenshot 01-native-balloon); [ "$(ink_rows "$shot" $(inner) | wc -l)" -eq 2 ]' ||
  e2e_fail "the balloon does not show two lines of text: $(ink_rows "$shot" $(inner) | tr '\n' ' ')(see $shot)"
mapfile -t rows < <(ink_rows "$shot" $(inner))
read -r t0 b0 <<<"${rows[0]}"
read -r t1 b1 <<<"${rows[1]}"
read -r textw _ textx _ <<<"$(ink_box "$shot" $((bl + 8)) "$t1" $((bw - 16)) $((b1 - t1)))"
want=$(e2e_text_width status "$TEXT")
near "$textw" "$want" ||
  e2e_fail "the balloon's text line is $textw px wide; \"$TEXT\" is $want px"
read -r titlew _ titlex _ <<<"$(ink_box "$shot" $((textx + 20)) "$t0" $((bl + bw - textx - 28)) $((b0 - t0)))"
wantt=$(e2e_text_width menubold "$TITLE")
near "$titlew" "$wantt" ||
  e2e_fail "the title is $titlew px wide; \"$TITLE\" in bold is $wantt px"
icon=$(E2E_TOLERANCE=40 e2e_region_share "$shot" "$textx" "$t0" 20 $((b0 - t0)) $ORANGE)
[ "$icon" -ge 5 ] || e2e_fail "no warning icon left of the title ($icon% orange)"
e2e_log "text $textw px (\"$TEXT\": $want), title $titlew px (bold \"$TITLE\": $wantt), warning icon $icon% orange"

# --- the component's own balloon, of each kind, on a desktop of its own
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
e2e_start balloon_show.exe "$(e2e_winpath "$SHOWLOG")"
e2e_wait_log "$SHOWLOG" '^ready$' 20 >/dev/null
e2e_desktop
declare -A KIND_COLOUR=([info]=0000FF [warning]=FFFF00 [error]=FF0000)
shot=""
mapfile -t shown < <(grep '^balloon ' "$SHOWLOG")
[ "${#shown[@]}" -eq 3 ] || e2e_fail "balloon_show did not show three balloons"
windows=$(e2e_windows)
for line in "${shown[@]}"; do
  read -r _ kind x y l t r b th boldw titlew boldh lines back <<<"$line"
  w=$((r - l)) h=$((b - t))
  [ "$r" -eq $((x + 15)) ] && [ "$b" -eq $((y + 4)) ] || e2e_fail "$kind: window $l,$t-$r,$b does not end 15 px right of and 4 px below $x,$y"
  [ -n "$(awk -v l="$l" -v t="$t" -v r="$r" -v b="$b" '$1 == "top" && $5 == 1 && $9 == l && $10 == t && $11 == r && $12 == b' <<<"$windows")" ] ||
    e2e_fail "$kind: no visible window at $l,$t-$r,$b in Wine's list:"$'\n'"$windows"
  [ -n "$shot" ] || e2e_poll 5 'shot=$(e2e_screenshot 02-drawn-balloons); [ "$(e2e_pixel "$shot" $((x - 1)) $((y + 3)))" = "$BLACK" ]' ||
    e2e_fail "$kind: the tail's tip is not drawn: see $shot"
  # The outline: outside it the desktop shows; on it the black frame; inside the balloon's colour.
  same_pixels "$shot" "$l" "$t" $((l - 3)) "$t" "$kind: the top left corner is rounded off"
  same_pixels "$shot" $((r - 1)) "$t" $((r + 3)) "$t" "$kind: the top right corner is rounded off"
  same_pixels "$shot" $((l + 3)) $((b - 3)) $((l - 3)) $((b - 3)) "$kind: below the body, left of the tail"
  same_pixels "$shot" $((r - 3)) $((b - 3)) $((r + 3)) $((b - 3)) "$kind: right of the tail"
  same_pixels "$shot" $((x - 4)) $((y + 3)) $((l - 3)) $((y + 3)) "$kind: left of the tail's tip"
  pixel_is "$shot" $((x - 1)) $((y + 3)) $BLACK "$kind: the tail's tip at ($x, $((y + 4)))"
  pixel_is "$shot" "$l" $((t + h / 3)) $BLACK "$kind: the frame's left edge"
  pixel_is "$shot" $((l + w / 2)) "$t" $BLACK "$kind: the frame's top edge"
  # The body's last row: H - 16, or H - 17 where the system leaves a rounded rectangle's last row out.
  e2e_color_near "$(e2e_pixel "$shot" $((l + w / 2)) $((b - 16)))" $BLACK ||
    pixel_is "$shot" $((l + w / 2)) $((b - 17)) $BLACK "$kind: the frame under the body"
  same_pixels "$shot" $((l + w / 2)) $((b - 14)) $((l - 3)) $((b - 14)) "$kind: below the body"
  pixel_is "$shot" $((l + 1)) $((t + h / 3)) "$back" "$kind: inside the frame"
  pixel_is "$shot" $((x - 6)) $((b - 8)) "$back" "$kind: inside the tail"
  # The icon at (10, 10), without its magenta.
  share=$(e2e_region_share "$shot" $((l + 10)) $((t + 10)) 16 16 "${KIND_COLOUR[$kind]}")
  [ "$share" -ge 5 ] || e2e_fail "$kind: the icon at (10, 10) is only $share% #${KIND_COLOUR[$kind]}"
  [ "$(e2e_region_share "$shot" $((l + 9)) $((t + 9)) 18 18 FF00FF)" -eq 0 ] || e2e_fail "$kind: magenta around the icon"
  # The title: bold, from x 32, its middle on row 18.
  read -r iw ih ix iy <<<"$(ink_box "$shot" $((l + 30)) $((t + 1)) $((w - 38)) $((th + 20)))"
  [ "$ix" -ge $((l + 32)) ] && [ "$ix" -le $((l + 34)) ] && [ $((ix + iw)) -le $((l + 33 + boldw)) ] &&
    [ $((ix + iw)) -gt $((l + 33 + titlew)) ] || e2e_fail "$kind: title ink ${iw}x$ih at $ix,$iy; bold it ends by $((l + 32 + boldw)), regular by $((l + 32 + titlew))"
  [ "$iy" -ge $((t + 18 - boldh / 2)) ] && [ $((iy + ih)) -le $((t + 18 - boldh / 2 + boldh)) ] ||
    e2e_fail "$kind: title ink rows $iy..$((iy + ih)) not within the line centred on row $((t + 18))"
  # The text: from (12, TH + 22), on its lines.
  read -r tw tht tx ty <<<"$(ink_box "$shot" $((l + 6)) $((t + th + 22)) $((w - 12)) $((h - th - 43)))"
  [ "$tx" -ge $((l + 12)) ] && [ "$tx" -le $((l + 14)) ] && [ "$ty" -ge $((t + th + 22)) ] ||
    e2e_fail "$kind: text ink at $tx,$ty, not from $((l + 12)),$((t + th + 22))"
  [ "$(ink_rows "$shot" $((l + 6)) $((t + th + 22)) $((w - 12)) $((h - th - 43)) | wc -l)" -eq "$lines" ] ||
    e2e_fail "$kind: the text is not on $lines lines"
  e2e_log "$kind balloon $l,$t-$r,$b: outline, frame, icon, title at $ix,$iy, $lines lines of text at $tx,$ty"
done

# --- the drawn balloon with no text, with a long word, and by each corner of the work area
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
EDGELOG=$E2E_WORK/edges.log
e2e_start balloon_show.exe "$(e2e_winpath "$EDGELOG")" edges
e2e_wait_log "$EDGELOG" '^ready$' 20 >/dev/null
e2e_desktop
mapfile -t edges < <(grep '^edge ' "$EDGELOG")
[ "${#edges[@]}" -eq 6 ] || e2e_fail "balloon_show did not show six balloons: $(cat "$EDGELOG")"
shot=""
for line in "${edges[@]}"; do
  read -r _ name x y l t r b th lines ontop wl wt wr wb <<<"$line"
  w=$((r - l)) h=$((b - t))
  bodyt=$((t + ontop * 15))
  bodyb=$((bodyt + h - 15))
  [ "$l" -ge "$wl" ] && [ "$r" -le "$wr" ] && [ "$bodyt" -ge "$wt" ] && [ "$bodyb" -le "$wb" ] ||
    e2e_fail "$name: the body $l,$bodyt-$r,$bodyb is not inside the work area $wl,$wt-$wr,$wb"
  [ -n "$shot" ] || e2e_poll 5 'shot=$(e2e_screenshot 03-drawn-edges); [ "$(e2e_pixel "$shot" $((x - 1)) $((y + 3)))" = "$BLACK" ]' ||
    e2e_fail "$name: the tail's tip is not drawn at ($x, $((y + 4))): see $shot"
  pixel_is "$shot" $((x - 1)) $((y + 3)) $BLACK "$name: the tail's tip at ($x, $((y + 4)))"
  pixel_is "$shot" "$l" $(((bodyt + bodyb) / 2)) $BLACK "$name: the frame's left edge"
  # The right edge on the last column, or the one before where the system leaves a rounded
  # rectangle's last column out.
  e2e_color_near "$(e2e_pixel "$shot" $((r - 1)) $(((bodyt + bodyb) / 2)))" $BLACK ||
    pixel_is "$shot" $((r - 2)) $(((bodyt + bodyb) / 2)) $BLACK "$name: the frame's right edge"
  pixel_is "$shot" $((l + w / 2)) "$bodyt" $BLACK "$name: the frame's top edge"
  text_rows=$(ink_rows "$shot" $((l + 6)) $((bodyt + th + 22)) $((w - 12)) $((h - th - 43)) | wc -l)
  case $name in
  empty)
    [ "$h" -eq $((th + 54)) ] || e2e_fail "empty: the balloon is $h px high, not $((th + 54)) (no lines of text)"
    [ "$text_rows" -eq 0 ] || e2e_fail "empty: ink where the text would be" ;;
  longword)
    [ "$lines" -ge 3 ] || e2e_fail "longword: the word is not broken over lines ($lines)"
    [ "$text_rows" -eq "$lines" ] || e2e_fail "longword: ink on $text_rows rows of lines, not $lines" ;;
  *)
    [ "$text_rows" -eq "$lines" ] || e2e_fail "$name: ink on $text_rows rows of lines, not $lines" ;;
  esac
  e2e_log "$name balloon $l,$t-$r,$b (tail on $([ "$ontop" = 1 ] && echo top || echo bottom)), tip at ($x, $((y + 4))), $lines lines"
done
e2e_pass
