#!/bin/sh
# Runs the libFuzzer build of the VRML 1.0 reader (from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the
# kept seeds and the shared VRML 1.0 worlds. A crash, a leak or an input
# that takes more than 10 seconds fails the run and leaves the input in
# BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS] [DATA_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
data=${3:-$here/../../../../../shared/data}
exec "$here/../../../../tools/testkit/fuzz/run-fuzzer.sh" \
    qvfile_fuzz "$1" "${2:-60}" -- "$here"/seeds/*.wrl "$data"/vrml/vrml_1/*.wrl \
    "$data"/castle/old/vrml_1/*.wrl
