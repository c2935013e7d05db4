# SPDX-License-Identifier: Zlib
# CMake toolchain file for a handheld's SDK: a cross compiler and a sysroot
# that holds static SDL 1.2, SDL_ttf 2.0 (with FreeType), libpng and zlib,
# with their pkg-config files. Everything is linked statically into one
# program, as a handheld without those shared libraries needs it.
#
#   cmake -S . -B build-handheld -DCMAKE_TOOLCHAIN_FILE=cmake/handheld-sdk.cmake \
#       -DTUMBRIX_SDK_PREFIX=/opt/sdk/bin/arm-linux- -DTUMBRIX_SDK_SYSROOT=/opt/sdk/sysroot
#
# TUMBRIX_SDK_PREFIX: the compilers' path without "gcc" and "g++".
# TUMBRIX_SDK_SYSROOT: the SDK's root of headers and libraries.
# TUMBRIX_SDK_FLAGS (optional): the CPU's flags, by default the ARM920T's.
# TUMBRIX_SDK_EMULATOR (optional): what runs the programs and tests on the
#   build machine, for example "qemu-arm;-cpu;arm926".
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TUMBRIX_SDK_PREFIX TUMBRIX_SDK_SYSROOT
     TUMBRIX_SDK_FLAGS)
if(NOT TUMBRIX_SDK_PREFIX OR NOT TUMBRIX_SDK_SYSROOT)
    message(FATAL_ERROR "Give the SDK: -DTUMBRIX_SDK_PREFIX=/path/to/bin/arm-linux- "
                        "-DTUMBRIX_SDK_SYSROOT=/path/to/sysroot")
endif()
set(CMAKE_C_COMPILER ${TUMBRIX_SDK_PREFIX}gcc)
set(CMAKE_CXX_COMPILER ${TUMBRIX_SDK_PREFIX}g++)
set(CMAKE_SYSROOT ${TUMBRIX_SDK_SYSROOT})

if(NOT DEFINED TUMBRIX_SDK_FLAGS)
    set(TUMBRIX_SDK_FLAGS "-march=armv4t -mtune=arm920t -mfloat-abi=soft")
endif()
set(CMAKE_C_FLAGS_INIT "${TUMBRIX_SDK_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${TUMBRIX_SDK_FLAGS}")

# The SDK's .pc files, wherever its layout keeps them (plain or multiarch
# library directories); the sysroot goes in front of their paths.
file(GLOB sdk_pc_dirs ${TUMBRIX_SDK_SYSROOT}/usr/lib/pkgconfig ${TUMBRIX_SDK_SYSROOT}/usr/lib/*/pkgconfig
     ${TUMBRIX_SDK_SYSROOT}/usr/share/pkgconfig ${TUMBRIX_SDK_SYSROOT}/usr/local/lib/pkgconfig)
string(REPLACE ";" ":" sdk_pc_path "${sdk_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${sdk_pc_path}")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${TUMBRIX_SDK_SYSROOT})
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(TUMBRIX_STATIC ON CACHE BOOL "Link the programs and tests statically")
if(TUMBRIX_SDK_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TUMBRIX_SDK_EMULATOR})
endif()
