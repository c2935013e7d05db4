#!/bin/bash
# SPDX-License-Identifier: Zlib
# The cost of a contact sheet of a full pack: 254 levels of mixed blocks
# drawn by tumbrix-levels sheet, counted by callgrind (instructions), with the
# peak memory from /usr/bin/time -v and the size of the picture.
#
# Usage: bash scripts/sheet-cost.sh [TUMBRIX-LEVELS] (default: build/tumbrix-levels).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/tumbrix-levels}")
[ -x "$program" ] || { echo "sheet-cost: no $program; build first (sh scripts/build.sh)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "sheet-cost: valgrind is missing (sh scripts/setup.sh)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "sheet-cost: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tumbrix-sheet-cost.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
sh "$root/scripts/bench-pack.sh" "$tmp"
cd "$tmp"
valgrind --tool=callgrind --callgrind-out-file="$tmp/callgrind.out" \
    "$program" sheet -o "$tmp/sheet.png" 2>"$tmp/callgrind.log"
instructions=$(sed -n 's/.*Collected : //p' "$tmp/callgrind.log")
/usr/bin/time -v "$program" sheet -o "$tmp/sheet.png" 2>"$tmp/time.log"
peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$tmp/time.log")
echo "sheet of 254 levels: $instructions instructions, peak $peak KB, $(stat -c %s "$tmp/sheet.png") bytes"
