# SPDX-License-Identifier: Zlib
# Deleting and clearing from the help screen: s opens the delete prompt, where
# e cancels and q deletes; q opens the clear prompt, where q cancels and e
# clears. Files and list are checked as they change and after save and quit.
. "$(dirname "$0")/lib.sh"

write_level one "0,0,w"
write_level two "1,1,f"
write_level three "2,2,d" "3,2,s"
printf 'one\ntwo\nthree\n' >"$LEVELS/level-list"
one=$(level_text "0,0,w")
two=$(level_text "1,1,f")
three=$(level_text "2,2,d" "3,2,s")
blank=$(level_text)

# Opens the help screen, then with KEY the question that CHECK recognises.
question_from_help() { # KEY DESCRIPTION CHECK
    press Return
    wait_screen "the help screen" help_shown
    press "$1"
    wait_screen "$2" "$3"
}

start_x
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "level one" screen_shows "$one" 5 5 w
press bracketright
wait_screen "level two" screen_shows "$two" 5 5 w

# Delete prompt, e (Y) cancels: two stays, and so does its file.
question_from_help s "the delete prompt" delete_prompt_shown
press e
wait_screen "level two after the cancelled delete" screen_shows "$two" 5 5 w
expect_file "$LEVELS/two" "$two"

# Delete prompt, q (SELECT) deletes: three takes level two's place and two's
# file is gone at once (kept in the folder of deleted levels).
question_from_help s "the delete prompt" delete_prompt_shown
press q
wait_screen "level three, now level 2" screen_shows "$three" 5 5 w
wait_files "two's file removed" test ! -e "$LEVELS/two"

# Clear prompt, q (SELECT) cancels: the grid stays.
question_from_help q "the clear prompt" clear_prompt_shown
press q
wait_screen "level three after the cancelled clear" screen_shows "$three" 5 5 w

# Clear prompt, e (Y) clears the grid but writes no file.
question_from_help q "the clear prompt" clear_prompt_shown
press e
wait_screen "level three cleared" screen_shows "$blank" 5 5 w
expect_file "$LEVELS/three" "$three"

# The deleted level is out of the list: [ goes to one, after the save
# prompt for the cleared grid, where q discards.
press bracketleft
wait_screen "the save prompt" save_prompt_shown
press q
wait_screen "level one" screen_shows "$one" 5 5 w
expect_file "$LEVELS/three" "$three"
press bracketright
wait_screen "three as level 2, as it was on disk" screen_shows "$three" 5 5 w

# Clear again and save and quit: the cleared level and the shorter list.
question_from_help q "the clear prompt" clear_prompt_shown
press e
wait_screen "level three cleared" screen_shows "$blank" 5 5 w
press Return
wait_screen "the help screen" help_shown
press bracketleft
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "save and quit should end with status 0, not $EXIT_STATUS"

expect_file "$LEVELS/level-list" $'one\nthree'
expect_file "$LEVELS/one" "$one"
expect_file "$LEVELS/three" "$blank"
# Two is kept in the folder of deleted levels, whole.
[ "$(level_dir_listing)" = ".deleted level-list one three" ] ||
    fail "data/levels should hold .deleted, level-list, one and three only, not: $(level_dir_listing)"
kept=("$LEVELS"/.deleted/*)
[ "${#kept[@]}" -eq 1 ] && [ "$(tail -c $((${#two} + 1)) "${kept[0]}")" = "$two" ] ||
    fail "the folder of deleted levels should hold two's bytes: ${kept[*]}"
echo "PASS $TEST_NAME"
