# SPDX-License-Identifier: Zlib
# The command line: --help and --version answer on standard output with
# status 0; anything else gets one usage line on standard error and status
# 2, before anything is started or created (no display is even given).
. "$(dirname "$0")/lib.sh"

run_with() { # ARGS...: runs the editor in $WORK without a display
    (cd "$WORK" && unset DISPLAY && exec "$EDITOR_BIN" "$@") >"$TMP/out" 2>"$TMP/err"
    STATUS=$?
}

rm -rf "$WORK/data"
# Each with the end of its one usage line: what was wrong.
while IFS='|' read -r args problem; do
    read -ra argv <<<"$args"
    run_with "${argv[@]}"
    [ "$STATUS" -eq 2 ] || fail "'$args' should end with status 2, not $STATUS"
    [ "$(wc -l <"$TMP/err")" -eq 1 ] &&
        [ "$(cat "$TMP/err")" = "usage: tumbrix-editor [-C DIR] [--scale N] [--help] [--version] ($problem)" ] ||
        fail "'$args' should print one usage line saying '$problem', not: $(cat "$TMP/err")"
    [ ! -s "$TMP/out" ] || fail "'$args' should print nothing on standard output"
    [ "$(ls -A "$WORK")" = "Vera.ttf" ] || fail "'$args' touched the working directory: $(ls -A "$WORK")"
done <<'EOF'
--scale 0|--scale takes a number from 1 to 6, not "0"
--scale 9|--scale takes a number from 1 to 6, not "9"
--scale|--scale needs a number from 1 to 6
--scale two|--scale takes a number from 1 to 6, not "two"
--scale=2|unknown argument "--scale=2"
--scale 2 --scale 3|--scale given twice
-h|unknown argument "-h"
--fullscreen|unknown argument "--fullscreen"
levels|unknown argument "levels"
--help extra|unknown argument "extra"
-C|-C needs a directory
--directory=|the directory is empty
-C a -C b|the directory given twice
EOF

# A directory that is missing, or a file: one line naming it, status 2,
# nothing created there or here.
for dir in "$TMP/nowhere" "$TMP/nowhere/deeper" "$WORK/Vera.ttf"; do
    for spelling in "-C $dir" "--directory=$dir"; do
        read -ra argv <<<"$spelling"
        run_with "${argv[@]}"
        [ "$STATUS" -eq 2 ] || fail "'$spelling' should end with status 2, not $STATUS"
        [ "$(wc -l <"$TMP/err")" -eq 1 ] && grep -q "^tumbrix-editor: $dir: " "$TMP/err" ||
            fail "'$spelling' should print one line naming $dir, not: $(cat "$TMP/err")"
        [ ! -e "$TMP/nowhere" ] || fail "'$spelling' created $TMP/nowhere"
        [ "$(ls -A "$WORK")" = "Vera.ttf" ] || fail "'$spelling' touched the working directory"
    done
done

run_with --help
[ "$STATUS" -eq 0 ] || fail "--help should end with status 0, not $STATUS"
grep -q -- '--scale N' "$TMP/out" || fail "--help should explain --scale"
grep -q -- '-C DIR' "$TMP/out" || fail "--help should explain -C DIR"
[ ! -s "$TMP/err" ] || fail "--help should print nothing on standard error"

run_with --version
[ "$STATUS" -eq 0 ] || fail "--version should end with status 0, not $STATUS"
[ -n "$PROJECT_VERSION" ] || fail "no version found in CMakeLists.txt's project()"
[ "$(cat "$TMP/out")" = "tumbrix-editor $PROJECT_VERSION" ] ||
    fail "--version should print 'tumbrix-editor $PROJECT_VERSION', not: $(cat "$TMP/out")"
[ "$(ls -A "$WORK")" = "Vera.ttf" ] || fail "--help or --version touched the working directory"
echo "PASS $TEST_NAME"
