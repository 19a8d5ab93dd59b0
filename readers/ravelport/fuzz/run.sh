#!/bin/sh
# Runs the libFuzzer builds of the I-DEAS load entries (asc: ASCII drafting
# files, dwg: binary drawings, idi: Web Access models; from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, the named forms
# side by side (all three when none is named), seeded with the reader's own
# test files. A crash, a leak or an input that takes more than 10 seconds
# fails the run and leaves the input in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS] [FORM...]
# With DV_FUZZ_PAST set, the targets mesh and draw what loads.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
kit=$here/../../../tools/testkit/fuzz/run-fuzzer.sh
build=$1
seconds=${2:-60}
shift
[ $# -eq 0 ] || shift
[ $# -gt 0 ] || set -- asc dwg idi
pids=""
for form in "$@"; do
    "$kit" "ravelport_${form}${DV_FUZZ_PAST:+_draw}_fuzz" "$build" "$seconds" -- "$here"/../tests/data/"$form"/* &
    pids="$pids $!"
done
status=0
for pid in $pids; do
    wait "$pid" || status=1
done
exit $status
