#!/bin/bash
# SPDX-License-Identifier: Zlib
# The licence stays with the code: LICENSE holds the zlib licence of the
# Tumbrix editor authors, and every source file, the build's and the
# scripts' included, names it in an SPDX line among its first three lines.
. "$(dirname "$0")/lib.sh"

license=$SOURCE_ROOT/LICENSE
[ -f "$license" ] || fail "no LICENSE"
head -n1 "$license" | grep -qx 'Copyright (C) [0-9]* The Tumbrix editor authors' ||
    fail "LICENSE names other holders: $(head -n1 "$license")"
grep -q "^3. This notice may not be removed or altered from any source distribution.$" "$license" ||
    fail "LICENSE is not the zlib licence"

missing=$(cd "$SOURCE_ROOT" && find src tests bench fuzz scripts packaging docs .ci CMakeLists.txt \
    -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' -o -name '*.sh' -o -name '*.cmake' \
    -o -name CMakeLists.txt -o -name '*.[0-9].in' -o -path .ci/run \) -print 2>/dev/null |
    LC_ALL=C sort | while read -r file; do
        head -n3 "$file" | grep -q 'SPDX-License-Identifier: Zlib$' || echo "$file"
    done)
[ -z "$missing" ] || fail "source files without the SPDX line: $missing"
echo "PASS $TEST_NAME"
