#!/usr/bin/env bash
# readme_steps.sh SOURCE_DIR WORK_DIR: runs the README's steps for a project of its own exactly as
# written (from the repository, with HOME in WORK_DIR), after checking that the CMakeLists.txt the
# README shows is the example project's own. The example prints "consumer ok".
set -euo pipefail
root=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# The fenced block between <!-- NAME --> and <!-- /NAME --> in the README, without its fences.
block() {
  sed -n "/^<!-- $1 -->\$/,/^<!-- \/$1 -->\$/p" "$root/README.md" | sed '1,2d' | sed '$d' | sed '$d'
}

steps=$(block install-steps)
[ -n "$steps" ] || fail "the README has no install-steps block"
diff <(block consumer-cmake) "$root/tests/install/consumer/CMakeLists.txt" >&2 ||
  fail "the README's CMakeLists.txt is not tests/install/consumer/CMakeLists.txt"

rm -rf "$work" "$root/build/consumer"
mkdir -p "$work/home"
cd "$root"
HOME="$work/home" bash -euo pipefail -c "$steps"
