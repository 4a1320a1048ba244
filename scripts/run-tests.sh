#!/usr/bin/env bash
# Runs the tests of a build folder and ends with the line "N passed, N failed".
# Usage: scripts/run-tests.sh BUILD_DIR JOBS [more ctest options]
set -uo pipefail
dir=$1
jobs=$2
shift 2
cd "$dir" || exit 2
ctest --output-on-failure -j "$jobs" "$@" 2>&1 | tee ctest.log
status=${PIPESTATUS[0]}
passed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' ctest.log || true)
failed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(\*\*\*|Failed|Not Run|Timeout|Exception)' ctest.log || true)
echo "$passed passed, $failed failed"
exit "$status"
