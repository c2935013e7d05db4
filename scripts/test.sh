#!/bin/sh
# Sets up, builds and runs the whole test suite twice: as the compiler
# builds it here, and with an unsigned `char` as on the handheld's ARM.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh

sh scripts/build.sh build
(cd build && ctest --output-on-failure -j 2)

sh scripts/build.sh build-unsigned-char -DCMAKE_CXX_FLAGS=-funsigned-char
(cd build-unsigned-char && ctest --output-on-failure -j 2)

# The level core's tests on the emulated ARM; every editor file compiled for it.
sh scripts/test-arm.sh build-arm

# The list and level readers' fuzz targets, about 30 s each.
sh scripts/fuzz.sh
