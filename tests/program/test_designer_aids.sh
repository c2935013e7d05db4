# SPDX-License-Identifier: Zlib
# Two of the designer's trial in a real window at --scale 2: a level carried
# across pages on the overview lands where the top line said once R and L
# have turned the pages there and back (as found: it landed at 2, not 15);
# and Ctrl+I with cells selected floats the picture's part there, put down
# by d, the rest of the level left as it was.
. "$(dirname "$0")/lib.sh"

EDITOR_ARGS=(--scale 2)
SCALE=2

# 26 levels, each with cell (0,0) in a colour of its own and a red cell at
# (N, 1); level 1 also holds a blue square at (4,4)..(7,7).
colours=(w f d b s i)
square=()
for ((x = 4; x < 8; x++)); do
    for ((y = 4; y < 8; y++)); do square+=("$x,$y,b"); done
done
for ((n = 1; n <= 26; n++)); do
    cells=("0,0,${colours[n % 6]}" "$n,1,d")
    [ "$n" -eq 1 ] && cells+=("${square[@]}")
    write_level "lvl$n" "${cells[@]}"
    echo "lvl$n" >>"$LEVELS/level-list"
done
level1=("0,0,${colours[1]}" "1,1,d" "${square[@]}")

# A picture of 40x30 pixels, a pixel a block: black, with white at (0,0) and
# red at (5,5) and (20,20).
"$CONVERT" -size 40x30 xc:black -fill '#ffffff' -draw 'point 0,0' -fill '#ff0000' \
    -draw 'point 5,5' -draw 'point 20,20' "PNG24:$WORK/pic.png" || fail "could not draw the picture"

start_x
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "level 1" screen_shows "$(level_text "${level1[@]}")" 5 5 w

# The overview: level 7 carried (d held) Right, Down, Right to 15, R to the
# last page and L back, then let go: it is put down at 15.
press q
wait_screen "the overview on level 1" overview_chosen 1 "$(level_text "${level1[@]}")"
press Down
xdotool keydown d || fail "xdotool keydown"
press Right Down Right bracketright bracketleft
xdotool keyup d || fail "xdotool keyup"
expected_list=$(for n in 1 2 3 4 5 6 8 9 10 11 12 13 14 15 7 16 17 18 19 20 21 22 23 24 25 26; do
    echo "lvl$n"
done)
wait_files "level 7 put down at 15" file_is "$LEVELS/level-list" "$expected_list"
press Escape
wait_screen "level 1 again" screen_shows "$(level_text "${level1[@]}")" 5 5 w

# The selection tool drags out (4,4)..(7,7); Ctrl+I, the picture's path.
press m
mouse_to_cell 4 4
xdotool mousedown 1 || fail "xdotool mousedown"
mouse_to_cell 7 7
xdotool mouseup 1 || fail "xdotool mouseup"
press ctrl+i
wait_screen "the path field" name_field_shown 0
xdotool type --delay 20 pic.png || fail "xdotool could not type"
press Return
# The picture's part floats over the square: red at (5,5), black elsewhere.
floating() {
    pixel_at_is 44 44 d && pixel_at_is 36 36 e && pixel_at_is 60 60 e && pixel_at_is 4 4 f
}
wait_screen "the picture's part floating in the selection" floating
expect_file "$LEVELS/lvl1" "$(level_text "${level1[@]}")"
press d e
placed=("0,0,${colours[1]}" "1,1,d" "5,5,d")
wait_files "level 1 saved with the part put down" file_is "$LEVELS/lvl1" "$(level_text "${placed[@]}")"

save_and_quit
expect_file "$LEVELS/level-list" "$expected_list"
echo "PASS $TEST_NAME"
