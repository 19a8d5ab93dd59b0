#!/bin/sh
# Runs the libFuzzer build of the Gerber statement parser and file model
# (from a build folder configured with clang and -DDV_FUZZ=ON) for a fixed
# time, seeded with the files of the shared Gerber folder and the reader's
# seeds (exported by gerbv). A crash, a leak or
# an input that takes more than 10 seconds fails the run and leaves the input
# in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS] [DATA_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
data=${3:-$here/../../../../../shared/data}
exec "$here/../../../../tools/testkit/fuzz/run-fuzzer.sh" \
    gbrfile_fuzz "$1" "${2:-60}" --dict "$here/../../fuzz/gerber.dict" -- "$data"/gerber/* \
    "$here"/../../fuzz/seeds/*
