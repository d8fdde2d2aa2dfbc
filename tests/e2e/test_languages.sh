#!/usr/bin/env bash
# Chinese, Greek and Arabic in one program on Wine's real tray: the demo reads a form file holding
# them (tests/data/forms/languages.txt, as #n codes and as UTF-8 in quotes) and shows its caption,
# the icon's tip, a balloon and the menu. Checked in Wine's window list; screenshots to look at.
#   test_languages.sh BINDIR FORM
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init languages "${1:?usage: test_languages.sh BINDIR FORM}"
FORM=${2:?usage: test_languages.sh BINDIR FORM}

LOG=$E2E_WORK/demo.log
CAPTION='عرض توضيحي'          # the form's caption, the balloon's title
TIP='托盘图标 Εικονίδιο'       # the hint before its "|"; after it the balloon's text
MENU=('إظهار' '开始动画' 'Διακοπή κίνησης')

# Wine's Tahoma has Arabic but neither Chinese nor Greek. Wine draws a character a face lacks from
# the faces linked to it, and its own links for the interface's faces name SimSun among Windows
# fonts that are not there: for this test SimSun is the CJK face (fonts-wqy-microhei, which holds
# Greek too). Only for this test: with that face in the prefix other programs' windows come up
# slowly enough for the keyboard tests to lose their keys. Wine 8 links no face for bold text, and
# shapes right-to-left strings from the chosen face alone: bold Chinese or Greek, and Chinese or
# Greek in one string with Arabic, would show boxes, so the form keeps them apart.
FONTS="$WINEPREFIX/drive_c/windows/Fonts" CJK=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
REPLACEMENTS='HKCU\Software\Wine\Fonts\Replacements'
[ -e "$CJK" ] || e2e_fail "no $CJK (./run setup installs fonts-wqy-microhei)"
without_cjk_face() {
  rm -f "$FONTS/wqy-microhei.ttc"
  wine reg delete "$REPLACEMENTS" /v SimSun /f >/dev/null 2>&1
  e2e_cleanup
}
trap without_cjk_face EXIT
ln -sf "$CJK" "$FONTS/" && wine reg add "$REPLACEMENTS" /v SimSun /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1 ||
  e2e_fail "cannot link the CJK face into the prefix"
wineserver -k 2>/dev/null

e2e_start demo.exe --log "$(e2e_winpath "$LOG")" --form "$(e2e_winpath "$FORM")" --balloon
e2e_wait_log "$LOG" '^started$' "$E2E_START_WAIT" >/dev/null
e2e_desktop

# The caption went through the reader (UTF-8) and SetWindowTextA (UTF-8 as the ANSI code page).
e2e_poll 10 '[ -n "$(e2e_windows | awk -v t=" $CAPTION" '"'"'$1 == "top" && $6 ~ /^TForm\./ && substr($0, length($0) - length(t) + 1) == t'"'"')" ]' ||
  e2e_fail "no main form titled '$CAPTION':"$'\n'"$(e2e_windows | grep TForm)"
e2e_log "main form titled '$CAPTION'"

# The shell's balloon, from the record's UTF-8 title and text.
balloon=$(e2e_wait_window tooltips_class32 0x40 15)
e2e_log "balloon: $balloon"
shot=$(e2e_screenshot 01-balloon)
read -r bl bt bw bh <<<"$(e2e_rect "$balloon")"
[ "$(e2e_region_share "$shot" $((bl + 4)) $((bt + 4)) $((bw - 8)) $((bh - 8)) 000000)" -ge 1 ] ||
  e2e_fail "the balloon at $bl,$bt shows no text"

# The menu: the demo logs each item's text as the shown menu holds it.
m=$(e2e_log_mark "$LOG")
e2e_click_slot 0 3
e2e_wait_window '#32768' >/dev/null
e2e_screenshot 02-menu >/dev/null
for i in 0 1 2; do
  e2e_wait_log "$LOG" "^menutext $i ${MENU[i]}\$" 5 "$m" >/dev/null
done
e2e_log "menu items: ${MENU[*]}"
xdotool key Escape
e2e_wait_no_window '#32768'

# The tip: the hint's short part, its width that of the text in the tooltip font.
e2e_wait_no_window tooltips_class32 0x40 40
read -r tl tt tw th shot <<<"$(e2e_hover_tip 0 03-before-tip 04-tip)"
want=$(e2e_text_width status "$TIP")
[ "$tw" -ge "$want" ] || e2e_fail "the tip is $tw px wide, its text $want px"
e2e_log "tip ${tw}x$th at $tl,$tt (text $want px)"
e2e_pass
