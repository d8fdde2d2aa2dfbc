#!/usr/bin/env bash
# The designer in Wine's desktop on a copy of the demo's form: a tray component and the sample one
# with an About entry dropped from the palette and deleted again, the about box opened; the tray
# component selected on the form, its Hint changed in the object inspector, an icon loaded into its Icons through the icon
# list editor and the real open-file dialog, the form saved; then the demo started on the saved
# file shows the new hint on the tray. The form's controls look as at run time and a click selects
# one, framed like a tile; the palette's buttons name their class in a tooltip; the inspector's grid
# follows its window as the window is dragged larger and its divider drags; a crowded form keeps
# every tile clickable; the designer closed leaves neither of its packages mapped. Positions come from the designer's log (it writes where its tiles, rows,
# controls and buttons are on screen), sizes from Wine's windows, text widths from Wine's own fonts.
#   test_designer.sh BINDIR   (BINDIR holds designer.exe, lumivor.dll, lumivorsamples.dll, demo.exe and wininfo.exe)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/designer_lib.sh"
e2e_init designer "${1:?usage: test_designer.sh BINDIR}"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

LOG=$E2E_ART/designer.log DEMOLOG=$E2E_WORK/demo.log FORM=$E2E_WORK/MainForm.txt
cp "$root/apps/demo/MainForm.txt" "$FORM" || e2e_fail "cannot copy the demo's form"
# A tip of a clearly other width than the demo's own "Lumivor demo", short enough for Wine's tip
# window, which starts a fixed way left of the pointer, to end inside the desktop.
HINT="Edited tip|Set in the object inspector" TIP="Edited tip"
TITLE="Lumivor designer - MainForm.txt"
WHITE=FFFFFF PINK=FF80C0

NEW_ICON=$root/tests/data/icons/icon16_32bpp.ico # pink, not among the demo's animation frames
# A text form without its Icons.Icons block; the icons of that block, one SHA-1 of a file image a line.
without_icons() { awk '/^    Icons.Icons = \{/ { skip = 1 } !skip { print } skip && /\}$/ { skip = 0 }'; }
icon_files() {
  tr -d '\r' <"$1" | awk '/^    Icons.Icons = \{/ { on = 1; next } on { last = /\}/; gsub(/[ }]/, ""); printf "%s", $0; if (last) exit }' |
    python3 -c '
import hashlib, struct, sys
data = bytes.fromhex(sys.stdin.read().strip())
count, at = struct.unpack_from("<i", data)[0], 4
for _ in range(count):
    size = struct.unpack_from("<i", data, at)[0]
    print(hashlib.sha1(data[at + 4:at + 4 + size]).hexdigest())
    at += 4 + size'
}
# The palette image's frame of a component tile: drawn in the highlight colour while it is selected.
frame_share() { e2e_region_share "$1" $(($2 - 17)) $(($3 - 17)) 34 2 "$4"; }

# --- the designer opens the form; its tray component stays out of the tray while designed
e2e_start designer.exe --log "$(e2e_winpath "$LOG")" "$(e2e_winpath "$FORM")"
e2e_wait_log "$LOG" '^started$' "$E2E_START_WAIT" >/dev/null
e2e_desktop
e2e_wait_log "$LOG" '^opened ' 5 >/dev/null
wait_title "$TITLE"
read -r tx ty <<<"$(at component Tray1)"
read -r px py <<<"$(at component PopupMenu1)"
e2e_wait_region 01-opened $(e2e_slot_icon 0) $WHITE 99
e2e_log "form open: Tray1 at $tx,$ty, PopupMenu1 at $px,$py, tray empty"

# --- the form's buttons as at run time: their captions in dark ink across most of their width (a
# disabled button's caption is grey and embossed, lighter than half)
# control NAME [MARK]: "LEFT TOP WIDTH HEIGHT" of a control of the form, on screen.
control() { e2e_wait_log "$LOG" "^control $1 " 5 "${2:-0}" | awk '{ print $3, $4, $5, $6 }'; }
for b in bStartAnimation bErrorBalloon; do
  read -r bl bt bw bh <<<"$(control $b)"
  read -r inkw _ <<<"$(e2e_ink_width "$E2E_ART/01-opened.png" $((bl + 4)) $((bt + 4)) $((bw - 8)) $((bh - 8)))"
  [ "${inkw:-0}" -ge $((bw / 3)) ] || e2e_fail "$b's caption has ${inkw:-no} px of dark ink in its ${bw}-px width: drawn greyed"
done
e2e_log "the form's buttons are drawn enabled (caption ink $inkw px in $bw)"

# --- from the palette: a tray component dropped on the form as Lumivor1, framed as the selection,
# out of the tray; Delete takes it away again
# The tiles of the last layout the designer logged, once it is complete.
tiles_now() {
  tac "$LOG" | awk 'NR == 1 && !/^layout$/ { exit } /^component / { t = $2 " " t } /^(selected|modified)/ { exit }
    END { sub(/ $/, "", t); print t }'
}
surface() { e2e_wait_log "$LOG" '^surface ' 5 "${1:-0}" | awk '{ print $2, $3 }'; }
drop() { # CLASS NAME MARK: choose CLASS on the palette, click the form, NAME is selected
  local x y; read -r x y <<<"$(at palette "$1" "$3")"
  e2e_click "$x" "$y"
  e2e_wait_log "$LOG" "^chosen $1\$" 5 "$3" >/dev/null
  e2e_click $(surface)
  e2e_wait_log "$LOG" "^selected $2\$" 5 "$3" >/dev/null
}
m=$(e2e_log_mark "$LOG")
drop TLumivor Lumivor1 0
read -r lx ly <<<"$(at component Lumivor1 "$m")"
wait_title "$TITLE *"
e2e_wait_region 02-added $(e2e_slot_icon 0) $WHITE 99
background=$(e2e_pixel "$E2E_ART/01-opened.png" "$((lx - 17))" "$((ly - 17))")
shot=$(e2e_screenshot 02-added)
highlight=$(e2e_pixel "$shot" "$((lx - 17))" "$((ly - 17))")
! e2e_color_near "$highlight" "$background" && [ "$(frame_share "$shot" "$lx" "$ly" "$highlight")" -ge 90 ] ||
  e2e_fail "no frame around the new component's tile (#$highlight on the form's #$background)"
m=$(e2e_log_mark "$LOG")
xdotool key Delete || e2e_fail "xdotool key failed"
e2e_wait_log "$LOG" '^selected MainForm$' 5 "$m" >/dev/null
e2e_poll 5 '[ "$(tiles_now)" = "Tray1 PopupMenu1" ]' || e2e_fail "the form's tiles after Delete: $(tiles_now)"
e2e_log "Lumivor1 dropped from the palette at $lx,$ly, framed, out of the tray, deleted"

# --- the Samples page: its tray component publishes About, whose "..." opens the about box
m=$(e2e_log_mark "$LOG")
e2e_click $(at tab Samples)
drop TSampleLumivor SampleLumivor1 "$m"
# Its rows may run past the inspector's window: the wheel over the grid brings the last ones into
# view (a grid that holds them all does not move, and its first rows stand).
read -r nx ny <<<"$(at row Name "$m")"
ms=$(e2e_log_mark "$LOG")
e2e_click "$nx" "$ny"  # the keyboard's focus into the grid's editor, which hands the wheel to the grid
xdotool click --repeat 8 --delay 50 5 || e2e_fail "xdotool click failed"
e2e_poll 3 '[ -n "$(e2e_log_lines "$LOG" "$ms" "^row About ")" ]' || ms=$m
read -r ax ay <<<"$(at row About "$ms")"
[ -n "$(e2e_log_lines "$LOG" "$ms" '^row About [0-9]+ [0-9]+ Version 1\.3$')" ] || e2e_fail "the About row does not read 'Version 1.3'"
m=$(e2e_log_mark "$LOG")
e2e_click "$ax" "$ay"
e2e_click $(at dialog About "$m")
e2e_wait_log "$LOG" '^shown TZolvaAboutDialog$' 10 "$m" >/dev/null
e2e_screenshot 03-about-box >/dev/null
e2e_key_until Return "$LOG" '^dialog closed$' "$m"
read -r sx sy <<<"$(at component SampleLumivor1 "$m")"
e2e_click "$sx" "$sy"
m=$(e2e_log_mark "$LOG")
xdotool key Delete || e2e_fail "xdotool key failed"
e2e_wait_log "$LOG" '^selected MainForm$' 5 "$m" >/dev/null
e2e_poll 5 '[ "$(tiles_now)" = "Tray1 PopupMenu1" ]' || e2e_fail "the form's tiles after Delete: $(tiles_now)"
e2e_log "SampleLumivor1: About reads Version 1.3, its about box opened and closed; deleted"

# --- a click on its tile selects it: the inspector shows its rows, the tile its frame
m=$(e2e_log_mark "$LOG")
e2e_click "$tx" "$ty"
e2e_wait_log "$LOG" '^selected Tray1$' 5 "$m" >/dev/null
selected=$m # the rows' places are logged once the component is selected
read -r hx hy <<<"$(at row Hint "$m")"
e2e_wait_log "$LOG" '^layout$' 5 "$m" >/dev/null
background=$(e2e_pixel "$E2E_ART/01-opened.png" "$((tx - 17))" "$((ty - 17))")
shot=$(e2e_screenshot 04-selected)
highlight=$(e2e_pixel "$shot" "$((tx - 17))" "$((ty - 17))")
! e2e_color_near "$highlight" "$background" && [ "$(frame_share "$shot" "$tx" "$ty" "$highlight")" -ge 90 ] ||
  e2e_fail "no frame around the selected tile (#$highlight on the form's #$background)"
[ "$(frame_share "$shot" "$px" "$py" "$highlight")" -lt 50 ] || e2e_fail "the unselected tile has a frame too"
[ -n "$(e2e_log_lines "$LOG" "$m" '^row Hint .* Lumivor demo\|Right-click the icon for its menu$')" ] ||
  e2e_fail "the inspector's Hint row does not show the form's hint"
e2e_log "Tray1 selected (frame #$highlight), its Hint row at $hx,$hy"

# --- the Hint typed over in place; Return hands it to the property editor; the form is unsaved
m=$(e2e_log_mark "$LOG")
e2e_click "$hx" "$hy"
e2e_wait_log "$LOG" '^editor Hint edit$' 5 "$m" >/dev/null
xdotool key ctrl+a && xdotool type --delay 15 "$HINT" && xdotool key Return || e2e_fail "xdotool could not type"
e2e_wait_log "$LOG" '^modified$' 5 "$m" >/dev/null
e2e_wait_log "$LOG" "^row Hint [0-9]+ [0-9]+ ${HINT//|/\\|}\$" 5 "$m" >/dev/null
wait_title "$TITLE *"
e2e_screenshot 05-hint-changed >/dev/null
e2e_log "Hint changed, title marked unsaved"

# --- Icons: "..." opens the package's icon list editor, which loads one more icon through the real
# open-file dialog; OK writes the list back into the component
read -r ix iy <<<"$(at row Icons "$selected")"
m=$(e2e_log_mark "$LOG")
e2e_click "$ix" "$iy"
read -r dx dy <<<"$(at dialog Icons "$m")"
e2e_click "$dx" "$dy"
e2e_wait_log "$LOG" '^shown TZolvaIconListDialog$' 10 "$m" >/dev/null
rect() { e2e_wait_log "$LOG" "^rect $1 " 5 "$m" | awk '{ print $3, $4, $5, $6 }'; }
centre() { local l t w h; read -r l t w h <<<"$(rect "$1")"; echo "$((l + w / 2)) $((t + h / 2))"; }
e2e_screenshot 06-icon-list-editor >/dev/null
e2e_click $(centre bLoad)
e2e_open_file "$NEW_ICON"
# The new icon shows in one of the editor's slots (inside its 1-px black frame).
slot_with_new=""
pink_slot() {
  local n l t w h f; f=$(e2e_screenshot 07-icon-loaded)
  for n in 0 1 2 3 4 5 6 7; do
    read -r l t w h <<<"$(rect iImage$n)"
    [ "$(e2e_region_share "$f" $((l + 2)) $((t + 2)) 12 12 $PINK)" -ge 80 ] && { slot_with_new=$n; return 0; }
  done
  return 1
}
e2e_poll 5 pink_slot || e2e_fail "the loaded icon shows in none of the editor's slots"
e2e_click $(centre bOk)
e2e_wait_log "$LOG" '^dialog closed$' 5 "$m" >/dev/null
e2e_wait_log "$LOG" '^modified$' 5 "$m" >/dev/null
e2e_log "icon list editor: the new icon loaded into slot $slot_with_new, OK"

# --- saved with Ctrl+S: the file differs from the demo's in the Hint and the icon list alone
m=$(e2e_log_mark "$LOG")
xdotool key ctrl+s || e2e_fail "xdotool key failed"
e2e_wait_log "$LOG" '^saved ' 5 "$m" >/dev/null
wait_title "$TITLE"
changes=$(diff <(tr -d '\r' <"$root/apps/demo/MainForm.txt" | without_icons) <(tr -d '\r' <"$FORM" | without_icons) | grep '^[<>]')
want="<     Hint = 'Lumivor demo|Right-click the icon for its menu'
>     Hint = '$HINT'"
[ "$changes" = "$want" ] || e2e_fail "the saved form differs from the demo's in:"$'\n'"$changes"
got=$(icon_files "$FORM") before=$(icon_files "$root/apps/demo/MainForm.txt")
new_icon=$(sha1sum <"$NEW_ICON" | cut -c1-40)
[ "$(wc -l <<<"$got")" -eq 4 ] && [ "$(grep -vx "$new_icon" <<<"$got")" = "$before" ] && grep -qx "$new_icon" <<<"$got" ||
  e2e_fail "the saved icon list is not the demo's three and the loaded one:"$'\n'"$got"
e2e_screenshot 08-saved >/dev/null
e2e_log "saved: the Hint line and the icon list with the loaded icon, nothing else changed"

# --- a click on a button of the form selects it (no press of its own) and frames it as a tile is
# framed; a click on a tile moves the frame there
# mark_share SHOT L T W H: percent of the two lines above a control's rectangle in the highlight colour.
mark_share() { e2e_region_share "$1" $(($2 - 3)) $(($3 - 3)) $(($4 + 6)) 2 "$highlight"; }
read -r bl bt bw bh <<<"$(control bStopAnimation)"
read -r ol ot ow oh <<<"$(control bInfoBalloon)"
m=$(e2e_log_mark "$LOG")
e2e_click $((bl + bw / 2)) $((bt + bh / 2))
e2e_wait_log "$LOG" '^selected bStopAnimation$' 5 "$m" >/dev/null
e2e_poll 3 'shot=$(e2e_screenshot 09-control-selected); [ "$(mark_share "$shot" $bl $bt $bw $bh)" -ge 90 ]' ||
  e2e_fail "no frame around the selected button ($(mark_share "$shot" $bl $bt $bw $bh)% #$highlight above it)"
[ "$(e2e_region_share "$shot" $((bl - 3)) $((bt + bh + 1)) $((bw + 6)) 2 "$highlight")" -ge 90 ] ||
  e2e_fail "the selected button's frame has no lower edge"
[ "$(mark_share "$shot" $ol $ot $ow $oh)" -lt 50 ] || e2e_fail "an unselected button has a frame too"
[ "$(frame_share "$shot" "$tx" "$ty" "$highlight")" -lt 50 ] || e2e_fail "the tile is still framed"
[ -n "$(e2e_log_lines "$LOG" "$m" '^row Caption .* S&top animation$')" ] || e2e_fail "the inspector does not show the button"
m=$(e2e_log_mark "$LOG")
e2e_click "$tx" "$ty"
e2e_wait_log "$LOG" '^selected Tray1$' 5 "$m" >/dev/null
e2e_poll 3 'shot=$(e2e_screenshot 10-tile-reselected); [ "$(mark_share "$shot" $bl $bt $bw $bh)" -lt 50 ]' ||
  e2e_fail "the button keeps its frame after the tile was selected"
e2e_log "bStopAnimation selected by a click and framed; the frame moved back to Tray1"

# --- the palette's buttons name their class in a tooltip once the mouse rests on them
tip_for() { # CLASS SHOT MARK: rests on CLASS's palette button, checks the tooltip by it holds its name
  local cls=$1 name=$2 x y tip tl tt tw th inkw want shot
  read -r x y <<<"$(at palette "$cls" "$3")"
  e2e_move 600 500 # off the palette, so the tip starts anew
  e2e_wait_no_window tooltips_class32
  e2e_move "$x" "$y"
  tip=$(e2e_wait_window tooltips_class32 0 5)
  read -r tl tt tw th <<<"$(e2e_rect "$tip")"
  [ $((tt)) -ge $((y - 40)) ] && [ $((tt)) -le $((y + 60)) ] && [ $((tl)) -le $((x + 40)) ] && [ $((tl + tw)) -ge $((x - 40)) ] ||
    e2e_fail "$cls's tooltip at $tl,$tt ${tw}x$th is not by its button at $x,$y"
  e2e_poll 3 'shot=$(e2e_screenshot "$name"); read -r inkw _ <<<"$(e2e_ink_width "$shot" $((tl + 2)) $((tt + 2)) $((tw - 4)) $((th - 4)))"; [ "${inkw:-0}" -gt 0 ]' ||
    e2e_fail "$cls's tooltip shows no text"
  want=$(e2e_text_width status "$1")
  local near=$((inkw - want))
  [ "${near#-}" -le $((want / 6 > 4 ? want / 6 : 4)) ] || e2e_fail "$cls's tooltip text is $inkw px wide, the name is $want px"
  e2e_log "$cls's tooltip: $inkw px of text ($want px for the name)"
}
# The Samples page is shown since SampleLumivor1 was dropped; a click on the shown tab logs nothing.
for page in Zolva:TLumivor Samples:TSampleLumivor Zolva:; do
  m=$(e2e_log_mark "$LOG")
  e2e_click $(at tab "${page%%:*}")
  e2e_wait_log "$LOG" '^palette ' 5 "$m" >/dev/null
  [ -z "${page#*:}" ] || tip_for "${page#*:}" "11-palette-tip-${page%%:*}" "$m"
done

# --- the inspector's window dragged larger by its corner: the grid fills it still; its divider
# dragged to the right moves the values along
inspector() { e2e_windows | awk '$1 == "top" && $5 == 1 && / Object Inspector$/ { print; exit }'; }
grid() { # the inspector's one child window: the grid
  e2e_windows | awk '$1 == "top" { on = ($5 == 1 && / Object Inspector$/) } on && $1 == "child" { print; exit }'
}
read -r il it iw ih <<<"$(e2e_rect "$(inspector)")"
read -r gl gt gw gh <<<"$(e2e_rect "$(grid)")"
[ -n "$gw" ] || e2e_fail "no grid in the inspector"
m=$(e2e_log_mark "$LOG")
xdotool mousemove $((E2E_DX + il + iw - 2)) $((E2E_DY + it + ih - 2)) mousedown 1 sleep 0.3 \
  mousemove $((E2E_DX + il + iw + 60)) $((E2E_DY + it + ih - 60)) sleep 0.3 \
  mousemove $((E2E_DX + il + iw + 118)) $((E2E_DY + it + ih - 102)) sleep 0.3 mouseup 1 || e2e_fail "xdotool drag failed"
e2e_poll 5 'read -r nl nt nw nh <<<"$(e2e_rect "$(inspector)")"; [ "$nw" -gt "$iw" ]' || e2e_fail "the inspector's window did not grow"
read -r nl nt nw nh <<<"$(e2e_rect "$(inspector)")"
read -r ml mt mw mh <<<"$(e2e_rect "$(grid)")"
[ $((mw - gw)) -eq $((nw - iw)) ] && [ $((mh - gh)) -eq $((nh - ih)) ] && [ $((ml - nl)) -eq $((gl - il)) ] && [ $((mt - nt)) -eq $((gt - it)) ] ||
  e2e_fail "the inspector went from ${iw}x$ih to ${nw}x$nh, its grid from ${gw}x$gh to ${mw}x$mh"
e2e_screenshot 13-inspector-sized >/dev/null
e2e_log "inspector ${iw}x$ih -> ${nw}x$nh, its grid ${gw}x$gh -> ${mw}x$mh"
e2e_wait_log "$LOG" '^layout$' 5 "$m" >/dev/null
m=$(e2e_log_mark "$LOG")
read -r dx dy <<<"$(e2e_log_lines "$LOG" 0 '^divider ' | tail -1 | awk '{ print $2, $3 }')"
read -r vx _ <<<"$(e2e_log_lines "$LOG" 0 '^row Hint ' | tail -1 | awk '{ print $3, $4 }')"
xdotool mousemove $((E2E_DX + dx)) $((E2E_DY + dy)) mousedown 1 sleep 0.3 mousemove $((E2E_DX + dx + 30)) $((E2E_DY + dy)) \
  sleep 0.3 mousemove $((E2E_DX + dx + 60)) $((E2E_DY + dy)) sleep 0.3 mouseup 1 || e2e_fail "xdotool drag failed"
e2e_wait_log "$LOG" '^layout$' 5 "$m" >/dev/null
read -r wx _ <<<"$(at row Hint "$m")"
[ $((wx - vx)) -eq 60 ] || e2e_fail "the divider dragged 60 px moved the values $((wx - vx)) px"
e2e_screenshot 14-divider-dragged >/dev/null
e2e_log "divider dragged from $dx to $((dx + 60)): values from $vx to $wx"

# --- a form with more components than full-size rows hold: every tile can still be clicked
CROWD=$E2E_WORK/Crowded.txt
{
  printf 'object Crowded: TCrowded\r\n  Left = 220\r\n  Top = 150\r\n  Width = 368\r\n  Height = 255\r\n'
  printf '  ClientWidth = 360\r\n  ClientHeight = 228\r\n  Caption = %s\r\n' "'Crowded'"
  for n in $(seq 1 26); do printf '  object PopupMenu%d: TPopupMenu\r\n  end\r\n' "$n"; done
  printf 'end\r\n'
} >"$CROWD"
# Ctrl+O pressed on the form under design itself (a control of it selected), the window that
# opening frees: the key's message must be over before the form goes.
read -r el et ew eh <<<"$(control bErrorBalloon)"
m=$(e2e_log_mark "$LOG")
e2e_click $((el + ew / 2)) $((et + eh / 2))
e2e_wait_log "$LOG" '^selected bErrorBalloon$' 5 "$m" >/dev/null
m=$(e2e_log_mark "$LOG")
xdotool key ctrl+o || e2e_fail "xdotool key failed"
e2e_open_file "$CROWD"
e2e_wait_log "$LOG" '^opened .*Crowded\.txt$' 5 "$m" >/dev/null
# Places from the new form's layouts on: those logged while the old one closed name its tiles.
m=$(grep -n '^form Crowded: TCrowded' "$LOG" | tail -1 | cut -d: -f1)
e2e_wait_log "$LOG" '^layout$' 5 "$m" >/dev/null
e2e_screenshot 15-crowded >/dev/null
for n in 1 2 5 13 22 25 26; do
  m2=$(e2e_log_mark "$LOG")
  e2e_click $(at component PopupMenu$n "$m")
  e2e_wait_log "$LOG" "^selected PopupMenu$n\$" 5 "$m2" >/dev/null || e2e_fail "a click on PopupMenu$n's tile selected something else"
done
e2e_screenshot 16-crowded-selected >/dev/null
e2e_log "crowded form: the tiles of PopupMenu1..26 each selected by a click on them"

# --- closed: both packages unloaded, and Windows maps neither any more (the designer links neither)
main=$(e2e_windows | awk '$1 == "top" && $5 == 1 && / Lumivor designer - / { print; exit }')
[ -n "$main" ] || e2e_fail "no designer window to close"
read -r wl wt _ _ <<<"$(e2e_rect "$main")"
e2e_click $((wl + 60)) $((wt + 8)) # its caption: the main window has the keyboard, not the inspector
m=$(e2e_log_mark "$LOG")
xdotool key alt+F4 || e2e_fail "xdotool key failed"
e2e_wait_log "$LOG" '^unloaded lumivorsamples\.dll' 10 "$m" >/dev/null
unloaded=$(e2e_log_lines "$LOG" "$m" '^unloaded ')
[ "$unloaded" = $'unloaded lumivor.dll\nunloaded lumivorsamples.dll' ] || e2e_fail "at the designer's end:"$'\n'"$unloaded"
e2e_log "designer closed: lumivor.dll and lumivorsamples.dll unmapped"

# --- the demo started on the saved form shows the new hint's short part as its tray tip
e2e_start demo.exe --log "$(e2e_winpath "$DEMOLOG")" --form "$(e2e_winpath "$FORM")"
e2e_wait_log "$DEMOLOG" '^started$' "$E2E_START_WAIT" >/dev/null
read -r ix iy _ _ <<<"$(e2e_slot_icon 0)"
e2e_wait_region 17-demo-icon $((ix + 2)) $((iy + 2)) 12 12 $PINK 90
e2e_move 400 450
read -r tl tt tw th shot <<<"$(e2e_hover_tip 0 18-before-tip 19-tip)"
[ $((tl + tw)) -le "$E2E_DESKTOP_W" ] || e2e_fail "the tip at $tl,$tt ${tw}x$th runs off the desktop"
read -r inkw _ <<<"$(e2e_ink_width "$shot" $((tl + 2)) $((tt + 2)) $((tw - 4)) $((th - 4)))"
want=$(e2e_text_width status "$TIP")
old=$(e2e_text_width status "Lumivor demo")
# Ink runs short of the advance widths by the side bearings: near the new tip's width, far from the old.
near=$((${inkw:-0} - want)) far=$((${inkw:-0} - old))
[ "${near#-}" -le $((want / 6 > 4 ? want / 6 : 4)) ] && [ "${near#-}" -lt "${far#-}" ] ||
  e2e_fail "the tip's text is ${inkw:-no} px wide, \"$TIP\" is $want px (the demo's own \"Lumivor demo\" is $old px)"
e2e_log "demo on the saved form: tip text $inkw px wide as \"$TIP\" ($want px)"
e2e_pass
