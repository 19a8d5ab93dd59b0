#!/bin/sh
# Runs the libFuzzer builds of the three I-DEAS load entries (ASCII
# drafting files, binary drawings, Web Access models; from a build folder
# configured with clang and -DDV_FUZZ=ON) side by side for a fixed time,
# seeded with the reader's own test files. A crash, a leak or an input that
# takes more than 10 seconds fails the run and leaves the input in
# BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS]
# With DV_FUZZ_PAST set, the targets mesh and draw what loads.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
kit=$here/../../../tools/testkit/fuzz/run-fuzzer.sh
seconds=${2:-60}
pids=""
for form in asc dwg idi; do
    "$kit" "ravelport_${form}${DV_FUZZ_PAST:+_draw}_fuzz" "$1" "$seconds" -- "$here"/../tests/data/$form/* &
    pids="$pids $!"
done
status=0
for pid in $pids; do
    wait "$pid" || status=1
done
exit $status
