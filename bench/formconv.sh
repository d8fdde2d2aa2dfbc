#!/usr/bin/env bash
# The form converter beside Free Pascal's converter and an earlier build (formconv_bench.py), in
# ./run bench with the others. It builds what it measures itself, so the program folders it is
# given go unused.
set -euo pipefail
exec python3 "$(dirname "${BASH_SOURCE[0]}")/formconv_bench.py"
