# An idle editor: one working thread (and the one that sleeps until a stop
# signal comes, using no CPU time), little CPU time (a busy frame loop would
# take most of a core), and nothing on standard error on a machine without
# sound (no SDL audio driver chosen).
. "$(dirname "$0")/lib.sh"

# How long the idle editor is watched, and the most of a core it may use:
# generous, so that a loaded machine cannot fail it, while a frame loop that
# spins without waiting still does.
IDLE_SECONDS=${IDLE_SECONDS:-3}
MOST_PERCENT=10
# A window twice the handheld's screen, as on a desktop: presenting there
# also enlarges the picture (IDLE_SCALE=1 watches the handheld's size).
SCALE=${IDLE_SCALE:-2}
EDITOR_ARGS=(--scale "$SCALE")

cpu_ticks() { # PID or PID/task/TID: user plus system CPU time so far, in clock ticks
    local stat fields
    stat=$(cat "/proc/$1/stat") || return 1
    read -ra fields <<<"${stat##*) }" # from field 3, the state, on
    echo $((fields[11] + fields[12]))
}

write_level custom1 "3,3,d"
echo custom1 >"$LEVELS/level-list"

start_x
start_editor
wait_screen "the help screen" help_shown
press Return
wait_screen "the editor screen" screen_shows "$(level_text "3,3,d")" 5 5 w

threads=$(awk '$1 == "Threads:" { print $2 }' "/proc/$EDITOR_PID/status")
[ "$threads" = 2 ] ||
    fail "an idle editor should run its main thread and the signal thread, not ${threads:-no} threads"
# The thread beside the main one: its CPU time now, checked after the watch.
signal_thread=
for task in /proc/"$EDITOR_PID"/task/*; do
    [ "${task##*/}" = "$EDITOR_PID" ] || signal_thread=${task##*/}
done
signal_thread_start=$(cpu_ticks "$EDITOR_PID/task/$signal_thread") ||
    fail "no /proc entry for the editor's second thread"

# CPU share over the watch, from /proc: (CPU ticks / CLK_TCK) / wall time.
hz=$(getconf CLK_TCK)
start_ns=$(date +%s%N)
editor_start=$(cpu_ticks "$EDITOR_PID") || fail "no /proc entry for the editor"
x_start=$(cpu_ticks "$XVFB_PID")
until (($(date +%s%N) - start_ns >= IDLE_SECONDS * 1000000000)); do
    editor_running || fail "the editor ended while idle"
    sleep 0.1
done
editor_used=$(($(cpu_ticks "$EDITOR_PID") - editor_start))
signal_thread_used=$(($(cpu_ticks "$EDITOR_PID/task/$signal_thread") - signal_thread_start))
[ "$signal_thread_used" -eq 0 ] ||
    fail "the signal thread should sleep, but used $signal_thread_used clock ticks"
x_used=$(($(cpu_ticks "$XVFB_PID") - x_start))
wall_ms=$((($(date +%s%N) - start_ns) / 1000000))
share() { # TICKS: hundredths of a percent of one core over the watch
    echo $(($1 * 1000 * 10000 / hz / wall_ms))
}
editor_share=$(share "$editor_used")
printf 'idle for %d ms: editor %d.%02d%% of a core, Xvfb %d.%02d%%\n' "$wall_ms" \
    $((editor_share / 100)) $((editor_share % 100)) \
    $(($(share "$x_used") / 100)) $(($(share "$x_used") % 100))
((editor_share <= MOST_PERCENT * 100)) ||
    fail "an idle editor should use at most $MOST_PERCENT% of a core, not $((editor_share / 100))%"
wait_screen "the editor screen, unchanged" screen_shows "$(level_text "3,3,d")" 5 5 w

press Return
wait_screen "the help screen" help_shown
press bracketleft
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "save and quit should end with status 0, not $EXIT_STATUS"
[ ! -s "$TMP/editor.err" ] ||
    fail "nothing should go to standard error, not: $(cat "$TMP/editor.err")"
echo "PASS $TEST_NAME"
