#!/bin/sh
# Runs the libFuzzer build of a running world (from a build folder
# configured with clang and -DDV_FUZZ=ON) for a fixed time: each input is
# read as a world whose scripts run, and ticked through two seconds. Seeded
# with the VRML97 text files of the shared data folder, seeds/ and
# script-seeds/ (worlds whose programs use promises, async functions, the
# value classes, the Browser object and runaway loops). A crash, a leak or
# an input that takes more than 10 seconds fails the run and leaves the
# input in BUILD_DIR/fuzz.
# Usage: run-world.sh BUILD_DIR [SECONDS] [DATA_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
data=${3:-$here/../../../../shared/data}
exec "$here/../../../tools/testkit/fuzz/run-fuzzer.sh" \
    vrmlscene_world_fuzz "$1" "${2:-60}" --dict "$here/vrml.dict" --max-len 8192 -- \
    "$data"/vrml/vrml_2/*.wrl "$data"/vrml/vrml_2/*/*.wrl "$data"/vrml/vrml_2/*/*/*.wrl \
    "$data"/vrml/castle/old/vrml_2/*.wrl "$here"/seeds/* "$here"/script-seeds/*
