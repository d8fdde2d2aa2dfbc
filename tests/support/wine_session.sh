# Sourced by ./run and the e2e harness. wine_session_start: a wine server that stays up, and Wine's
# background programs (services, winedevice, plugplay, rpcss) started once, detached from every
# caller's output. Whichever program starts them otherwise lends them its stdout and stderr, and
# ctest waits until every holder of a test's pipe is gone: a test of 50 ms was reported at minutes,
# when the background programs ended with the last test of the batch.
# The caller's children learn from LUMIVOR_WINE_SESSION that a session is kept for them.
wine_session_start() {
  setsid wineserver -p </dev/null >/dev/null 2>&1 || return 1
  setsid wine cmd /c exit </dev/null >/dev/null 2>&1 || return 1
  export LUMIVOR_WINE_SESSION=1
}

wine_session_stop() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
