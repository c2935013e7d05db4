# SPDX-License-Identifier: Zlib
# The editor on a real FAT32 card (an image mounted with fusefat, which
# refuses chmod and folds case): it paints and saves, deletes a level whose
# name another entry spells in other case (the file stays for that entry),
# creates a level, moves levels, and quits; every change of the list is on
# the card at once. Skipped (status 77) where /dev/fuse or the mount is
# refused.
. "$(dirname "$0")/lib.sh"

mount_fat_card "$TMP/card"
# The card is the working directory, as on the handheld. FAT holds no
# symlinks, so the font is copied.
WORK=$TMP/card
LEVELS=$WORK/data/levels
mkdir -p "$LEVELS"
cp "$VERA_TTF" "$WORK/Vera.ttf"

# "lvl" and "LVL" are one file on the card: the list has three entries for
# two files.
write_level lvl "0,0,w"
write_level mid "1,1,f"
printf 'lvl\nmid\nLVL\n' >"$LEVELS/level-list"
[ "$(cat "$LEVELS/LVL")" = "$(level_text "0,0,w")" ] ||
    fail "the card does not fold case: LVL should read lvl's file"
lvl=$(level_text "0,0,w")
mid=$(level_text "1,1,f")
blank=$(level_text)

start_x
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "lvl, level 1" screen_shows "$lvl" 5 5 w

# Paint and save (Y): chmod is refused on this card, the save still succeeds.
press d
lvl=$(level_text "0,0,w" "5,5,w")
wait_screen "a block painted on lvl" screen_shows "$lvl" 5 5 w
press e
wait_files "lvl saved on the card" file_is "$LEVELS/lvl" "$lvl"

# Delete level 1 (A on the help screen, SELECT): LVL still reads the file,
# so it stays; the list without lvl is saved at once.
press Return
wait_screen "the help screen" help_shown
press s
wait_screen "the delete prompt" delete_prompt_shown
press q
wait_screen "mid, now level 1" screen_shows "$mid" 5 5 w
wait_files "the list saved after the delete" file_is "$LEVELS/level-list" $'mid\nLVL'
expect_file "$LEVELS/lvl" "$lvl"

# LVL, level 2, shows the file under its other spelling.
press bracketright
wait_screen "LVL, level 2" screen_shows "$lvl" 5 5 w

# R past the last level, Y: custom3 is created and listed at once.
press bracketright
wait_screen "the create prompt" create_prompt_shown
press e
wait_screen "the new blank level" screen_shows "$blank" 5 5 w
expect_file "$LEVELS/custom3" "$blank"
wait_files "the list saved after the create" file_is "$LEVELS/level-list" $'mid\nLVL\ncustom3'

# Move custom3 backwards (o): saved at once.
press o
wait_files "the list saved after the move" file_is "$LEVELS/level-list" $'mid\ncustom3\nLVL'

# An edit on custom3, then save and quit from the help screen.
press d
custom3=$(level_text "5,5,w")
wait_screen "a block painted on custom3" screen_shows "$custom3" 5 5 w
save_and_quit

expect_file "$LEVELS/custom3" "$custom3"
expect_file "$LEVELS/lvl" "$lvl"
expect_file "$LEVELS/mid" "$mid"
expect_file "$LEVELS/level-list" $'mid\ncustom3\nLVL'
[ "$(level_dir_listing)" = "custom3 level-list lvl mid" ] ||
    fail "data/levels should hold custom3, level-list, lvl and mid only, not: $(level_dir_listing)"
expected_err="tumbrix-editor: ./data/levels/lvl: kept, another entry of the level list still names it"
[ "$(cat "$TMP/editor.err")" = "$expected_err" ] ||
    fail "standard error should be the one line for the kept file, not: $(cat "$TMP/editor.err")"

# What was saved reads back at the next start from the card.
start_editor
wait_screen "the help screen at the next start" help_shown
press Return
wait_screen "mid, level 1 at the next start" screen_shows "$mid" 5 5 w
press bracketright
wait_screen "custom3, level 2 at the next start" screen_shows "$custom3" 5 5 w
save_and_quit
expect_file "$LEVELS/level-list" $'mid\ncustom3\nLVL'
echo "PASS $TEST_NAME"
