#!/usr/bin/env bash
# The tray icon at 150 % (a prefix of its own with LogPixels 144): Wine's taskbar shows the demo's
# icon 24x24, made from the icon file's 32x32 image (blue) shrunk, not from its 16x16 one (red) grown,
# which is what Windows' own choice gives for a size between the two. Measured from the screen: the
# box of what is not the taskbar's white at its right end.
#   test_tray_dpi.sh BINDIR   (BINDIR holds demo.exe and wininfo.exe)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
dpi_prefix 144 "${WINEPREFIX:-$root/build/wineprefix}-dpi144" || exit 1
e2e_init tray_dpi "${1:?usage: test_tray_dpi.sh BINDIR}"

BLUE=0060FF RED=FF0000 WHITE=FFFFFF # dpi_16_32.ico's 32x32 and 16x16 images; the taskbar
LOG=$E2E_WORK/demo.log FORM=$E2E_WORK/form.txt

# The demo's own form with a static icon of 16x16 and 32x32 images (tests/data/icons/dpi_16_32.ico).
python3 - "$root" "$FORM" <<'PY' || e2e_fail "cannot write the form"
import re, sys
sys.path.insert(0, sys.argv[1] + "/tools")
from formtext import binary
form = open(sys.argv[1] + "/apps/demo/MainForm.txt", newline="").read()
icon = open(sys.argv[1] + "/tests/data/icons/dpi_16_32.ico", "rb").read()
new, n = re.subn(r"    Icon\.Data = \{\r\n.*?\}\r\n", lambda m: binary("Icon.Data", icon, 4), form, count=1, flags=re.S)
assert n == 1, "no Icon.Data in the demo's form"
# At 150 % the form is 1.5 times its stored size from the same top left, and its bottom would lie
# over the taskbar: it goes to the top of the desktop, clear of the tray.
new, n = re.subn(r"^  Top = \d+\r\n", "  Top = 0\r\n", new, count=1, flags=re.M)
assert n == 1, "no Top in the demo's form"
open(sys.argv[2], "w", newline="").write(new)
PY

e2e_start demo.exe --form "$(e2e_winpath "$FORM")" --log "$(e2e_winpath "$LOG")"
e2e_wait_log "$LOG" '^started' 20 >/dev/null
e2e_desktop

# The taskbar as Wine lays it out at this DPI.
bar=$(e2e_windows | awk '$1 == "top" && $5 == 1 && $6 == "Shell_TrayWnd"' | head -1)
[ -n "$bar" ] || e2e_fail "no visible taskbar"
read -r tl tt tw th <<<"$(e2e_rect "$bar")"
e2e_log "taskbar at $tl,$tt ${tw}x$th"

# The icon's box: what is not white in the taskbar's right end, once the icon is painted there.
box() { # PNG: prints "W H X Y" of the non-white box in the right 3 icon places of the taskbar
  convert "$1" -crop "96x$th+$((E2E_DX + tl + tw - 96))+$((E2E_DY + tt))" +repage \
    -bordercolor "#$WHITE" -border 1 -fuzz 10% -trim -format '%w %h %X %Y' info: 2>/dev/null
}
shot="" w=0 h=0 x=0 y=0
e2e_poll 10 'shot=$(e2e_screenshot 01-tray-144dpi); read -r w h x y <<<"$(box "$shot")"; [ "$w" = 24 ] && [ "$h" = 24 ]' ||
  e2e_fail "the tray icon is ${w}x$h on the screen, not 24x24"
# Back to desktop coordinates: the crop began at the taskbar's right end less 96, after a 1-px border.
ix=$((tl + tw - 96 + ${x#+} - 1)) iy=$((tt + ${y#+} - 1))
centre=$(e2e_pixel "$shot" $((ix + 12)) $((iy + 12)))
e2e_color_near "$centre" $BLUE 8 || e2e_fail "the icon's centre is $centre, not the 32x32 image's $BLUE (red $RED: the 16x16 grown)"
edge=$(e2e_pixel "$shot" "$ix" $((iy + 12)))
# The 32x32 image's black border, a pixel wide, shrunk by area: three quarters black, a quarter blue.
e2e_color_near "$edge" 001840 12 || e2e_fail "the icon's left edge is $edge, not the border shrunk by area (001840)"
e2e_log "tray icon 24x24 at $ix,$iy, the 32x32 image shrunk"
e2e_pass
