#!/usr/bin/env bash
# Every call the product makes to a Windows function that the call table holds goes through the
# table: check_calls.py says how a call is recognised, however it is written.
#   check_calls.sh SOURCE_DIR
set -euo pipefail
exec python3 "$(dirname "${BASH_SOURCE[0]}")/check_calls.py" "${1:?usage: check_calls.sh SOURCE_DIR}"
