#!/bin/sh
# SPDX-License-Identifier: Zlib
# Builds the fuzz targets of the list reader and the level reader with clang
# (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in ./build-fuzz
# and runs each for a short fixed time: the seed corpus in fuzz/corpus/ is
# replayed, then explored a little. FUZZ_SECONDS sets the time per target.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
dir=$root/build-fuzz
seconds=${FUZZ_SECONDS:-30}

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DBUILD_TESTING=OFF -DTUMBRIX_BENCH=OFF -DTUMBRIX_FUZZ=ON -DTUMBRIX_WERROR=ON \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    >/dev/null
cmake --build "$dir" -j 2 --target fuzz_level_list fuzz_level_file

for target in level_list level_file; do
    # New inputs go to a scratch corpus; the seeds in the repo stay as they are.
    work=$dir/corpus-$target
    rm -rf "$work"
    mkdir -p "$work" "$dir/findings"
    dict=
    [ -f "$root/fuzz/$target.dict" ] && dict=-dict=$root/fuzz/$target.dict
    echo "fuzz: $target for ${seconds}s"
    # The target changes into its own working directory, so every path is absolute.
    # shellcheck disable=SC2086
    if ! "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -close_fd_mask=2 \
        -artifact_prefix="$dir/findings/$target-" $dict "$work" "$root/fuzz/corpus/$target" \
        2>"$dir/fuzz_$target.log"; then
        tail -n 40 "$dir/fuzz_$target.log" >&2
        echo "fuzz: $target failed; the input is in $dir/findings/" >&2
        exit 1
    fi
    tail -n 1 "$dir/fuzz_$target.log"
done
