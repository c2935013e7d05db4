#!/bin/bash
# Instructions per frame, counted by callgrind on SDL's dummy video driver:
# the real editor drawing a full level (and an empty one) for a fixed number
# of frames, each with a new cursor colour to draw, and, as the floor, a plain
# SDL program that only clears and presents the screen. Callgrind counts the
# same on a busy machine as on an idle one.
#
# Usage: bash scripts/frame-cost.sh [BUILD-DIRECTORY] (default: build, made by
# scripts/build.sh). FRAMES=N sets the number of frames (default 200).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
frames=${FRAMES:-200}
editor=$build/tumbrix-editor
driver=$build/bench/libtumbrix-frame-driver.so
floor=$build/bench/tumbrix-frame-floor
for f in "$editor" "$driver" "$floor"; do
    [ -e "$f" ] || { echo "frame-cost: no $f; build first (sh scripts/build.sh)" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "frame-cost: valgrind is missing (sh scripts/setup.sh)" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tumbrix-frame-cost.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=dummy TUMBRIX_BENCH_FRAMES=$frames
unset SDL_AUDIODRIVER

# A working directory with one level: every cell a block (all six colours),
# or every cell empty. The editor finds the installed Vera.ttf itself.
make_work() { # DIR FILL
    mkdir -p "$1/data/levels"
    echo level >"$1/data/levels/level-list"
    local y row
    for ((y = 0; y < 30; y++)); do
        if [ "$2" = full ]; then
            row=$(printf 'wfdbsi%.0s' {1..8})
            row=${row:y % 6:40}
        else
            row=$(printf 'e%.0s' {1..40})
        fi
        echo "$row"
    done >"$1/data/levels/level"
}

# Runs a program under callgrind; the counted frames are in OUT.1.
count() { # OUT DIR PROGRAM [PRELOAD]
    local out=$1 dir=$2 program=$3 preload=${4:-}
    (cd "$dir" && LD_PRELOAD=$preload valgrind --tool=callgrind --callgrind-out-file="$out" \
        "$program" >"$out.log" 2>&1) || { cat "$out.log" >&2; exit 1; }
    [ -s "$out.1" ] || { echo "frame-cost: no frames counted for $program" >&2; cat "$out.log" >&2; exit 1; }
}

total() { # OUT.1: all instructions counted
    awk '/^summary:/ { print $2 }' "$1"
}

# Inclusive instructions of a function, from callgrind_annotate.
inclusive() { # OUT.1 FUNCTION
    callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
        awk -v f="$2" '{ n = $1; gsub(",", "", n) } $0 ~ (":" f "\\(") || $0 ~ (":" f " ") { print n; exit }'
}

per_frame() { # INSTRUCTIONS
    echo $(((${1:-0} + frames / 2) / frames))
}

make_work "$tmp/full" full
make_work "$tmp/empty" empty
count "$tmp/full.out" "$tmp/full" "$editor" "$driver"
count "$tmp/empty.out" "$tmp/empty" "$editor" "$driver"
count "$tmp/floor.out" "$tmp" "$floor"

floor_frame=$(per_frame "$(total "$tmp/floor.out.1")")
printf 'Instructions per frame (callgrind, dummy video driver, %d frames each)\n\n' "$frames"
for level in full empty; do
    out=$tmp/$level.out.1
    frame=$(per_frame "$(total "$out")")
    printf '%s level:\n' "$level"
    printf '  %-20s %9d\n' "frame" "$frame"
    for f in drawEditorScreen presentScreen updateTitle runInputStep actOnHeldButtons; do
        printf '  %-20s %9d\n' "$f" "$(per_frame "$(inclusive "$out" "$f")")"
    done
    printf '  %-20s %9s\n' "ratio to the floor" "$(awk -v a="$frame" -v b="$floor_frame" 'BEGIN { printf "%.2f", a / b }')"
done
printf '\nfloor (SDL alone: clear and present the screen):\n  %-20s %9d\n' "frame" "$floor_frame"
