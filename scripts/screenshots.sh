#!/bin/bash
# SPDX-License-Identifier: Zlib
# Regenerates the README's screenshots, docs/screenshots/editor.png (the
# editor screen with a few blocks painted), docs/screenshots/help.png (the
# help screen), docs/screenshots/desktop.png (the whole window with its
# status bar, a rectangle being dragged), docs/screenshots/selection.png and
# paste.png (the window with a selection, and with a copy of it floating)
# and docs/screenshots/overview.png
# (the overview of a pack of twelve levels), by running the editor at
# --scale 2 in an X server of its own and pressing its keys, as the
# whole-program tests do: 640x480 pictures of the screen and 640x512 ones of
# the window, made by the program itself.
#
# Usage: bash scripts/screenshots.sh [path/to/tumbrix-editor]
# (default: build/tumbrix-editor, made by scripts/build.sh).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
editor=${1:-$root/build/tumbrix-editor}
if [ ! -x "$editor" ]; then
    echo "screenshots: no editor at $editor; build it first (sh scripts/build.sh)" >&2
    exit 1
fi
out=$root/docs/screenshots
mkdir -p "$out"

. "$root/tests/program/lib.sh" "$editor"
EDITOR_ARGS=(--scale 2)
SCALE=2

# A small level to paint on: a floor, two ledges and a few blocks.
scene=()
for ((x = 2; x <= 37; x++)); do scene+=("$x,27,b"); done
for ((x = 8; x <= 14; x++)); do scene+=("$x,21,w"); done
for ((x = 22; x <= 29; x++)); do scene+=("$x,16,f"); done
scene+=("4,26,d" "5,26,d" "4,25,s" "33,26,i" "34,26,i" "34,25,i" "25,15,d")
write_level custom1 "${scene[@]}"
echo custom1 >"$LEVELS/level-list"

# Eleven more levels for the overview: a frame, a floor and a staircase or a
# tower of their own in each, in turning colours.
colours=(w f d b s i)
for ((n = 2; n <= 12; n++)); do
    level=()
    c=${colours[n % 6]}
    for ((x = 0; x < 40; x++)); do level+=("$x,0,b" "$x,29,b"); done
    for ((y = 1; y < 29; y++)); do level+=("0,$y,b" "39,$y,b"); done
    for ((x = 1; x < 39; x++)); do level+=("$x,$((28 - n % 3)),$c"); done
    if ((n % 2 == 0)); then
        for ((k = 0; k < 12; k++)); do level+=("$((4 + k * 2)),$((26 - k)),w" "$((5 + k * 2)),$((26 - k)),w"); done
    else
        for ((y = 8 + n; y < 26; y++)); do level+=("$((10 + n)),$y,d" "$((11 + n)),$y,d"); done
    fi
    level+=("$((30 - n)),$((5 + n)),i" "$((31 - n)),$((5 + n)),s")
    write_level "custom$n" "${level[@]}"
    echo "custom$n" >>"$LEVELS/level-list"
done

start_x
start_editor
wait_screen "the help screen" help_shown
save_shot_png "$out/help.png"

press Return
wait_screen "the editor screen" screen_shows "$(level_text "${scene[@]}")" 5 5 w

# Paint a few blocks by hand: a white one, then pink ones.
move_cursor_to 11 20
press d
scene+=("11,20,w")
wait_screen "a white block" screen_shows "$(level_text "${scene[@]}")" 11 20 w
press x x x x
wait_screen "the cursor in pink" screen_shows "$(level_text "${scene[@]}")" 11 20 s
for x in 12 13; do
    move_cursor_to "$x" 20
    press d
    scene+=("$x,20,s")
    wait_screen "a pink block" screen_shows "$(level_text "${scene[@]}")" "$x" 20 s
done
move_cursor_to 18 12

# The same flash phase every time, so an unchanged editor gives the same file.
phase_zero() {
    screen_shows "$(level_text "${scene[@]}")" 18 12 s && px 144 96 && [ "$PX" = "$BLACK_PIXEL" ]
}
wait_screen "the finished picture" phase_zero
save_shot_png "$out/editor.png"

# The whole window with the status bar: red chosen by its key, the
# rectangle tool, a rectangle dragged from (17,4) to (24,8) and not yet let go.
press 3 r
placed=("${scene[@]}") # what the level holds: Escape drops the rectangle below
for ((x = 17; x <= 24; x++)); do for ((y = 4; y <= 8; y++)); do scene+=("$x,$y,d"); done; done
mouse_to_cell 17 4
xdotool mousedown 1
mouse_to_cell 24 8
dragged() {
    screen_shows "$(level_text "${scene[@]}")" 24 8 d && px 192 64 && [ "$PX" = "$BLACK_PIXEL" ]
}
wait_screen "the rectangle being dragged" dragged
"$CONVERT" "xwd:$TMP/shot.xwd" -strip -define png:exclude-chunks=date,time "png:$out/desktop.png"
press Escape
xdotool mouseup 1
scene=("${placed[@]}")

# A selection and a floating paste, the whole window with the bar: the
# selection tool drags out the ledge with the hand-painted blocks, which the
# bar measures; Ctrl+C, and Ctrl+V floats the copy under the pointer.
press m
mouse_to_cell 8 19
xdotool mousedown 1
mouse_to_cell 14 21
xdotool mouseup 1
outlined_at() { # X Y: the outline's white and black dashes from screen pixel (X, Y) on
    shot && pixel_at_is "$1" "$2" w && pixel_at_is "$(($1 + 2))" "$2" e &&
        px 112 168 && [ "$PX" = "$BLACK_PIXEL" ]
}
wait_screen "the selection" outlined_at 64 152
"$CONVERT" "xwd:$TMP/shot.xwd" -strip -define png:exclude-chunks=date,time "png:$out/selection.png"
press ctrl+c
mouse_to_cell 20 4
press ctrl+v
wait_screen "the floating paste" outlined_at 160 32
"$CONVERT" "xwd:$TMP/shot.xwd" -strip -define png:exclude-chunks=date,time "png:$out/paste.png"
press Escape b

# The overview (SELECT): the open level with its new blocks, the cursor on
# level 4 and, on a desktop, its name at the bottom.
press q
wait_screen "the overview" overview_chosen 1 "$(level_text "${scene[@]}")"
press Right Right Right
wait_screen "the overview's cursor on level 4" overview_chosen 4 "$(cat "$LEVELS/custom4")"
save_shot_png "$out/overview.png"
press q

press Return
wait_screen "the help screen" help_shown
press bracketleft
wait_exit
echo "screenshots: wrote $out/editor.png, $out/help.png, $out/desktop.png, $out/selection.png, $out/paste.png and $out/overview.png"
