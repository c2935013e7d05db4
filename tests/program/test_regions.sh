# SPDX-License-Identifier: Zlib
# Parts of levels in a real window: a small room selected with the mouse on
# level 1, copied, stamped twice into level 2 (once with a click, once from
# the keys), and saved; the level files hold exactly what was stamped.
. "$(dirname "$0")/lib.sh"

EDITOR_ARGS=(--scale 2)
SCALE=2
room=("3,3,d" "4,3,d" "3,4,d" "4,4,i")
write_level custom1 "${room[@]}"
write_level custom2 "0,0,w"
printf 'custom1\ncustom2\n' >"$LEVELS/level-list"

start_x
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "level 1" screen_shows "$(level_text "${room[@]}")" 5 5 w

# The selection tool, a drag from (3,3) to (4,4), Ctrl+C, then level 2.
press m
mouse_to_cell 3 3
xdotool mousedown 1 || fail "xdotool mousedown"
mouse_to_cell 4 4
xdotool mouseup 1 || fail "xdotool mouseup"
press ctrl+c bracketright
wait_screen "level 2, the selection gone with level 1" screen_shows "$(level_text "0,0,w")" 4 4 w

# Ctrl+V floats the copy under the pointer; a click puts it down there.
mouse_to_cell 10 10
press ctrl+v
click_cell 10 10 1
# The pointer onto the bar: resting over a block, it would outline it faintly.
xdotool mousemove --sync --window "$WINDOW" 4 $((245 * SCALE)) || fail "xdotool mousemove"
stamped=("0,0,w" "10,10,d" "11,10,d" "10,11,d" "11,11,i")
wait_screen "the room stamped at (10,10)" screen_shows "$(level_text "${stamped[@]}")" 4 4 w

# Again from the keys: the cursor moves (wrapping round from (4,4) to the
# far corner), the copy follows it, d puts it down, cut off at the edges.
press Left Left Left Left Left Up Up Up Up Up ctrl+v d
stamped+=("39,29,d")
wait_screen "the room stamped at (39,29), cut off" screen_shows "$(level_text "${stamped[@]}")" 39 29 w
press e
wait_files "level 2 saved with both stamps" file_is "$LEVELS/custom2" "$(level_text "${stamped[@]}")"

save_and_quit
expect_file "$LEVELS/custom1" "$(level_text "${room[@]}")"
expect_file "$LEVELS/custom2" "$(level_text "${stamped[@]}")"
echo "PASS $TEST_NAME"
