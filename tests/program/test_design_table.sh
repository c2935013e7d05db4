# SPDX-License-Identifier: Zlib
# The desktop as a design table at --scale 2: the status bar under the
# picture frames the colour chosen by 3 and by a click on a swatch and
# follows the cursor's cell; a rectangle dragged with the mouse and a fill
# by a click give the saved level; Ctrl+S saves without erasing; F1 shows
# the keys screen and Escape leaves it and the help screen.
. "$(dirname "$0")/lib.sh"

EDITOR_ARGS=(--scale 2)
SCALE=2
# The bar's geometry in screen pixels (statusbar.h).
SWATCH_LEFT=4 SWATCH_STEP=16 SWATCH_TOP=3 SWATCH_SIZE=10 FRAME_GAP=2 BAR_HEIGHT=16

write_level custom1
printf 'custom1\n' >"$LEVELS/level-list"

# BAR[y] holds row y of the status bar, reduced to screen pixels like ROW.
BAR=()
bar_shot() {
    xwd -id "$WINDOW" -silent >"$TMP/bar.xwd" 2>/dev/null || return 1
    "$CONVERT" "xwd:$TMP/bar.xwd" -crop "$((320 * SCALE))x$((BAR_HEIGHT * SCALE))+0+$((240 * SCALE))" \
        +repage -sample "320x$BAR_HEIGHT" -depth 8 "rgb:$TMP/bar.rgb" 2>/dev/null || return 1
    mapfile -t BAR < <(od -An -v -tu1 -w960 "$TMP/bar.rgb")
    [ "${#BAR[@]}" -eq "$BAR_HEIGHT" ]
}

bar_pixel_is() { # X Y NAME
    pixel_is "${BAR[$2]:$(($1 * 12)):12}" "$3"
}

# Swatch N (0 white .. 5 yellow) is the one with the white frame.
swatch_framed() { # N
    bar_shot || return 1
    local i x top=$((SWATCH_TOP - FRAME_GAP)) bottom=$((SWATCH_TOP + SWATCH_SIZE + FRAME_GAP - 1))
    for ((i = 0; i < 6; i++)); do
        x=$((SWATCH_LEFT + i * SWATCH_STEP - FRAME_GAP))
        if bar_pixel_is "$x" "$top" w && bar_pixel_is "$x" "$bottom" w; then
            [ "$i" -eq "$1" ] || return 1
        else
            [ "$i" -ne "$1" ] || return 1
        fi
    done
}

# The text columns of the bar right of the swatches, where the cursor's
# cell is written: saved under a name, and compared later.
declare -A CELL_TEXT=()
cell_text() {
    local y out=
    for ((y = 0; y < BAR_HEIGHT; y++)); do out+=${BAR[y]:$((102 * 12)):$((38 * 12))}; done
    printf '%s' "$out"
}
bar_cell_text_is() { # NAME: the cell's text looks as when it was saved as NAME
    bar_shot && [ "$(cell_text)" = "${CELL_TEXT[$1]}" ]
}
bar_cell_text_is_not() { # NAME
    bar_shot && [ "$(cell_text)" != "${CELL_TEXT[$1]}" ]
}

# The keys screen: lines from x = 20 down to the last one at y = 225, black
# to their left, the working directory's at y = 208.
keys_screen_shown() {
    region_black 0 0 20 240 || return 1
    local y
    for y in 3 20 34 48 62 76 90 104 118 132 146 160 174 188 208 225; do
        ! region_black 20 "$y" 60 11 || return 1
    done
    region_black 0 202 320 5 && region_black 0 220 320 4
}

start_x
start_editor
wait_screen "the help screen at start-up" help_shown
press Return
wait_screen "the blank level" screen_shows "$(level_text)" 5 5 w

# The bar: white framed at first, red after 3, blue after a click on its swatch.
wait_files "white framed in the bar" swatch_framed 0
press 3
wait_files "red framed after 3" swatch_framed 2
xdotool mousemove --sync --window "$WINDOW" $(((SWATCH_LEFT + 3 * SWATCH_STEP + 5) * SCALE)) \
    $(((240 + SWATCH_TOP + 5) * SCALE)) click 1 || fail "xdotool could not click the blue swatch"
wait_files "blue framed after a click on its swatch" swatch_framed 3
wait_screen "the cursor in blue, nothing painted" screen_shows "$(level_text)" 5 5 b

# The cursor's cell: the text follows the cursor and comes back with it.
bar_shot || fail "no screenshot of the bar"
CELL_TEXT[5,5]=$(cell_text)
move_cursor_to 7 9
wait_files "the bar to show another cell" bar_cell_text_is_not 5,5
CELL_TEXT[7,9]=$(cell_text)
move_cursor_to 5 5
wait_files "the bar to show (5,5) again" bar_cell_text_is 5,5
move_cursor_to 7 9
wait_files "the bar to show (7,9) again" bar_cell_text_is 7,9

# A rectangle dragged from (10,10) to (14,12) in green; nothing before the
# release is saved, the release places it.
press r 2
mouse_to_cell 10 10
xdotool mousedown 1 || fail "xdotool mousedown"
mouse_to_cell 14 12
cells=()
for ((x = 10; x <= 14; x++)); do for ((y = 10; y <= 12; y++)); do cells+=("$x,$y,f"); done; done
wait_screen "the rectangle shown while dragged" screen_shows "$(level_text "${cells[@]}")" 14 12 f
press e
wait_files "the save during the drag" file_is "$LEVELS/custom1" "$(level_text)"
xdotool mouseup 1 || fail "xdotool mouseup"
wait_screen "the rectangle placed" screen_shows "$(level_text "${cells[@]}")" 14 12 f
press e
wait_files "the rectangle saved" file_is "$LEVELS/custom1" "$(level_text "${cells[@]}")"

# A fill in yellow by a click inside the rectangle, then Ctrl+S: the click
# brought the cursor to (12,11), and saving must not erase it.
press f 6
click_cell 12 11 1
filled=()
for ((x = 10; x <= 14; x++)); do for ((y = 10; y <= 12; y++)); do filled+=("$x,$y,i"); done; done
wait_screen "the rectangle filled yellow" screen_shows "$(level_text "${filled[@]}")" 12 11 i
wait_files "the unsaved mark" window_title_is "Tumbrix level editor - level 1 of 1 (custom1) *"
xdotool key ctrl+s || fail "xdotool could not send Ctrl+S"
wait_files "Ctrl+S saving the fill" file_is "$LEVELS/custom1" "$(level_text "${filled[@]}")"
wait_files "the mark gone" window_title_is "Tumbrix level editor - level 1 of 1 (custom1)"
wait_screen "the cell under the cursor still yellow" screen_shows "$(level_text "${filled[@]}")" 12 11 i

# F1 and Escape: the keys screen and back; the help screen and back.
press F1
wait_screen "the keys screen" keys_screen_shown
press Escape
wait_screen "the editor screen after the keys screen" screen_shows "$(level_text "${filled[@]}")" 12 11 i
press F1
wait_screen "the keys screen again" keys_screen_shown
press F1
wait_screen "the editor screen after F1" screen_shows "$(level_text "${filled[@]}")" 12 11 i
press Return
wait_screen "the help screen" help_shown
press Escape
wait_screen "the editor screen after Escape" screen_shows "$(level_text "${filled[@]}")" 12 11 i

save_and_quit
expect_file "$LEVELS/custom1" "$(level_text "${filled[@]}")"
echo "PASS $TEST_NAME"
