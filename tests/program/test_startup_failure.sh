# SPDX-License-Identifier: Zlib
# A Vera.ttf in the working directory that is no font stops the editor, even
# where the font is installed: one clear line on standard error, a non-zero
# exit status, and nothing written. (No font anywhere: test_font_missing.)
. "$(dirname "$0")/lib.sh"

start_x

# Runs the editor in the working directory as it has been prepared and checks
# the failure; LISTING is the directory's content, which must stay as it was.
check_case() { # NAME LISTING
    run_editor_in_background
    wait_exit
    [ "$EXIT_STATUS" -ne 0 ] || fail "$1: the editor should fail to start"
    local lines
    lines=$(wc -l <"$TMP/editor.err")
    [ "$lines" -eq 1 ] && grep -q '^tumbrix-editor: Vera\.ttf: .' "$TMP/editor.err" ||
        fail "$1: standard error should be one line 'tumbrix-editor: Vera.ttf: ...', not: $(cat "$TMP/editor.err")"
    [ ! -s "$TMP/editor.out" ] || fail "$1: nothing should go to standard output"
    local listing
    listing=$(cd "$WORK" && LC_ALL=C find . -mindepth 1 | sort | tr '\n' ' ')
    [ "$listing" = "$2" ] || fail "$1: the working directory should stay '$2', not '$listing'"
}

# A Vera.ttf that is no font, and no level directory: none is created.
rm -r "$WORK/data" "$WORK/Vera.ttf"
: >"$WORK/Vera.ttf"
check_case "Vera.ttf not a font" "./Vera.ttf "

# The same with the level directory there: it stays empty.
mkdir -p "$LEVELS"
check_case "Vera.ttf not a font, levels there" "./Vera.ttf ./data ./data/levels "

echo "PASS $TEST_NAME"
