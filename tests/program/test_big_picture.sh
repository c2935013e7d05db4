# SPDX-License-Identifier: Zlib
# The largest picture Ctrl+I takes costs the editor a few rows of memory, not
# a copy of the picture. Its need is measured first (VmPeak with the field
# open); then, under `ulimit -v` a few megabytes above that, a PNG of a few
# dozen bytes that only declares 5120x3840 is refused in the field and a
# valid 5120x3840 picture is imported, with a block painted before and after:
# the editor keeps running and a later save writes the picture and both
# blocks. Peak RSS (VmHWM) rises by at most 4 MB with the import. A picture
# over 5120x3840 is refused with the one wording both programs use, and a
# sparse 6 GB file of other chunks after reading 16 MB of it.
. "$(dirname "$0")/lib.sh"

if [ -n "${TUMBRIX_EMULATOR:-}" ]; then
    echo "SKIP: an emulator's memory is not the editor's"
    exit 77
fi
LEVELS_BIN=$(dirname "$EDITOR_BIN")/tumbrix-levels
MARGIN_KB=6144

write_level custom1
echo custom1 >"$LEVELS/level-list"

# A PNG that declares 5120x3840 and holds a few bytes of pixel data.
declared_only() { # PATH WIDTH HEIGHT
    local ihdr idat
    ihdr=$(printf '%08x%08x0802000000' "$2" "$3")
    idat=789c6360000000020001 # zlib of two zero bytes: far from enough rows
    {
        printf '\x89PNG\r\n\x1a\n'
        chunk IHDR "$ihdr"
        chunk IDAT "$idat"
        chunk IEND ""
    } >"$1"
}
chunk() { # TYPE HEX-DATA: length, type, data and CRC
    local type_hex crc
    type_hex=$(printf '%s' "$1" | od -An -tx1 | tr -d ' \n')
    crc=$(printf '%s%s' "$type_hex" "$2" | xxd -r -p | gzip -c | tail -c 8 | head -c 4 | od -An -tx1 |
        tr -d ' \n' | sed 's/\(..\)\(..\)\(..\)\(..\)/\4\3\2\1/')
    printf '%08x%s%s%s' $((${#2} / 2)) "$type_hex" "$2" "$crc" | xxd -r -p
}
declared_only "$WORK/declared.png" 5120 3840
# A sparse 6 GB file: a 40x30 header, then chunks of no known kind.
{
    printf '\x89PNG\r\n\x1a\n'
    chunk IHDR "$(printf '%08x%08x0802000000' 40 30)"
    printf '\x7f\xff\xff\xffteXt'
} >"$WORK/sparse.png"
truncate -s 6G "$WORK/sparse.png" || fail "could not make a sparse file"
declared_only "$WORK/huge.png" 40000 30000
[ "$(stat -c %s "$WORK/declared.png")" -lt 100 ] || fail "the declaring PNG should be tiny"
# Block (0,0) white and block (39,29) red, 128 pixels a block, the rest black.
"$CONVERT" -size 5120x3840 xc:black -fill white -draw "rectangle 0,0 127,127" \
    -fill red -draw "rectangle 4992,3712 5119,3839" "PNG24:$WORK/big.png" ||
    fail "could not make the 5120x3840 picture"

status_kb() { # FIELD: the editor's /proc status line, in kB
    sed -n "s/^$1:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$EDITOR_PID/status"
}

# The field open with a path typed, as just before the import.
open_field() { # PATH
    press ctrl+i
    wait_screen "the path field" name_field_shown 0
    xdotool type --delay 10 "$1" || fail "xdotool could not type"
}

start_x

# The editor's own need: started, a level shown, the field open and typed in.
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "the editor screen" screen_shows "$(level_text)" 5 5 w
open_field big.png
wait_screen "the path typed" name_field_shown 0
need=$(status_kb VmPeak)
[ -n "$need" ] || fail "no VmPeak for the editor"
if [ "$need" -gt 1048576 ]; then
    echo "SKIP: the editor reserves $need kB of address space (a sanitizer build?)"
    exit 77
fi
press Escape
save_and_quit

# The same under a limit a few megabytes above that need.
limit=$((need + MARGIN_KB))
REAL_EDITOR=$EDITOR_BIN
EDITOR_BIN=$TMP/limited-editor
printf '#!/bin/sh\nulimit -v %s || exit 3\nexec "%s" "$@"\n' "$limit" "$REAL_EDITOR" >"$EDITOR_BIN"
chmod +x "$EDITOR_BIN"
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "the editor screen" screen_shows "$(level_text)" 5 5 w
move_cursor_to 5 5
press d
wait_screen "a block painted" screen_shows "$(level_text "5,5,w")" 5 5 w

# Declared only: refused with a reason, the edit kept.
open_field declared.png
press Return
wait_screen "the declaring PNG refused in the field" name_field_shown 1
press Escape
wait_screen "the level as it was" screen_shows "$(level_text "5,5,w")" 5 5 w

# Too large: the one wording.
open_field huge.png
press Return
wait_screen "the huge picture refused in the field" name_field_shown 1
press Escape
wait_screen "the level as it was" screen_shows "$(level_text "5,5,w")" 5 5 w

# Gigabytes that are not pixels: refused after 16 MB, well within the wait.
open_field sparse.png
press Return
wait_screen "the sparse file refused in the field" name_field_shown 1
press Escape
wait_screen "the level as it was" screen_shows "$(level_text "5,5,w")" 5 5 w

# The valid picture: imported, at a cost of a few rows.
open_field big.png
wait_screen "the path typed" name_field_shown 0
before=$(status_kb VmHWM)
press Return
imported=$(level_text "0,0,w" "39,29,d")
wait_screen "the picture imported" screen_shows "$imported" 5 5 w
after=$(status_kb VmHWM)
echo "peak RSS with the field open: $before kB; after importing 5120x3840: $after kB" \
    "(limit $limit kB of address space, need $need kB)"
[ $((after - before)) -le 4096 ] ||
    fail "importing 5120x3840 raised the peak RSS by $((after - before)) kB"
move_cursor_to 6 5
press d
wait_screen "a block painted after" screen_shows "$(level_text "0,0,w" "39,29,d" "6,5,w")" 6 5 w
press e
wait_files "the level saved" file_is "$LEVELS/custom1" "$(level_text "0,0,w" "39,29,d" "6,5,w")"
save_and_quit
grep -q "bad_alloc\|terminate" "$TMP/editor.err" && fail "the editor threw: $(cat "$TMP/editor.err")"

# The pack program says the same of a picture too large.
out=$("$LEVELS_BIN" -C "$WORK" import "$WORK/huge.png" big 2>&1)
[ "$out" = "tumbrix-levels: $WORK/huge.png: the picture is 40000x30000 pixels; at most 5120x3840 (128 times 40x30) is taken" ] ||
    fail "tumbrix-levels import of a huge picture said: $out"
echo "PASS $TEST_NAME"
