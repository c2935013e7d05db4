#!/bin/sh
# Builds the SDL-free level core and its tests for the handheld's ARMv4T and
# runs them under qemu-arm; compiles every editor source for the same target.
#
# Usage: sh scripts/test-arm.sh [build directory, default build-arm]
set -eu
cd "$(dirname "$0")/.."
dir=${1:-build-arm}

sh scripts/setup.sh g++-arm-linux-gnueabi qemu-user googletest

# Debian's SDL 1.2 headers are not co-installable for two architectures, so
# the build machine's are used, and only SDL's own directory of them: the C
# library's headers come from the cross compiler. Their one machine-dependent
# file, SDL_config.h, is only read by the headers for the byte order, the
# presence of a 64-bit type and the C library's functions; the first is
# checked here against the target, SDL's headers check the sizes of its types.
sdl_headers=/usr/include/SDL
printf '%s\n' '#include <SDL.h>' \
    '#if (SDL_BYTEORDER == SDL_LIL_ENDIAN) != (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)' \
    '#error SDL_config.h states another byte order than the target has' '#endif' |
    arm-linux-gnueabi-g++ -fsyntax-only -isystem "$sdl_headers" -x c++ -

cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/arm920t-linux-gnueabi.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUMBRIX_CORE_ONLY=ON -DBUILD_TESTING=ON -DTUMBRIX_WERROR=ON \
    -DTUMBRIX_GTEST_SOURCES=/usr/src/googletest -DTUMBRIX_SDL_HEADERS="$sdl_headers" >/dev/null
cmake --build "$dir" -j 2

# The libraries Debian ships for armel are ARMv5TE and the emulated CPU is
# too, so make sure the project's own code asks for nothing above ARMv4T.
checked=0
for object in $(find "$dir" -name '*.o'); do
    checked=$((checked + 1))
    if ! arm-linux-gnueabi-readelf -A "$object" | grep -q 'Tag_CPU_arch: v4T$'; then
        echo "test-arm: $object is not ARMv4T code:" >&2
        arm-linux-gnueabi-readelf -A "$object" | grep Tag_CPU_arch >&2
        exit 1
    fi
done
if [ "$checked" -eq 0 ]; then
    echo "test-arm: no object files found in $dir" >&2
    exit 1
fi

(cd "$dir" && ctest --output-on-failure --no-tests=error -j 2)
