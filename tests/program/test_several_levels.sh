# SPDX-License-Identifier: Zlib
# Several levels: moving with [ and ], creating a level past the last one,
# the save prompt after an edit (q discards, e saves), reordering with the
# volume keys p and o, each change of the list saved at once, and save and
# quit.
. "$(dirname "$0")/lib.sh"

# Two levels that can be told apart on the screen.
write_level alpha "0,0,w" "39,29,i"
write_level beta "1,1,f" "20,10,b"
printf 'alpha\nbeta\n' >"$LEVELS/level-list"
alpha=$(level_text "0,0,w" "39,29,i")
beta=$(level_text "1,1,f" "20,10,b")
blank=$(level_text)

start_x
start_editor
# Past the last level: the create prompt; e (Y) creates custom3 as level 3.
create_third_level "$alpha" "$beta"
expect_file "$LEVELS/custom3" "$blank"
# The list names the new level at once, not only when leaving.
expect_file "$LEVELS/level-list" $'alpha\nbeta\ncustom3'

# An edit, then [: the save prompt; q discards and level 2 opens.
press d
wait_screen "a block painted on custom3" screen_shows "$(level_text "5,5,w")" 5 5 w
press bracketleft
wait_screen "the save prompt after [" save_prompt_shown
press q
wait_screen "beta again, the edit discarded" screen_shows "$beta" 5 5 w
expect_file "$LEVELS/custom3" "$blank"

# An edit, then ]: the save prompt; e saves beta and level 3 opens.
press d
wait_screen "a block painted on beta" screen_shows "$(level_text "1,1,f" "20,10,b" "5,5,w")" 5 5 w
press bracketright
wait_screen "the save prompt after ]" save_prompt_shown
press e
wait_screen "custom3, still blank" screen_shows "$blank" 5 5 w
beta=$(level_text "1,1,f" "20,10,b" "5,5,w")
expect_file "$LEVELS/beta" "$beta"

# Reorder: o twice moves custom3 from place 3 to place 1 (alpha beta custom3
# -> alpha custom3 beta -> custom3 alpha beta). The grid stays custom3's.
press o
press o
wait_files "the list saved after the moves" file_is "$LEVELS/level-list" $'custom3\nalpha\nbeta'
# ] now follows the new order: level 2 is alpha.
press bracketright
wait_screen "alpha, now level 2" screen_shows "$alpha" 5 5 w
# p moves alpha forwards to the end: custom3 beta alpha.
press p
# [ from level 3 opens level 2, which is beta now.
press bracketleft
wait_screen "beta, now level 2" screen_shows "$beta" 5 5 w

# Every move was saved as it happened.
wait_files "the list saved after p" file_is "$LEVELS/level-list" $'custom3\nbeta\nalpha'

press Return
wait_screen "the help screen" help_shown
press bracketleft
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "save and quit should end with status 0, not $EXIT_STATUS"

expect_file "$LEVELS/level-list" $'custom3\nbeta\nalpha'
expect_file "$LEVELS/alpha" "$alpha"
expect_file "$LEVELS/beta" "$beta"
expect_file "$LEVELS/custom3" "$blank"
[ "$(level_dir_listing)" = "alpha beta custom3 level-list" ] ||
    fail "data/levels should hold alpha, beta, custom3 and level-list only, not: $(level_dir_listing)"
echo "PASS $TEST_NAME"
