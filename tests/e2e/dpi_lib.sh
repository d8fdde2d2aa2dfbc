# Wine prefixes of another DPI for the e2e tests: source it after lib.sh.
#
#   dpi_share_prefix DPI PREFIXDIR   PREFIXDIR becomes a prefix whose LogPixels is DPI (REG_DWORD under
#                              HKCU\Control Panel\Desktop), sharing drive C of the run's prefix;
#                              WINEPREFIX names it, with a wineserver of its own started anew.
#   dpi_leave                  ends that wineserver and goes back to the run's prefix; the EXIT
#                              trap that dpi_share_prefix sets calls it before the harness's cleanup.
# Unlike lib.sh's dpi_prefix (a whole copy of the prefix, kept between runs, made before e2e_init),
# this one is made after e2e_init in a moment and shares the run's drive C, so the programs the test
# writes there are the ones the run's prefix sees.
DPI_BASE_PREFIX=""

dpi_share_prefix() {
  local dpi=${1:?usage: dpi_share_prefix DPI PREFIXDIR} dir=${2:?usage: dpi_share_prefix DPI PREFIXDIR} f
  [ -z "$DPI_BASE_PREFIX" ] || e2e_fail "dpi_share_prefix: already in a prefix of its own"
  DPI_BASE_PREFIX=$WINEPREFIX
  mkdir -p "$dir/dosdevices" || e2e_fail "cannot make $dir"
  # The registry is the prefix's own; the files on drive C are the run's, which nothing here changes.
  for f in system.reg user.reg userdef.reg .update-timestamp; do
    [ -f "$DPI_BASE_PREFIX/$f" ] && cp "$DPI_BASE_PREFIX/$f" "$dir/"
  done
  ln -s "$(cd "$DPI_BASE_PREFIX" && pwd)/drive_c" "$dir/drive_c" || e2e_fail "cannot link drive C"
  ln -s ../drive_c "$dir/dosdevices/c:" && ln -s / "$dir/dosdevices/z:" || e2e_fail "cannot make the drives"
  export WINEPREFIX=$dir
  trap 'dpi_rc=$?; dpi_leave; (exit $dpi_rc); e2e_cleanup' EXIT
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
    e2e_fail "cannot set LogPixels in $dir"
  # The DPI is read when the wineserver starts: a new one for the programs.
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  e2e_log "prefix of $dpi DPI in $dir"
}

dpi_leave() {
  [ -n "$DPI_BASE_PREFIX" ] || return 0
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  export WINEPREFIX=$DPI_BASE_PREFIX
  DPI_BASE_PREFIX=""
}
