# SPDX-License-Identifier: Zlib
# L on the help screen saves, then replaces the editor with the handheld's
# menu "/usr/gp2x/gp2xmenu", started in "/usr/gp2x" with its own path as the
# only argument. The test runs in a private mount namespace where a
# temporary directory holding a stand-in menu is bind-mounted at /usr/gp2x;
# nothing outside the namespace sees it. Skipped (status 77) where the
# machine refuses the namespace.
. "$(dirname "$0")/private_mounts.sh"

. "$(dirname "$0")/lib.sh"

# Where /usr/gp2x does not exist, a mount point is made for it in an overlay
# of /usr whose writable layer is a tmpfs: the real /usr stays untouched.
mkdir -p "$TMP/overlay" "$TMP/gp2x"
if [ ! -d /usr/gp2x ]; then
    mount -t tmpfs tmpfs "$TMP/overlay" &&
        mkdir "$TMP/overlay/upper" "$TMP/overlay/work" &&
        mount -t overlay overlay \
            -o "lowerdir=/usr,upperdir=$TMP/overlay/upper,workdir=$TMP/overlay/work" /usr &&
        mkdir /usr/gp2x || {
        echo "SKIP: cannot make a mount point for /usr/gp2x in this namespace"
        exit $SKIP
    }
fi
mount --bind "$TMP/gp2x" /usr/gp2x || {
    echo "SKIP: cannot bind-mount a directory at /usr/gp2x in this namespace"
    exit $SKIP
}
# The mounts go before the temporary directory is removed; lazily, since
# Xvfb still runs from the overlaid /usr.
trap 'status=$?; umount -l /usr/gp2x; umount -l /usr "$TMP/overlay" 2>/dev/null; (exit $status); on_exit' EXIT

cat >"$TMP/gp2x/gp2xmenu" <<EOF
#!/bin/sh
# Stand-in for the menu: records how it was started and what it found saved.
{
    echo "path=\$0"
    echo "argc=\$#"
    for a in "\$@"; do echo "arg=\$a"; done
    echo "pid=\$\$"
    echo "pwd=\$(pwd -P)"
} >"$TMP/menu-record"
cp "$LEVELS/custom1" "$TMP/menu-saw-custom1"
cp "$LEVELS/level-list" "$TMP/menu-saw-list"
exit 5
EOF
chmod +x "$TMP/gp2x/gp2xmenu"

start_x
start_editor
paint_first_block_and_open_help
editor_pid=$EDITOR_PID
press bracketleft
wait_exit

[ -f "$TMP/menu-record" ] || fail "the menu was not started (editor status $EXIT_STATUS)"
# The editor's process became the menu: its status is the stand-in's.
[ "$EXIT_STATUS" -eq 5 ] || fail "the process should end with the menu's status 5, not $EXIT_STATUS"
expect_file "$TMP/menu-record" "path=/usr/gp2x/gp2xmenu
argc=0
pid=$editor_pid
pwd=/usr/gp2x"
# Saved before the menu started.
expect_file "$TMP/menu-saw-custom1" "$PAINTED"
expect_file "$TMP/menu-saw-list" "custom1"
echo "PASS $TEST_NAME"
