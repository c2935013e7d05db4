# CMake toolchain file: the handheld's ARM920T (ARMv4T, no FPU) with Debian's armel cross compiler.
#
# Debian's arm-linux-gnueabi compiler already defaults to the soft-float ABI
# (-mfloat-abi=soft), but to -march=armv5te; the handheld's ARM920T only has
# ARMv4T, so both are named here. Soft float needs every linked library built
# for the same ABI, which Debian's armel C and C++ libraries are (armhf ones are
# not). Binaries are static, so qemu-arm runs them without an ARM root file
# system.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

set(TUMBRIX_ARM_FLAGS "-march=armv4t -mtune=arm920t -mfloat-abi=soft")
set(CMAKE_C_FLAGS_INIT "${TUMBRIX_ARM_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${TUMBRIX_ARM_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Search only the cross compiler's own directories for libraries, headers and
# packages: the build machine's are for its own CPU.
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# QEMU has no ARMv4T CPU that Debian's armel C library runs on (it is built
# for ARMv5TE and stops with an illegal instruction on ti925t), so the tests
# run on arm926, the oldest one it does. The project's own code is still
# compiled for ARMv4T only.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm926)
