#!/bin/sh
# SPDX-License-Identifier: Zlib
# Installs, from Debian's packages, everything the editor's build, the editor
# itself and its tests need, and any packages named as arguments. Safe to run
# again; quick when all is installed.
set -eu

packages="
  g++ make cmake pkg-config
  libsdl1.2-dev libsdl-ttf2.0-dev ttf-bitstream-vera
  libgtest-dev libbenchmark-dev valgrind time libpng-dev
  xvfb xdotool x11-apps imagemagick libx11-dev
  fusefat dosfstools git
  clang-format
  dpkg-dev file groff-base desktop-file-utils appstream libxml2-utils
  clang libclang-rt-14-dev
  g++-arm-linux-gnueabi qemu-user googletest
  $*
"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing and need root to install:$missing" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  # shellcheck disable=SC2086
  apt-get install -y --no-install-recommends $missing
fi
