# SPDX-License-Identifier: Zlib
# The overview and renaming at --scale 2: SELECT (q) opens the overview, the
# arrows move its cursor and B (d) opens the chosen level (title and screen);
# Tab opens it and Escape leaves it; a click on a thumbnail of the second
# page opens that level; F2 renames the open level (files, list and title),
# and refuses another spelling of an existing level, saying why.
. "$(dirname "$0")/lib.sh"

EDITOR_ARGS=(--scale 2)
SCALE=2

# Level N: cell (0,0) in a colour of its own and a red cell at (N % 40, 1),
# so that every level and its thumbnail can be told apart.
colours=(w f d b s i)
declare -A TEXT_OF=()
for ((n = 1; n <= 30; n++)); do
    cells=("0,0,${colours[n % 6]}" "$((n % 40)),1,d")
    write_level "lvl$n" "${cells[@]}"
    TEXT_OF[$n]=$(level_text "${cells[@]}")
    echo "lvl$n" >>"$LEVELS/level-list"
done

start_x
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "level 1" screen_shows "${TEXT_OF[1]}" 5 5 w

# SELECT: the overview, the cursor on the open level; Down and Right: level 8.
press q
wait_screen "the overview on level 1" overview_chosen 1 "${TEXT_OF[1]}"
press Down Right
wait_screen "the overview's cursor on level 8" overview_chosen 8 "${TEXT_OF[8]}"
overview_chosen 2 "${TEXT_OF[2]}" && fail "the cursor's ring should have left level 1's row"
press d
wait_screen "level 8 on the editor screen" screen_shows "${TEXT_OF[8]}" 5 5 w
wait_files "level 8's title" window_title_is "Tumbrix level editor - level 8 of 30 (lvl8)"

# Tab opens it on the open level, Escape goes back with nothing changed.
press Tab
wait_screen "the overview on level 8" overview_chosen 8 "${TEXT_OF[8]}"
press Escape
wait_screen "level 8 again" screen_shows "${TEXT_OF[8]}" 5 5 w

# R turns to the second page (25 to 30); a click opens level 27.
press Tab
wait_screen "the overview" overview_chosen 8 "${TEXT_OF[8]}"
press bracketright
wait_screen "the second page, on level 30" overview_chosen 30 "${TEXT_OF[30]}"
click_thumbnail 27
wait_screen "level 27 on the editor screen" screen_shows "${TEXT_OF[27]}" 5 5 w
wait_files "level 27's title" window_title_is "Tumbrix level editor - level 27 of 30 (lvl27)"

# F2: the field holds the old name; erase it, type castle, Return.
press F2
wait_screen "the name field" name_field_shown 0
press BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 20 castle || fail "xdotool could not type"
press Return
wait_screen "level 27 back on the editor screen" screen_shows "${TEXT_OF[27]}" 5 5 w
wait_files "the title with the new name" \
    window_title_is "Tumbrix level editor - level 27 of 30 (castle)"
expect_file "$LEVELS/castle" "${TEXT_OF[27]}"
[ ! -e "$LEVELS/lvl27" ] || fail "lvl27 should be renamed, it is still there"
expected_list=$(for ((n = 1; n <= 30; n++)); do [ $n -eq 27 ] && echo castle || echo "lvl$n"; done)
expect_file "$LEVELS/level-list" "$expected_list"

# Another spelling of an existing level is refused: the field stays and says
# why; Escape leaves it with nothing renamed.
press F2
wait_screen "the name field again" name_field_shown 0
press BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 20 LVL1 || fail "xdotool could not type"
press Return
wait_screen "the refusal under the name" name_field_shown 1
press Escape
wait_screen "level 27 once more" screen_shows "${TEXT_OF[27]}" 5 5 w
[ ! -e "$LEVELS/LVL1" ] || fail "LVL1 should not exist"
expect_file "$LEVELS/castle" "${TEXT_OF[27]}"
expect_file "$LEVELS/level-list" "$expected_list"

save_and_quit
expect_file "$LEVELS/level-list" "$expected_list"
[ -s "$TMP/editor.err" ] && fail "a normal session prints nothing, but: $(cat "$TMP/editor.err")"
echo "PASS $TEST_NAME"
