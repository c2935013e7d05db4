# SPDX-License-Identifier: Zlib
# Undo and redo on the desktop keyboard: three cells painted with three
# presses, Ctrl+Z twice, and Y saves a level with only the first; Ctrl+Y, and
# Y saves the first two.
. "$(dirname "$0")/lib.sh"

write_level custom1
echo custom1 >"$LEVELS/level-list"

start_x
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "the editor screen" screen_shows "$(level_text)" 5 5 w

cells=()
for x in 5 6 7; do
    move_cursor_to "$x" 5
    press d
    cells+=("$x,5,w")
    wait_screen "($x,5) painted" screen_shows "$(level_text "${cells[@]}")" "$x" 5 w
done

press ctrl+z ctrl+z
wait_screen "two paints undone" screen_shows "$(level_text "5,5,w")" 7 5 w
press e
wait_files "the level saved with one cell" file_is "$LEVELS/custom1" "$(level_text "5,5,w")"

press ctrl+y
wait_screen "one paint redone" screen_shows "$(level_text "5,5,w" "6,5,w")" 7 5 w
press e
wait_files "the level saved with two cells" file_is "$LEVELS/custom1" "$(level_text "5,5,w" "6,5,w")"

save_and_quit
expect_file "$LEVELS/custom1" "$(level_text "5,5,w" "6,5,w")"
echo "PASS $TEST_NAME"
