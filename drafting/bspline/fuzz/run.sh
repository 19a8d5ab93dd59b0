#!/bin/sh
# Runs the libFuzzer build of the drafting B-spline records' readers (from a
# build folder configured with clang and -DDV_FUZZ=ON) for a fixed time,
# seeded with the kept records (curves and trimmed surfaces in both layouts,
# with and without z). A crash, a leak or an input that takes more than 10
# seconds fails the run and leaves the input in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../../tools/testkit/fuzz/run-fuzzer.sh" \
    pncurves_records_fuzz "$1" "${2:-60}" --max-len 65536 -- "$here"/seeds/*.rec
