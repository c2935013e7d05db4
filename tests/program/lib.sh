# SPDX-License-Identifier: Zlib
# Shared helpers for the whole-program tests and scripts/screenshots.sh.
#
# Source it with the path of the built tumbrix-editor as $1. It makes a fresh
# temporary directory holding the working directory of the editor ($WORK,
# with Vera.ttf and data/levels/), and stops everything it started (editor,
# Xvfb) when the sourcing script exits, whether it passes or fails.
#
# The editor runs in its own Xvfb, is driven by real key presses through
# xdotool and seen through screenshots of its window (xwd + ImageMagick).
# Every wait polls what the screen or the files show, with a deadline.

set -u
set -o pipefail
# Byte-wise string handling: the screenshot rows are long ASCII strings.
export LC_ALL=C

# Debian's Vera.ttf (package ttf-bitstream-vera): the font of every test's
# working directory.
VERA_TTF=/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf
# Where the programs look for their font, colon-separated, as the build
# passes it (relative: the working directory).
FONT_PLACES=${TUMBRIX_FONT_PLACES:-Vera.ttf:$VERA_TTF}
# The project's version, from its one place: project() in CMakeLists.txt.
SOURCE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
PROJECT_VERSION=$(sed -n 's/^project(tumbrix-editor VERSION \([0-9.]*\) .*/\1/p' "$SOURCE_ROOT/CMakeLists.txt")
# The real ImageMagick; elsewhere on the PATH there may be a wrapper.
if [ -x /usr/bin/convert ]; then CONVERT=/usr/bin/convert; else CONVERT=convert; fi

# How long a wait may take before the test gives up, in seconds: generous,
# since the machine may be busy with builds.
WAIT_SECONDS=${WAIT_SECONDS:-20}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: bash $0 /path/to/tumbrix-editor" >&2
    exit 2
fi
EDITOR_BIN=$(readlink -f "$1")
TEST_NAME=$(basename "$0" .sh)

TMP=$(mktemp -d "${TMPDIR:-/tmp}/tumbrix-$TEST_NAME.XXXXXX") || exit 2
WORK=$TMP/work
LEVELS=$WORK/data/levels
mkdir -p "$LEVELS"
ln -s "$VERA_TTF" "$WORK/Vera.ttf"

# The editor's arguments, and the window pixels per screen pixel they give:
# screenshots are reduced to the 320x240 screen, so every check below works
# at any scale.
EDITOR_ARGS=()
SCALE=1

XVFB_PID=
EDITOR_PID=
WINDOW=
EXIT_STATUS=

stop_pid() { # PID: ends a process this script started and reaps it
    local pid=$1
    [ -n "$pid" ] || return 0
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        local i
        for ((i = 0; i < 50; i++)); do
            process_gone "$pid" && break
            sleep 0.1
        done
        process_gone "$pid" || kill -9 "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    return 0
}

# True once PID has ended (a child that has ended but was not reaped yet
# still answers kill -0, so look at its state as well).
process_gone() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    [ "${stat:0:1}" = Z ]
}

on_exit() {
    local status=$?
    stop_pid "$EDITOR_PID"
    stop_pid "$XVFB_PID"
    unmount_fat_cards
    if [ "$status" -eq 0 ]; then
        rm -rf "$TMP"
    else
        echo "--- editor's standard error:" >&2
        cat "$TMP/editor.err" >&2 2>/dev/null
        echo "--- data/levels:" >&2
        ls -la "$LEVELS" >&2 2>/dev/null
        [ -f "$TMP/shot.xwd" ] && "$CONVERT" "xwd:$TMP/shot.xwd" "$TMP/last-screen.png" 2>/dev/null
        echo "--- kept for a look: $TMP (last-screen.png is the last screenshot)" >&2
    fi
    exit "$status"
}
trap on_exit EXIT
trap 'exit 130' INT TERM

# ---------------------------------------------------------------- FAT cards

FAT_CARDS=()

# Makes a 64 MB FAT32 image and mounts it at DIR with fusefat (through
# /dev/fuse, no kernel driver): a card as the handheld has it, which folds
# case, holds no symlinks and refuses chmod. It is unmounted when the script
# exits. Exits with status 77 and a message where the machine refuses.
mount_fat_card() { # DIR
    local dir=$1 image mkfs
    image=$TMP/card$((${#FAT_CARDS[@]} + 1)).img
    mkfs=$(PATH=$PATH:/usr/sbin:/sbin command -v mkfs.vfat) || {
        echo "SKIP: mkfs.vfat (dosfstools) is not installed"
        exit 77
    }
    command -v fusefat >/dev/null && command -v fusermount >/dev/null || {
        echo "SKIP: fusefat or fusermount is not installed"
        exit 77
    }
    [ -c /dev/fuse ] && [ -r /dev/fuse ] && [ -w /dev/fuse ] || {
        echo "SKIP: /dev/fuse is missing or not open to this user"
        exit 77
    }
    truncate -s 64M "$image" && "$mkfs" -F 32 "$image" >"$TMP/mkfs.log" 2>&1 ||
        fail "could not make a FAT32 image: $(cat "$TMP/mkfs.log")"
    mkdir -p "$dir"
    # fusefat talks on standard output and error while it mounts.
    if ! fusefat -o rw+ "$image" "$dir" >"$TMP/fusefat.log" 2>&1; then
        echo "SKIP: fusefat could not mount a FAT image here: $(tail -n 3 "$TMP/fusefat.log")"
        exit 77
    fi
    FAT_CARDS+=("$dir")
    local deadline=$((SECONDS + WAIT_SECONDS))
    until grep -q " $dir fuse" /proc/self/mounts; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the FAT image did not appear at $dir"
        sleep 0.05
    done
}

# fusefat may still be writing the image when fusermount returns, so wait
# (with the deadline) until no process holds an image open: a check of the
# image afterwards sees all of it.
unmount_fat_cards() {
    local dir i deadline=$((SECONDS + WAIT_SECONDS))
    for dir in "${FAT_CARDS[@]}"; do
        fusermount -u "$dir" 2>/dev/null || fusermount -u -z "$dir" 2>/dev/null
    done
    for ((i = 1; i <= ${#FAT_CARDS[@]}; i++)); do
        while image_open "$TMP/card$i.img" && [ "$SECONDS" -lt "$deadline" ]; do
            sleep 0.05
        done
    done
    FAT_CARDS=()
}

image_open() { # IMAGE: some process has the file open
    [ -n "$(find /proc/[0-9]*/fd -lname "$1" -print -quit 2>/dev/null)" ]
}

# Runs COMMAND... in a private mount namespace where the build directory
# BUILD lies under a scratch layer in $TMP: what the command writes there
# (cmake --install and cpack write install_manifest.txt into it) goes to the
# scratch layer, and the build directory stays as it was. Status 77 when the
# machine refuses the namespace or the overlay.
in_build_overlay() { # BUILD COMMAND...
    local build=$1
    shift
    mkdir -p "$TMP/overlay"
    unshare --mount --propagation private bash -c '
        build=$1 scratch=$2
        shift 2
        { mount -t tmpfs tmpfs "$scratch" && mkdir "$scratch/upper" "$scratch/work" &&
            mount -t overlay overlay \
                -o "lowerdir=$build,upperdir=$scratch/upper,workdir=$scratch/work" "$build"; } ||
            { echo "SKIP: cannot overlay the build directory $build" >&2; exit 77; }
        exec "$@"' in_build_overlay "$build" "$TMP/overlay" "$@"
}

# Starts Xvfb on a display number it picks itself and exports DISPLAY; its
# screen is XVFB_SCREEN (default 640x480x24, room for a window at --scale 2).
start_x() {
    local fd deadline=$((SECONDS + WAIT_SECONDS))
    exec {fd}>"$TMP/display"
    # -noreset: a server that resets when its last client leaves refuses
    # connections for a moment, and SDL connects twice in a row at start-up.
    Xvfb -displayfd "$fd" -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset >"$TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec {fd}>&-
    # The number arrives with its newline once the server accepts clients.
    until [ "$(tail -c 1 "$TMP/display" 2>/dev/null | od -An -c | tr -d ' ')" = '\n' ]; do
        process_gone "$XVFB_PID" && fail "Xvfb did not start: $(cat "$TMP/xvfb.log")"
        [ "$SECONDS" -lt "$deadline" ] || fail "Xvfb gave no display number in time"
        sleep 0.05
    done
    DISPLAY=":$(head -n 1 "$TMP/display")"
    export DISPLAY
}

# Runs the editor in $WORK; stdout and stderr go to $TMP/editor.out, .err.
# No SDL driver is chosen for it: the editor starts no sound, so a machine
# without a sound card must not make it print anything.
run_editor_in_background() {
    (cd "$WORK" && unset SDL_VIDEODRIVER SDL_AUDIODRIVER && exec "$EDITOR_BIN" "${EDITOR_ARGS[@]}") \
        >"$TMP/editor.out" 2>"$TMP/editor.err" &
    EDITOR_PID=$!
}

# Starts the editor and gives its window the input focus.
start_editor() {
    local deadline=$((SECONDS + WAIT_SECONDS))
    run_editor_in_background
    WINDOW=
    while [ -z "$WINDOW" ]; do
        editor_running || fail "the editor ended before its window appeared"
        [ "$SECONDS" -lt "$deadline" ] || fail "no editor window appeared in time"
        sleep 0.05
        WINDOW=$(xdotool search --onlyvisible --class tumbrix-editor 2>/dev/null | head -n 1)
    done
    timeout 10 xdotool windowfocus --sync "$WINDOW" || fail "cannot focus the editor's window"
}

editor_running() {
    [ -n "$EDITOR_PID" ] && ! process_gone "$EDITOR_PID"
}

# For the tests that kill at random moments: RANDOM seeded from the
# variable VARIABLE names or else the clock, and the seed printed, so that a
# failing run can be repeated.
seed_random() { # WHAT VARIABLE
    local seed=${!2:-$(($(date +%s%N) / 1000 % 32768))}
    RANDOM=$seed
    echo "$1 seed: $seed ($2=$seed repeats the run)"
}

# The pack program and kill_after (KILL_AFTER names another) beside the
# editor, in LEVELS_BIN and KILL_AFTER.
find_kill_tools() {
    LEVELS_BIN=$(dirname "$EDITOR_BIN")/tumbrix-levels
    KILL_AFTER=${KILL_AFTER:-$(dirname "$EDITOR_BIN")/tests/kill_after}
    [ -x "$LEVELS_BIN" ] || fail "no tumbrix-levels beside $EDITOR_BIN"
    [ -x "$KILL_AFTER" ] || fail "no kill_after at $KILL_AFTER (KILL_AFTER names it)"
}

# No editor window is left (a killed editor's goes with its connection).
no_editor_window() {
    [ -z "$(xdotool search --class tumbrix-editor 2>/dev/null)" ]
}

# Starts the editor in $WORK and kills it with SIGKILL at a random moment:
# in one run of ONE-IN, up to 0.2 s into its start-up; in the others, once
# its window has appeared (or DEADLINE, in $SECONDS, has passed), up to
# PAUSE-MS after KEYS (xdotool's key names) begin to reach it. Sets
# KILL_STATUS to how the editor ended (137: the kill ended it) and releases
# the keys, which xdotool stopped between a press and its release would
# leave down in the X server, to repeat into the next run.
kill_editor_at_random() { # KEYS PAUSE-MS ONE-IN DEADLINE
    local keys=$1 pause=$2 one_in=$3 deadline=$4 keys_pid=
    run_editor_in_background
    if [ $((RANDOM % one_in)) -eq 0 ]; then
        sleep "$(printf '0.%03d' $((RANDOM % 200)))"
    else
        WINDOW=
        until [ -n "$WINDOW" ] || ! editor_running || [ "$SECONDS" -ge "$deadline" ]; do
            sleep 0.01
            WINDOW=$(xdotool search --onlyvisible --class tumbrix-editor 2>/dev/null | head -n 1)
        done
        if [ -n "$WINDOW" ]; then
            # shellcheck disable=SC2086
            xdotool windowfocus --sync "$WINDOW" key --delay 4 $keys 2>/dev/null &
            keys_pid=$!
            sleep "$(printf '0.%03d' $((RANDOM % pause)))"
        fi
    fi
    editor_running && kill -KILL "$EDITOR_PID" 2>/dev/null
    wait "$EDITOR_PID" 2>/dev/null
    KILL_STATUS=$?
    EDITOR_PID=
    if [ -n "$keys_pid" ]; then
        process_gone "$keys_pid" || kill "$keys_pid" 2>/dev/null
        wait "$keys_pid" 2>/dev/null
        # shellcheck disable=SC2086
        xdotool keyup $keys 2>/dev/null
    fi
}

# Short taps, one after another: press and release of each key are a few
# milliseconds apart, far below the cursor's repeat interval.
press() {
    editor_running || fail "the editor is no longer running (keys: $*)"
    xdotool key --delay 20 "$@" || fail "xdotool could not send: $*"
}

# The mouse over cell (X, Y) of the grid, in the middle of the cell.
mouse_to_cell() { # X Y
    xdotool mousemove --sync --window "$WINDOW" $(((8 * $1 + 4) * SCALE)) $(((8 * $2 + 4) * SCALE)) ||
        fail "xdotool could not move the mouse to cell ($1,$2)"
}

# A click of BUTTON (1 left, 3 right, 4 and 5 the wheel) on cell (X, Y).
click_cell() { # X Y BUTTON
    editor_running || fail "the editor is no longer running (click on $1,$2)"
    mouse_to_cell "$1" "$2"
    xdotool click "$3" || fail "xdotool could not click button $3"
}

# Asks the editor's window to close, as a window manager does.
close_window() {
    [ -x "${WM_DELETE_WINDOW:-}" ] || fail "WM_DELETE_WINDOW must name the wm_delete_window helper"
    "$WM_DELETE_WINDOW" "$WINDOW" || fail "could not send WM_DELETE_WINDOW"
}

# The window's title as the window system holds it, in TITLE.
window_title_is() { # TEXT
    TITLE=$(xdotool getwindowname "$WINDOW" 2>/dev/null) && [ "$TITLE" = "$1" ]
}

# From the help screen at start-up: paints a white block at (5,5) of the blank
# first level and opens the help screen again; PAINTED holds that level's text.
paint_first_block_and_open_help() {
    wait_screen "the help screen at start-up" help_shown
    press Return
    wait_screen "the blank first level" screen_shows "$(level_text)" 5 5 w
    press d
    PAINTED=$(level_text "5,5,w")
    wait_screen "a block painted" screen_shows "$PAINTED" 5 5 w
    press Return
    wait_screen "the help screen" help_shown
}

# From the editor screen: L on the help screen, save and quit, which must end
# the editor with status 0.
save_and_quit() {
    press Return
    wait_screen "the help screen" help_shown
    press bracketleft
    wait_exit
    [ "$EXIT_STATUS" -eq 0 ] || fail "save and quit should end with status 0, not $EXIT_STATUS"
}

# Waits for the editor to end and leaves its exit status in EXIT_STATUS.
wait_exit() {
    local deadline=$((SECONDS + WAIT_SECONDS))
    until process_gone "$EDITOR_PID"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the editor did not end in time"
        sleep 0.05
    done
    wait "$EDITOR_PID"
    EXIT_STATUS=$?
    EDITOR_PID=
}

# ---------------------------------------------------------------- screenshots

# ROW[y] holds row y of the window as od prints it: every pixel is twelve
# characters, " RRR GGG BBB", so pixel x of a row starts at character 12 x.
ROW=()
BLACK_PIXEL="   0   0   0"
BLACK_ROW=$(printf "%0.s$BLACK_PIXEL" {1..320})

# Takes a screenshot of the editor's window; fails quietly when there is none.
shot() {
    [ -n "$WINDOW" ] || return 1
    xwd -id "$WINDOW" -silent >"$TMP/shot.xwd" 2>/dev/null || return 1
    "$CONVERT" "xwd:$TMP/shot.xwd" -crop "$((320 * SCALE))x$((240 * SCALE))+0+0" +repage \
        -sample 320x240 -depth 8 "rgb:$TMP/shot.rgb" 2>/dev/null || return 1
    od -An -v -tu1 -w960 "$TMP/shot.rgb" >"$TMP/shot.txt" || return 1
    mapfile -t ROW <"$TMP/shot.txt"
    [ "${#ROW[@]}" -eq 240 ]
}

# Writes the last screenshot, cropped to the window, as a PNG.
save_shot_png() {
    "$CONVERT" "xwd:$TMP/shot.xwd" -crop "$((320 * SCALE))x$((240 * SCALE))+0+0" +repage -strip \
        -define png:exclude-chunks=date,time "png:$1"
}

px() { # X Y: puts the pixel's twelve characters into PX (no subshell: speed)
    PX=${ROW[$2]:$(($1 * 12)):12}
}

region_black() { # X Y W H: every pixel of the rectangle is black
    local y
    for ((y = $2; y < $2 + $4; y++)); do
        [ "${ROW[y]:$(($1 * 12)):$(($3 * 12))}" = "${BLACK_ROW:0:$(($3 * 12))}" ] || return 1
    done
}

# The screen colours of the colour codes, and the player marker's grey. The
# X server shows the editor's 16-bit colours, so compare with a tolerance.
declare -A RGB_OF=(
    [e]="0 0 0" [w]="255 255 255" [f]="0 255 0" [d]="255 0 0"
    [b]="0 0 255" [s]="255 75 255" [i]="255 255 0" [grey]="100 100 100"
)
TOLERANCE=10
declare -A NEAR_CACHE=()

pixel_is() { # PIXEL-TEXT NAME: the pixel shows that colour (a code or grey)
    local key="$1/$2"
    if [ -z "${NEAR_CACHE[$key]+set}" ]; then
        local have want i result=0
        read -ra have <<<"$1"
        read -ra want <<<"${RGB_OF[$2]}"
        for i in 0 1 2; do
            local d=$((have[i] - want[i]))
            ((d <= TOLERANCE && -d <= TOLERANCE)) || result=1
        done
        NEAR_CACHE[$key]=$result
    fi
    return "${NEAR_CACHE[$key]}"
}

pixel_at_is() { # X Y NAME
    px "$1" "$2"
    pixel_is "$PX" "$3"
}

# The help screen: fifteen lines of text, each starting at x = 50, and
# nothing left of them.
HELP_LINE_YS="3 16 30 45 60 75 95 110 125 140 155 170 185 200 225"
help_shown() {
    region_black 0 0 50 240 || return 1
    local y
    for y in $HELP_LINE_YS; do
        ! region_black 50 "$y" 40 12 || return 1
    done
    # The wider gap above the last line.
    region_black 0 214 320 10 || return 1
}

# Where the questions stand, from the one place the editor takes them from:
# the constants at the top of src/editor/levelops.cpp.
question_place() { # NAME
    local value
    value=$(sed -n "s/^const int $1 = \([0-9]*\);.*/\1/p" "$SOURCE_ROOT/src/editor/levelops.cpp")
    [ -n "$value" ] || fail "no $1 in src/editor/levelops.cpp"
    echo "$value"
}
QUESTION_TOP=$(question_place QUESTION_TOP) || exit 1
QUESTION_LINE_GAP=$(question_place QUESTION_LINE_GAP) || exit 1
SAVE_QUESTION_X=$(question_place SAVE_QUESTION_X) || exit 1
CREATE_QUESTION_X=$(question_place CREATE_QUESTION_X) || exit 1
DELETE_QUESTION_X=$(question_place DELETE_QUESTION_X) || exit 1
CLEAR_QUESTION_X=$(question_place CLEAR_QUESTION_X) || exit 1

# A question screen: black but for one or two lines of text starting at x
# (the second QUESTION_LINE_GAP pixels under the first at QUESTION_TOP).
prompt_shown() { # X LINES
    local x=$1 lines=$2 top=$QUESTION_TOP
    local second=$((QUESTION_TOP + QUESTION_LINE_GAP))
    region_black 0 0 320 "$top" || return 1
    region_black 0 "$top" "$x" $((2 * QUESTION_LINE_GAP)) || return 1
    ! region_black "$x" "$top" 30 12 || return 1
    if [ "$lines" -eq 2 ]; then
        ! region_black "$x" "$second" 30 12 || return 1
        region_black 0 $((second + QUESTION_LINE_GAP)) 320 $((240 - second - QUESTION_LINE_GAP))
    else
        region_black 0 "$second" 320 $((240 - second))
    fi
}
save_prompt_shown() { prompt_shown "$SAVE_QUESTION_X" 1; }
create_prompt_shown() { prompt_shown "$CREATE_QUESTION_X" 1; }
delete_prompt_shown() { prompt_shown "$DELETE_QUESTION_X" 2; }
clear_prompt_shown() { prompt_shown "$CLEAR_QUESTION_X" 2; }
# The failed-save question stands where the save question stands.
failed_save_prompt_shown() { prompt_shown "$SAVE_QUESTION_X" 2; }

# The cursor's ring: the outer pixels of its cell in two interleaved sets, one
# in the cursor's colour and one black, changing places as it flashes.
RING_EVEN="0,0 2,0 4,0 6,0 7,1 7,3 7,5 7,7 5,7 3,7 1,7 0,6 0,4 0,2"
RING_ODD="1,0 3,0 5,0 7,0 7,2 7,4 7,6 6,7 4,7 2,7 0,7 0,5 0,3 0,1"

# CX CY: the ring around that cell is a cursor; leaves its colour's pixel
# text in CURSOR_PIXEL.
cursor_ring_at() {
    local x0=$(($1 * 8)) y0=$(($2 * 8)) p even odd
    px "$x0" "$y0"
    even=$PX
    px $((x0 + 1)) "$y0"
    odd=$PX
    [ "$even" != "$odd" ] || return 1
    for p in $RING_EVEN; do
        px $((x0 + ${p%,*})) $((y0 + ${p#*,}))
        [ "$PX" = "$even" ] || return 1
    done
    for p in $RING_ODD; do
        px $((x0 + ${p%,*})) $((y0 + ${p#*,}))
        [ "$PX" = "$odd" ] || return 1
    done
    if [ "$even" = "$BLACK_PIXEL" ]; then
        CURSOR_PIXEL=$odd
    elif [ "$odd" = "$BLACK_PIXEL" ]; then
        CURSOR_PIXEL=$even
    else
        return 1
    fi
}

# Finds the one cell with a cursor ring; sets CUR_X, CUR_Y and CURSOR_PIXEL.
find_cursor() {
    local x y found=0 fx fy
    for ((y = 0; y < 30; y++)); do
        for ((x = 0; x < 40; x++)); do
            # Cheap test first: neighbouring ring pixels differ only there.
            [ "${ROW[y * 8]:$((x * 96)):12}" != "${ROW[y * 8]:$((x * 96 + 12)):12}" ] || continue
            cursor_ring_at "$x" "$y" || return 1
            found=$((found + 1))
            fx=$x fy=$y
        done
    done
    [ "$found" -eq 1 ] || return 1
    CUR_X=$fx CUR_Y=$fy
    cursor_ring_at "$CUR_X" "$CUR_Y"
}

# ------------------------------------------------------------------- levels

# Prints a level file's text: blank but for the given cells, each given as
# "X,Y,CODE".
level_text() {
    local rows=() y cell x c code
    for ((y = 0; y < 30; y++)); do rows[y]=eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee; done
    for cell in "$@"; do
        IFS=, read -r x y code <<<"$cell"
        c=${rows[y]}
        rows[y]=${c:0:x}$code${c:x+1}
    done
    printf '%s\n' "${rows[@]}"
}

write_level() { # NAME CELLS...: a level file in data/levels/
    level_text "${@:2}" >"$LEVELS/$1"
}

# The editor screen shows exactly this level, with the cursor on (CX, CY) in
# the colour of CODE and the player marker: LEVEL-TEXT CX CY CODE.
screen_shows() {
    local text=$1 cx=$2 cy=$3 ccode=$4 rows x y r code line actual
    local -A eight=()
    mapfile -t rows <<<"$text"
    cursor_ring_at "$cx" "$cy" || return 1
    pixel_is "$CURSOR_PIXEL" "$ccode" || return 1
    # Inside the ring: the cursor cell's own colour (the marker's cell is
    # checked with the marker).
    if [ "$cx" -ne 0 ] || [ "$cy" -ne 15 ]; then
        px $((cx * 8 + 1)) $((cy * 8 + 1))
        local inner=$PX$PX$PX$PX$PX$PX
        for ((r = 1; r < 7; r++)); do
            [ "${ROW[cy * 8 + r]:$((cx * 96 + 12)):72}" = "$inner" ] || return 1
        done
        pixel_is "$PX" "${rows[cy]:cx:1}" || return 1
    fi
    local mask=${BLACK_ROW:0:96}
    mask=${mask//?/.}
    for ((y = 0; y < 30; y++)); do
        # The expected pixel rows of this row of cells: each code's colour as
        # the screen shows it, once it has been found near the code's colour.
        line=
        for ((x = 0; x < 40; x++)); do
            code=${rows[y]:x:1}
            if [ -z "${eight[$code]+set}" ]; then
                px $((x * 8 + 1)) $((y * 8 + 1))
                pixel_is "$PX" "$code" || return 1
                eight[$code]=$PX$PX$PX$PX$PX$PX$PX$PX
            fi
            line+=${eight[$code]}
        done
        # The cursor's cell and the marker's cell are checked on their own.
        if [ "$y" -eq "$cy" ]; then
            line=${line:0:cx*96}$mask${line:(cx+1)*96}
        fi
        if [ "$y" -eq 15 ]; then
            line=$mask${line:96}
        fi
        for ((r = 0; r < 8; r++)); do
            actual=${ROW[y * 8 + r]}
            [ "$y" -eq "$cy" ] && actual=${actual:0:cx*96}$mask${actual:(cx+1)*96}
            [ "$y" -eq 15 ] && actual=$mask${actual:96}
            [ "$actual" = "$line" ] || return 1
        done
    done
    local ring_too=1
    [ "$cx" -eq 0 ] && [ "$cy" -eq 15 ] && ring_too=0 # the cursor stands there
    marker_shown "${rows[15]:0:1}" "$ring_too"
}

# The grey 4x4 player marker at (2,122) inside cell (0,15) of colour CODE;
# RING 0 leaves out the cell's outer pixels.
marker_shown() { # CODE RING
    local code=$1 ring=$2 x y
    for ((y = 120; y < 128; y++)); do
        for ((x = 0; x < 8; x++)); do
            if [ "$ring" -eq 0 ] && ((x == 0 || x == 7 || y == 120 || y == 127)); then
                continue
            elif ((x >= 2 && x <= 5 && y >= 122 && y <= 125)); then
                pixel_at_is "$x" "$y" grey || return 1
            else
                pixel_at_is "$x" "$y" "$code" || return 1
            fi
        done
    done
}

# ------------------------------------------------------------------ waiting

# Polls screenshots until COMMAND (a check on the screenshot) succeeds.
wait_screen() { # DESCRIPTION COMMAND...
    local what=$1 deadline=$((SECONDS + WAIT_SECONDS))
    shift
    until shot && "$@"; do
        editor_running || fail "the editor ended while waiting for: $what"
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for: $what"
        sleep 0.05
    done
}

# Polls until COMMAND (a check on files) succeeds.
wait_files() { # DESCRIPTION COMMAND...
    local what=$1 deadline=$((SECONDS + WAIT_SECONDS))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for: $what"
        sleep 0.05
    done
}

# The file holds exactly the given text (as printed, newline at the end).
file_is() { # PATH TEXT
    [ -f "$1" ] && [ "$(cat "$1"; echo x)" = "$2"$'\n'x ]
}

# Like file_is, but says what differs.
expect_file() { # PATH TEXT
    [ -f "$1" ] || fail "$1 does not exist"
    file_is "$1" "$2" && return 0
    echo "--- expected $1:" >&2
    printf '%s\n' "$2" >&2
    echo "--- found:" >&2
    cat -A "$1" >&2
    fail "$1 does not hold what it should"
}

# The names in data/levels/, sorted, on one line.
level_dir_listing() {
    (cd "$LEVELS" && LC_ALL=C ls -A | tr '\n' ' ' | sed 's/ $//')
}

# ----------------------------------------------------------- cursor moving

# Taps arrows until the cursor stands on (X, Y), checking the screen after
# each tap: a tap that moved two cells on a busy machine is corrected.
move_cursor_to() { # X Y
    local tx=$1 ty=$2 key taps=0
    wait_screen "the cursor on the editor screen" find_cursor
    local dx=$((tx - CUR_X)) dy=$((ty - CUR_Y))
    local most=$((3 * (${dx#-} + ${dy#-}) + 5)) # room for a few corrections
    while [ "$CUR_X" -ne "$tx" ] || [ "$CUR_Y" -ne "$ty" ]; do
        taps=$((taps + 1))
        [ "$taps" -le "$most" ] || fail "cannot bring the cursor to ($tx,$ty)"
        if [ "$CUR_X" -lt "$tx" ]; then
            key=Right
        elif [ "$CUR_X" -gt "$tx" ]; then
            key=Left
        elif [ "$CUR_Y" -lt "$ty" ]; then
            key=Down
        else
            key=Up
        fi
        local was="$CUR_X,$CUR_Y"
        press "$key"
        wait_screen "the cursor to leave ($was) after $key" cursor_moved_from "$was"
    done
}

cursor_moved_from() { # "X,Y"
    find_cursor && [ "$CUR_X,$CUR_Y" != "$1" ]
}

# ----------------------------------------------------------------- overview

# The top-left pixel of level N's thumbnail on its page of the overview, in
# OV_X and OV_Y, for a list of more than 6 levels (1 pixel a block, 6 across,
# 24 to a page).
overview_place() { # N
    local on_page=$((($1 - 1) % 24))
    OV_X=$((10 + on_page % 6 * 52))
    OV_Y=$((20 + on_page / 6 * 52))
}

# The overview is up with the cursor's white ring around level N's
# thumbnail, which shows the level: LEVEL-TEXT of level N.
overview_chosen() { # N LEVEL-TEXT
    local rows x y code
    overview_place "$1"
    pixel_at_is $((OV_X - 4)) $((OV_Y + 10)) w || return 1
    pixel_at_is $((OV_X - 3)) $((OV_Y + 10)) w || return 1
    pixel_at_is $((OV_X - 5)) $((OV_Y + 10)) e || return 1
    pixel_at_is $((OV_X + 43)) $((OV_Y + 10)) w || return 1
    mapfile -t rows <<<"$2"
    for ((y = 0; y < 30; y++)); do
        for ((x = 0; x < 40; x++)); do
            code=${rows[y]:x:1}
            [ "$code" = e ] && [ $(((x + y) % 7)) -ne 0 ] && continue # a sample of the empty ones
            pixel_at_is $((OV_X + x)) $((OV_Y + y)) "$code" || return 1
        done
    done
}

# A click on the middle of level N's thumbnail in the overview.
click_thumbnail() { # N
    editor_running || fail "the editor is no longer running (click on thumbnail $1)"
    overview_place "$1"
    xdotool mousemove --sync --window "$WINDOW" $(((OV_X + 20) * SCALE)) $(((OV_Y + 15) * SCALE)) ||
        fail "xdotool could not move the mouse to thumbnail $1"
    xdotool click 1 || fail "xdotool could not click"
}

# The name field: black above the question at y = 50, the question, and the
# typed name at y = 68; WITH_REASON 1 also wants the reason at y = 90.
name_field_shown() { # WITH_REASON
    region_black 0 0 320 50 || return 1
    ! region_black 20 50 40 12 || return 1
    ! region_black 20 68 10 12 || return 1
    if [ "$1" -eq 1 ]; then
        ! region_black 20 90 60 12
    else
        region_black 0 88 320 20
    fi
}

# From the help screen at start-up, with a list of two levels whose pictures
# are $1 and $2 (level_text): goes to level 1, to level 2, then past the last
# one, where e answers the create question. The new blank level custom3 is
# then open as level 3.
create_third_level() {
    wait_screen "the help screen at start-up" help_shown
    press Return
    wait_screen "level 1" screen_shows "$1" 5 5 w
    press bracketright
    wait_screen "level 2" screen_shows "$2" 5 5 w
    press bracketright
    wait_screen "the create prompt" create_prompt_shown
    press e
    wait_screen "the new blank level" screen_shows "$(level_text)" 5 5 w
}
