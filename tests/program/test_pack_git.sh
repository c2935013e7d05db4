# SPDX-License-Identifier: Zlib
# A pack in real git repositories, with tumbrix-levels as git's merge and
# diff driver (git-setup --local): two branches painting different blocks
# of one row merge clean with the driver and conflict without it; the same
# block painted differently conflicts, the file stays a valid level (ours)
# and the block is listed; lists with levels added on both branches,
# removed on one and moved on the other merge name by name; a level removed
# on one side stays listed when the other side changed it; a conflicting
# move is reported. Needs git; no X server.
. "$(dirname "$0")/lib.sh"

LEVELS_BIN=$(dirname "$EDITOR_BIN")/tumbrix-levels
[ -x "$LEVELS_BIN" ] || fail "no tumbrix-levels beside $EDITOR_BIN"
command -v git >/dev/null || { echo "SKIP: git is not installed"; exit 77; }

export HOME=$TMP/home GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=$TMP/home/.gitconfig
export GIT_AUTHOR_NAME=Designer GIT_AUTHOR_EMAIL=designer@example.invalid
export GIT_COMMITTER_NAME=Designer GIT_COMMITTER_EMAIL=designer@example.invalid
mkdir -p "$HOME"
cd "$WORK" || fail "no work directory"
git init -q -b main . || fail "git init"
rm -f Vera.ttf

commit() { git add -A data; [ ! -e .gitattributes ] || git add .gitattributes; git commit -q -m "$1" || fail "commit $1"; }
branch_from() { # NAME BASE
    git checkout -q -b "$1" "$2" || fail "checkout -b $1"
}

# ---- levels: different blocks of one row; without the driver first
write_level one "0,5,w"
printf 'one\n' >"$LEVELS/level-list"
commit base
branch_from left main
write_level one "0,5,w" "2,5,d"
commit "red at 2,5"
branch_from right main
write_level one "0,5,w" "30,5,b"
commit "blue at 30,5"

git checkout -q left
git merge -q --no-edit right >"$TMP/merge.out" 2>&1 && fail "without the driver, one row painted twice should conflict"
grep -q '^<<<<<<<' "$LEVELS/one" || fail "git's own merge should have left markers: $(cat "$TMP/merge.out")"
git merge --abort || fail "merge --abort"

# Set up on main, where every later branch starts.
git checkout -q main
"$LEVELS_BIN" -C "$WORK" git-setup --local >"$TMP/setup.out" 2>"$TMP/setup.err" ||
    fail "git-setup --local: $(cat "$TMP/setup.err")"
grep -qx '/data/levels/\* merge=tumbrix-levels diff=tumbrix-levels' .gitattributes ||
    fail ".gitattributes: $(cat .gitattributes)"
[ "$(wc -l <"$TMP/setup.out")" -eq 4 ] || fail "git-setup should print four lines: $(cat "$TMP/setup.out")"
[ "$(git config --local merge.renames)" = false ] || fail "git-setup should turn rename detection off"
git config --local merge.tumbrix-levels.driver | grep -q ' merge %O %A %B %P$' ||
    fail "the merge driver is not configured: $(git config --list)"
"$LEVELS_BIN" -C "$WORK" git-setup --check >"$TMP/check.out" || fail "git-setup --check after setup: $(cat "$TMP/check.out")"
# Built for another CPU, the program names itself, which git cannot start:
# git runs the drivers through the wrapper that starts it under the emulator.
if [ -n "${TUMBRIX_EMULATOR:-}" ]; then
    for key in merge.tumbrix-levels.driver diff.tumbrix-levels.command; do
        value=$(git config --local "$key") || fail "git-setup did not set $key"
        git config --local "$key" "$LEVELS_BIN ${value#* }" || fail "git config $key"
    done
fi
commit "git setup"
git checkout -q left
git merge -q --no-edit main >"$TMP/merge.out" 2>&1 || fail "merge main: $(cat "$TMP/merge.out")"
git merge -q --no-edit right >"$TMP/merge.out" 2>&1 || fail "with the driver the merge should be clean: $(cat "$TMP/merge.out")"
expect_file "$LEVELS/one" "$(level_text "0,5,w" "2,5,d" "30,5,b")"

# git diff through the driver: one line per changed block.
git diff HEAD~1 HEAD -- data/levels/one >"$TMP/diff.out" 2>&1 || fail "git diff: $(cat "$TMP/diff.out")"
grep -qx '30,5: empty -> blue' "$TMP/diff.out" || fail "git diff should name the block: $(cat "$TMP/diff.out")"

# ---- levels: one block painted differently
branch_from red main
write_level one "0,5,w" "4,5,d"
commit "red at 4,5"
branch_from blue main
write_level one "0,5,w" "4,5,b"
commit "blue at 4,5"
git checkout -q red
git merge --no-edit blue >"$TMP/merge.out" 2>&1 && fail "one block painted differently should conflict"
grep -q '4,5: ours red, theirs blue, base empty' "$TMP/merge.out" ||
    fail "the conflicting block should be listed: $(cat "$TMP/merge.out")"
git ls-files -u -- data/levels/one | grep -q . || fail "git should call the level conflicted"
expect_file "$LEVELS/one" "$(level_text "0,5,w" "4,5,d")"
# The driver itself: status 1, the result a valid level, on the three versions.
git show :1:data/levels/one >"$TMP/base" && git show :2:data/levels/one >"$TMP/ours" &&
    git show :3:data/levels/one >"$TMP/theirs" || fail "git show the stages"
"$LEVELS_BIN" merge "$TMP/base" "$TMP/ours" "$TMP/theirs" -o "$TMP/merged" 2>"$TMP/err"
status=$?
[ "$status" -eq 1 ] || fail "merge with a conflict: status $status, not 1: $(cat "$TMP/err")"
expect_file "$TMP/merged" "$(level_text "0,5,w" "4,5,d")"
git merge --abort || fail "merge --abort"

# ---- lists: added on both, removed on one, moved on the other
git checkout -q main
write_level a "1,1,w"; write_level b "2,2,w"; write_level c "3,3,w"; write_level d "4,4,w"
printf 'one\na\nb\nc\nd\n' >"$LEVELS/level-list"
commit "four levels"
branch_from adds-removes main
write_level x "5,5,s"
git rm -q data/levels/c
printf 'one\na\nx\nb\nd\n' >"$LEVELS/level-list"
commit "x added, c removed"
branch_from adds-moves main
write_level y "6,6,i"
printf 'd\none\na\nb\nc\ny\n' >"$LEVELS/level-list"
commit "y added, d moved to the front"
git checkout -q adds-removes
git merge -q --no-edit adds-moves >"$TMP/merge.out" 2>&1 || fail "the lists should merge: $(cat "$TMP/merge.out")"
expect_file "$LEVELS/level-list" "$(printf 'd\none\na\nx\nb\ny')"
[ ! -e "$LEVELS/c" ] || fail "c was removed on one side and not changed on the other"

# A removed level that the other side repainted stays listed (git reports
# its file as modified and deleted). That side adds a level too: git calls
# the driver only when both sides changed the list.
branch_from repaints-c main
write_level c "3,3,w" "9,9,d"
write_level z "7,7,b"
printf 'one\na\nb\nc\nd\nz\n' >"$LEVELS/level-list"
commit "c repainted, z added"
git checkout -q -b removes-c adds-removes~1
git merge --no-edit repaints-c >"$TMP/merge.out" 2>&1 && fail "c removed and repainted should conflict in git"
expect_file "$LEVELS/level-list" "$(printf 'one\na\nx\nb\nc\nd\nz')"
! git ls-files -u -- data/levels/level-list | grep -q . || fail "the list itself merged: it should not be conflicted"
file_is "$LEVELS/c" "$(level_text "3,3,w" "9,9,d")" || fail "the repainted c should stay in the work tree"
git merge --abort || git reset -q --hard

# ---- lists: a conflicting move
git checkout -q main
branch_from a-after-c main
printf 'one\nb\nc\na\nd\n' >"$LEVELS/level-list"
commit "a after c"
branch_from a-after-b main
printf 'one\nb\na\nc\nd\n' >"$LEVELS/level-list"
commit "a after b"
git checkout -q a-after-c
git merge --no-edit a-after-b >"$TMP/merge.out" 2>&1 && fail "a moved to two places should conflict"
grep -q '"a": moved on both sides' "$TMP/merge.out" || fail "the move should be reported: $(cat "$TMP/merge.out")"
expect_file "$LEVELS/level-list" "$(printf 'one\nb\nc\na\nd')"
git ls-files -u -- data/levels/level-list | grep -q . || fail "git should call the list conflicted"
"$LEVELS_BIN" -C "$WORK" check >"$TMP/check.out" 2>&1 || fail "the list left should be valid: $(cat "$TMP/check.out")"
git merge --abort

# ---- undecodable input: status 2, ours untouched
printf 'one\r\n' >"$TMP/crlf"
printf 'one\n' >"$TMP/ours-list"
cp "$TMP/ours-list" "$TMP/ours-before"
"$LEVELS_BIN" merge "$TMP/ours-list" "$TMP/ours-list" "$TMP/crlf" data/levels/level-list 2>"$TMP/err"
status=$?
[ "$status" -eq 2 ] || fail "a CR LF list: status $status, not 2"
grep -q 'CR LF' "$TMP/err" || fail "the reason should name CR LF: $(cat "$TMP/err")"
cmp -s "$TMP/ours-list" "$TMP/ours-before" || fail "ours changed although nothing merged"
echo "PASS $TEST_NAME"
