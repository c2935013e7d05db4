# SPDX-License-Identifier: Zlib
# tumbrix-levels copy onto the handheld's card, a real FAT32 image mounted
# with fusefat: a name the card folds to an existing level, and one it
# cannot hold, get a free name, with a suffix where needed (said on standard error), a
# level the card already has is skipped, the list grows at its end; a copy
# that would pass 254 levels is refused whole; SIGKILL at random moments of
# copies (on ext4 and on the card) loses no level of the destination and
# leaves its list valid. COPY_SEED repeats a run; COPY_SECONDS (15) bounds
# each file system's kills. Skips with 77 where /dev/fuse is refused.
. "$(dirname "$0")/lib.sh"

find_kill_tools
seed_random "copy crash" COPY_SEED

# The source pack: the desk's.
SRC=$TMP/desk
mkdir -p "$SRC/data/levels"
level_text "1,1,d" >"$SRC/data/levels/LVL"
level_text "2,2,b" >"$SRC/data/levels/a:b"
level_text "3,3,w" >"$SRC/data/levels/same"
level_text "4,4,i" >"$SRC/data/levels/fresh"
printf 'LVL\na:b\nsame\nfresh\n' >"$SRC/data/levels/level-list"

CARD=$TMP/card
mount_fat_card "$CARD"
mkdir -p "$CARD/data/levels" || fail "cannot make data/levels on the card"
level_text "9,9,f" >"$CARD/data/levels/lvl"
level_text "3,3,w" >"$CARD/data/levels/kept"
printf 'lvl\nkept\n' >"$CARD/data/levels/level-list"

"$LEVELS_BIN" copy "$SRC" "$CARD" >"$TMP/out" 2>"$TMP/err"
status=$?
[ "$status" -eq 0 ] || fail "copy to the card: status $status: $(cat "$TMP/err")"
expect_file "$CARD/data/levels/level-list" "$(printf 'lvl\nkept\nLVL-2\na_b\nfresh')"
expect_file "$CARD/data/levels/lvl" "$(level_text "9,9,f")"
expect_file "$CARD/data/levels/LVL-2" "$(level_text "1,1,d")"
expect_file "$CARD/data/levels/a_b" "$(level_text "2,2,b")"
expect_file "$CARD/data/levels/fresh" "$(level_text "4,4,i")"
grep -q 'LVL-2: copied as "LVL-2"' "$TMP/err" || fail "the suffix should be said: $(cat "$TMP/err")"
grep -q 'a_b: copied as "a_b"' "$TMP/err" || fail "the new name should be said: $(cat "$TMP/err")"
grep -q 'same: skipped: .*kept holds the same level' "$TMP/out" || fail "the skip should be said: $(cat "$TMP/out")"
"$LEVELS_BIN" -C "$CARD" check >"$TMP/check" 2>&1 || fail "the card's pack after copy: $(cat "$TMP/check")"

# By name and number: "fresh" again gets the next suffix, number 1 (LVL) too.
"$LEVELS_BIN" copy "$SRC" "$CARD/data/levels" 1 >"$TMP/out" 2>"$TMP/err"
[ $? -eq 0 ] || fail "copy by number: $(cat "$TMP/err")"
grep -q 'skipped' "$TMP/out" || fail "LVL is on the card already: it should be skipped: $(cat "$TMP/out")"

# The cap: 253 levels and two to copy are refused whole.
FULL=$TMP/full/data/levels
mkdir -p "$FULL"
for i in $(seq 253); do printf '%s\n' "$(level_text "$((i % 40)),$((i / 40)),w")" >"$FULL/l$i"; echo "l$i"; done >"$FULL/level-list"
before=$(cd "$FULL" && ls -A | sort | md5sum; cat level-list | md5sum)
"$LEVELS_BIN" copy "$SRC" "$TMP/full" LVL fresh >"$TMP/out" 2>"$TMP/err"
status=$?
[ "$status" -eq 2 ] || fail "passing 254 levels: status $status, not 2"
grep -q "253 levels and 2 more would pass its 254" "$TMP/err" || fail "the cap's reason: $(cat "$TMP/err")"
[ "$(cd "$FULL" && ls -A | sort | md5sum; cat level-list | md5sum)" = "$before" ] || fail "a refused copy changed the pack"
"$LEVELS_BIN" copy "$SRC" "$TMP/full" fresh >/dev/null 2>"$TMP/err" || fail "the 254th level should be copied: $(cat "$TMP/err")"
[ "$(wc -l <"$FULL/level-list")" -eq 254 ] || fail "the list should hold 254 levels"

# Killed at random moments: every level of DEST keeps its bytes, every listed
# name has its file with one of the expected levels, the list is the old one
# or the old one and the copied names, and the editor would drop no line.
make_dest() { # DIR
    mkdir -p "$1/data/levels"
    level_text "9,9,f" >"$1/data/levels/lvl"
    level_text "8,8,s" >"$1/data/levels/other"
    printf 'lvl\nother\n' >"$1/data/levels/level-list"
}
check_dest() { # DIR WHAT
    local dir=$1/data/levels list name
    list=$(cat "$dir/level-list")
    [ "$list" = "$(printf 'lvl\nother')" ] || [ "$list" = "$(printf 'lvl\nother\nLVL-2\na_b\nsame\nfresh')" ] ||
        fail "$2: the list is neither before nor after: $(printf %q "$list")"
    file_is "$dir/lvl" "$(level_text "9,9,f")" || fail "$2: lvl lost its level"
    file_is "$dir/other" "$(level_text "8,8,s")" || fail "$2: other lost its level"
    for name in $list; do
        case $name in
        LVL-2) file_is "$dir/$name" "$(level_text "1,1,d")" ;;
        a_b) file_is "$dir/$name" "$(level_text "2,2,b")" ;;
        same) file_is "$dir/$name" "$(level_text "3,3,w")" ;;
        fresh) file_is "$dir/$name" "$(level_text "4,4,i")" ;;
        *) true ;;
        esac || fail "$2: listed \"$name\" does not hold its level"
    done
    "$LEVELS_BIN" -C "$1" check >"$TMP/check.out" 2>&1
    ! grep -q 'drops this line' "$TMP/check.out" || fail "$2: the next start would drop a line: $(cat "$TMP/check.out")"
    [ "$list" = "$(printf 'lvl\nother')" ] || copied=$((copied + 1))
}
now_us() { echo $(($(date +%s%N) / 1000)); }
crash_runs() { # ROOT LABEL
    local root=$1 label=$2 run=0 t started shortest=0 delay
    kills=0 copied=0
    for t in 1 2 3; do
        make_dest "$root/calibrate$t"
        started=$(now_us)
        "$LEVELS_BIN" copy "$SRC" "$root/calibrate$t" >/dev/null 2>&1 || fail "$label: an undisturbed copy failed"
        t=$(($(now_us) - started))
        { [ "$shortest" -eq 0 ] || [ "$t" -lt "$shortest" ]; } && shortest=$t
    done
    local span=$((shortest * 6 / 5 + 1)) deadline=$((SECONDS + ${COPY_SECONDS:-15}))
    while [ "$SECONDS" -lt "$deadline" ] && [ "$kills" -lt 150 ]; do
        run=$((run + 1))
        make_dest "$root/$run"
        delay=$(((RANDOM * 32768 + RANDOM) % span))
        case $("$KILL_AFTER" "$delay" "$LEVELS_BIN" copy "$SRC" "$root/$run" 2>"$TMP/copy.err" | tail -n 1) in
        killed) kills=$((kills + 1)) ;;
        "status 0") ;;
        *) fail "$label run $run: copy failed without a kill: $(cat "$TMP/copy.err")" ;;
        esac
        check_dest "$root/$run" "$label run $run (killed after $delay us)"
        rm -rf "$root/$run"
    done
    echo "$label: one copy takes about $shortest us; runs: $run, killed: $kills, list written: $copied"
    [ "$kills" -ge 8 ] || fail "$label: only $kills kills: too few to show anything"
}
crash_runs "$TMP/ext" ext4
crash_runs "$CARD/runs" FAT

unmount_fat_cards
fsck=$(PATH=$PATH:/usr/sbin:/sbin command -v fsck.vfat) && { "$fsck" -n "$TMP/card1.img" >"$TMP/fsck.log" 2>&1 || fail "the card's file system is damaged: $(cat "$TMP/fsck.log")"; }
echo "PASS $TEST_NAME"
