#!/bin/sh
# Runs the libFuzzer build of the VRML load entry (from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the
# shared VRML97 worlds and the kept seeds. A crash, a leak or an input that takes more than 10
# seconds fails the run and leaves the input in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS] [DATA_DIR]
# With DV_FUZZ_PAST set, the target meshes and draws what loads.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
data=${3:-$here/../../../../shared/data}
exec "$here/../../../tools/testkit/fuzz/run-fuzzer.sh" \
    "worldscan${DV_FUZZ_PAST:+_draw}_fuzz" "$1" "${2:-60}" -- "$data"/vrml/vrml_2/*.wrl \
    "$here"/seeds/*
