#!/usr/bin/env bash
# The designer's saving, as a user meets it: a binary form file opened, changed and saved stays a
# binary form file; saving over it once it is read-only shows a message that names the file and
# keeps the file as it was; Save As with the text file type writes a text form.
#   test_designer_files.sh BINDIR FORMCONV   (BINDIR holds designer.exe, lumivor.dll and wininfo.exe;
#   FORMCONV is the converter that runs on this machine)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/designer_lib.sh"
e2e_init designer_files "${1:?usage: test_designer_files.sh BINDIR FORMCONV}"
FORMCONV=${2:?usage: test_designer_files.sh BINDIR FORMCONV}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

LOG=$E2E_WORK/designer.log FORM=$E2E_WORK/MainForm.bin ASTEXT=$E2E_WORK/AsText.txt
"$FORMCONV" tobinary "$root/apps/demo/MainForm.txt" "$FORM" || e2e_fail "cannot convert the demo's form"
TITLE="Lumivor designer - MainForm.bin"

# The texts of the visible children of CLASS windows of a visible dialog (#32770), one a line.
dialog_texts() {
  e2e_windows | awk -v cls="$1" '$1 == "child" && $5 == 1 && $6 == cls { for (i = 1; i <= 12; i++) $i = ""; sub(/^ +/, ""); print }'
}
# A click on a component's tile, then Delete: the form is changed.
delete_component() {
  local m x y
  m=$(e2e_log_mark "$LOG")
  at component "$1" >/dev/null  # once logged; the last place logged is where it is now
  read -r x y <<<"$(grep "^component $1 " "$LOG" | tail -1 | awk '{ print $3, $4 }')"
  e2e_click "$x" "$y"
  e2e_wait_log "$LOG" "^selected $1\$" 5 "$m" >/dev/null
  xdotool key Delete || e2e_fail "xdotool key failed"
  e2e_wait_log "$LOG" '^modified$' 5 "$m" >/dev/null
  wait_title "$TITLE *"
}
others() { find "$E2E_WORK" -maxdepth 1 -name "$(basename "$1")?*" | tr '\n' ' '; }

e2e_start designer.exe --log "$(e2e_winpath "$LOG")" "$(e2e_winpath "$FORM")"
e2e_wait_log "$LOG" '^started$' "$E2E_START_WAIT" >/dev/null
e2e_desktop
e2e_wait_log "$LOG" '^opened ' 5 >/dev/null
wait_title "$TITLE"

# --- changed and saved with Ctrl+S: still a binary form file, without the deleted component
delete_component Tray1
m=$(e2e_log_mark "$LOG")
xdotool key ctrl+s || e2e_fail "xdotool key failed"
e2e_wait_log "$LOG" '^saved ' 5 "$m" >/dev/null
wait_title "$TITLE"
[ "$(head -c 4 "$FORM")" = TPF0 ] || e2e_fail "the binary form file was saved as: $(head -c 40 "$FORM")"
"$FORMCONV" totext "$FORM" "$E2E_WORK/saved.txt" || e2e_fail "the saved form does not convert"
grep -q 'object PopupMenu1: TPopupMenu' "$E2E_WORK/saved.txt" && ! grep -q 'object Tray1' "$E2E_WORK/saved.txt" ||
  e2e_fail "the saved form is not the changed one"
[ -z "$(others "$FORM")" ] || e2e_fail "left beside the form: $(others "$FORM")"
e2e_log "binary form saved as a binary form file"

# --- read-only now: Ctrl+S shows why it cannot save, and the file stays as it was
chmod a-w "$FORM"
before=$(sha1sum <"$FORM")
delete_component PopupMenu1
m=$(e2e_log_mark "$LOG")
xdotool key ctrl+s || e2e_fail "xdotool key failed"
e2e_wait_window '#32770' 0 10 >/dev/null
want="Cannot write file \"$(e2e_winpath "$FORM")\". The file is read-only."
got=""
e2e_poll 5 'got=$(dialog_texts Static | grep -v "^$"); [ "$got" = "$want" ]' ||
  e2e_fail "the message reads '$got', not '$want'"
e2e_screenshot 01-read-only-message >/dev/null
xdotool key Return || e2e_fail "xdotool key failed"
e2e_wait_no_window '#32770' 0 5
[ "$(sha1sum <"$FORM")" = "$before" ] || e2e_fail "the read-only file was changed"
[ -z "$(find "$FORM" -perm -u+w)" ] || e2e_fail "the file lost its read-only state"
[ -z "$(others "$FORM")" ] || e2e_fail "left beside the form: $(others "$FORM")"
wait_title "$TITLE *"
e2e_log "read-only: '$got'; the file kept"

# --- Save As, the text file type chosen in the dialog: a text form file, the designer's from then on
m=$(e2e_log_mark "$LOG")
# The menu belongs to the main window: its caption clicked first, so the keys reach it.
read -r x y <<<"$(e2e_windows | awk '$1 == "top" && $5 == 1 && $6 ~ /^TForm\./ && / Lumivor designer - / { print int(($9 + $11) / 2), $10 + 8; exit }')"
e2e_click "$x" "$y"
xdotool key alt+f && sleep 0.3 && xdotool key a || e2e_fail "xdotool key failed"
read -r dl dt dr db <<<"$(e2e_rect "$(e2e_wait_window '#32770' 0 10)")"
dr=$((dl + dr)) db=$((dt + db))
# The dialog's lowest combo box is its file type (it shows the binary type, as the form came in:
# 02-save-as-dialog.png); the text type is the first.
types=$(e2e_windows | awk -v l=$dl -v t=$dt -v r=$dr -v b=$db \
  '$1 == "child" && $5 == 1 && $6 == "ComboBox" && $9 >= l && $11 <= r && $10 >= t && $12 <= b { print }' |
  sort -k10,10n | tail -1)
read -r cl ct cr cb <<<"$(e2e_rect "$types")"
[ -n "$cb" ] || e2e_fail "the Save As dialog has no file type box"
cr=$((cl + cr)) cb=$((ct + cb))
e2e_screenshot 02-save-as-dialog >/dev/null
e2e_click $(((cl + cr) / 2)) $(((ct + cb) / 2))
sleep 0.5
xdotool key Home Return && sleep 0.3 && xdotool key alt+n || e2e_fail "xdotool key failed"
e2e_screenshot 03-text-type-chosen >/dev/null
e2e_open_file "$ASTEXT"
e2e_wait_log "$LOG" '^saved ' 5 "$m" >/dev/null
TITLE="Lumivor designer - AsText.txt"
wait_title "$TITLE"
head -1 "$ASTEXT" | grep -q '^object MainForm: TMainForm' || e2e_fail "Save As text wrote: $(head -c 40 "$ASTEXT" | od -c | head -2)"
[ "$(sha1sum <"$FORM")" = "$before" ] || e2e_fail "Save As changed the old file"
e2e_log "Save As with the text type: a text form file"
e2e_pass
