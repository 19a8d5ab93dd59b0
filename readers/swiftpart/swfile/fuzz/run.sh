#!/bin/sh
# Runs the libFuzzer build of the SolidWorks file layer's stream readers
# (from a build folder configured with clang and -DDV_FUZZ=ON) for a fixed
# time, seeded with the kept display-list streams. A crash, a leak or an
# input that takes more than 10 seconds fails the run and leaves the input
# in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../../../tools/testkit/fuzz/run-fuzzer.sh" \
    swfile_fuzz "$1" "${2:-60}" -- "$here"/seeds/*.dl
