# SPDX-License-Identifier: Zlib
# CMake toolchain file: the handheld's ARM920T (ARMv4T, no FPU) with Debian's
# armel cross compiler, against an armel root file system made from Debian's
# packages (scripts/arm-sysroot.sh), given as -DTUMBRIX_ARM_SYSROOT=DIR.
#
# Debian's arm-linux-gnueabi compiler already defaults to the soft-float ABI
# (-mfloat-abi=soft), but to -march=armv5te; the handheld's ARM920T only has
# ARMv4T, so both are named here. Soft float needs every linked library built
# for the same ABI, which Debian's armel ones are (armhf ones are not).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

set(TUMBRIX_ARM_FLAGS "-march=armv4t -mtune=arm920t -mfloat-abi=soft")
set(CMAKE_C_FLAGS_INIT "${TUMBRIX_ARM_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${TUMBRIX_ARM_FLAGS}")

# The sysroot is read again by CMake's own test builds.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TUMBRIX_ARM_SYSROOT)
if(NOT TUMBRIX_ARM_SYSROOT)
    message(FATAL_ERROR "Give the armel root file system: -DTUMBRIX_ARM_SYSROOT=DIR "
                        "(sh scripts/arm-sysroot.sh makes one)")
endif()
set(CMAKE_SYSROOT ${TUMBRIX_ARM_SYSROOT})
# The libraries' own dependencies (PulseAudio's, X11's) are found in the
# sysroot, not on the build machine.
set(arm_libdirs ${TUMBRIX_ARM_SYSROOT}/lib/arm-linux-gnueabi ${TUMBRIX_ARM_SYSROOT}/usr/lib/arm-linux-gnueabi)
list(TRANSFORM arm_libdirs PREPEND "-Wl,-rpath-link,")
string(REPLACE ";" " " arm_rpath_link "${arm_libdirs}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${arm_rpath_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${arm_rpath_link}")

# pkg-config reads only the sysroot's .pc files and puts the sysroot in
# front of their paths.
set(ENV{PKG_CONFIG_LIBDIR}
    "${TUMBRIX_ARM_SYSROOT}/usr/lib/arm-linux-gnueabi/pkgconfig:${TUMBRIX_ARM_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${TUMBRIX_ARM_SYSROOT})
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The .deb's architecture: Debian's name for this ABI.
set(TUMBRIX_DEB_ARCHITECTURE armel)

# QEMU has no ARMv4T CPU that Debian's armel C library runs on (it is built
# for ARMv5TE and stops with an illegal instruction on ti925t), so the tests
# run on arm926, the oldest one it does. The project's own code is still
# compiled for ARMv4T only.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm926 -L ${TUMBRIX_ARM_SYSROOT})
