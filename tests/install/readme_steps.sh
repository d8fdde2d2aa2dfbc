#!/usr/bin/env bash
# readme_steps.sh SOURCE_DIR WORK_DIR BLOCK: runs the README's steps for a program of one's own (the
# block BLOCK: install-steps for the 32-bit build, install-steps-64 for the 64-bit one, then the
# form-file project's consumer-steps or consumer-steps-64) exactly as written (from the repository,
# with HOME in WORK_DIR), after checking that the CMakeLists.txt the README shows is the form-file
# project's own. The example program written in code prints "traydemo ok" after its self-test, the
# form-file project "consumer ok"; the script ends with "readme steps ok" when both did.
set -euo pipefail
root=$1 work=$2 steps_block=${3:-install-steps}
fail() { echo "FAIL: $*" >&2; exit 1; }

# The fenced block between <!-- NAME --> and <!-- /NAME --> in the README, without its fences.
block() {
  sed -n "/^<!-- $1 -->\$/,/^<!-- \/$1 -->\$/p" "$root/README.md" | sed '1,2d' | sed '$d' | sed '$d'
}

consumer_block=${steps_block/install/consumer}
steps=$(block "$steps_block") consumer_steps=$(block "$consumer_block")
[ -n "$steps" ] || fail "the README has no $steps_block block"
[ -n "$consumer_steps" ] || fail "the README has no $consumer_block block"
diff <(block consumer-cmake) "$root/tests/install/consumer/CMakeLists.txt" >&2 ||
  fail "the README's CMakeLists.txt is not tests/install/consumer/CMakeLists.txt"

rm -rf "$work" "$root/build/consumer" "$root/build/consumer64" "$root/build/traydemo" "$root/build/traydemo64"
mkdir -p "$work/home"
cd "$root"
HOME="$work/home" bash -euo pipefail -c "$steps" | tee "$work/steps.out"
grep -q "^traydemo ok" "$work/steps.out" || fail "the example program's self-test did not say \"traydemo ok\""
HOME="$work/home" bash -euo pipefail -c "$consumer_steps" | tee "$work/consumer.out"
grep -q "^consumer ok" "$work/consumer.out" || fail "the form-file project did not say \"consumer ok\""

# The installed package refuses a project of another architecture, and one that builds no Windows
# programs, saying what it is and which toolchain file fits it.
config=$(find "$work/home" -path '*/lib/cmake/Lumivor/LumivorConfigVersion.cmake' | head -1)
[ -n "$config" ] || fail "no LumivorConfigVersion.cmake installed under $work/home"
prefix=$(cd "$(dirname "$config")/../../.." && pwd)
if [ "$steps_block" = install-steps-64 ]; then
  arch=x64 other=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake") other_bits=32 toolchain=mingw-x86_64.cmake
else
  arch=x86 other=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake") other_bits=64 toolchain=mingw-i686.cmake
fi
refused() {  # refused NAME EXPECTED-TEXT CMAKE-ARGS...
  local name=$1 expected=$2 out; shift 2
  if out=$(cmake -S "$root/tests/install/consumer" -B "$work/$name" -DCMAKE_PREFIX_PATH="$prefix" "$@" 2>&1); then
    fail "a $name project accepted the $arch package"
  fi
  grep -qF "$expected" <<<"$out" || fail "the $name project's refusal does not say \"$expected\": $out"
}
refused other-arch "(Windows $arch; this project builds $other_bits-bit programs: configure it with -DCMAKE_TOOLCHAIN_FILE=$prefix/lib/cmake/Lumivor/$toolchain)" "${other[@]}"
refused host "(Windows $arch; this project does not build Windows programs" 
echo "other architectures refused"
# Only the public headers are installed, and each finds every header it includes among them.
[ ! -e "$prefix/include/tray/DrawnBalloonLink.h" ] || fail "the internal tray/DrawnBalloonLink.h is installed"
while IFS= read -r header; do
  for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include "\([^"]*\)".*/\1/p' "$header"); do
    [ -f "$prefix/include/$included" ] || fail "the installed ${header#"$prefix/"} includes $included, which is not installed"
  done
done < <(find "$prefix/include" -name '*.h')
echo "installed headers complete"
echo "readme steps ok"
