#!/bin/sh
# SPDX-License-Identifier: Zlib
# Sets up, builds the editor and tumbrix-levels (quietly) and starts the
# editor in ./workdir, a working directory that keeps your levels between runs
# (git ignores it), in a window three times the handheld's screen. Arguments go to the editor and
# replace that: bash scripts/run.sh --scale 2
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
log=build/run-build.log
mkdir -p build
# A configured build directory reconfigures itself when CMake files change.
if ! { { [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo; } &&
    cmake --build build --target tumbrix-editor tumbrix-levels -j "$(nproc)"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "run: the build failed (log: $log)" >&2
    exit 1
fi
# The editor finds Debian's Vera.ttf itself when the working directory has none.
mkdir -p workdir/data/levels
cd workdir
[ $# -gt 0 ] || set -- --scale 3
exec ../build/tumbrix-editor "$@"
