# SPDX-License-Identifier: Zlib
# -C DIR: the editor started in another directory (one without a font or
# levels) edits the pack of DIR, given relative to where it starts, as if it
# had been started there; the directory it was started in stays empty.
. "$(dirname "$0")/lib.sh"

PACK=$WORK
write_level one "0,0,w"
printf 'one\n' >"$LEVELS/level-list"
one=$(level_text "0,0,w")
painted=$(level_text "0,0,w" "5,5,w")

WORK=$TMP/elsewhere
mkdir -p "$WORK"
EDITOR_ARGS=(-C ../work)

start_x
start_editor
wait_screen "the help screen" help_shown
press Return
wait_screen "level one of the pack in DIR" screen_shows "$one" 5 5 w
press d
wait_screen "a block painted" screen_shows "$painted" 5 5 w
save_and_quit

expect_file "$PACK/data/levels/one" "$painted"
expect_file "$PACK/data/levels/level-list" "one"
[ -z "$(ls -A "$WORK")" ] || fail "the directory it started in was touched: $(ls -A "$WORK")"
echo "PASS $TEST_NAME"
