#!/bin/sh
# Runs the libFuzzer build of the mesh plug-in's load entry (from a build
# folder configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded
# with the kept seeds (files assimp wrote, and RAW text). A crash, a leak or
# an input that takes more than 10 seconds fails the run and leaves the
# input in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS]
# With DV_FUZZ_PAST set, the target meshes and draws what loads.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../../../tools/testkit/fuzz/run-fuzzer.sh" \
    "trisport${DV_FUZZ_PAST:+_draw}_fuzz" "$1" "${2:-60}" -- "$here"/seeds/*
