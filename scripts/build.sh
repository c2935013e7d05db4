#!/bin/sh
# SPDX-License-Identifier: Zlib
# Configures and builds the editor, its tests and benchmarks in ./build (or
# $1), with every compiler warning an error, passing any further arguments
# to cmake.
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build}
[ $# -gt 0 ] && shift
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTUMBRIX_BENCH=ON \
    -DTUMBRIX_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
