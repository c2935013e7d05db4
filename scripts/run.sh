#!/bin/sh
# SPDX-License-Identifier: Zlib
# Sets up, builds the editor and tumbrix-levels (quietly) and starts the
# editor in ./workdir, a working directory that keeps your levels between runs
# (git ignores it), in a window three times the handheld's screen. Arguments go to the editor and
# replace that: bash scripts/run.sh --scale 2
set -eu
# A directory given with -C DIR or --directory=DIR is taken from where this
# was started, as the editor itself would take it.
caller=$PWD
for arg; do
    shift
    case $arg in
    --directory=/*) ;;
    --directory=*) arg="--directory=$caller/${arg#--directory=}" ;;
    esac
    if [ "${takes_dir:-}" = 1 ]; then
        case $arg in /*) ;; *) arg="$caller/$arg" ;; esac
    fi
    takes_dir=0
    case $arg in -C | --directory) takes_dir=1 ;; esac
    set -- "$@" "$arg"
done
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
