#!/bin/sh
# Runs the libFuzzer build of the STL plug-in's load entry (from a build
# folder configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded
# with the shared STL files. A crash, a leak or an input that takes more
# than 10 seconds fails the run and leaves the input in BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS] [DATA_DIR]
# With DV_FUZZ_PAST set, the target meshes and draws what loads.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
data=${3:-$here/../../../../shared/data}
exec "$here/../../../tools/testkit/fuzz/run-fuzzer.sh" \
    "stereoport${DV_FUZZ_PAST:+_draw}_fuzz" "$1" "${2:-60}" -- "$data"/stl/*.stl
