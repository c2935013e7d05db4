#!/bin/sh
# SPDX-License-Identifier: Zlib
# Draws the editor's menu icon from one small grid of blocks, in the
# editor's six colours, each block 8 by 8 pixels with a 1-pixel black seam:
# packaging/tumbrix-editor.svg (scalable) and packaging/tumbrix-editor.png
# (48x48, through ImageMagick).
set -eu
cd "$(dirname "$0")/.."

# One character a block: the level file's codes, '.' empty.
grid='......
....i.
...si.
.b.sdd
fbbsdd
wwwwww'

# Prints the grid as "x y r g b" lines, one a block.
blocks() {
    printf '%s\n' "$grid" | awk '
    BEGIN { rgb["w"] = "255 255 255"; rgb["f"] = "0 255 0"; rgb["d"] = "255 0 0"
            rgb["b"] = "0 0 255"; rgb["s"] = "255 75 255"; rgb["i"] = "255 255 0" }
    { for (x = 1; x <= length($0); x++) { c = substr($0, x, 1)
          if (c in rgb) print x - 1, NR - 1, rgb[c] } }'
}

{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<!-- The menu icon of tumbrix-editor, drawn by scripts/icon.sh. -->'
    echo '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">'
    echo '  <rect width="48" height="48" fill="#000000"/>'
    blocks | while read -r x y r g b; do
        printf '  <rect x="%d" y="%d" width="7" height="7" fill="#%02x%02x%02x"/>\n' \
            $((x * 8)) $((y * 8)) "$r" "$g" "$b"
    done
    echo '</svg>'
} >packaging/tumbrix-editor.svg

# The same picture pixel by pixel, as a plain PPM for ImageMagick.
blocks | awk '
    { for (py = 0; py < 7; py++) for (px = 0; px < 7; px++)
          pixel[($1 * 8 + px) "," ($2 * 8 + py)] = $3 " " $4 " " $5 }
    END { print "P3 48 48 255"
          for (y = 0; y < 48; y++) for (x = 0; x < 48; x++)
              print ((x "," y) in pixel) ? pixel[x "," y] : "0 0 0" }' |
    convert ppm:- -strip packaging/tumbrix-editor.png
echo "wrote packaging/tumbrix-editor.svg and packaging/tumbrix-editor.png"
