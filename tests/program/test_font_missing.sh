# SPDX-License-Identifier: Zlib
# With no font in the working directory nor where it is installed, the
# editor cannot start: one line on standard error naming every place it
# looked at, status 1, and nothing written. The installed places are hidden
# under empty tmpfs mounts in a private mount namespace, which nothing
# outside sees. Skipped (status 77) where the machine refuses the namespace.
. "$(dirname "$0")/private_mounts.sh"

. "$(dirname "$0")/lib.sh"

# The line names the working directory and each installed place, in order.
expected="tumbrix-editor: Vera.ttf: cannot open the font; it must be"
joint=" "
IFS=: read -ra places <<<"$FONT_PLACES"
hidden=()
for place in "${places[@]}"; do
    if [ "$place" = Vera.ttf ]; then
        expected+="${joint}in the working directory"
    else
        expected+="${joint}at $place"
        dir=$(dirname "$place")
        if [ -d "$dir" ]; then
            mount -t tmpfs -o size=64k tmpfs "$dir" || {
                echo "SKIP: cannot hide $dir in this namespace"
                exit $SKIP
            }
            hidden+=("$dir")
        fi
    fi
    joint=" or "
done
trap 'status=$?; for d in "${hidden[@]}"; do umount -l "$d"; done; (exit $status); on_exit' EXIT
for place in "${places[@]}"; do
    [ "$place" = Vera.ttf ] || [ ! -e "$place" ] || fail "$place is still there"
done

rm "$WORK/Vera.ttf"
start_x
run_editor_in_background
wait_exit
[ "$EXIT_STATUS" -eq 1 ] || fail "the editor should end with status 1, not $EXIT_STATUS"
[ "$(cat "$TMP/editor.err")" = "$expected" ] ||
    fail "standard error should be '$expected', not: $(cat "$TMP/editor.err")"
[ ! -s "$TMP/editor.out" ] || fail "nothing should go to standard output"
listing=$(cd "$WORK" && LC_ALL=C find . -mindepth 1 | sort | tr '\n' ' ')
[ "$listing" = "./data ./data/levels " ] || fail "the working directory should stay as it was, not '$listing'"
echo "PASS $TEST_NAME"
