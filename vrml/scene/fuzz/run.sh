#!/bin/sh
# Runs the libFuzzer build of the VRML97 parser (from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time, seeded with the
# VRML97 text files of the shared data folder and of seeds/ (written by
# tovrmlx3d). A crash, a leak or an input
# that takes more than 10 seconds fails the run and leaves the input in
# BUILD_DIR/fuzz.
# Usage: run.sh BUILD_DIR [SECONDS] [DATA_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
data=${3:-$here/../../../../shared/data}
exec "$here/../../../tools/testkit/fuzz/run-fuzzer.sh" \
    vrmlscene_fuzz "$1" "${2:-60}" --dict "$here/vrml.dict" -- \
    "$data"/vrml/vrml_2/*.wrl "$data"/vrml/vrml_2/*/*.wrl "$data"/vrml/vrml_2/*/*/*.wrl \
    "$data"/vrml/castle/old/vrml_2/*.wrl "$here"/seeds/*
