#!/usr/bin/env bash
# A tray icon with a Guid, from one program started twice from two paths, on Wine's tray. Windows binds
# a GUID to the path that first used it and refuses the second copy's add (the component then deletes
# and adds once more, and names the GUID in its error: tests/tray/test_new_shell.cpp shows it against
# a stand-in). Wine 8's tray keeps icons by window and id alone: both copies' icons are taken and shown.
#   test_guid.sh BINDIR FORM   (BINDIR holds demo.exe and wininfo.exe; FORM is the demo's text form)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init guid "${1:?usage: test_guid.sh BINDIR FORM}"
FORM_IN=${2:?usage: test_guid.sh BINDIR FORM}

GUID='{6B1D3C2A-8E55-4F0B-9A1C-2D7E4B9F0A13}'
PINK=FF80C0  # the demo's icon
FORM=$E2E_WORK/guid.txt
sed "s/^  object Tray1: TLumivor\r\?\$/&\n    Guid = '$GUID'/" "$FORM_IN" >"$FORM"
grep -q "Guid = '$GUID'" "$FORM" || e2e_fail "could not put the Guid into the form"
# The second path: the same program and its libraries, seen from another folder.
OTHER=$E2E_WORK/other
mkdir -p "$OTHER"
for f in "$E2E_BIN"/demo.exe "$E2E_BIN"/*.dll; do ln -s "$f" "$OTHER/"; done

A=$E2E_WORK/a.log B=$E2E_WORK/b.log
# The icon's inside in slot N (its frame is black).
wait_icon() { local x y; read -r x y _ <<<"$(e2e_slot_icon "$2")"; e2e_wait_region "$1" $((x + 2)) $((y + 2)) 12 12 $PINK 90; }
e2e_start demo.exe --log "$(e2e_winpath "$A")" --form "$(e2e_winpath "$FORM")"
e2e_wait_log "$A" '^started' 20 >/dev/null
e2e_wait_log "$A" 'icon added' 1 >/dev/null
wait_icon first 0
e2e_start "$OTHER/demo.exe" --log "$(e2e_winpath "$B")" --form "$(e2e_winpath "$FORM")"
e2e_wait_log "$B" '^started' 20 >/dev/null
line=$(e2e_wait_log "$B" 'icon (not )?added' 1)
[ "$line" = "icon added" ] || e2e_fail "Wine's tray refused the second copy's icon: $line"
wait_icon second 1
e2e_pass
