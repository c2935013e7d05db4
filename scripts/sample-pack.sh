#!/bin/sh
# SPDX-License-Identifier: Zlib
# Draws a small sample level pack of simple shapes in a temporary directory,
# checks it and makes the README's contact sheet of it with tumbrix-levels:
# docs/level-pack-sheet.png.
set -eu
cd "$(dirname "$0")/.."
sh scripts/build.sh build >/dev/null

pack=$(mktemp -d "${TMPDIR:-/tmp}/tumbrix-sample-pack.XXXXXX")
trap 'rm -rf "$pack"' EXIT
mkdir -p "$pack/data/levels"

# One level file: 30 rows of 40 codes; code(x, y) draws the shape.
draw() {
    awk -v shape="$1" '
    function code(x, y,   d, r) {
        if (shape == "frame")
            return (x == 0 || y == 0 || x == 39 || y == 29) ? "w" : (y == 20 && x > 4 && x < 35) ? "f" : "e"
        if (shape == "stairs")
            return (y >= 29 - int(x / 3)) ? "f" : (y == 28 - int(x / 3) && x % 3 == 1) ? "i" : "e"
        if (shape == "rings") {
            d = x < 39 - x ? x : 39 - x
            if (y < d) d = y
            if (29 - y < d) d = 29 - y
            return d % 2 ? substr("wfdbsi", int(d / 2) % 6 + 1, 1) : "e"
        }
        if (shape == "diamond") {
            d = (x < 20 ? 19 - x : x - 20) + (y < 15 ? 14 - y : y - 15)
            return d < 12 ? "s" : d < 14 ? "d" : "e"
        }
        if (shape == "bars")
            return (y > 3 && y < 26 && x % 6 < 4) ? substr("wfdbsi", int(x / 6) % 6 + 1, 1) : "e"
        if (shape == "checker")
            return (x > 3 && x < 36 && y > 3 && y < 26) ? ((int(x / 4) + int(y / 4)) % 2 ? "b" : "d") : "e"
        return "e"
    }
    BEGIN {
        for (y = 0; y < 30; y++) {
            row = ""
            for (x = 0; x < 40; x++) row = row code(x, y)
            print row
        }
    }'
}

for shape in frame stairs rings diamond bars checker; do
    draw "$shape" >"$pack/data/levels/$shape"
    echo "$shape" >>"$pack/data/levels/level-list"
done

build/tumbrix-levels -C "$pack" check
build/tumbrix-levels -C "$pack" sheet --columns 3 -o docs/level-pack-sheet.png
echo "wrote docs/level-pack-sheet.png"
