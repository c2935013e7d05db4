# SPDX-License-Identifier: Zlib
# First start in an empty working directory: the help screen, a blank first
# level, painting in every colour, erasing, a wrap at the left edge, then save
# and quit from the help screen.
. "$(dirname "$0")/lib.sh"

start_x
start_editor

wait_screen "the help screen at start-up" help_shown
# Start-up made a first blank level and saved the list that names it.
expect_file "$LEVELS/custom1" "$(level_text)"
expect_file "$LEVELS/level-list" "custom1"

press Return
wait_screen "a black editor screen with the cursor on (5,5) in white" \
    screen_shows "$(level_text)" 5 5 w

cells=()
paint() { # X Y CODE: the cursor is on (X, Y) in colour CODE; d paints there
    press d
    cells+=("$1,$2,$3")
    wait_screen "$3 painted at ($1,$2)" screen_shows "$(level_text "${cells[@]}")" "$1" "$2" "$3"
}
next_colour() { # X Y CODE: x gives the cursor the colour CODE
    press x
    wait_screen "cursor colour $3" screen_shows "$(level_text "${cells[@]}")" "$1" "$2" "$3"
}

paint 5 5 w
move_cursor_to 6 5
next_colour 6 5 f
paint 6 5 f
move_cursor_to 6 6
next_colour 6 6 d
paint 6 6 d
move_cursor_to 7 6
next_colour 7 6 b
paint 7 6 b
move_cursor_to 8 6
next_colour 8 6 s
paint 8 6 s
move_cursor_to 9 6
next_colour 9 6 i
paint 9 6 i
# After yellow the cycle starts again at white, never at empty.
next_colour 9 6 w

# Erase the red block with s.
move_cursor_to 6 6
press s
cells=("5,5,w" "6,5,f" "7,6,b" "8,6,s" "9,6,i")
wait_screen "(6,6) erased" screen_shows "$(level_text "${cells[@]}")" 6 6 w

# Left from column 0 wraps to the right edge (a busy machine may let one tap
# move two cells, so only the direction of the wrap is asked for here).
move_cursor_to 0 7
press Left
wait_screen "the cursor to leave (0,7)" cursor_moved_from 0,7
[ "$CUR_Y" -eq 7 ] && [ "$CUR_X" -ge 38 ] ||
    fail "Left from column 0 should wrap to column 39, the cursor is on ($CUR_X,$CUR_Y)"
move_cursor_to 39 7
wait_screen "the cursor on (39,7)" screen_shows "$(level_text "${cells[@]}")" 39 7 w
paint 39 7 w

press Return
wait_screen "the help screen" help_shown
press bracketleft
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "save and quit should end with status 0, not $EXIT_STATUS"

# Row-major file: exactly the painted codes at their cells.
expect_file "$LEVELS/custom1" "$(level_text "${cells[@]}")"
expect_file "$LEVELS/level-list" "custom1"
[ "$(level_dir_listing)" = "custom1 level-list" ] ||
    fail "data/levels should hold custom1 and level-list only, not: $(level_dir_listing)"
[ ! -s "$TMP/editor.err" ] || fail "a normal run should print nothing on standard error"
echo "PASS $TEST_NAME"
