#!/bin/sh
# SPDX-License-Identifier: Zlib
# Builds the whole editor for the handheld's ARMv4T and tests it under
# qemu-arm, in two builds below DIR (default build-arm):
#
# DIR/editor: against an armel root file system made from Debian's packages
#   (scripts/arm-sysroot.sh, kept in DIR/sysroot between runs): both
#   programs and every test, the in-process ones and the window tests of
#   tests/program (the ARM editor in Xvfb, through a script that runs it
#   under qemu-arm), and the armel .deb of test_package.
# DIR/handheld: as a handheld's SDK links it (cmake/handheld-sdk.cmake):
#   statically, with SDL 1.2 built from Debian's source with only the
#   framebuffer and dummy video drivers (scripts/handheld-sysroot.sh); its
#   in-process tests and the editor on the dummy driver run under qemu-arm
#   with no sysroot at all.
#
# Every object file of the project's own code, and of the SDL built here, is
# checked to be ARMv4T.
#
# Usage: sh scripts/test-arm.sh [DIR]
set -eu
cd "$(dirname "$0")/.."
mkdir -p "${1:-build-arm}"
top=$(cd "${1:-build-arm}" && pwd)

sh scripts/setup.sh

step() {
    echo "--- test-arm: $* ($(date +%T))"
}

# The libraries Debian ships for armel are ARMv5TE and the emulated CPU is
# too, so make sure the project's own code asks for nothing above ARMv4T.
check_v4t() { # BUILD
    checked=0
    for object in $(find "$1" -name '*.o'); do
        checked=$((checked + 1))
        if ! arm-linux-gnueabi-readelf -A "$object" | grep -q 'Tag_CPU_arch: v4T$'; then
            echo "test-arm: $object is not ARMv4T code:" >&2
            arm-linux-gnueabi-readelf -A "$object" | grep Tag_CPU_arch >&2
            exit 1
        fi
    done
    if [ "$checked" -eq 0 ]; then
        echo "test-arm: no object files found in $1" >&2
        exit 1
    fi
    echo "test-arm: $checked object files in $1 are ARMv4T code"
}

common="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTUMBRIX_BENCH=OFF -DTUMBRIX_WERROR=ON
  -DTUMBRIX_GTEST_SOURCES=/usr/src/googletest"

step "the armel sysroot"
sh scripts/arm-sysroot.sh "$top" >/dev/null

step "the editor against the armel sysroot"
# shellcheck disable=SC2086
cmake -S . -B "$top/editor" -DCMAKE_TOOLCHAIN_FILE=cmake/arm920t-linux-gnueabi.cmake \
    -DTUMBRIX_ARM_SYSROOT="$top/sysroot" $common >/dev/null
cmake --build "$top/editor" -j 2
check_v4t "$top/editor"
(cd "$top/editor" && ctest --output-on-failure --no-tests=error -j 2)

step "the handheld's static link"
sh scripts/handheld-sysroot.sh "$top"
# shellcheck disable=SC2086
cmake -S . -B "$top/handheld" -DCMAKE_TOOLCHAIN_FILE=cmake/handheld-sdk.cmake \
    -DTUMBRIX_SDK_PREFIX=arm-linux-gnueabi- -DTUMBRIX_SDK_SYSROOT="$top/handheld-sysroot" \
    "-DTUMBRIX_SDK_EMULATOR=qemu-arm;-cpu;arm926" $common >/dev/null
cmake --build "$top/handheld" -j 2
check_v4t "$top/handheld"
# The SDL built here is the handheld's too.
check_v4t "$top/sdl-source/build"
for program in tumbrix-editor tumbrix-levels; do
    if arm-linux-gnueabi-readelf -l "$top/handheld/$program" | grep -q 'INTERP\|DYNAMIC'; then
        echo "test-arm: the handheld's $program is not statically linked" >&2
        exit 1
    fi
done
(cd "$top/handheld" && ctest --output-on-failure --no-tests=error -j 2)
