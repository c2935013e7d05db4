# SPDX-License-Identifier: Zlib
# Crash consistency of renaming: tumbrix-levels rename, and F2 in the editor
# (in Xvfb), are killed with SIGKILL at random moments of their run (their
# start included), many times, on a Linux file system and on a real FAT32
# image (fusefat): ordinary renames and changes of case. After every kill each listed name has a file holding
# its level, and a check reads the list as the editor's next start would,
# without a dropped line. A kill may leave an unlisted file (the old or new
# name, a temporary or the copy of a change of case), never less.
#
# Each run works in a pack of its own. The tool's runs stop after
# RENAME_KILLS kills (200 on each file system) or RENAME_SECONDS seconds
# (15; 25 under an emulator), and fail with fewer than 20 kills on either; the editor's after
# EDITOR_SECONDS seconds (15) on each, failing with fewer than 8 kills.
# RENAME_SEED repeats a run.
. "$(dirname "$0")/lib.sh"

find_kill_tools
seed_random "rename crash" RENAME_SEED
target_kills=${RENAME_KILLS:-200}
# Under an emulator every start of the tool is several times slower: more
# time for the same least number of kills.
seconds=${RENAME_SECONDS:-$([ -n "${TUMBRIX_EMULATOR:-}" ] && echo 25 || echo 15)}

W=$(level_text "0,0,w" "1,0,w")
F=$(level_text "0,1,f" "1,1,f")

# Run N's pack: level FROM (W) and "other" (F), listed in that order.
make_pack() { # DIR FROM
    mkdir -p "$1/data/levels"
    printf '%s\n' "$W" >"$1/data/levels/$2"
    printf '%s\n' "$F" >"$1/data/levels/other"
    printf '%s\nother\n' "$2" >"$1/data/levels/level-list"
}

# Each listed name has its level; the list is one of the two it may be.
check_pack() { # DIR FROM TO WHAT
    local dir=$1/data/levels list
    list=$(cat "$dir/level-list")
    [ "$list" = "$(printf '%s\nother' "$2")" ] || [ "$list" = "$(printf '%s\nother' "$3")" ] ||
        fail "$4: the list is neither before nor after: $(printf %q "$list")"
    file_is "$dir/${list%%$'\n'*}" "$W" ||
        fail "$4: listed \"${list%%$'\n'*}\" does not hold its level ($(ls -A "$dir" | tr '\n' ' '))"
    file_is "$dir/other" "$F" || fail "$4: \"other\" does not hold its level"
    "$LEVELS_BIN" -C "$1" check >"$TMP/check.out" 2>&1
    ! grep -q 'drops this line' "$TMP/check.out" ||
        fail "$4: the next start would drop a line: $(cat "$TMP/check.out")"
    local name
    for name in $(ls -A "$dir"); do
        case $name in
        level-list | other | "$2" | "$3") ;;
        .tumbrix-save-*) temporaries=$((temporaries + 1)) ;;
        .tumbrix-rename-*) copies=$((copies + 1)) ;;
        *) fail "$4: an unexpected file: $name" ;;
        esac
    done
    [ "$list" = "$(printf '%s\nother' "$3")" ] && renamed=$((renamed + 1))
    if [ "$2" != "$3" ] && [ "${2,,}" != "${3,,}" ] && [ -e "$dir/$2" ] && [ -e "$dir/$3" ]; then
        both_names=$((both_names + 1))
    fi
    return 0
}

now_us() { echo $(($(date +%s%N) / 1000)); }

# Kills rename runs in packs under ROOT until the target or the deadline.
crash_runs() { # ROOT LABEL
    local root=$1 label=$2 run=0 from to started longest=0 shortest=0 t
    kills=0 finished=0 renamed=0 temporaries=0 copies=0 both_names=0
    # How long one rename takes here, so that the kills spread over it all.
    for t in 1 2 3; do
        make_pack "$root/calibrate$t" lvl
        started=$(now_us)
        "$LEVELS_BIN" -C "$root/calibrate$t" rename lvl new >/dev/null 2>&1 ||
            fail "$label: an undisturbed rename failed"
        t=$(($(now_us) - started))
        [ "$t" -gt "$longest" ] && longest=$t
        { [ "$shortest" -eq 0 ] || [ "$t" -lt "$shortest" ]; } && shortest=$t
    done
    # The shortest run: one slow outlier on a busy machine would let most
    # runs finish before their kill.
    local span=$((shortest * 6 / 5 + 1))
    local deadline=$((SECONDS + seconds))
    while [ "$kills" -lt "$target_kills" ] && [ "$SECONDS" -lt "$deadline" ]; do
        run=$((run + 1))
        if [ $((run % 2)) -eq 0 ]; then from=lvl to=LVL; else from=a to=b; fi
        make_pack "$root/$run" "$from"
        local delay=$(((RANDOM * 32768 + RANDOM) % span))
        case $("$KILL_AFTER" "$delay" "$LEVELS_BIN" -C "$root/$run" rename "$from" "$to" 2>/dev/null) in
        killed) kills=$((kills + 1)) ;;
        "status 0") finished=$((finished + 1)) ;;
        *) fail "$label run $run: rename $from $to failed without a kill" ;;
        esac
        check_pack "$root/$run" "$from" "$to" "$label run $run (killed after $delay us)"
    done
    echo "$label: one rename takes about $longest us; runs: $run, killed: $kills," \
        "finished: $finished, list renamed: $renamed, old and new name both left: $both_names," \
        "temporaries left: $temporaries, copies left: $copies"
    [ "$kills" -ge 20 ] || fail "$label: only $kills kills: too few to show anything"
}


# F2 in the editor, killed a random moment after the keys start (or while
# it starts up), in packs under ROOT until the deadline.
editor_crash_runs() { # ROOT LABEL
    local root=$1 label=$2 run=0 from to keys
    kills=0 finished=0 renamed=0 temporaries=0 copies=0 both_names=0
    local deadline=$((SECONDS + ${EDITOR_SECONDS:-15}))
    while [ "$SECONDS" -lt "$deadline" ]; do
        run=$((run + 1))
        if [ $((run % 2)) -eq 0 ]; then
            from=lvl to=LVL keys="Return F2 BackSpace BackSpace BackSpace L V L Return"
        else
            from=a to=b keys="Return F2 BackSpace b Return"
        fi
        WORK=$root/editor$run
        make_pack "$WORK" "$from"
        kill_editor_at_random "$keys" 400 6 $((deadline + 30))
        [ "$KILL_STATUS" -eq 137 ] && kills=$((kills + 1))
        check_pack "$WORK" "$from" "$to" "$label editor run $run"
        wait_files "the killed editor's window to go" no_editor_window
    done
    echo "$label, F2 in the editor: runs: $run, killed: $kills, list renamed: $renamed," \
        "old and new name both left: $both_names, temporaries left: $temporaries," \
        "copies left: $copies"
    [ "$kills" -ge 8 ] || fail "$label: only $kills kills of the editor: too few to show anything"
}

crash_runs "$TMP/ext" "ext4"
mount_fat_card "$TMP/card"
crash_runs "$TMP/card" "FAT"
start_x
editor_crash_runs "$TMP/ext" "ext4"
editor_crash_runs "$TMP/card" "FAT"
echo "PASS $TEST_NAME"
