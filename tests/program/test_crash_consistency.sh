# SPDX-License-Identifier: Zlib
# Crash consistency: the editor is killed with SIGKILL at random moments
# while it saves levels and the list, a few hundred times. After every kill
# each level file and the list must be a complete version the editor could
# have written (never empty, short, mixed or another level's), and the next
# start must remove the temporaries an interrupted save left behind.
#
# One Xvfb serves the whole run. Each session starts the editor and sends a
# fixed stream of keys: on each of the three levels a new colour (x), a paint
# of cell (5,5) (d), a save (e) and the next level (]), the last level moved
# to the front of the list (o o), and at the end save and quit from the help
# screen, which writes the list too. A random delay after the keys start
# (or, for some sessions, during start-up) the editor is killed.
#
# It stops after CRASH_KILLS kills (300) or CRASH_SECONDS seconds (60), but
# on a slow machine goes on to at least 100 kills, for at most 150 seconds
# (and fails with fewer than 50).
# CRASH_SEED repeats a run.
. "$(dirname "$0")/lib.sh"

seed_random "crash" CRASH_SEED
target_kills=${CRASH_KILLS:-300}
seconds=${CRASH_SECONDS:-60}

# Three levels told apart by their own rows, so that a level saved into
# another's file is caught. A save may change only cell (5,5).
NAMES=(alpha beta gamma)
write_level alpha "0,0,w" "1,0,w" "2,0,w"
write_level beta "0,1,f" "1,1,f" "2,1,f"
write_level gamma "0,2,d" "1,2,d" "2,2,d"
declare -A BASE=()
for name in "${NAMES[@]}"; do
    IFS= read -r -d '' BASE[$name] <"$LEVELS/$name"
done
printf '%s\n' "${NAMES[@]}" >"$LEVELS/level-list"
CELL=$((5 * 41 + 5)) # the byte of cell (5,5) in a level file

# Every list the editor may write: the three names in any order.
declare -A LIST_OK=()
for a in "${NAMES[@]}"; do
    for b in "${NAMES[@]}"; do
        for c in "${NAMES[@]}"; do
            [ "$a" != "$b" ] && [ "$b" != "$c" ] && [ "$a" != "$c" ] &&
                LIST_OK["$a"$'\n'"$b"$'\n'"$c"$'\n']=1
        done
    done
done

CYCLE="x d e bracketright x d e bracketright x d e o o"
KEYS="Return $CYCLE $CYCLE $CYCLE Return bracketleft"

# Checks every file of the level directory; leaves the temporaries' names in
# TEMPS. WHEN says which moment of the run failed.
check_files() { # WHEN
    local name content path
    for name in "${NAMES[@]}"; do
        content=
        IFS= read -r -d '' content <"$LEVELS/$name"
        [ "${#content}" -eq 1230 ] ||
            fail "$1: $name is ${#content} bytes long, not a complete level"
        [ "${content:0:CELL}${content:CELL+1}" = "${BASE[$name]:0:CELL}${BASE[$name]:CELL+1}" ] ||
            fail "$1: $name holds something the editor never had for it"
        case ${content:CELL:1} in
        [ewfdbsi]) ;;
        *) fail "$1: $name has no block code at (5,5)" ;;
        esac
    done
    content=
    IFS= read -r -d '' content <"$LEVELS/level-list"
    [ -n "${LIST_OK[$content]+set}" ] ||
        fail "$1: the list is no complete version: $(printf %q "$content")"
    TEMPS=()
    for path in "$LEVELS"/* "$LEVELS"/.[!.]*; do
        [ -e "$path" ] || continue
        name=${path##*/}
        case $name in
        alpha | beta | gamma | level-list) ;;
        .tumbrix-save-*) TEMPS+=("$name") ;;
        *) fail "$1: an unexpected file in the level directory: $name" ;;
        esac
    done
}

start_x
kills=0 quits=0 saving_sessions=0 temporaries_seen=0 session=0
deadline=$((SECONDS + seconds)) last_chance=$((SECONDS + 150))
check_files "before the first start"
while [ "$kills" -lt "$target_kills" ] && [ "$SECONDS" -lt "$last_chance" ] &&
    { [ "$SECONDS" -lt "$deadline" ] || [ "$kills" -lt 100 ]; }; do
    session=$((session + 1))
    before_temps=("${TEMPS[@]}")
    before_inodes=$(stat -c %i "$LEVELS"/alpha "$LEVELS"/beta "$LEVELS"/gamma "$LEVELS"/level-list)
    kill_editor_at_random "$KEYS" 250 8 "$last_chance"
    if [ "$KILL_STATUS" -eq 137 ]; then
        kills=$((kills + 1))
    else
        # It got to the end of the keys and quit before the kill.
        [ "$KILL_STATUS" -eq 0 ] || fail "session $session: the editor ended with status $KILL_STATUS"
        quits=$((quits + 1))
    fi

    check_files "after session $session"
    temporaries_seen=$((temporaries_seen + ${#TEMPS[@]}))
    after_inodes=$(stat -c %i "$LEVELS"/alpha "$LEVELS"/beta "$LEVELS"/gamma "$LEVELS"/level-list)
    if [ "$after_inodes" != "$before_inodes" ]; then
        # It saved, so it had started up: what the last kill left is gone.
        saving_sessions=$((saving_sessions + 1))
        for name in "${before_temps[@]}"; do
            [ ! -e "$LEVELS/$name" ] ||
                fail "session $session saved but left the earlier temporary $name in place"
        done
    fi
    wait_files "the killed editor's window to go" no_editor_window
done
echo "sessions: $session, killed: $kills, quit by themselves: $quits," \
    "saved something: $saving_sessions, temporaries found after a kill: $temporaries_seen"
[ "$kills" -ge 50 ] || fail "only $kills kills in 150 s: too few to show anything"
[ "$saving_sessions" -ge 25 ] || fail "only $saving_sessions sessions saved anything"

# A last, undisturbed start removes every temporary (one planted besides
# whatever the kills left) and saves and quits normally.
echo "left by an interrupted save" >"$LEVELS/.tumbrix-save-planted"
start_editor
wait_screen "the help screen at start-up" help_shown
press bracketleft
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "save and quit should end with status 0, not $EXIT_STATUS"
check_files "after the last start"
[ "${#TEMPS[@]}" -eq 0 ] || fail "temporaries are left after a clean start: ${TEMPS[*]}"
echo "PASS $TEST_NAME"
