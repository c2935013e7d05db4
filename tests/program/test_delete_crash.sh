# SPDX-License-Identifier: Zlib
# Crash consistency of deleting and putting back: the editor's delete (help
# screen, s, q) and tumbrix-levels restore are killed with SIGKILL at random
# moments of their run (their start included), many times, on a Linux file
# system and on a real FAT32 image (fusefat). After every kill each level is
# listed with its file holding its bytes, or kept whole in .deleted, or both;
# never neither, and check drops no line.
#
# The tool's runs stop after DELETE_KILLS kills (150 on each file system) or
# DELETE_SECONDS seconds (20), failing with fewer than 15 kills; the editor's
# after EDITOR_SECONDS seconds (15) on each, failing with fewer than 8 kills.
# DELETE_SEED repeats a run.
. "$(dirname "$0")/lib.sh"

find_kill_tools
seed_random "delete crash" DELETE_SEED
target_kills=${DELETE_KILLS:-150}
seconds=${DELETE_SECONDS:-20}

A=$(level_text "0,0,w")
B=$(level_text "1,1,f" "2,1,f")
C=$(level_text "2,2,d")

# A pack of a, b, c; with "kept", b is out of the list and kept in .deleted
# as the editor's delete leaves it.
make_pack() { # DIR [kept]
    local dir=$1/data/levels
    mkdir -p "$dir"
    printf '%s\n' "$A" >"$dir/a"
    printf '%s\n' "$C" >"$dir/c"
    if [ "${2:-}" = kept ]; then
        mkdir -p "$dir/.deleted"
        printf 'tumbrix kept level 1\nname b\nplace 2\ntime 1800000000\n\n%s\n' "$B" \
            >"$dir/.deleted/kept-000001"
        printf 'a\nc\n' >"$dir/level-list"
    else
        printf '%s\n' "$B" >"$dir/b"
        printf 'a\nb\nc\n' >"$dir/level-list"
    fi
}

# Level NAME with TEXT is listed and has its file, or is kept whole.
listed_or_kept() { # DIR NAME TEXT
    local dir=$1 file
    if grep -qxF "$2" "$dir/level-list" && file_is "$dir/$2" "$3"; then
        listed=$((listed + 1))
        return 0
    fi
    for file in "$dir"/.deleted/kept-*; do
        [ -f "$file" ] || continue
        if [ "$(head -n 2 "$file")" = "$(printf 'tumbrix kept level 1\nname %s' "$2")" ] &&
            [ "$(tail -c $((${#3} + 1)) "$file")" = "$3" ]; then
            kept=$((kept + 1))
            return 0
        fi
    done
    return 1
}

check_pack() { # WORK WHAT
    local dir=$1/data/levels name
    listed_or_kept "$dir" a "$A" || fail "$2: a is neither listed nor kept"
    listed_or_kept "$dir" b "$B" ||
        fail "$2: b is neither listed nor kept ($(ls -A "$dir" "$dir/.deleted" 2>&1 | tr '\n' ' '))"
    listed_or_kept "$dir" c "$C" || fail "$2: c is neither listed nor kept"
    "$LEVELS_BIN" -C "$1" check >"$TMP/check.out" 2>&1
    ! grep -q 'drops this line' "$TMP/check.out" ||
        fail "$2: the next start would drop a line: $(cat "$TMP/check.out")"
}

now_us() { echo $(($(date +%s%N) / 1000)); }

restore_crash_runs() { # ROOT LABEL
    local root=$1 label=$2 run=0 started shortest=0 t
    kills=0 finished=0 listed=0 kept=0
    for t in 1 2 3; do
        make_pack "$root/calibrate$t" kept
        started=$(now_us)
        "$LEVELS_BIN" -C "$root/calibrate$t" restore b >/dev/null 2>&1 ||
            fail "$label: an undisturbed restore failed"
        t=$(($(now_us) - started))
        { [ "$shortest" -eq 0 ] || [ "$t" -lt "$shortest" ]; } && shortest=$t
    done
    check_pack "$root/calibrate1" "$label undisturbed"
    file_is "$root/calibrate1/data/levels/level-list" $'a\nb\nc' || fail "$label: restore put b elsewhere"
    local span=$((shortest * 6 / 5 + 1)) deadline=$((SECONDS + seconds))
    while [ "$kills" -lt "$target_kills" ] && [ "$SECONDS" -lt "$deadline" ]; do
        run=$((run + 1))
        make_pack "$root/$run" kept
        local delay=$(((RANDOM * 32768 + RANDOM) % span))
        # restore prints where the level went before kill_after says how it ended.
        case $("$KILL_AFTER" "$delay" "$LEVELS_BIN" -C "$root/$run" restore b 2>/dev/null | tail -n 1) in
        killed) kills=$((kills + 1)) ;;
        "status 0") finished=$((finished + 1)) ;;
        *) fail "$label run $run: restore failed without a kill" ;;
        esac
        check_pack "$root/$run" "$label run $run (killed after $delay us)"
    done
    echo "$label, restore: one takes about $shortest us; runs: $run, killed: $kills," \
        "finished: $finished"
    [ "$kills" -ge 15 ] || fail "$label: only $kills kills: too few to show anything"
}

editor_crash_runs() { # ROOT LABEL
    local root=$1 label=$2 run=0 keys="Return bracketright Return s q"
    kills=0 listed=0 kept=0
    local deadline=$((SECONDS + ${EDITOR_SECONDS:-15}))
    while [ "$SECONDS" -lt "$deadline" ]; do
        run=$((run + 1))
        WORK=$root/editor$run
        make_pack "$WORK"
        [ -e "$WORK/Vera.ttf" ] || cp "$VERA_TTF" "$WORK/Vera.ttf"
        kill_editor_at_random "$keys" 400 6 $((deadline + 30))
        [ "$KILL_STATUS" -eq 137 ] && kills=$((kills + 1))
        check_pack "$WORK" "$label editor run $run"
        wait_files "the killed editor's window to go" no_editor_window
    done
    echo "$label, delete in the editor: runs: $run, killed: $kills, levels kept: $kept"
    [ "$kills" -ge 8 ] || fail "$label: only $kills kills of the editor: too few to show anything"
    [ "$kept" -ge 1 ] || fail "$label: no run got as far as a kept level: the kills missed the delete"
}

restore_crash_runs "$TMP/ext" "ext4"
mount_fat_card "$TMP/card"
restore_crash_runs "$TMP/card" "FAT"
start_x
editor_crash_runs "$TMP/ext" "ext4"
editor_crash_runs "$TMP/card" "FAT"
echo "PASS $TEST_NAME"
