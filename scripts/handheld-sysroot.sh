#!/bin/sh
# SPDX-License-Identifier: Zlib
# Makes DIR/handheld-sysroot, a sysroot as a handheld's SDK has one: the armel
# sysroot of scripts/arm-sysroot.sh with SDL 1.2 built from Debian's source
# the handheld's way (framebuffer and dummy video drivers, joystick, no
# audio, no X11, static only, ARMv4T code) in place of Debian's SDL, whose
# static library needs ALSA, PulseAudio and ncurses. SDL_ttf, FreeType,
# libpng, zlib and brotli stay Debian's armel static libraries.
#
# Usage: sh scripts/handheld-sysroot.sh DIR   (after scripts/arm-sysroot.sh DIR)
set -eu
dir=$(cd "$1" && pwd)
sysroot=$dir/sysroot
handheld=$dir/handheld-sysroot
flags="-march=armv4t -mtune=arm920t -mfloat-abi=soft"
configure="--host=arm-linux-gnueabi --prefix=/usr --libdir=/usr/lib/arm-linux-gnueabi
  --disable-shared --enable-static --disable-rpath
  --disable-audio --disable-cdrom --disable-loadso --disable-x11-shared --disable-video-x11
  --disable-dga --disable-video-dga --disable-video-directfb --disable-video-ggi
  --disable-video-svga --disable-video-aalib --disable-video-caca --disable-video-opengl
  --disable-video-nanox --disable-video-qtopia --disable-video-picogui --disable-video-ps3
  --disable-video-ps2gs --disable-input-tslib --disable-pth --disable-esd --disable-pulseaudio
  --disable-alsa --disable-arts --disable-nas --disable-oss
  --enable-video-fbcon --enable-video-dummy --enable-joystick --enable-input-events"

stamp=$handheld/.made-from
want="$(cat "$dir/sysroot.packages") | $flags | $configure"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
    exit 0
fi

# Debian's source, through the same private apt configuration (its deb-src
# lines), with Debian's patches applied by dpkg-source.
source=$dir/sdl-source
rm -rf "$source" "$handheld"
mkdir -p "$source"
(cd "$source" && APT_CONFIG=$dir/apt/apt.conf apt-get -q source libsdl1.2 >source.log 2>&1) ||
    { cat "$source/source.log" >&2; exit 1; }
tree=$(find "$source" -mindepth 1 -maxdepth 1 -type d -name 'libsdl1.2-*')
[ -n "$tree" ] || { echo "handheld-sysroot: apt-get source gave no source tree" >&2; exit 1; }

# Out of the source tree; the compiler takes the armel sysroot's C library
# and kernel headers.
mkdir -p "$source/build"
cd "$source/build"
# shellcheck disable=SC2086
"$tree/configure" $configure CC="arm-linux-gnueabi-gcc --sysroot=$sysroot" CFLAGS="$flags -O2" \
    >configure.log 2>&1 || { tail -n 30 configure.log >&2; exit 1; }
for driver in SDL_VIDEO_DRIVER_FBCON SDL_VIDEO_DRIVER_DUMMY SDL_JOYSTICK_LINUX SDL_AUDIO_DISABLED; do
    grep -q "^#define $driver 1" include/SDL_config.h ||
        { echo "handheld-sysroot: SDL is configured without $driver" >&2; exit 1; }
done
if grep -q '^#define SDL_VIDEO_DRIVER_X11 1' include/SDL_config.h; then
    echo "handheld-sysroot: SDL is configured with X11" >&2
    exit 1
fi
make -j "$(nproc)" >make.log 2>&1 || { tail -n 30 make.log >&2; exit 1; }

# A copy of the armel sysroot made of hard links (no room taken), without
# Debian's SDL; SDL's install then writes new files, so the armel sysroot
# keeps its own.
cp -al "$sysroot" "$handheld"
for header in "$tree"/include/*.h; do
    rm -f "$handheld/usr/include/SDL/$(basename "$header")"
done
rm -f "$handheld/usr/lib/arm-linux-gnueabi/libSDL.a" \
    "$handheld/usr/lib/arm-linux-gnueabi/libSDL.so" "$handheld/usr/lib/arm-linux-gnueabi/libSDL-1.2.so"* \
    "$handheld/usr/lib/arm-linux-gnueabi/libSDLmain.a" "$handheld/usr/lib/arm-linux-gnueabi/pkgconfig/sdl.pc" \
    "$handheld/usr/bin/sdl-config"
make install DESTDIR="$handheld" >install.log 2>&1 || { tail -n 30 install.log >&2; exit 1; }
echo "$want" >"$stamp"
