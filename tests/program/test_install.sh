# SPDX-License-Identifier: Zlib
# `cmake --install` of the build into a temporary prefix gives a working
# tree: both programs, their man pages, the menu entry and its icons, and
# nothing else. The installed editor starts in a working directory without
# Vera.ttf, with the installed font; the menu entry's command starts it in
# ~/tumbrix. The build directory stays as it was (see in_build_overlay);
# skipped (status 77) where the machine refuses its namespace.
. "$(dirname "$0")/lib.sh"

if ! err=$(unshare --mount --propagation private true 2>&1); then
    echo "SKIP: no private mount namespace here (needs root): $err"
    exit 77
fi

build=${TUMBRIX_BUILD_DIR:-$(dirname "$EDITOR_BIN")}
[ -f "$build/cmake_install.cmake" ] || fail "$build is no CMake build directory"
prefix=$TMP/prefix
in_build_overlay "$build" cmake --install "$build" --prefix "$prefix" >"$TMP/install.log" 2>&1
status=$?
[ "$status" -ne 77 ] || { cat "$TMP/install.log"; exit 77; }
[ "$status" -eq 0 ] || fail "cmake --install failed: $(cat "$TMP/install.log")"

files=$(cd "$prefix" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
expected="./bin/tumbrix-editor ./bin/tumbrix-levels ./share/applications/tumbrix-editor.desktop \
./share/doc/tumbrix-editor/copyright \
./share/icons/hicolor/48x48/apps/tumbrix-editor.png ./share/icons/hicolor/scalable/apps/tumbrix-editor.svg \
./share/man/man1/tumbrix-levels.1.gz ./share/man/man6/tumbrix-editor.6.gz \
./share/metainfo/tumbrix-editor.metainfo.xml "
[ "$files" = "$expected" ] || fail "installed files should be '$expected', not '$files'"
for program in tumbrix-editor tumbrix-levels; do
    [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
    out=$("$prefix/bin/$program" --version) || fail "$program --version failed"
    [ "$out" = "$program $PROJECT_VERSION" ] || fail "$program --version printed: $out"
done

# The man pages: groff reads them without a warning, with the version in.
for page in man6/tumbrix-editor.6.gz man1/tumbrix-levels.1.gz; do
    text=$(zcat "$prefix/share/man/$page" | groff -man -Tutf8 -P-cbu -ww 2>"$TMP/groff.err") ||
        fail "groff failed on $page"
    [ ! -s "$TMP/groff.err" ] || fail "groff warns on $page: $(cat "$TMP/groff.err")"
    grep -q "$PROJECT_VERSION" <<<"$text" || fail "$page does not show the version"
    grep -q "EXIT STATUS" <<<"$text" || fail "$page has no exit status"
done

desktop=$prefix/share/applications/tumbrix-editor.desktop
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" >"$TMP/validate.log" 2>&1 ||
        fail "the desktop file is not valid: $(cat "$TMP/validate.log")"
fi
grep -qx 'Icon=tumbrix-editor' "$desktop" || fail "the desktop file names another icon"

# The software centres' description. The project has no domain of its own to
# make a reverse-DNS id of, so the id is the desktop file's name and that
# one warning is only a hint here; anything else fails.
metainfo=$prefix/share/metainfo/tumbrix-editor.metainfo.xml
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info "$metainfo" \
        >"$TMP/appstream.log" 2>&1 || fail "the metainfo file is not valid: $(cat "$TMP/appstream.log")"
else
    xmllint --noout "$metainfo" 2>"$TMP/appstream.log" ||
        fail "the metainfo file is no XML: $(cat "$TMP/appstream.log")"
fi
grep -q '<launchable type="desktop-id">tumbrix-editor.desktop</launchable>' "$metainfo" ||
    fail "the metainfo file does not launch the desktop entry"
grep -q '<project_license>Zlib</project_license>' "$metainfo" ||
    fail "the metainfo file names another licence"
cmp -s "$prefix/share/doc/tumbrix-editor/copyright" "$SOURCE_ROOT/packaging/copyright" ||
    fail "the installed copyright file differs from packaging/copyright"

# The installed editor, without Vera.ttf in its working directory.
rm "$WORK/Vera.ttf"
EDITOR_BIN=$prefix/bin/tumbrix-editor
start_x
start_editor
wait_screen "the help screen, drawn with the installed font" help_shown
press bracketleft
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "save and quit should end with status 0, not $EXIT_STATUS"
[ ! -s "$TMP/editor.err" ] || fail "the editor should print nothing: $(cat "$TMP/editor.err")"
[ -f "$LEVELS/level-list" ] || fail "the editor saved no level list"
[ ! -e "$WORK/Vera.ttf" ] || fail "a Vera.ttf appeared in the working directory"

# The menu entry's command, as a desktop runs it: from another directory,
# with the installed programs on the PATH; it works in ~/tumbrix.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
eval "set -- $exec_line"
[ "$1" = sh ] || fail "the desktop file's command should start with sh: $exec_line"
EDITOR_BIN=$(command -v sh)
shift
EDITOR_ARGS=("$@")
export HOME=$TMP/home PATH=$prefix/bin:$PATH
mkdir -p "$HOME"
WORK=$TMP/elsewhere
mkdir -p "$WORK"
start_editor
wait_files "the level list in ~/tumbrix" test -f "$HOME/tumbrix/data/levels/level-list"
close_window
wait_exit
[ "$EXIT_STATUS" -eq 0 ] || fail "closing the window should end with status 0, not $EXIT_STATUS"
[ -z "$(ls -A "$WORK")" ] || fail "the menu entry's editor wrote into its start directory"
echo "PASS $TEST_NAME"
