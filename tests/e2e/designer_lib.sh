# What the designer's end-to-end tests share (source after lib.sh; LOG is the designer's --log file).

# at WHAT NAME [MARK]: "X Y" of the first log line "WHAT NAME X Y ..." after MARK.
at() { e2e_wait_log "$LOG" "^$1 $2 " 5 "${3:-0}" | awk '{ print $3, $4 }'; }
# The designer's main window title as Wine has it.
main_title() {
  e2e_windows | awk '$1 == "top" && $5 == 1 && $6 ~ /^TForm\./ && / Lumivor designer - / { sub(/.* Lumivor designer - /, "Lumivor designer - "); print; exit }'
}
wait_title() {
  local got="" want=$1
  e2e_poll 5 'got=$(main_title); [ "$got" = "$want" ]' || e2e_fail "the designer's title is '$got', not '$want'"
}
