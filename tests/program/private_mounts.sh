# SPDX-License-Identifier: Zlib
# Sourced first by a whole-program test that needs a mount table of its own:
# runs the test again inside a private mount namespace, where what it mounts
# is seen by nothing outside. Exits with status 77 and a message where the
# machine refuses the namespace (it needs root). SKIP is the status of a
# test that cannot run here.
SKIP=77
if [ -z "${TUMBRIX_PRIVATE_MOUNTS:-}" ]; then
    if ! err=$(unshare --mount --propagation private true 2>&1); then
        echo "SKIP: no private mount namespace here (needs root): $err"
        exit $SKIP
    fi
    TUMBRIX_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private bash "$0" "$@"
fi
