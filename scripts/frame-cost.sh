#!/bin/bash
# SPDX-License-Identifier: Zlib
# Instructions per frame, counted by callgrind on SDL's dummy video driver:
# the real editor drawing a full level (and an empty one) for a fixed number
# of frames, each with a new cursor colour to draw; the full level again in
# a window with the status bar (--scale 1), whose swatch mark then changes
# every frame, so the bar is drawn every frame; and, as the floor, a plain
# SDL program that only clears and presents the screen. Then, in an X server
# of its own at 24 bits (Xvfb), the editor's drawing and presenting of a full
# level in a real window at --scale 1 and 3: a frame that changes one cell,
# and one that must show the whole window (after a question or the help
# screen). Last, in the same X server, the whole editor per key press, with
# build/bench/libtumbrix-key-driver.so preloaded to play the keys, in a
# working directory of 254 levels of mixed blocks: painting a cell, moving
# the cursor (at --scale 3 and 6), changing the colour, moving the ring on
# the overview, turning back to a page of it already seen, showing the keys
# screen, the help screen and a question again, each the final count of 20
# presses less that of 10, divided by 10; and the start-up, exec to the help
# screen shown. Callgrind counts the same on a busy machine as on an idle
# one; it does not count the X server's own work.
#
# Usage: bash scripts/frame-cost.sh [BUILD-DIRECTORY] (default: build, made by
# scripts/build.sh). FRAMES=N sets the number of frames (default 200; half of
# it in the window, where a frame costs more to count). Without Xvfb the
# window part and the key presses are left out with a note.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
frames=${FRAMES:-200}
editor=$build/tumbrix-editor
driver=$build/bench/libtumbrix-frame-driver.so
floor=$build/bench/tumbrix-frame-floor
window=$build/bench/tumbrix-frame-window
keys=$build/bench/libtumbrix-key-driver.so
for f in "$editor" "$driver" "$floor" "$window" "$keys"; do
    [ -e "$f" ] || { echo "frame-cost: no $f; build first (sh scripts/build.sh)" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "frame-cost: valgrind is missing (sh scripts/setup.sh)" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tumbrix-frame-cost.XXXXXX")
xvfb_pid=
trap '[ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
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
count() { # OUT DIR PROGRAM [PRELOAD [ARGUMENTS...]]
    local out=$1 dir=$2 program=$3 preload=${4:-}
    shift $(($# < 4 ? $# : 4))
    (cd "$dir" && LD_PRELOAD=$preload valgrind --tool=callgrind --callgrind-out-file="$out" \
        "$program" "$@" >"$out.log" 2>&1) || { cat "$out.log" >&2; exit 1; }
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
count "$tmp/bar.out" "$tmp/full" "$editor" "$driver" --scale 1
count "$tmp/floor.out" "$tmp" "$floor"

floor_frame=$(per_frame "$(total "$tmp/floor.out.1")")
printf 'Instructions per frame (callgrind, dummy video driver, %d frames each)\n\n' "$frames"
for level in full empty bar; do
    out=$tmp/$level.out.1
    frame=$(per_frame "$(total "$out")")
    case $level in
    bar) printf 'full level, in a window with the status bar (--scale 1):\n' ;;
    *) printf '%s level:\n' "$level" ;;
    esac
    printf '  %-20s %9d\n' "frame" "$frame"
    for f in drawEditorScreen presentScreen drawStatusBar updateTitle runInputStep actOnHeldButtons; do
        printf '  %-20s %9d\n' "$f" "$(per_frame "$(inclusive "$out" "$f")")"
    done
    printf '  %-20s %9s\n' "ratio to the floor" "$(awk -v a="$frame" -v b="$floor_frame" 'BEGIN { printf "%.2f", a / b }')"
done
printf '\nfloor (SDL alone: clear and present the screen):\n  %-20s %9d\n' "frame" "$floor_frame"

# The window: Xvfb picks a free display and writes its number once it
# accepts clients.
if ! command -v Xvfb >/dev/null; then
    printf '\nno Xvfb: the frames in a real window are not measured (sh scripts/setup.sh)\n'
    exit 0
fi
window_frames=$(((frames + 1) / 2))
exec {fd}>"$tmp/display"
# Large enough for a --scale 6 window with its status bar.
Xvfb -displayfd "$fd" -screen 0 2048x1600x24 -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {fd}>&-
for ((i = 0; i < 200; i++)); do
    [ "$(tail -c 1 "$tmp/display" 2>/dev/null | od -An -c | tr -d ' ')" = '\n' ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "frame-cost: Xvfb did not start" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset SDL_VIDEODRIVER
printf '\nInstructions per frame in a window (callgrind, Xvfb at 24 bits, %d frames each):\n' "$window_frames"
printf '  %-28s %12s %12s\n' "" "--scale 1" "--scale 3"
for kind in cell window; do
    figures=()
    for scale in 1 3; do
        out=$tmp/window-$kind-$scale.out
        TUMBRIX_BENCH_FRAMES=$window_frames count "$out" "$tmp" "$window" "" "$kind" "$scale"
        figures+=("$((($(total "$out.1") + window_frames / 2) / window_frames))")
    done
    label="one cell changed"
    [ "$kind" = cell ] || label="the whole window"
    printf '  %-28s %12d %12d\n' "$label" "${figures[@]}"
done

# The whole editor per key press, in the measuring pack of 254 levels, with
# a painted 320x240 picture (red to blue, shades between) for Ctrl+I.
sh "$root/scripts/bench-pack.sh" "$tmp/pack"
convert -size 320x240 'gradient:#ff0000-#0000ff' "$tmp/pack/picture.png"

# Runs the editor with the key driver; the final count is in OUT, the
# start-up's in OUT.1.
play() { # OUT REPEAT SETUP KEYS SCALE
    (cd "$tmp/pack" && TUMBRIX_BENCH_SETUP=$3 TUMBRIX_BENCH_KEYS=$4 TUMBRIX_BENCH_REPEAT=$2 \
        LD_PRELOAD=$keys valgrind --tool=callgrind --callgrind-out-file="$1" \
        "$editor" --scale "$5" >"$1.log" 2>&1) || { cat "$1.log" >&2; exit 1; }
    [ -s "$1" ] && [ -s "$1.1" ] || { echo "frame-cost: no presses counted for $4" >&2; cat "$1.log" >&2; exit 1; }
}

rows=0
press_row() { # LABEL SETUP KEYS SCALE
    rows=$((rows + 1))
    local out=$tmp/press$rows
    play "$out-10.out" 10 "$2" "$3" "$4"
    play "$out-20.out" 20 "$2" "$3" "$4"
    printf '  %-44s %10d\n' "$1" $((($(total "$out-20.out") - $(total "$out-10.out") + 5) / 10))
}

printf '\nInstructions per key press, the whole editor (callgrind, Xvfb at 24 bits, 254 levels):\n'
press_row 'paint a cell (d), --scale 3' return '*d right' 3
press_row 'move the cursor one cell (right), --scale 3' return '*right' 3
press_row 'move the cursor one cell (right), --scale 6' return '*right' 6
press_row 'change the colour (x), --scale 3' return '*x' 3
press_row 'move the ring on the overview, --scale 3' 'return tab' '*right' 3
press_row 'turn back to a seen overview page, --scale 3' 'return tab' '] *[' 3
press_row 'show the keys screen again, --scale 3' return '*f1 f1' 3
press_row 'show the help screen again, --scale 3' return '*return return' 3
press_row 'show a question again, --scale 3' return 'return *q escape escape' 3
# A 10x8 selection picked with the keys (m, then d at two corners), its
# outline a step wider and back; the same cells copied and floating.
corner='return m d right right right right right right right right right down down down down down down down'
press_row 'a step of a 10x8 selection outline, --scale 3' "$corner" '*right left' 3
press_row 'a step of a floating 10x8 paste, --scale 3' "$corner d ctrl+c ctrl+v" '*right left' 3
press_row 'type a character in the name field, --scale 3' 'return f2' '*a backspace' 3
# The overview's Y from the handheld's buttons opens the on-screen keyboard;
# the joystick (buttons 6 and 2: right, left) chooses its keys.
press_row 'a step of the on-screen keyboard, no --scale' 'return tab joy15' '*joy6 joy2' 1
press_row 'change the level (]), --scale 3' return '*] [' 3
press_row 'turn to the next overview page, --scale 3' 'return tab' '*] [' 3
press_row 'grid lines on or off (g), --scale 3' return '*g' 3
press_row 'Ctrl+I of a 320x240 picture (Return), --scale 3' return \
    'ctrl+i p i c t u r e period p n g *return' 3
printf '  %-44s %10d\n' 'start-up to the help screen, --scale 3' "$(total "$tmp/press$rows-20.out.1")"
