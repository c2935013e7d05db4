#!/bin/sh
# Sets up, builds and starts the editor in ./workdir, a working directory
# that keeps your levels between runs (git ignores it).
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
sh scripts/build.sh build
mkdir -p workdir/data/levels
[ -e workdir/Vera.ttf ] || ln -s /usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf workdir/Vera.ttf
cd workdir
exec ../build/tumbrix-editor
