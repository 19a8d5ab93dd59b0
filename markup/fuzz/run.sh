#!/bin/sh
# Runs the libFuzzer build of the markup file reader with its entity records
# (from a build folder configured with clang and -DDV_FUZZ=ON) for a fixed
# time, seeded with the markup files of the library's tests. A crash, a leak
# or an input that takes more than 10 seconds fails the run and leaves the
# input in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS] [DATA_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../tools/testkit/fuzz/run-fuzzer.sh" \
    redpen_fuzz "$1" "${2:-60}" --dict "$here/mrk.dict" -- "$here"/../tests/data/*.mrk
