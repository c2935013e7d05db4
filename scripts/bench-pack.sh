#!/bin/sh
# SPDX-License-Identifier: Zlib
# Writes the measuring scripts' pack of 254 full levels into DIR/data/levels
# (made if missing): level i holds the seven codes in diagonal bands, every
# fifth cell (by x*y+i) empty, so that every level differs from the next.
#
# Usage: sh scripts/bench-pack.sh DIR
set -eu
[ $# -eq 1 ] || { echo "usage: sh scripts/bench-pack.sh DIR" >&2; exit 2; }
mkdir -p "$1/data/levels"
awk -v dir="$1/data/levels" 'BEGIN {
    for (i = 0; i < 254; i++) {
        name = sprintf("level%03d", i)
        print name > (dir "/level-list")
        file = dir "/" name
        for (y = 0; y < 30; y++) {
            row = ""
            for (x = 0; x < 40; x++)
                row = row (((x * y + i) % 5) ? substr("ewfdbsi", (x * 3 + y * 5 + i) % 7 + 1, 1) : "e")
            print row > file
        }
        close(file)
    }
}'
