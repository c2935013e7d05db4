# SPDX-License-Identifier: Zlib
# The editor on a desktop at --scale 2: a painted cell is a 16x16 block, the
# title follows the level and its changes, the mouse paints, erases and
# drags, Y saves what a click painted, and closing the window as a window
# manager does saves the level and the list and ends with status 0.
. "$(dirname "$0")/lib.sh"

EDITOR_ARGS=(--scale 2)
SCALE=2

write_level custom1 "3,2,d"
write_level custom2
printf 'custom1\ncustom2\n' >"$LEVELS/level-list"

start_x
start_editor
wait_screen "the help screen at start-up" help_shown
wait_files "the title of level 1" window_title_is "Tumbrix level editor - level 1 of 2 (custom1)"
press Return
cells=("3,2,d")
wait_screen "level 1 on the editor screen" screen_shows "$(level_text "${cells[@]}")" 5 5 w

# The red cell (3,2) is the 16x16 square at (48,32) of the 640x480 window,
# with the black of its empty neighbours right around it.
"$CONVERT" "xwd:$TMP/shot.xwd" -crop 18x18+47+31 +repage -depth 8 "rgb:$TMP/cell.rgb" ||
    fail "cannot cut the cell out of the screenshot"
mapfile -t block < <(od -An -v -tu1 -w54 "$TMP/cell.rgb")
[ "${#block[@]}" -eq 18 ] || fail "the cut-out should have 18 rows"
for ((y = 0; y < 18; y++)); do
    for ((x = 0; x < 18; x++)); do
        p=${block[y]:$((x * 12)):12}
        if ((x == 0 || y == 0 || x == 17 || y == 17)); then
            pixel_is "$p" e || fail "pixel ($((47 + x)),$((31 + y))) should be black, is $p"
        else
            pixel_is "$p" d || fail "pixel ($((47 + x)),$((31 + y))) should be red, is $p"
        fi
    done
done

# A left click paints the cell under the pointer and brings the cursor there.
click_cell 10 8 1
cells+=("10,8,w")
wait_screen "a click painting (10,8)" screen_shows "$(level_text "${cells[@]}")" 10 8 w
wait_files "the unsaved mark in the title" \
    window_title_is "Tumbrix level editor - level 1 of 2 (custom1) *"

# A right click erases.
click_cell 3 2 3
cells=("10,8,w")
wait_screen "a right click erasing (3,2)" screen_shows "$(level_text "${cells[@]}")" 3 2 w

# A drag with the left button held paints every cell it crosses.
mouse_to_cell 12 12
xdotool mousedown 1 || fail "xdotool mousedown"
mouse_to_cell 24 12
xdotool mouseup 1 || fail "xdotool mouseup"
for ((x = 12; x <= 24; x++)); do cells+=("$x,12,w"); done
wait_screen "a drag painting (12..24,12)" screen_shows "$(level_text "${cells[@]}")" 24 12 w

# The wheel changes the colour like X: white to green.
click_cell 24 12 5
wait_screen "the cursor in green" screen_shows "$(level_text "${cells[@]}")" 24 12 f

# Y saves what the mouse did, and the mark leaves the title.
press e
wait_files "the level saved" file_is "$LEVELS/custom1" "$(level_text "${cells[@]}")"
wait_files "the title without the mark" \
    window_title_is "Tumbrix level editor - level 1 of 2 (custom1)"

# An unsaved click, then the window manager closes the window: the level and
# the list are saved and the editor ends with status 0.
click_cell 30 20 1
cells+=("30,20,f")
wait_screen "a green click at (30,20)" screen_shows "$(level_text "${cells[@]}")" 30 20 f
rm "$LEVELS/level-list"
close_window
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "closing the window should end with status 0, not $EXIT_STATUS"
expect_file "$LEVELS/custom1" "$(level_text "${cells[@]}")"
expect_file "$LEVELS/level-list" "custom1"$'\n'"custom2"
[ ! -s "$TMP/editor.err" ] || fail "a normal run should print nothing on standard error"
echo "PASS $TEST_NAME"
