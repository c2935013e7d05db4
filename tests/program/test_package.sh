# SPDX-License-Identifier: Zlib
# `cpack -G DEB` makes a .deb of the build: its contents are both programs,
# the man pages, the menu entry and the icons below /usr; it depends on
# the packages of SDL, SDL_ttf, libpng and the Vera font; and the programs
# unpacked from it run. A build for another CPU (TUMBRIX_EMULATOR runs its
# programs) gives a package of its own Debian architecture,
# TUMBRIX_DEB_ARCHITECTURE. Everything is written in the test's own directory,
# and the build directory stays as it was (see in_build_overlay). Skipped
# (status 77) without cpack or dpkg's tools, or where the machine refuses
# the namespace.
. "$(dirname "$0")/lib.sh"

if ! err=$(unshare --mount --propagation private true 2>&1); then
    echo "SKIP: no private mount namespace here (needs root): $err"
    exit 77
fi
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: $tool is missing (sh scripts/setup.sh installs it)"
        exit 77
    }
done
build=${TUMBRIX_BUILD_DIR:-$(dirname "$EDITOR_BIN")}
[ -f "$build/CPackConfig.cmake" ] || fail "$build has no CPackConfig.cmake"
in_build_overlay "$build" cpack --config "$build/CPackConfig.cmake" -G DEB -B "$TMP/package" \
    >"$TMP/cpack.log" 2>&1
status=$?
[ "$status" -ne 77 ] || { cat "$TMP/cpack.log"; exit 77; }
[ "$status" -eq 0 ] || fail "cpack failed: $(cat "$TMP/cpack.log")"
debs=("$TMP"/package/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack should make one .deb, not: ${debs[*]}"
deb=${debs[0]}
architecture=${TUMBRIX_DEB_ARCHITECTURE:-$(dpkg --print-architecture)}
[ "$(basename "$deb")" = "tumbrix-editor_${PROJECT_VERSION}_$architecture.deb" ] ||
    fail "unexpected package file name: $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] ||
    fail "the package's architecture should be $architecture, not $(dpkg-deb -f "$deb" Architecture)"

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/bin/tumbrix-editor ./usr/bin/tumbrix-levels \
    ./usr/share/man/man6/tumbrix-editor.6.gz ./usr/share/man/man1/tumbrix-levels.1.gz \
    ./usr/share/applications/tumbrix-editor.desktop \
    ./usr/share/icons/hicolor/scalable/apps/tumbrix-editor.svg \
    ./usr/share/icons/hicolor/48x48/apps/tumbrix-editor.png \
    ./usr/share/doc/tumbrix-editor/copyright ./usr/share/metainfo/tumbrix-editor.metainfo.xml; do
    grep -qx -- "$path" <<<"$contents" || fail "the package lacks $path: $contents"
done
files=$(dpkg-deb -c "$deb" | grep -c '^-') || true
[ "$files" -eq 9 ] || fail "the package should hold 9 files, not $files: $contents"

[ "$(dpkg-deb -f "$deb" Package)" = tumbrix-editor ] || fail "wrong package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$PROJECT_VERSION" ] ||
    fail "the package's version should be $PROJECT_VERSION, not $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for package in libsdl1.2debian libsdl-ttf2.0-0 libpng16-16 ttf-bitstream-vera libc6 libstdc++6; do
    grep -qxF -- "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done

dpkg-deb -x "$deb" "$TMP/root"
# Debian's place for the licence: the machine-readable copyright file, zlib.
copyright=$TMP/root/usr/share/doc/tumbrix-editor/copyright
head -n1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
    fail "the copyright file is not in Debian's machine-readable format"
grep -qx 'License: Zlib' "$copyright" || fail "the copyright file names no zlib licence"
grep -qx 'Copyright: 2026 The Tumbrix editor authors' "$copyright" ||
    fail "the copyright file names other holders"
for program in tumbrix-editor tumbrix-levels; do
    # Unquoted: the emulator is a command with its arguments.
    # shellcheck disable=SC2086
    out=$(${TUMBRIX_EMULATOR:-} "$TMP/root/usr/bin/$program" --version) ||
        fail "the packaged $program does not run"
    [ "$out" = "$program $PROJECT_VERSION" ] || fail "the packaged $program printed: $out"
done
echo "PASS $TEST_NAME"
