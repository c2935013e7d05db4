#!/bin/sh
# SPDX-License-Identifier: Zlib
# The whole test command: sets up, then builds and tests the editor in named
# runs. Every run goes ahead even when an earlier one failed; the last line
# says whether all passed or which failed, and the status is non-zero then.
set -u
cd "$(dirname "$0")/.."
sh scripts/setup.sh || exit 1

# build_and_test DIR [CMAKE-ARGS...]: builds in DIR and runs all its tests.
build_and_test() {
    sh scripts/build.sh "$@" && (cd "$1" && ctest --output-on-failure -j 2)
}

# The suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
# Reports go to files, so that one from a process whose output or status no
# test looks at still fails the run.
sanitizers() {
    reports=$PWD/build-sanitizers/sanitizer-reports
    rm -rf "$reports" && mkdir -p "$reports" || return 1
    export ASAN_OPTIONS="detect_leaks=1:log_path=$reports/report"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/report"
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
    build_and_test build-sanitizers -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_CXX_FLAGS=-O1 -fsanitize=address,undefined -fno-omit-frame-pointer"
    status=$?
    for report in "$reports"/*; do
        [ -e "$report" ] || continue
        cat "$report"
        # LeakSanitizer's note that it could not stop a thread that was
        # ending at the same moment is no finding about the code; anything
        # else in a report is.
        if grep -v -q -e '^==[0-9]*==Unable to get registers from thread [0-9]*\.$' -e '^$' "$report"; then
            status=1
        fi
    done
    return $status
}

failed=""
# run NAME COMMAND...: one named run, in a subshell of its own.
run() {
    name=$1
    shift
    echo "=== test run $name"
    start=$(date +%s)
    if ("$@"); then
        echo "=== test run $name passed in $(($(date +%s) - start)) s"
    else
        echo "=== test run $name FAILED after $(($(date +%s) - start)) s"
        failed="$failed $name"
    fi
}

run normal build_and_test build
run unsigned-char build_and_test build-unsigned-char -DCMAKE_CXX_FLAGS=-funsigned-char
run sanitizers sanitizers
run fuzz sh scripts/fuzz.sh
run arm sh scripts/test-arm.sh build-arm

if [ -z "$failed" ]; then
    echo "all test runs passed"
else
    echo "test runs failed:$failed"
    exit 1
fi
