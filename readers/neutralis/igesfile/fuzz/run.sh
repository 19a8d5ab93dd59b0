#!/bin/sh
# Runs the libFuzzer build of the IGES section and record reader (from a
# build folder configured with clang and -DDV_FUZZ=ON) for a fixed time,
# seeded with the real IGES files of the shared data folder: their first
# 64 KB and their last 8 KB, so the Start and Global sections, the directory
# and the Terminate record are all in the corpus, and the reader's seeds
# that Open CASCADE wrote. A crash, a leak or an
# input that takes more than 10 seconds fails the run and leaves the input in
# BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS] [DATA_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
data=${3:-$here/../../../../../shared/data}
exec "$here/../../../../tools/testkit/fuzz/run-fuzzer.sh" \
    igesfile_fuzz "$1" "${2:-60}" --tails 8192 -- "$data"/iges/*.igs "$data"/iges/*.iges \
    "$here"/../../fuzz/seeds/*
