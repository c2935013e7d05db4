# SPDX-License-Identifier: Zlib
# An idle editor: one thread, little CPU time (a busy frame loop would take
# most of a core), few wake-ups a second (the cursor's four flashes on the
# editor screen, none on the help screen: it sleeps on the X connection), and
# nothing on standard error on a machine without sound (no SDL audio driver
# chosen).
. "$(dirname "$0")/lib.sh"

# How long the idle editor is watched, and the most of a core it may use:
# generous, so that a loaded machine cannot fail it, while a frame loop that
# spins without waiting still does.
IDLE_SECONDS=${IDLE_SECONDS:-3}
MOST_PERCENT=10
# Times the editor may go to sleep a second: each of the cursor's four flashes
# a second wakes it and waits once for the X server to take the picture; the
# help screen waits for a key alone.
MOST_EDITOR_WAKEUPS=10
MOST_HELP_WAKEUPS=1
# A window three times the handheld's screen, as scripts/run.sh opens on a
# desktop: presenting there also enlarges the picture (IDLE_SCALE=1 watches
# the handheld's size).
SCALE=${IDLE_SCALE:-3}
XVFB_SCREEN=1024x768x24
EDITOR_ARGS=(--scale "$SCALE")

sleeps() { # PID: how often it went to sleep so far (voluntary context switches)
    awk '$1 == "voluntary_ctxt_switches:" { print $2 }' "/proc/$1/status"
}

cpu_ns() { # PID: CPU time of its main thread so far, in ns (the editor has one)
    local fields
    read -ra fields <"/proc/$1/schedstat" || return 1
    echo "${fields[0]}"
}

cpu_ticks() { # PID: user plus system CPU time so far, in clock ticks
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

# The window is in the display's own format: colours come out exactly as the
# editor names them (16 bits would show 100,100,100 as 99,101,99).
px 28 28
[ "$PX" = " 255   0   0" ] || fail "a red block should show as exactly 255 0 0, not$PX"
px 3 123
[ "$PX" = " 100 100 100" ] || fail "the player marker should show as exactly 100 100 100, not$PX"

threads=$(awk '$1 == "Threads:" { print $2 }' "/proc/$EDITOR_PID/status")
[ "$threads" = 1 ] || fail "an idle editor should run one thread, not ${threads:-none}"

# Watches the editor for IDLE_SECONDS: its CPU share from /proc, CPU time /
# wall time, in EDITOR_SHARE (hundredths of a percent of a core), and its
# wake-ups a second in WAKEUPS (hundredths). Xvfb's share is from clock ticks.
hz=$(getconf CLK_TCK)
watch_idle() { # WHAT
    local start_ns editor_start x_start sleeps_start editor_used x_used wall_ms
    start_ns=$(date +%s%N)
    editor_start=$(cpu_ns "$EDITOR_PID") || fail "no /proc entry for the editor"
    x_start=$(cpu_ticks "$XVFB_PID")
    sleeps_start=$(sleeps "$EDITOR_PID")
    until (($(date +%s%N) - start_ns >= IDLE_SECONDS * 1000000000)); do
        editor_running || fail "the editor ended while idle"
        sleep 0.1
    done
    editor_used=$(($(cpu_ns "$EDITOR_PID") - editor_start))
    x_used=$(($(cpu_ticks "$XVFB_PID") - x_start))
    wall_ms=$((($(date +%s%N) - start_ns) / 1000000))
    WAKEUPS=$((($(sleeps "$EDITOR_PID") - sleeps_start) * 100000 / wall_ms))
    share() { # TICKS: hundredths of a percent of one core over the watch
        echo $(($1 * 1000 * 10000 / hz / wall_ms))
    }
    EDITOR_SHARE=$((editor_used / 100 / wall_ms))
    printf '%s, idle for %d ms at --scale %d: editor %d.%02d%% of a core, %d.%02d wake-ups/s; Xvfb %d.%02d%%\n' \
        "$1" "$wall_ms" "$SCALE" $((EDITOR_SHARE / 100)) $((EDITOR_SHARE % 100)) \
        $((WAKEUPS / 100)) $((WAKEUPS % 100)) $(($(share "$x_used") / 100)) $(($(share "$x_used") % 100))
}

watch_idle "editor screen"
((EDITOR_SHARE <= MOST_PERCENT * 100)) ||
    fail "an idle editor should use at most $MOST_PERCENT% of a core, not $((EDITOR_SHARE / 100))%"
((WAKEUPS <= MOST_EDITOR_WAKEUPS * 100)) ||
    fail "an idle editor should wake at most $MOST_EDITOR_WAKEUPS times a second, not $((WAKEUPS / 100))"
wait_screen "the editor screen, unchanged" screen_shows "$(level_text "3,3,d")" 5 5 w

press Return
wait_screen "the help screen" help_shown
watch_idle "help screen"
((WAKEUPS <= MOST_HELP_WAKEUPS * 100)) ||
    fail "the help screen should wake at most $MOST_HELP_WAKEUPS time a second, not $((WAKEUPS / 100)).$((WAKEUPS % 100))"
press bracketleft
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "save and quit should end with status 0, not $EXIT_STATUS"
[ ! -s "$TMP/editor.err" ] ||
    fail "nothing should go to standard error, not: $(cat "$TMP/editor.err")"
echo "PASS $TEST_NAME"
