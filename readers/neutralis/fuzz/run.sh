#!/bin/sh
# Runs the libFuzzer build of the IGES reader's load entry, its translator on
# top of the file layers (from a build folder configured with clang and
# -DDV_FUZZ=ON), for a fixed time, seeded with the shipped sample, a small
# file of every free-form curve and surface kind (freeform.igs, written by
# the reader's tests) and the first 64 KB of the IGES files of the shared
# data folder and of seeds/ (written by Open CASCADE). A crash, a leak or
# an input that takes more than 10 seconds fails the run and leaves the
# input in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS] [DATA_DIR]
# With DV_FUZZ_PAST set, the target meshes and draws what loads.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
data=${3:-$here/../../../../shared/data}
exec "$here/../../../tools/testkit/fuzz/run-fuzzer.sh" \
    "neutralis${DV_FUZZ_PAST:+_draw}_fuzz" "$1" "${2:-60}" --quiet --whole "$here/../../../samples/bracket.igs" --whole "$here/freeform.igs" \
    -- "$data"/iges/*.igs "$data"/iges/*.iges "$here"/seeds/*
