# SPDX-License-Identifier: Zlib
# ] on the help screen saves the level and the list, then replaces the editor
# with the game "tumbrix.gpe" from the working directory, given its own name
# as the only argument. A stand-in game records what it was given and what
# it found on disk.
. "$(dirname "$0")/lib.sh"

cat >"$WORK/tumbrix.gpe" <<'EOF'
#!/bin/sh
# Stand-in for the game: records its arguments, directory and process id,
# and the level files as they are when it starts.
{
    echo "path=$0"
    echo "argc=$#"
    for a in "$@"; do echo "arg=$a"; done
    echo "pid=$$"
    echo "pwd=$(pwd -P)"
} >game-record
cp data/levels/level-list game-saw-list
cp data/levels/custom1 game-saw-custom1
exit 7
EOF
chmod +x "$WORK/tumbrix.gpe"

start_x
start_editor
paint_first_block_and_open_help
editor_pid=$EDITOR_PID
press bracketright
wait_exit
# The editor's process became the game: its status is the stand-in's.
[ "$EXIT_STATUS" -eq 7 ] || fail "the process should end with the game's status 7, not $EXIT_STATUS"

[ -f "$WORK/game-record" ] || fail "the game was not started"
expect_file "$WORK/game-record" "path=tumbrix.gpe
argc=0
pid=$editor_pid
pwd=$(cd "$WORK" && pwd -P)"
# Saved before the game started.
expect_file "$WORK/game-saw-list" "custom1"
expect_file "$WORK/game-saw-custom1" "$PAINTED"
[ "$(level_dir_listing)" = "custom1 level-list" ] ||
    fail "data/levels should hold custom1 and level-list only, not: $(level_dir_listing)"
echo "PASS $TEST_NAME"
