#!/usr/bin/env bash
# test_include_circles.sh PYTHON SCRIPT: runs the unit check on small trees made here, each with one
# thing it must find or must let pass, and fails when its verdict or its report is not that.
set -euo pipefail
python=$1 script=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

# write PATH TEXT: a file of the tree.
write() { mkdir -p "$tree/$(dirname "$1")"; printf '%s\n' "$2" >"$tree/$1"; }
# expect NAME STATUS TEXT: the check of the tree ends with STATUS and says TEXT; the tree is emptied.
expect() {
  local name=$1 status=$2 text=$3 out rc=0
  out=$("$python" "$script" "$tree" 2>&1) || rc=$?
  if [ "$rc" != "$status" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: status $rc (wanted $status), report:"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
  rm -rf "${tree:?}"/*
}

write vcl/A.h '#include "vcl/B.h"'
write vcl/B.h 'class TBee {};'
write vcl/B.cpp '#include "vcl/A.h"'
expect "a circle of includes" 1 "circle: vcl/A <-> vcl/B"

write vcl/A.h '#include "vcl/B.h"  // IWYU pragma: export'
write vcl/B.h '#include <string>'
write vcl/B.cpp '#include "vcl/A.h"'
expect "an include handed on is no use" 0 "units and circles: ok"

write vcl/C.h 'class TSee {};'
write vcl/C.cpp '#include "vcl/C.h"
void Go() { TDee::Make(); }'
write vcl/D.h '#include "vcl/C.h"
class TDee : public TSee {};'
expect "a call into a class without its include" 1 "vcl/C.cpp uses TDee"

write vcl/C.h 'class TSee {};'
write vcl/C.cpp '#include "vcl/C.h"
// TDee::Make() is not called here
void Go(TDee* d, const char* s = "TDee::Make()");'
write vcl/D.h '#include "vcl/C.h"
class TDee : public TSee {};'
expect "a class named in a comment, a text or a pointer is no use" 0 "units and circles: ok"

write vcl/E.cpp 'int e;'
expect "a source file without its header" 1 "no header of its own: vcl/E.cpp"

write vcl/Classes.h '#include "vcl/TypInfo.h"'
write vcl/TypInfo.cpp '#include "vcl/Classes.h"'
write vcl/TypInfo.h ''
expect "the allowed circle" 0 "allowed circle: vcl/Classes <-> vcl/TypInfo"

write vcl/Classes.h '#include "vcl/TypInfo.h"'
write vcl/TypInfo.h '#include "vcl/Streams.h"'
write vcl/Streams.h '#include "vcl/Classes.h"'
expect "the allowed circle grown by one" 1 "circle: vcl/Classes <-> vcl/Streams <-> vcl/TypInfo"

[ "$failures" = 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "include circle check ok"
